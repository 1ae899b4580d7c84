#pragma once
/// The products a region still needs to open, withdrawn from its storage as they arrive.

#include <cstdint>
#include <string>
#include <vector>

namespace QMX::MapObjects {
class Storage;
}

namespace QMX::World {

/// One product line of a list of needs.
struct StoredProduct
{
    std::string ProductId;
    int64_t Amount = 0;
    /// On its way into the storage.
    int64_t DeliveredAmount = 0;
};

/// Withdraws needed products from a watched storage as they arrive, until none is missing.
class RegionOpeningTracker
{
public:
    RegionOpeningTracker(MapObjects::Storage& watched, std::vector<StoredProduct> needs);
    /// Takes what the storage holds of each need, up to what is missing.
    void Check();
    bool IsFilled() const;
    const std::vector<StoredProduct>& Needs() const { return needs_; }

private:
    MapObjects::Storage& watched_;
    std::vector<StoredProduct> needs_;
};

} // namespace QMX::World
