#pragma once

/// Step scripts that move, lock or zoom the map camera: centring on what the lesson talks about, holding the
/// camera still, and the short cinematic zooms.

#include <optional>
#include <string_view>

#include "engine/math/Vector.hpp"
#include "engine/tween/TweenManager.hpp"
#include "guidance/tutorial/TutorialScripts.hpp"

namespace engine {
class Container;
}

namespace QMX::World {
class IMapCameraController;
}

namespace QMX::Guidance {

class ITutorialGameLookup;

/// Centres the camera on a target at start; with `lockCamera` the player cannot pan or zoom until the end.
class CenterCameraScript : public ITutorialScript
{
public:
    void OnStart() override;
    void OnEnd() override;

protected:
    CenterCameraScript(engine::Container& container, std::string_view name, bool lockCamera, std::optional<float> zoom,
                       float speed);
    /// None when what the script looks for is missing (logged by the caller of this).
    virtual std::optional<engine::Vec2> Target() = 0;

    World::IMapCameraController& camera_;
    ITutorialGameLookup& lookup_;

private:
    std::string_view name_;
    bool lockCamera_;
    std::optional<float> zoom_;
    float speed_;
};

class MoveCameraToT0ResourcePatch final : public CenterCameraScript
{
public:
    explicit MoveCameraToT0ResourcePatch(engine::Container& container);

private:
    std::optional<engine::Vec2> Target() override;
};

class MoveCameraToBuildingUnderConstruction final : public CenterCameraScript
{
public:
    explicit MoveCameraToBuildingUnderConstruction(engine::Container& container);

private:
    std::optional<engine::Vec2> Target() override;
};

class MoveCameraToHeadquarters final : public CenterCameraScript
{
public:
    explicit MoveCameraToHeadquarters(engine::Container& container);

private:
    std::optional<engine::Vec2> Target() override;
};

class MoveCameraToProductOrder final : public CenterCameraScript
{
public:
    explicit MoveCameraToProductOrder(engine::Container& container);

private:
    std::optional<engine::Vec2> Target() override;
};

class MoveCameraToMainCity final : public CenterCameraScript
{
public:
    explicit MoveCameraToMainCity(engine::Container& container);

private:
    std::optional<engine::Vec2> Target() override;
};

class MoveCameraToMainRegion final : public CenterCameraScript
{
public:
    explicit MoveCameraToMainRegion(engine::Container& container);

private:
    std::optional<engine::Vec2> Target() override;
};

class MoveCameraToSecondRegion final : public CenterCameraScript
{
public:
    explicit MoveCameraToSecondRegion(engine::Container& container);

private:
    std::optional<engine::Vec2> Target() override;
};

/// Waits until the first plane on its way is in the game world, then centres on it once.
class MoveCameraToActivePlane final : public ITutorialScript
{
public:
    static constexpr float Zoom = 0.7f;
    explicit MoveCameraToActivePlane(engine::Container& container);
    void LateUpdate() override;

private:
    World::IMapCameraController& camera_;
    ITutorialGameLookup& lookup_;
    bool cameraMoved_ = false;
};

class BlockCameraMovementTutorialScript final : public ITutorialScript
{
public:
    explicit BlockCameraMovementTutorialScript(engine::Container& container);
    void OnStart() override;
    void OnEnd() override;

private:
    World::IMapCameraController& camera_;
};

/// Tweens the zoom to a factor; the end stops the tween where it stands.
class CinematicZoomScript : public ITutorialScript
{
public:
    void OnStart() override;
    void OnEnd() override;

protected:
    CinematicZoomScript(engine::Container& container, double zoom, float duration);
    void StartZoom();

    World::IMapCameraController& camera_;
    engine::TweenManager& tweens_;
    engine::TweenHandle zoomTween_;

private:
    double zoom_;
    float duration_;
};

class CinematicZoomOut final : public CinematicZoomScript
{
public:
    explicit CinematicZoomOut(engine::Container& container) : CinematicZoomScript(container, 2.5, 1.0f) {}
};

class CinematicZoomOutGlobalView final : public CinematicZoomScript
{
public:
    explicit CinematicZoomOutGlobalView(engine::Container& container) : CinematicZoomScript(container, 0.3, 1.5f) {}
};

/// Follows the first working car of the current region and zooms in on it.
class FollowWorkingTransporter final : public CinematicZoomScript
{
public:
    explicit FollowWorkingTransporter(engine::Container& container);
    void OnStart() override;
    void OnEnd() override;

private:
    ITutorialGameLookup& lookup_;
};

} // namespace QMX::Guidance
