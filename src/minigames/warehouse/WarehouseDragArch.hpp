#pragma once
/// The warehouse's drag surface: an invisible ridge over the stage that the pointer's ray lands on. While the
/// pointer is held its "DragTarget" child sits where the ray meets the ridge, and a press on crates picks up
/// every crate within the grab radius of the press.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/physics3d/Body3D.hpp"
#include "engine/scene/Component.hpp"

namespace engine {
class Camera;
class Input;
class SceneObject;
} // namespace engine

namespace QMX::Minigames {

class WarehouseSystem;

class WarehouseDragArch final : public engine::Component
{
public:
    static constexpr float RayLength = 100;
    static constexpr std::size_t RayHits = 10;
    static constexpr std::size_t GrabBuffer = 72;

    WarehouseDragArch(const engine::Input& input, engine::Camera& mainCam, float areaGrabRadius)
        : input_(input), mainCam_(mainCam), areaGrabRadius_(areaGrabRadius)
    {}

    /// Made when the arch starts; active exactly while the pointer is held.
    engine::SceneObject* DragTarget() const { return dragTarget_; }
    /// Every undelivered crate within the grab radius of `point` starts following the drag target.
    void StartDraggingCrates(engine::Vec3 point);

    /// The ridge's triangles: `segments` strips across `width`, `depth` deep, from `base` up to
    /// `base + height` over its middle.
    static engine::ShapeDesc3D RidgeShape(float width, float depth, float base, float height, int segments);

protected:
    void Start() override;
    void Update() override;

private:
    const engine::Input& input_;
    engine::Camera& mainCam_;
    float areaGrabRadius_;
    engine::SceneObject* dragTarget_ = nullptr;
    std::array<engine::BodyHit3D, RayHits> hits_{};
    std::vector<engine::Body3D*> grabbed_ = std::vector<engine::Body3D*>(GrabBuffer);
};

} // namespace QMX::Minigames
