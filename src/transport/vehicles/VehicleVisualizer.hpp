#pragma once

/// How a vehicle shows on the map: its model and, for a transporter, its nameplate, both visible exactly while the
/// vehicle is in the world; a car turns along its road, a plane along its arc and grows with its height.

#include <functional>
#include <optional>

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"

namespace engine {
class IFrameClock;
class SceneObject;
} // namespace engine
namespace QMX::World {
class IWorld;
}

namespace QMX::Transport {

class Vehicle;

/// The views the HUD draws vehicles with; an unset one shows nothing.
struct VehicleViewLibrary
{
    /// Makes the view for the vehicle and returns its root (none: nothing to show).
    using ViewTemplate = std::function<engine::SceneObject*(Vehicle& vehicle)>;

    ViewTemplate CarModel;
    ViewTemplate PlaneModel;
    /// Nameplates of the player's cars (local view) and planes (global view).
    ViewTemplate CarTransporterMapView;
    ViewTemplate PlaneTransporterMapView;
};

struct VehicleVisualizerServices
{
    const VehicleViewLibrary* Views = nullptr;
    const engine::IFrameClock* EngineTime = nullptr;
    /// Which map view shows; planes show only on the global one. Asked at use: the world comes after the factory.
    std::function<const World::IWorld*()> World;
};

/// The visualiser of a plain car; the base of the others.
class CarVehicleVisualizer : public engine::Component
{
public:
    static constexpr float VehicleRotationSpeedSec = 8.0f;

    explicit CarVehicleVisualizer(const VehicleVisualizerServices& services) : services_(services) {}

    /// Spawns the model and the map view, both hidden until the vehicle is in the world.
    void Initialize(bool isLoadedFromSave);
    engine::SceneObject* Model() const { return model_.Get(); }
    engine::SceneObject* MapView() const { return mapView_.Get(); }

protected:
    void Update() override;
    void OnDestroy() override;

    virtual engine::SceneObject* SpawnModel();
    virtual engine::SceneObject* SpawnMapView() { return nullptr; }
    virtual bool ShouldShow() const;
    /// Turns the model toward the heading by the frame's share of the rotation speed.
    virtual void Turn(float deltaTime);
    virtual void OutOfWorld() {}
    void SetShown(bool shown);

    const VehicleVisualizerServices& Services() const { return services_; }
    Vehicle* Watched() const { return vehicle_; }
    float DeltaTime() const;

private:
    VehicleVisualizerServices services_;
    Vehicle* vehicle_ = nullptr;
    engine::Ref<engine::SceneObject> model_;
    engine::Ref<engine::SceneObject> mapView_;
};

/// A player's car: the plain car with the car nameplate.
class CarTransporterVehicleVisualizer final : public CarVehicleVisualizer
{
public:
    using CarVehicleVisualizer::CarVehicleVisualizer;

protected:
    engine::SceneObject* SpawnMapView() override;
};

/// A plane: shown only on the global view, scaled from 0.3 on the ground to 1 at cruising height.
class PlaneVehicleVisualizer : public CarVehicleVisualizer
{
public:
    static constexpr float RotationSpeed = 0.3f;
    static constexpr float MinPlaneScale = 0.3f;
    static constexpr float CruisingHeight = 85;

    using CarVehicleVisualizer::CarVehicleVisualizer;

    /// (z / -85) * 0.7 + 0.3: z is the height on the map's vertical axis, which points down.
    static float ScaleAtHeight(float z);
    bool IsFirstFrameInWorld() const { return firstFrameInWorld_; }

protected:
    engine::SceneObject* SpawnModel() override;
    bool ShouldShow() const override;
    void Turn(float deltaTime) override;
    void OutOfWorld() override { firstFrameInWorld_ = true; }

private:
    bool firstFrameInWorld_ = true;
    // The model's size as the HUD made it; the height scale multiplies it.
    std::optional<engine::Vec3> baseScale_;
};

/// A player's plane: the plain plane with the plane nameplate.
class PlaneTransporterVehicleVisualizer final : public PlaneVehicleVisualizer
{
public:
    using PlaneVehicleVisualizer::PlaneVehicleVisualizer;

protected:
    engine::SceneObject* SpawnMapView() override;
};

} // namespace QMX::Transport
