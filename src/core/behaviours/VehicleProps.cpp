/*
 * Adds highlight boxes to a vehicle model and turns its parts by the frame clock. The three
 * components share no fields, but turning and shaking both rely on the wrapped angle differences
 * of the heading helper, and the shake recognises the spawner's boxes by their names. Turning and
 * shaking record a starting pose in Start and use it in Update, so Start has to run first.
 */
#include "core/behaviours/VehicleProps.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/log/Log.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"

namespace QMX::Core {

namespace {

constexpr float RadToDeg = 57.29578f;
// Up is towards negative z, so adding to z lowers a thing on the map.
const engine::Vec3 WorldUp{0, 0, -1};

/// A unit cube around the origin, shared by every highlight box.
const std::shared_ptr<engine::Mesh>& UnitCube()
{
    static const std::shared_ptr<engine::Mesh> cube = std::make_shared<engine::Mesh>(engine::Mesh::Box({1, 1, 1}));
    return cube;
}

} // namespace

float MapHeading::Yaw(const engine::Transform& t)
{
    const engine::Vec3 v = t.Rotation() * engine::Vec3{1, 0, 0};
    // The result lies in 0 to 360, and an unrotated object reads 270.
    return std::atan2(v.x, -v.y) * RadToDeg + 180;
}

float MapHeading::DeltaAngle(float a, float b)
{
    // Flooring wraps negative differences as well: from 350 to 10 is -340, which becomes 20; from
    // 10 to 350 is 340, which returns as -20.
    float r = (b - a) - 360 * std::floor((b - a) / 360);
    r = std::clamp(r, 0.0f, 360.0f);
    return r > 180 ? r - 360 : r;
}

void MapHeading::RotateAroundUp(engine::Transform& t, engine::Vec3 pivot, float degrees)
{
    const engine::Quaternion turn = engine::Quaternion::AngleAxis(degrees, WorldUp);
    // Position and rotation take the same turn, so the object swings rigidly; with the pivot at
    // its own position it turns on the spot.
    t.SetPosition(pivot + turn * (t.Position() - pivot));
    t.SetRotation(turn * t.Rotation());
}

void CarHighlightSpawner::Start()
{
    if (!highlightMaterial) {
        engine::Log::Error("Assertion failed: CarHighlightSpawner has no highlight material");
        return;
    }
    // Collected before the boxes exist, so that no box gets a box of its own.
    const std::vector<engine::MeshRenderer*> renderers =
        Object().GetComponentsInChildren<engine::MeshRenderer>(true);
    // Our models carry no level-of-detail groups: every part draws at every distance, and `addToLOD` has nothing
    // to add to.
    engine::Transform& own = Object().Transform();
    const engine::Quaternion rotation = own.Rotation();
    // With the car unturned, world x and y run along its own axes, so its heading does not distort
    // the measured sizes. The boxes are children of the parts and turn with them when the rotation
    // is restored at the end.
    own.SetRotation(engine::Quaternion::Identity());
    for (engine::MeshRenderer* renderer : renderers) {
        auto* filter = renderer->GetComponent<engine::MeshFilter>();
        // Reading the first vertex needs at least one, so a part without vertices gets no box.
        if (!filter || !filter->Mesh || filter->Mesh->Vertices.empty()) continue;
        engine::Vec3 lo = filter->Mesh->Vertices.front(), hi = lo;
        for (const engine::Vec3& v : filter->Mesh->Vertices) {
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
        }
        engine::Transform& part = renderer->Object().Transform();
        const engine::Vec3 pMin = part.TransformPoint(lo), pMax = part.TransformPoint(hi);
        const engine::Vec3 centre = (pMin + pMax) * 0.5f;

        engine::SceneObject& box = renderer->Object().AddChild(renderer->Object().Name() + "_Highlight");
        // This quarter turn lays the cube's y axis along world z, so y carries the 0.7 thickness
        // and z the part's y extent.
        box.Transform().SetRotation(own.Rotation() * engine::Quaternion::AngleAxis(-90, {1, 0, 0}));
        // A turned part can swap which corner is larger, hence the absolute value. A part 4 wide
        // with an outline of 1 gives 6.
        const float w = std::fabs(pMax.x - pMin.x) + 2 * outline;
        const float h = std::fabs(pMax.y - pMin.y) + 2 * outline;
        // Sized in world units: the renderers scale by the lossy scale, axis by axis, so the part's own scale is
        // taken out the same way.
        const engine::Vec3 parentScale = part.LossyScale();
        // A scale near zero counts as 1, which avoids dividing by zero; a width of 6 under a scale
        // of 2 becomes 3.
        auto unscaled = [](float size, float by) { return size / (std::fabs(by) > 1e-6f ? by : 1.0f); };
        box.Transform().SetLocalScale(
            {unscaled(w, parentScale.x), unscaled(0.7f, parentScale.y), unscaled(h, parentScale.z)});
        // At the default factor, a part 2 deep has its box 0.8 below its centre.
        box.Transform().SetPosition(
            {centre.x, centre.y, centre.z + std::fabs(pMax.z - pMin.z) * 0.5f * heightOffsetFactor});
        box.AddComponent<engine::MeshFilter>().Mesh = UnitCube();
        auto& drawn = box.AddComponent<engine::MeshRenderer>();
        drawn.SharedMaterial = highlightMaterial;
        drawn.SortingOrder = renderer->SortingOrder - 1; // under the part it marks
        engine::MaterialPropertyBlock block;
        block.SetColor("_HighlightSize", {w, h, 0, 0}); // our blocks carry colours: the size rides in one
        drawn.SetPropertyBlock(&block);
        drawn.SetEnabled(renderer->Enabled());
        highlightObjects_.push_back(&box);
    }
    own.SetRotation(rotation);
}

void LongVehicleTurning::Start()
{
    if (!Truck || !Cargo) {
        engine::Log::Error("Turning script does not have vehicle parts assigned!");
        SetEnabled(false);
        return;
    }
    accumulatedRotation_ = 0;
    previousTruckYaw_ = MapHeading::Yaw(Truck->Transform());
    // Local to the cargo's parent, so the stored pose stays usable after the parent has moved.
    initialCargoRotation_ = Cargo->Transform().LocalRotation();
    initialCargoPosition_ = Cargo->Transform().LocalPosition();
}

void LongVehicleTurning::Update()
{
    if (!Truck || !Cargo) return;
    const float truckYaw = MapHeading::Yaw(Truck->Transform());
    const float cargoYaw = MapHeading::Yaw(Cargo->Transform());
    // The wrapped difference counts a truck passing from 359 to 1 as a turn of 2, not -358.
    float lag = accumulatedRotation_ + MapHeading::DeltaAngle(previousTruckYaw_, truckYaw);
    // A lag of 45 reads the curve at 0.5, which is 0.6: 180 degrees a second by default, or 3.6 in
    // a frame of 0.02 seconds.
    const float maxStep =
        TurningSpeedCurve.Evaluate(std::fabs(lag) / 90) * MaxTurningSpeed * frames_.DeltaTime();
    // Points from the lag back to zero. A lag smaller than one step ends at exactly zero instead
    // of overshooting; 45 with a step of 3.6 becomes 41.4.
    const float d = MapHeading::DeltaAngle(lag, 0);
    if (-maxStep < d && d < maxStep)
        lag = 0;
    else
        lag += d >= 0 ? maxStep : -maxStep;

    engine::Transform& cargo = Cargo->Transform();
    const engine::Vec3 pivot = pivotPoint ? pivotPoint->Transform().Position() : cargo.Position();
    // Beyond a quarter turn the pose is rebuilt from the stored one and the lag restarts from
    // zero.
    if (std::fabs(lag) > 90) {
        cargo.SetLocalRotation(initialCargoRotation_);
        cargo.SetLocalPosition(initialCargoPosition_);
        MapHeading::RotateAroundUp(cargo, pivot, lag);
        lag = 0;
    } else {
        // A positive turn about the up axis lowers Yaw, hence the minus. With the truck at 30, the
        // cargo at 0 and a lag of 20, the cargo turns to 10.
        MapHeading::RotateAroundUp(cargo, pivot, -(truckYaw - cargoYaw - lag));
    }
    accumulatedRotation_ = lag;
    previousTruckYaw_ = truckYaw;
}

void VehicleShake::Start()
{
    auto collect = [this](engine::SceneObject& object) {
        // Highlight boxes hang under the parts and already move with them; shaking them too would
        // turn them twice.
        if (object.Name().find("Highlight") != std::string::npos) return;
        if (auto* renderer = object.GetComponent<engine::Renderer>()) {
            // Both lists grow together because Update pairs them by index.
            renderers_.emplace_back(renderer);
            initialRotations_.push_back(object.Transform().LocalRotation());
        }
    };
    collect(Object());
    for (engine::SceneObject& child : Object().Children())
        collect(child);
}

void VehicleShake::Update()
{
    const float t = static_cast<float>(frames_.Time());
    constexpr float Pi = std::numbers::pi_v<float>;
    // The two waves sum to between -2 and 2, so pitch stays within -3 to 1 times its distance, -6
    // to 2 degrees by default. Roll is built the same way.
    const float pitch =
        pitchShakeDistanceDeg * (std::cos(t * pitchShakeSpeed + 9.424778f + 134) + std::sin(t * Pi * 0.3f)) -
        pitchShakeDistanceDeg;
    const float roll =
        rollShakeDistanceDeg * (std::sin(2 * t * rollShakeSpeed) + std::sin(t * Pi)) - rollShakeDistanceDeg;
    for (std::size_t i = 0; i < renderers_.size(); ++i) {
        engine::Renderer* renderer = renderers_[i].Get();
        // A renderer that has gone is skipped, not erased, to keep the two lists matched.
        if (!renderer) continue;
        engine::Transform& part = renderer->Object().Transform();
        // The part's present turn away from its starting rotation, split below into pitch about x
        // and roll about z.
        const engine::Quaternion q = initialRotations_[i].Inverse() * part.LocalRotation();
        const float vector = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
        float currentPitch = 0, currentRoll = 0;
        if (vector > 0) {
            float angle = 2 * std::atan2(vector, q.w);
            // Takes the short way round: a turn of 350 degrees is read as -10.
            if (q.w < 0) angle -= 2 * Pi;
            currentPitch = q.x / vector * angle * RadToDeg;
            currentRoll = q.z / vector * angle * RadToDeg;
        }
        // Adds just the difference between the wanted and measured angles; adding the full pitch
        // and roll would pile up frame after frame.
        part.SetLocalRotation(part.LocalRotation() *
                              engine::Quaternion::AngleAxis(MapHeading::DeltaAngle(currentPitch, pitch), {1, 0, 0}) *
                              engine::Quaternion::AngleAxis(MapHeading::DeltaAngle(currentRoll, roll), {0, 0, 1}));
    }
}

} // namespace QMX::Core
