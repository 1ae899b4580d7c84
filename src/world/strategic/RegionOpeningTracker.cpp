#include "world/strategic/RegionOpeningTracker.hpp"

#include <algorithm>

#include "mapobjects/components/Storage.hpp"

namespace QMX::World {

RegionOpeningTracker::RegionOpeningTracker(MapObjects::Storage& watched, std::vector<StoredProduct> needs)
    : watched_(watched), needs_(std::move(needs))
{
    Check();
}

void RegionOpeningTracker::Check()
{
    for (StoredProduct& need : needs_) {
        if (need.Amount <= 0) continue;
        // Checked every frame: withdraw only what is there, so an empty storage hears of nothing.
        if (const int64_t held = watched_.GetStoredProductAmount(need.ProductId); held > 0)
            need.Amount -= watched_.Withdraw(need.ProductId, std::min(held, need.Amount));
        need.DeliveredAmount = watched_.GetStoredProduct(need.ProductId).DeliveredAmount();
    }
}

bool RegionOpeningTracker::IsFilled() const
{
    int64_t missing = 0;
    for (const StoredProduct& need : needs_)
        missing += need.Amount;
    return missing <= 0;
}

} // namespace QMX::World
