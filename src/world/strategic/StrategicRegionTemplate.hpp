#pragma once
/// The template "Prefabs/World/StrategicRegion": the region object with its collider on the Regions layer and
/// its components, the global storage buffer, the centroid, and the visualizer with border, overlay and pin.

#include <functional>
#include <memory>

#include "engine/render/Mesh.hpp"
#include "engine/scene/SceneManager.hpp"
#include "world/strategic/StrategicRegionVisualizer.hpp"

namespace QMX::World {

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
    /// The baked file of the inland borders shares the region borders' naming.
    static constexpr int32_t InlandBordersId = 0;
    static constexpr float InlandBorderWidthKm = 1.0f;
    /// The pin: a small diamond of this half size, km.
    static constexpr float PinSizeKm = 5.0f;

    static engine::Template Build(StrategicRegionMaterials materials,
                                  std::function<std::shared_ptr<engine::Mesh>(int32_t)> bakedBorders);
};

} // namespace QMX::World
