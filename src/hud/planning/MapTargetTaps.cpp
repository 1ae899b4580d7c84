#include "hud/planning/MapTargetTaps.hpp"

#include "core/input/InputProbes.hpp"
#include "engine/input/Input.hpp"
#include "engine/log/Log.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/time/Clocks.hpp"
#include "hud/planning/MissionPlanning.hpp"

namespace QMX::Hud {

void MapTargetTaps::Poll(engine::LayerMask layers, const std::function<bool(engine::SceneObject&)>& visit)
{
    if (!services_.Input || !services_.Frames) return;
    const engine::Input& input = *services_.Input;
    const double now = services_.Frames->Time();
    if (services_.IsMobilePlatform) {
        if (input.TouchCount() < 1) return;
        const engine::Touch& touch = input.GetTouch(0);
        if (touch.Phase == engine::TouchPhase::Began) {
            pressed_ = true;
            pointerDownTime_ = now;
            pointerDownPosition_ = touch.Position;
        }
        if (touch.Phase == engine::TouchPhase::Ended && pressed_) Release(touch.Position, layers, visit);
        return;
    }
    if (input.GetMouseButtonDown(0)) {
        pressed_ = true;
        pointerDownTime_ = now;
        pointerDownPosition_ = input.MousePosition();
    }
    if (input.GetMouseButtonUp(0) && pressed_) Release(input.MousePosition(), layers, visit);
}

void MapTargetTaps::Release(engine::Vec2 screen, engine::LayerMask layers,
                            const std::function<bool(engine::SceneObject&)>& visit)
{
    // A release without its press (the view opened mid-press) is no tap.
    pressed_ = false;
    const double now = services_.Frames->Time();
    engine::Log::Debug("TimeSincePress: {Seconds}", now - pointerDownTime_);
    if (!IsTap(pointerDownTime_, pointerDownPosition_.x, pointerDownPosition_.y, now, screen.x, screen.y)) return;
    if (services_.Events && Core::InputHelper::IsPointerOverUI(*services_.Input, *services_.Events, *services_.Frames))
        return;
    engine::Camera* camera = services_.MainCamera ? services_.MainCamera() : nullptr;
    if (!camera) return;
    const engine::Ray ray = camera->ScreenPointToRay(screen);
    engine::QueryFilter filter;
    filter.Mask = layers;
    engine::Physics2D::SyncTransforms();
    const std::size_t count =
        engine::Physics2D::GetRayIntersectionAll({ray.Origin, ray.Direction}, RayLength, hits_, filter);
    for (std::size_t i = 0; i < count; ++i)
        if (engine::Collider2D* collider = engine::Physics2D::ColliderOf(hits_[i].Collider))
            if (visit(collider->Object())) return;
}

} // namespace QMX::Hud
