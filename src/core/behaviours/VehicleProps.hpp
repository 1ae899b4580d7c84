#pragma once
/// What makes a vehicle's model look driven: the highlight boxes under its parts, the trailer that lags
/// behind the truck in turns, and the idle shaking of its body. They never touch the game state.

#include <memory>
#include <optional>
#include <vector>

#include "core/behaviours/AnimationCurve.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/render/Material.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"

namespace engine {
class IFrameClock;
class Renderer;
class SceneObject;
} // namespace engine

namespace QMX::Core {

/// Headings on the map, in degrees.
struct MapHeading
{
    /// atan2(v.x, −v.y) in degrees + 180, v the object's rotation applied to the x axis.
    static float Yaw(const engine::Transform& t);
    /// b − a brought into (−180, 180].
    static float DeltaAngle(float a, float b);
    /// Turns the object about `pivot` around the map's up axis (0, 0, −1) by `degrees`.
    static void RotateAroundUp(engine::Transform& t, engine::Vec3 pivot, float degrees);
};

/// Flat boxes under every part of a car, sized to the part plus an outline, drawn in the highlight material.
class CarHighlightSpawner final : public engine::Component
{
public:
    std::shared_ptr<engine::Material> highlightMaterial;
    float outline = 1;
    bool addToLOD = true;
    float heightOffsetFactor = 0.8f;

    const std::vector<engine::SceneObject*>& HighlightObjects() const { return highlightObjects_; }

protected:
    void Start() override;

private:
    std::vector<engine::SceneObject*> highlightObjects_;
};

/// A trailer that follows its truck's turns late, as a long vehicle's does.
class LongVehicleTurning final : public engine::Component
{
public:
    float MaxTurningSpeed = 300; // degrees a second
    engine::SceneObject* Truck = nullptr;
    engine::SceneObject* Cargo = nullptr;
    /// The share of the maximum speed by the lag over 90 degrees: 0.2 at none, 1 at 90, eased in and out.
    AnimationCurve TurningSpeedCurve{{{0, 0.2f, 0, 0}, {1, 1, 0, 0}}};
    engine::SceneObject* pivotPoint = nullptr;

    explicit LongVehicleTurning(const engine::IFrameClock& frames) : frames_(frames) {}

    /// How far the cargo's heading trails the truck's, in degrees.
    float Lag() const { return accumulatedRotation_; }

protected:
    void Start() override;
    void Update() override;

private:
    const engine::IFrameClock& frames_;
    float previousTruckYaw_ = 0, accumulatedRotation_ = 0;
    engine::Quaternion initialCargoRotation_;
    engine::Vec3 initialCargoPosition_;
};

/// The body's pitch and roll swing on two waves while the vehicle idles.
class VehicleShake final : public engine::Component
{
public:
    float rollShakeSpeed = 4, pitchShakeSpeed = 3;
    float rollShakeDistanceDeg = 3, pitchShakeDistanceDeg = 2;

    explicit VehicleShake(const engine::IFrameClock& frames) : frames_(frames) {}

    std::size_t ShakenCount() const { return renderers_.size(); }

protected:
    void Start() override;
    void Update() override;

private:
    const engine::IFrameClock& frames_;
    std::vector<engine::Ref<engine::Renderer>> renderers_;
    std::vector<engine::Quaternion> initialRotations_;
};

} // namespace QMX::Core
