#pragma once
/// Builds the inset in a scene from its content: the service, its camera with the virtual-camera brain, the
/// three camera sequences and the television on screen.

#include <functional>

#include "core/shared/SharedEnums.hpp"
#include "world/camera/CameraController.hpp"
#include "world/pip/PipProfiler.hpp"
#include "world/pip/PipSystem.hpp"
#include "world/pip/PipView.hpp"

namespace engine {
class AssetStore;
class DefinitionReader;
class Scene;
class SceneObject;
} // namespace engine

namespace QMX::World {

struct PipPrefabServices
{
    PipServices Pip;
    PipProfiler::Services Profiler;
    /// The inset camera's controller takes no player input; it needs the frame clock and the configuration.
    MapCameraServices Camera;
    std::function<Core::QmxVideoQuality()> Quality;
    std::function<float(float, float)> RandomFloat;
    std::function<int(int, int)> RandomInt;
    engine::Camera* MainCamera = nullptr;
};

struct PipSceneObjects
{
    PipSystem* System = nullptr;
    PipView* View = nullptr;
    PipCamera* Camera = nullptr;
};

class PipPrefab
{
public:
    static constexpr const char* ViewPath = "Prefabs/Pip/PipView.json";
    static constexpr const char* SequencesPath = "Prefabs/Pip/CameraSequences.json";
    static constexpr const char* FramePath = "Prefabs/Pip/TvFrame.png";
    static constexpr const char* JumpIntoPath = "Prefabs/Pip/JumpInto.png";

    /// Errors in the content name the file and the field.
    static PipSceneObjects Build(engine::Scene& scene, const engine::AssetStore& assets, PipPrefabServices services);

private:
    static PipSceneObjects BuildTree(engine::SceneObject& root, const engine::AssetStore& assets,
                                     PipPrefabServices& services, const engine::DefinitionReader& viewData,
                                     const engine::DefinitionReader& sequences);
};

} // namespace QMX::World
