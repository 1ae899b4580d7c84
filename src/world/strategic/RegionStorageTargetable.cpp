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
    SetDepositDecider(region.AttachedStorage());
}

std::vector<MapObjects::ProductTransfer>
RegionStorageTargetable::GetMovedProducts(MapObjects::MissionDirection direction) const
{
    std::vector<MapObjects::ProductTransfer> out;
    if (!region_) return out;
    const auto way = direction == MapObjects::MissionDirection::Push ? MissionDirection::Push : MissionDirection::Pull;
    for (const ProductTransfer& moved : region_->GetMovedProducts(way))
        out.push_back({moved.ProductId, moved.Amount});
    return out;
}

void RegionStorageTargetable::StartTargetSelection(MapObjects::MissionDirection)
{
    if (region_) region_->StartTargetSelection(MissionDirection::Push);
}

std::string RegionStorageTargetable::AnalyticalType() const
{
    return region_ ? region_->AnalyticalType() : std::string{};
}

} // namespace QMX::World
