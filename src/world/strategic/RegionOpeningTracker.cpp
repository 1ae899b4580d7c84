#include "world/strategic/RegionOpeningTracker.hpp"

#include <algorithm>

#include "economy/stats/GameStatsSystem.hpp"
#include "mapobjects/components/Storage.hpp"

namespace QMX::World {

RegionOpeningTracker::RegionOpeningTracker(MapObjects::Storage& watched, std::vector<StoredProduct> needs,
                                           Economy::IGameStatsSystem* stats)
    : watched_(watched), needs_(std::move(needs)), stats_(stats)
{
    Check();
}

void RegionOpeningTracker::Check()
{
    for (StoredProduct& need : needs_) {
        if (need.Amount <= 0) continue;
        // Checked every frame: withdraw only what is there, so an empty storage hears of nothing.
        if (const int64_t held = watched_.GetStoredProductAmount(need.ProductId); held > 0) {
            const int64_t taken = watched_.Withdraw(need.ProductId, std::min(held, need.Amount));
            need.Amount -= taken;
            // The strategic regions' statistics are kept under region 0.
            if (stats_ && taken > 0) (*stats_->Regional(0).Products)[need.ProductId].RegionConsumedAmount += taken;
        }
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
