/*
 * Maps the pointer to a point on a curved surface and sets nearby crates following it. Update
 * casts one ray and goes through its hits: those on the arch move the drag target, and on a press
 * the first crate in the list starts a sphere search around that hit. Start has to make the target
 * first; until then Update does nothing.
 */
#include "minigames/warehouse/WarehouseDragArch.hpp"

#include <cmath>
#include <numbers>

#include "engine/render/Camera.hpp"
#include "engine/scene/SceneObject.hpp"
#include "minigames/core/QmxInput.hpp"
#include "minigames/stage3d/Stage3D.hpp"
#include "minigames/warehouse/WarehouseCrate.hpp"

namespace QMX::Minigames {

// The height follows half a cosine wave: with width 10, base 1 and height 4, y is 1 at x = -5 and
// x = 5, and 5 at x = 0. segments must be at least 1, since x divides by it.
engine::ShapeDesc3D WarehouseDragArch::RidgeShape(float width, float depth, float base, float height, int segments)
{
    std::vector<engine::Vec3> vertices;
    std::vector<std::uint32_t> indices;
    for (int i = 0; i <= segments; ++i) {
        const float x = -width / 2 + width * static_cast<float>(i) / static_cast<float>(segments);
        const float y = base + height * std::cos(std::numbers::pi_v<float> * x / width);
        vertices.push_back({x, y, -depth / 2});
        vertices.push_back({x, y, depth / 2});
        if (i == 0) continue;
        // Joins this pair of vertices to the pair before: at i = 1, a is 0 and the triangles are
        // 0, 1, 3 and 0, 3, 2.
        const auto a = static_cast<std::uint32_t>(2 * (i - 1));
        indices.insert(indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    return engine::ShapeDesc3D::Mesh(std::move(vertices), std::move(indices));
}

void WarehouseDragArch::Start()
{
    engine::SceneObject& target = Object().AddChild("DragTarget");
    target.SetLayer(Stage3D::Layer);
    target.SetActive(false);
    dragTarget_ = &target;
}

void WarehouseDragArch::Update()
{
    engine::PhysicsScene3D* physics = GetComponentInParent<engine::PhysicsScene3D>(true);
    if (!physics || !dragTarget_) return;
    const bool held = QmxInput::PrimaryHeld(input_);
    const bool down = Stage3D::PointerWentDown(input_);
    const engine::Ray ray = Stage3D::PointerRay(mainCam_, input_);
    const std::size_t n = physics->RayCastAll(ray.Origin, ray.Direction, RayLength, hits_);
    bool grabbed = false;
    for (std::size_t i = 0; i < n; ++i) {
        engine::Body3D* body = hits_[i].Body;
        if (!body) continue;
        if (body->GetComponent<WarehouseDragArch>()) dragTarget_->Transform().SetPosition(hits_[i].Point);
        if (down && !grabbed && body->GetComponent<WarehouseCrate>()) {
            StartDraggingCrates(hits_[i].Point);
            grabbed = true;
        }
    }
    // Comes after the loop, so a target moved this frame is in place before it turns active. Once
    // inactive, it makes following crates let go at their next physics step.
    dragTarget_->SetActive(held);
}

void WarehouseDragArch::StartDraggingCrates(engine::Vec3 point)
{
    engine::PhysicsScene3D* physics = GetComponentInParent<engine::PhysicsScene3D>(true);
    if (!physics || !dragTarget_) return;
    const std::size_t n = physics->OverlapSphere(point, areaGrabRadius_, grabbed_);
    for (std::size_t i = 0; i < n; ++i)
        if (WarehouseCrate* crate = grabbed_[i] ? grabbed_[i]->GetComponent<WarehouseCrate>() : nullptr)
            crate->StartFollowing(*dragTarget_);
}

} // namespace QMX::Minigames
