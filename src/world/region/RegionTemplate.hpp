#pragma once
/// The region template ("Prefabs/World/Region"): the root with the region, its border collider on the
/// regions layer, and the children: road network, fog (Local view only), ground, border line, the parents of
/// the region's map objects and the centroid.

#include <functional>
#include <memory>

#include "engine/render/Material.hpp"
#include "engine/scene/SceneObject.hpp"
#include "world/decor/GroundDecorSystem.hpp"
#include "world/decor/RoadDecor.hpp"
#include "world/region/HiddenArea.hpp"
#include "world/region/ResourceSystem.hpp"
#include "world/roads/RoadNetwork.hpp"

namespace QMX::World {

class AtlasRegion;
class Region;

struct RegionTemplateServices
{
    RoadNetworkServices Roads;
    HiddenAreaServices Fog;
    ResourceSystemServices Resources;
    /// The climate and the decoration library: without them (a test's bare region) the region has no woods.
    GroundDecorServices Decor;
    /// Billboards and signs by the roads; without their settings the roads stay bare.
    RoadDecorServices RoadDecor;
    /// Puts the per-region systems (buildings, cities, orders) on the root as the region is built; none leaves
    /// them out and their saved branches are kept as they are.
    std::function<void(engine::SceneObject& root, Region& region, const AtlasRegion& atlas)> AddRegionalSystems;
};

class RegionTemplate
{
public:
    static constexpr const char* Path = "Prefabs/World/Region";
    /// Half the side of the ground plane around the region's centroid.
    static constexpr float GroundHalfSizeKm = 600;
    static constexpr int GroundCells = 60;
    static constexpr int GroundSortingOrder = -10, BorderSortingOrder = 5, FogSortingOrder = 10;

    /// Builds the region's tree on `root` and returns its region component.
    static Region& Build(engine::SceneObject& root, const RegionTemplateServices& services);

    static std::shared_ptr<engine::Material> GroundMaterial();
    static std::shared_ptr<engine::Material> FogMaterial();
    static std::shared_ptr<engine::Material> BorderMaterial();
};

} // namespace QMX::World
