/*
 * Answers a plane mission's questions by handing them to the attached region; before Attach it
 * moves nothing and gives an empty analytical type.
 */
#include "world/strategic/RegionStorageTargetable.hpp"

#include "mapobjects/components/Storage.hpp"
#include "world/strategic/StrategicRegionTargetable.hpp"

namespace QMX::World {

void RegionStorageTargetable::Attach(StrategicRegionTargetable& region)
{
    region_ = &region;
    Initialize(region.Id());
    SetEntrancePosition(region.EntrancePosition());
    SetAttachedStorage(region.AttachedStorage());
    // The same storage fills both roles, the attached storage and the deposit decider.
    SetDepositDecider(region.AttachedStorage());
}

std::vector<MapObjects::ProductTransfer>
RegionStorageTargetable::GetMovedProducts(MapObjects::MissionDirection direction) const
{
    if (!region_) return {};
    return region_->GetMovedProducts(direction);
}

void RegionStorageTargetable::StartTargetSelection(MapObjects::MissionDirection)
{
    // The requested direction is ignored: a selection begun here is a push.
    if (region_) region_->StartTargetSelection(MapObjects::MissionDirection::Push);
}

std::string RegionStorageTargetable::AnalyticalType() const
{
    return region_ ? region_->AnalyticalType() : std::string{};
}

} // namespace QMX::World
