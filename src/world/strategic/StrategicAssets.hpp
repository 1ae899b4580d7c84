#pragma once
/// The world's authored content: the four region materials, the Curvature curve and the camera settings of
/// the strategic map, read from assets and checked as they load.

#include <memory>
#include <string>

#include "engine/math/Vector.hpp"
#include "world/strategic/AnimationCurve.hpp"
#include "world/strategic/StrategicRegionVisualizer.hpp"

namespace engine {
class AssetStore;
class Material;
} // namespace engine

namespace QMX::World {

struct StrategicCameraSettings
{
    /// Its height above the map, km (the camera sits at z = -height).
    float GlobalHeightKm = 1200;
    float FieldOfView = 60;
};

class StrategicAssets
{
public:
    static constexpr const char* MaterialsFolder = "Prefabs/World/Materials/";
    static constexpr const char* CurvaturePath = "Prefabs/World/Curvature.json";
    static constexpr const char* CameraPath = "Prefabs/World/StrategicCamera.json";

    /// {"Name", "MainColor": [r, g, b, a], "RenderQueue"}; errors name the file and field.
    static std::shared_ptr<engine::Material> LoadMaterial(const engine::AssetStore& assets, const std::string& name);
    /// A material file anywhere under the assets: its colour and render queue, checked.
    static std::shared_ptr<engine::Material> LoadMaterialFile(const engine::AssetStore& assets,
                                                              const std::string& path);
    static StrategicRegionMaterials LoadMaterials(const engine::AssetStore& assets);
    static AnimationCurve LoadCurvature(const engine::AssetStore& assets);
    static StrategicCameraSettings LoadCamera(const engine::AssetStore& assets);
};

} // namespace QMX::World
