#pragma once
/// Turns a tap or click on the map into one action: a boost for the vehicles under it, a fortune teller, a map
/// object's details view, or the HUD's return to its map mode.

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "core/shared/SharedEnums.hpp"
#include "engine/math/Vector.hpp"
#include "engine/physics2d/PhysicsWorld2D.hpp"
#include "engine/scene/Component.hpp"
#include "world/mapinput/MapInputServices.hpp"

namespace engine {
class Camera;
class EventSystem;
class IFrameClock;
class Input;
class SceneObject;
class SignalBus;
} // namespace engine

namespace QMX::World {

class IWorld;

struct MapInputServices
{
    const engine::Input* Input = nullptr;
    const engine::EventSystem* Events = nullptr;
    const engine::IFrameClock* Frames = nullptr;
    engine::SignalBus* Bus = nullptr;
    const IWorld* World = nullptr;
    const IHudState* Hud = nullptr;
    ITapSounds* Sounds = nullptr;
    /// The main camera the rays start from.
    std::function<engine::Camera*()> MainCamera;
    /// The current region's fortune tellers, while it has its regional map.
    std::function<IFortuneTellerClicks*()> FortuneTellers;
    /// Touch instead of the mouse.
    bool IsMobilePlatform = false;
};

class WorldMapInput final : public engine::Component
{
public:
    static constexpr float DragDistanceThresholdPc = 30;
    static constexpr float DragDistanceThresholdMobile = 30;
    static constexpr int VehiclesLayer = 19;
    static constexpr int FortuneTellersLayer = 20;
    static constexpr int LocalSelectableLayerA = 10;
    static constexpr int LocalSelectableLayerB = 18;
    static constexpr int GlobalSelectableLayer = 16;
    static constexpr float RayLength = 100000;
    static constexpr float TapBoostDuration = 1.5f;

    explicit WorldMapInput(MapInputServices services) : services_(std::move(services)) {}

    /// Which selectable layers this input queries.
    Core::MapViewState inputState = Core::MapViewState::Local;
    /// Tutorial scripts clear it to ignore all taps.
    bool InputEnabled = true;
    /// When set, only objects it accepts can be opened.
    std::function<bool(const IObjectDetails&)> ObjectDetailsSelectionLimiter;

    /// Handles a tap at a screen point as a release within the tap distance would.
    void CheckForHits(engine::Vec2 screen);

protected:
    void Update() override;

private:
    bool HandleVehicleTaps(const engine::Ray3& ray);
    bool HandleFortuneTellerTaps(const engine::Ray3& ray);
    bool HandleObjectDetailsSelection(const engine::Camera& camera, engine::Vec2 screen);
    bool HandlePlateTaps(engine::Vec2 screen);
    /// Opens the details of the first of `targets_` that has some to open.
    bool OpenFirstDetails();
    std::size_t Cast(const engine::Ray3& ray, engine::LayerMask mask);

    MapInputServices services_;
    engine::Vec2 pointerPressStartPos_{};
    std::array<engine::RayHit2D, 64> hits_{};
    std::vector<engine::SceneObject*> targets_;
};

} // namespace QMX::World
