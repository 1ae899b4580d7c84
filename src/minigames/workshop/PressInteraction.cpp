/*
 * Each frame, turns a fresh pointer press into a ray through the 3D stage and raises the signal at
 * most once, when the ray meets a body on this same object.
 */
#include "minigames/workshop/PressInteraction.hpp"

#include <array>

#include "engine/physics3d/Body3D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/SceneObject.hpp"
#include "minigames/stage3d/Stage3D.hpp"

namespace QMX::Minigames {

void PressInteraction::Update()
{
    if (!Stage3D::PointerWentDown(input_)) return;
    auto* physics = GetComponentInParent<engine::PhysicsScene3D>(true);
    if (!physics) return;
    const engine::Ray ray = Stage3D::PointerRay(camera_, input_);
    // The object need not be the nearest hit, but at most eight hits are examined.
    std::array<engine::BodyHit3D, 8> hits{};
    const std::size_t n = physics->RayCastAll(ray.Origin, ray.Direction, 100, hits);
    for (std::size_t i = 0; i < n; ++i)
        if (hits[i].Body && &hits[i].Body->Object() == &Object()) {
            Pressed.Invoke();
            return;
        }
}

} // namespace QMX::Minigames
