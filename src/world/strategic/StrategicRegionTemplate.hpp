#pragma once
/// The template "Prefabs/World/StrategicRegion": the region object with its collider on the Regions layer and
/// its components, the global storage buffer, the centroid, and the visualizer with border, overlay and pin.

#include <functional>
#include <memory>

#include "engine/render/Mesh.hpp"
#include "engine/scene/SceneManager.hpp"
#include "world/strategic/StrategicRegionVisualizer.hpp"
#include "world/strategic/StrategicServices.hpp"

namespace engine {
class Scene;
}

namespace QMX::World {

class IRegionInformation;
class StrategicRegion;

class StrategicRegionTemplate
{
public:
    static constexpr const char* Path = "Prefabs/World/StrategicRegion";
    static constexpr int RegionsLayer = 16;
    static constexpr int LevelsInTier = 5;
    /// Draw order on the map: overlays, then inland borders, then region borders, then pins.
    static constexpr int OverlaySortingOrder = 0;
    static constexpr int BorderSortingOrder = 1;
    static constexpr int PinSortingOrder = 2;
    /// The pin: a small diamond of this half size, km.
    static constexpr float PinSizeKm = 8.0f;

    using BakedBorders = std::function<std::shared_ptr<engine::Mesh>(int32_t)>;

    /// Without production services the region has no extractor, and its initialisation fails on that.
    static engine::Template Build(StrategicRegionMaterials materials, BakedBorders bakedBorders,
                                  const MapObjects::ProductionServices* production);
    /// The factory's work: a new copy of the template with the region information given, past its creation step.
    static StrategicRegion& Create(engine::Scene& scene, const IRegionInformation& info, StrategicServices services,
                                   const StrategicRegionMaterials& materials, const BakedBorders& bakedBorders);
};

} // namespace QMX::World
