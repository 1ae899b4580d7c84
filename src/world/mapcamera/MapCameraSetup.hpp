#pragma once
/// Puts the map camera into the main scene: the controllers on the world's main camera, an input for taps in
/// each view, and the picture-in-picture inset, from the camera content in assets.

#include <functional>
#include <string>

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class AssetStore;
class Container;
class Scene;
} // namespace engine

namespace QMX::Economy {
class IProgressSystem;
}

namespace QMX::World {

class CameraController;
class MainCameraStateController;
class PipSystem;
class PerspectiveCameraController;
class WorldMapInput;
struct WorldSceneObjects;

/// The main camera's look, from "Prefabs/Camera/MapCamera.json".
struct MapCameraSettings
{
    static constexpr const char* Path = "Prefabs/Camera/MapCamera.json";
    float TiltDegrees = -20;
    float FieldOfView = 40;
    float StartingHeightKm = 300;
    std::function<float(float)> TransitionCurve;
    engine::Vec2 GlobalPanLimitLeftTopCorner, GlobalPanLimitRightBottomCorner;

    /// Errors name the file and the field.
    static MapCameraSettings Load(const engine::AssetStore& assets);
};

/// Keeps only the tap input of the view shown awake.
class MapInputViewSwitch final : public engine::Component
{
public:
    WorldMapInput* Local = nullptr;
    WorldMapInput* Global = nullptr;
    void Show(int mapViewState);

private:
    friend struct MapCameraSetup;
    engine::Subscription onMapViewChanged_;
};

struct MapCameraSceneObjects
{
    PerspectiveCameraController* Controller = nullptr;
    MainCameraStateController* State = nullptr;
    PipSystem* Pip = nullptr;
};

struct MapCameraSetup
{
    /// Binds the camera's and the inset's handles (MapCameraHandles.hpp), before the container is initialized.
    static void Install(engine::Container& container);
    /// After the world's scene objects are built, from the scene's container; attaches what it built to the
    /// handles. The world must have its main camera.
    static MapCameraSceneObjects Build(engine::Scene& scene, engine::Container& container,
                                       const WorldSceneObjects& world);
    /// Only the camera's controllers on the world's main camera: no handles, tap inputs or inset. Without a
    /// progress system (a map on its own) dragging and zooming are never locked.
    static MapCameraSceneObjects BuildCamera(engine::Container& container, const WorldSceneObjects& world,
                                             const Economy::IProgressSystem* progress);
};

} // namespace QMX::World
