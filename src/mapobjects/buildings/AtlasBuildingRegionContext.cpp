/*
 * Answers questions about one region from its atlas data. The constructor turns the region's roads
 * into linear geometry and builds a search tree and a located line over it; a closest-point query
 * asks the tree first, then turns its answer into a point on the line. Region and parent are kept
 * as plain pointers, so both must outlive the context's use of them.
 */
#include "mapobjects/buildings/AtlasBuildingRegionContext.hpp"

#include "world/atlas/AtlasRegion.hpp"
#include "world/roads/RoadPieceTree.hpp"

namespace QMX::MapObjects {

AtlasBuildingRegionContext::AtlasBuildingRegionContext(const World::AtlasRegion& region,
                                                       engine::SceneObject& buildingParent, int32_t chainTier)
    : region_(&region), parent_(&buildingParent), chainTier_(chainTier)
{
    if (region.Roads()) roads_ = World::LinearGeometry::From(region.Roads());
    tree_ = std::make_unique<World::RoadPieceTree>(roads_);
    located_ = std::make_unique<World::LocationIndexedLine>(roads_);
}

// Defined here because the header only forward-declares RoadPieceTree, and unique_ptr needs the
// full type to delete it.
AtlasBuildingRegionContext::~AtlasBuildingRegionContext() = default;

int32_t AtlasBuildingRegionContext::RegionId() const
{
    return region_->BasicInfo().RegionId();
}

std::optional<engine::Vec2> AtlasBuildingRegionContext::ClosestRoadPoint(engine::Vec2 position) const
{
    // With no road pieces there is nothing nearest to look up.
    if (tree_->PieceCount() == 0) return std::nullopt;
    const Core::Coord at = located_->ExtractPoint(tree_->Nearest({position.x, position.y}));
    return engine::Vec2{static_cast<float>(at.x), static_cast<float>(at.y)};
}

std::optional<engine::Vec2> AtlasBuildingRegionContext::HqReservationCentroid() const
{
    const auto reservations = region_->GetReservationsFiltered("hq");
    if (reservations.empty() || !reservations.front()->Geometry) return std::nullopt;
    const Core::Coord c = Core::GeometryView(reservations.front()->Geometry).Centroid();
    return engine::Vec2{static_cast<float>(c.x), static_cast<float>(c.y)};
}

} // namespace QMX::MapObjects
