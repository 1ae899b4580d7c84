#pragma once
/// The products a region still needs to open, withdrawn from its storage as they arrive.

#include <cstdint>
#include <string>
#include <vector>

namespace QMX::MapObjects {
class Storage;
}
namespace QMX::Economy {
class IGameStatsSystem;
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
    /// What it takes counts as consumed by the regions' opening in `stats`, when given.
    RegionOpeningTracker(MapObjects::Storage& watched, std::vector<StoredProduct> needs,
                         Economy::IGameStatsSystem* stats = nullptr);
    /// Takes what the storage holds of each need, up to what is missing.
    void Check();
    bool IsFilled() const;
    const std::vector<StoredProduct>& Needs() const { return needs_; }

private:
    MapObjects::Storage& watched_;
    std::vector<StoredProduct> needs_;
    Economy::IGameStatsSystem* stats_;
};

} // namespace QMX::World
