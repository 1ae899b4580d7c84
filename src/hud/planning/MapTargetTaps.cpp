/*
 * Turns raw mouse or touch input into taps on map objects. Poll stores the time and place of a
 * press, and the matching release goes to Release, which drops slow, dragged or over-UI ones
 * before it collects the objects under the point. The stored press lives between calls, so Poll
 * has to run every frame to catch both halves.
 */
#include "hud/planning/MapTargetTaps.hpp"

#include "core/input/InputProbes.hpp"
#include "engine/input/Input.hpp"
#include "engine/log/Log.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/time/Clocks.hpp"
#include "hud/planning/MissionPlanning.hpp"
#include "world/mapinput/MapTapTargets.hpp"

namespace QMX::Hud {

void MapTargetTaps::Poll(engine::LayerMask layers, const std::function<bool(engine::SceneObject&)>& visit,
                         bool withPlates)
{
    // Input and the frame clock are required. The event system is optional, and without it the
    // over-UI test is skipped.
    if (!services_.Input || !services_.Frames) return;
    const engine::Input& input = *services_.Input;
    const double now = services_.Frames->Time();
    if (services_.IsMobilePlatform) {
        if (input.TouchCount() < 1) return;
        // Only the first touch counts; further fingers are ignored.
        const engine::Touch& touch = input.GetTouch(0);
        if (touch.Phase == engine::TouchPhase::Began) {
            pressed_ = true;
            pointerDownTime_ = now;
            pointerDownPosition_ = touch.Position;
        }
        if (touch.Phase == engine::TouchPhase::Ended && pressed_) Release(touch.Position, layers, visit, withPlates);
        return;
    }
    if (input.GetMouseButtonDown(0)) {
        pressed_ = true;
        pointerDownTime_ = now;
        pointerDownPosition_ = input.MousePosition();
    }
    // Tested apart from the press, not as its alternative, so a press and release seen in the same
    // frame still make a tap with a hold time of 0.
    if (input.GetMouseButtonUp(0) && pressed_) Release(input.MousePosition(), layers, visit, withPlates);
}

void MapTargetTaps::Release(engine::Vec2 screen, engine::LayerMask layers,
                            const std::function<bool(engine::SceneObject&)>& visit, bool withPlates)
{
    // A release without its press (the view opened mid-press) is no tap.
    pressed_ = false;
    const double now = services_.Frames->Time();
    engine::Log::Debug("TimeSincePress: {Seconds}", now - pointerDownTime_);
    if (!IsTap(pointerDownTime_, pointerDownPosition_.x, pointerDownPosition_.y, now, screen.x, screen.y)) return;
    if (services_.Events && Core::InputHelper::IsPointerOverUI(*services_.Input, *services_.Events, *services_.Frames))
        return;
    // The camera is asked for at each tap and not kept, so a changed main camera is picked up.
    // Without one the tap is dropped.
    engine::Camera* camera = services_.MainCamera ? services_.MainCamera() : nullptr;
    if (!camera) return;
    World::MapTapTargets::Collect(*camera, screen, layers, withPlates, targets_);
    // A visit may change the map (a highlight appears): the list is walked as it was at the tap.
    const std::vector<engine::SceneObject*> targets = targets_;
    for (engine::SceneObject* target : targets)
        if (visit(*target)) return;
}

} // namespace QMX::Hud
