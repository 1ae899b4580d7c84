#pragma once

/// The map mode's buttons on the regional map: build (with its three construction slots), zoom in and out, and
/// the one that centres the camera on the region's headquarters; each shows only in the view it serves.

#include <array>

#include "core/shared/SharedEnums.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class Button;
class Camera;
class Image;
class Input;
class SignalBus;
} // namespace engine
namespace QMX::World {
class IMapCameraController;
class IWorld;
} // namespace QMX::World

namespace QMX::Hud {

class IConstructionRegion;

/// Active exactly while the world shows the given map view.
class MapViewStateVisibility final : public engine::Component
{
public:
    MapViewStateVisibility(engine::SignalBus& bus, World::IWorld& world, engine::SceneObject& target,
                           Core::MapViewState activeOnState)
        : bus_(bus), world_(world), target_(&target), activeOnState_(activeOnState)
    {}
    void Start() override;
    void OnDestroy() override { subscription_ = {}; }

private:
    engine::SignalBus& bus_;
    World::IWorld& world_;
    engine::SceneObject* target_;
    Core::MapViewState activeOnState_;
    engine::Subscription subscription_;
};

class BuildButtonUI final : public engine::Component
{
public:
    BuildButtonUI(engine::SignalBus& bus, World::IWorld& world, const IConstructionRegion* region,
                  const engine::Input* input, std::array<engine::Image*, 3> slots)
        : bus_(bus), world_(world), region_(region), input_(input), slots_(slots)
    {}
    void OnClick();
    void Update() override;

private:
    engine::SignalBus& bus_;
    World::IWorld& world_;
    const IConstructionRegion* region_;
    const engine::Input* input_;
    std::array<engine::Image*, 3> slots_;
};

class FocusHeadquartersButtonUI final : public engine::Component
{
public:
    static constexpr float AnimationSpeed = 3.0f;
    FocusHeadquartersButtonUI(World::IMapCameraController& cameraController, const IConstructionRegion* region)
        : cameraController_(cameraController), region_(region)
    {}
    void OnClick();

private:
    World::IMapCameraController& cameraController_;
    const IConstructionRegion* region_;
};

/// Zooms the map camera in or out by one step per press, within the camera's own limits, keeping the ground
/// point in the middle of the screen where it is.
class ViewZoomButtonsViewModel final : public engine::Component
{
public:
    static constexpr double Step = 1.5;
    ViewZoomButtonsViewModel(World::IMapCameraController& cameraController, const engine::Camera& mainCamera,
                             bool zoomIn)
        : cameraController_(cameraController), mainCamera_(mainCamera), zoomIn_(zoomIn)
    {}
    void OnClick();

private:
    World::IMapCameraController& cameraController_;
    const engine::Camera& mainCamera_;
    bool zoomIn_;
};

} // namespace QMX::Hud
