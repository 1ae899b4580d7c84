/*
 * Keeps a vehicle's model and nameplate in step with the vehicle. Initialize finds the Vehicle on
 * the same object and has the view library's functions build the views, which start hidden. From
 * then on Update sets their visibility, then turns the model while the vehicle is in the world or
 * calls OutOfWorld while it is not. The plane classes reuse that loop and replace its steps: which
 * view to spawn, when to show it and how to turn it.
 */
#include "transport/vehicles/VehicleVisualizer.hpp"

#include "core/geometry/scene/OrientationUtility.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"
#include "transport/vehicles/Vehicle.hpp"
#include "world/strategic/IWorld.hpp"

namespace QMX::Transport {

void CarVehicleVisualizer::Initialize(bool)
{
    // Must come before the spawns, which pass *vehicle_ to the view functions; with no Vehicle
    // nothing is spawned and Update returns at once.
    vehicle_ = GetComponent<Vehicle>();
    if (!vehicle_) return;
    if (engine::SceneObject* model = SpawnModel()) model_ = engine::Ref<engine::SceneObject>(model);
    if (engine::SceneObject* view = SpawnMapView()) mapView_ = engine::Ref<engine::SceneObject>(view);
    SetShown(false);
}

engine::SceneObject* CarVehicleVisualizer::SpawnModel()
{
    return services_.Views && services_.Views->CarModel ? services_.Views->CarModel(*vehicle_) : nullptr;
}

engine::SceneObject* CarTransporterVehicleVisualizer::SpawnMapView()
{
    const VehicleViewLibrary* views = Services().Views;
    return views && views->CarTransporterMapView ? views->CarTransporterMapView(*Watched()) : nullptr;
}

bool CarVehicleVisualizer::ShouldShow() const
{
    return vehicle_->CurrentWorldPresenceState() == WorldPresenceState::InTheGameWorld;
}

float CarVehicleVisualizer::DeltaTime() const
{
    return services_.EngineTime ? services_.EngineTime->DeltaTime() : 0;
}

void CarVehicleVisualizer::SetShown(bool shown)
{
    // Update calls this each frame, so SetActive is kept for a real change of state.
    if (engine::SceneObject* model = model_.Get(); model && model->ActiveSelf() != shown) model->SetActive(shown);
    if (engine::SceneObject* view = mapView_.Get(); view && view->ActiveSelf() != shown) view->SetActive(shown);
}

void CarVehicleVisualizer::Turn(float deltaTime)
{
    engine::SceneObject* model = model_.Get();
    const engine::Vec3 heading = vehicle_->Movement().CurrentHeadingDirection();
    // A zero heading gives no direction to look in, so the model keeps its last rotation.
    if (!model || heading == engine::Vec3{}) return;
    engine::Transform& t = model->Transform();
    // The fraction applies to the angle still left, so the turn eases out: a frame of 0.02 s
    // covers 0.02 * 8 = 0.16 of it. Without a clock DeltaTime is 0 and the model does not turn.
    t.SetRotation(engine::Quaternion::Slerp(t.Rotation(), Core::OrientationUtility::LookAtWithQMXOrientation(heading),
                                            deltaTime * VehicleRotationSpeedSec));
}

void CarVehicleVisualizer::Update()
{
    if (!vehicle_) return;
    const bool shown = ShouldShow();
    SetShown(shown);
    // Tests presence rather than shown: a plane hidden by the local view still turns and scales,
    // so it is right when the global view returns.
    if (vehicle_->CurrentWorldPresenceState() == WorldPresenceState::InTheGameWorld)
        Turn(DeltaTime());
    else
        OutOfWorld();
}

void CarVehicleVisualizer::OnDestroy()
{
    // The nameplate lives in the plates' canvas, not under the vehicle: it goes with it.
    if (engine::SceneObject* view = mapView_.Get()) view->Destroy();
}

float PlaneVehicleVisualizer::ScaleAtHeight(float z)
{
    // At z = -42.5 the scale is 0.5 * 0.7 + 0.3 = 0.65. Nothing clamps it, so a plane above
    // cruising height grows past 1.
    return (z / -CruisingHeight) * (1 - MinPlaneScale) + MinPlaneScale;
}

engine::SceneObject* PlaneVehicleVisualizer::SpawnModel()
{
    const VehicleViewLibrary* views = Services().Views;
    return views && views->PlaneModel ? views->PlaneModel(*Watched()) : nullptr;
}

engine::SceneObject* PlaneTransporterVehicleVisualizer::SpawnMapView()
{
    const VehicleViewLibrary* views = Services().Views;
    return views && views->PlaneTransporterMapView ? views->PlaneTransporterMapView(*Watched()) : nullptr;
}

bool PlaneVehicleVisualizer::ShouldShow() const
{
    const World::IWorld* world = Services().World ? Services().World() : nullptr;
    // With no world to ask, the plane counts as seen on the global view.
    const bool global = !world || world->CurrentMapViewState() == Core::MapViewState::Global;
    if (Watched()->CurrentWorldPresenceState() != WorldPresenceState::InTheGameWorld) return false;
    return global;
}

void PlaneVehicleVisualizer::Turn(float deltaTime)
{
    engine::SceneObject* model = Model();
    if (!model) return;
    engine::Transform& t = model->Transform();
    const engine::Vec3 heading = Watched()->Movement().CurrentHeadingDirection();
    if (heading != engine::Vec3{}) {
        const engine::Quaternion look = Core::OrientationUtility::LookAtWithQMXOrientation(heading);
        // On entering the world the plane snaps to its heading; at 0.3 per second it would
        // otherwise swing slowly round from its previous flight's direction. The flag clears only
        // once a heading exists, so the snap waits for one.
        t.SetRotation(firstFrameInWorld_ ? look
                                         : engine::Quaternion::Slerp(t.Rotation(), look, deltaTime * RotationSpeed));
        firstFrameInWorld_ = false;
    }
    // Taken once, before the first scaling; reading it again later would multiply the factor into
    // an already scaled size.
    if (!baseScale_) baseScale_ = t.LocalScale();
    const float scale = ScaleAtHeight(Watched()->Movement().Position().z);
    t.SetLocalScale(*baseScale_ * scale);
}

} // namespace QMX::Transport
