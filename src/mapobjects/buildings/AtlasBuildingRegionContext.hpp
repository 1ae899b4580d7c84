#pragma once

/// The building system's view of a region from its atlas data: its roads' nearest points and its "hq" reservation.

#include <memory>

#include "mapobjects/buildings/IBuildingRegionContext.hpp"
#include "world/roads/LinearReferencing.hpp"

namespace QMX::World {
class AtlasRegion;
class RoadPieceTree;
} // namespace QMX::World

namespace QMX::MapObjects {

class AtlasBuildingRegionContext final : public IBuildingRegionContext
{
public:
    AtlasBuildingRegionContext(const World::AtlasRegion& region, engine::SceneObject& buildingParent,
                               int32_t chainTier);
    ~AtlasBuildingRegionContext() override;

    int32_t RegionId() const override;
    int32_t ChainTier() const override { return chainTier_; }
    engine::SceneObject& BuildingParent() override { return *parent_; }
    std::optional<engine::Vec2> ClosestRoadPoint(engine::Vec2 position) const override;
    std::optional<engine::Vec2> HqReservationCentroid() const override;

private:
    const World::AtlasRegion* region_;
    engine::SceneObject* parent_;
    int32_t chainTier_;
    World::LinearGeometry roads_;
    std::unique_ptr<World::RoadPieceTree> tree_;
    std::unique_ptr<World::LocationIndexedLine> located_;
};

} // namespace QMX::MapObjects
