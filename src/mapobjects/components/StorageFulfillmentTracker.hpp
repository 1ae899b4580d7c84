#pragma once

/// Turns goods arriving in a watched storage into progress on a list of needs, and mirrors what is on its way.

#include <cstdint>
#include <string>
#include <vector>

#include "economy/products/Product.hpp"
#include "engine/signals/Subscription.hpp"

namespace QMX::Economy {
class IGameStatsSystem;
}

namespace QMX::MapObjects {

class Storage;

/// Who owns a tracker decides which statistic counts what it consumes.
struct FulfillmentOwner
{
    enum class Kind
    {
        ProductOrder,
        StrategicRegion,
    };
    Kind OwnerKind = Kind::ProductOrder;
    /// The order's region; a strategic region's consumption counts in region 0.
    int32_t RegionId = 0;
};

class StorageFulfillmentTracker final
{
public:
    /// The needs are the caller's stacks, changed in place: Amount is what is still needed, DeliveredAmount what is
    /// on its way. Consumes at once what the storage already holds.
    StorageFulfillmentTracker(FulfillmentOwner attachedTo, Storage& watchedStorage,
                              std::vector<Economy::IProduct*> neededProducts, Economy::IGameStatsSystem* statsSystem);
    ~StorageFulfillmentTracker() { Dispose(); }
    StorageFulfillmentTracker(const StorageFulfillmentTracker&) = delete;
    StorageFulfillmentTracker& operator=(const StorageFulfillmentTracker&) = delete;

    const std::vector<Economy::IProduct*>& NeededProducts() const { return neededProducts_; }
    bool IsFilled() const { return isFilled_; }
    Storage& ConnectedStorage() const { return *storage_; }
    /// The need's remaining amount (0 or below once met); 0 for a product not needed.
    int64_t GetLackingProductAmount(const std::string& productId) const;
    void Dispose();

private:
    Economy::IProduct* NeedOf(const std::string& productId) const;
    void ConsumeProduct(Economy::IProduct& need, int64_t amount);
    void CheckFulfillment();
    void MirrorDelivery(Economy::IProduct& need, const Economy::IProduct& stored);

    FulfillmentOwner owner_;
    Storage* storage_;
    std::vector<Economy::IProduct*> neededProducts_;
    Economy::IGameStatsSystem* stats_;
    bool isFilled_ = false;
    engine::Subscription onStorageChanged_;
    std::vector<engine::Subscription> onDeliveryChanged_;
};

} // namespace QMX::MapObjects
