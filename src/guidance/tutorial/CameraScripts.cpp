/*
 * Resolves a point on the map and hands it to the map camera controller when a tutorial step
 * starts. The centring scripts share one flow: the base class optionally takes the camera lock,
 * asks the subclass's Target() for a point, and either centres there or logs a skip. Their lookups
 * go through ITutorialGameLookup at that moment, so a script depends on the state of the game when
 * its step begins. The plane script polls in LateUpdate instead, and the zoom scripts run a tween
 * that their OnEnd must stop. Locks and tracking set in OnStart are undone in OnEnd.
 */
#include "guidance/tutorial/CameraScripts.hpp"

#include "economy/orders/ProductOrder.hpp"
#include "economy/orders/ProductOrderSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneObject.hpp"
#include "guidance/tutorial/TutorialGameLookup.hpp"
#include "guidance/tutorial/TutorialScriptSupport.hpp"
#include "mapobjects/buildings/BuildingKinds.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/cities/City.hpp"
#include "mapobjects/cities/CitySystem.hpp"
#include "mapobjects/production/Purchasable.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "transport/vehicles/VehicleSystem.hpp"
#include "world/camera/IMapCameraController.hpp"
#include "world/geodata/CityProps.hpp"
#include "world/region/ResourcePatch.hpp"
#include "world/strategic/IStrategicRegion.hpp"

namespace QMX::Guidance {

namespace {

// Drops z, because the camera is aimed by a point on the x/y ground plane: {4, 7, 2} becomes {4,
// 7}.
engine::Vec2 Flat(engine::Vec3 v)
{
    return {v.x, v.y};
}

} // namespace

// The name is kept as a view and not copied, so a subclass must pass text that outlives the
// script. The string literals used below do.
CenterCameraScript::CenterCameraScript(engine::Container& container, std::string_view name, bool lockCamera,
                                       std::optional<float> zoom, float speed)
    : camera_(container.Get<World::IMapCameraController>()), lookup_(container.Get<ITutorialGameLookup>()), name_(name),
      lockCamera_(lockCamera), zoom_(zoom), speed_(speed)
{}

void CenterCameraScript::OnStart()
{
    // The lock comes before the lookup, so a step without a target still holds the camera until
    // OnEnd releases it.
    if (lockCamera_) camera_.SetTutorialCameraLock(true);
    if (const std::optional<engine::Vec2> target = Target())
        camera_.CenterCameraOn(*target, true, zoom_, speed_);
    else
        WarnSkipped(name_, "camera target");
}

void CenterCameraScript::OnEnd()
{
    // Released under the same condition as it was taken, so a script that never locked does not
    // undo a lock held by something else.
    if (lockCamera_) camera_.SetTutorialCameraLock(false);
}

MoveCameraToT0ResourcePatch::MoveCameraToT0ResourcePatch(engine::Container& container)
    : CenterCameraScript(container, "MoveCameraToT0ResourcePatch", true, 3.0f, 1.0f)
{}

std::optional<engine::Vec2> MoveCameraToT0ResourcePatch::Target()
{
    const World::ResourcePatch* patch = FirstTierZeroPatch(lookup_.CurrentRegion().Resources);
    if (!patch) return std::nullopt;
    // The anchor is already a 2D point, so it needs no Flat().
    return patch->Info().WorldAnchor;
}

// Passes no zoom of its own and a speed of 3, where the other centring scripts name a zoom and use
// a speed of 1.
MoveCameraToBuildingUnderConstruction::MoveCameraToBuildingUnderConstruction(engine::Container& container)
    : CenterCameraScript(container, "MoveCameraToBuildingUnderConstruction", true, std::nullopt, 3.0f)
{}

std::optional<engine::Vec2> MoveCameraToBuildingUnderConstruction::Target()
{
    const MapObjects::Purchasable* purchasable = FirstBuildingUnderConstruction(lookup_.CurrentRegion().Buildings);
    if (!purchasable) return std::nullopt;
    return Flat(purchasable->Object().Transform().Position());
}

MoveCameraToHeadquarters::MoveCameraToHeadquarters(engine::Container& container)
    : CenterCameraScript(container, "MoveCameraToHeadquarters", false, 3.0f, 1.0f)
{}

std::optional<engine::Vec2> MoveCameraToHeadquarters::Target()
{
    // The headquarters is the first building a region spawns.
    const MapObjects::BuildingSystem* buildings = lookup_.CurrentRegion().Buildings;
    // The order of the tests matters: front() may only be called on a list that is not empty, and
    // its entry may itself be null.
    if (!buildings || buildings->SpawnedBuildings().empty() || !buildings->SpawnedBuildings().front())
        return std::nullopt;
    // If the first building has no RegionAccessBuilding component, the result is none; later
    // buildings are not searched.
    const auto* hq = buildings->SpawnedBuildings().front()->GetComponent<MapObjects::RegionAccessBuilding>();
    if (!hq) return std::nullopt;
    return Flat(hq->Position());
}

MoveCameraToProductOrder::MoveCameraToProductOrder(engine::Container& container)
    : CenterCameraScript(container, "MoveCameraToProductOrder", true, 3.0f, 1.0f)
{}

std::optional<engine::Vec2> MoveCameraToProductOrder::Target()
{
    const Economy::ProductOrderSystem* orders = lookup_.CurrentRegion().Orders;
    if (!orders || orders->ActiveOrders().empty()) return std::nullopt;
    // Takes whichever order comes first in the container's own iteration order, which need not be
    // the oldest or the nearest one. LimitSelectionToCityWithOrder picks its order in the same
    // way, so change both together if a step is to show and allow the same order.
    const Economy::ProductOrder* order = orders->ActiveOrders().begin()->second;
    if (!order) return std::nullopt;
    return Flat(order->Object().Transform().Position());
}

MoveCameraToMainCity::MoveCameraToMainCity(engine::Container& container)
    : CenterCameraScript(container, "MoveCameraToMainCity", false, 2.5f, 1.0f)
{}

std::optional<engine::Vec2> MoveCameraToMainCity::Target()
{
    const MapObjects::CitySystem* cities = lookup_.CurrentRegion().Cities;
    if (!cities) return std::nullopt;
    // Null entries are skipped and the first city of Main rank wins. A region without such a city
    // gives none, which the base class logs.
    for (const MapObjects::City* city : cities->RegisteredCities())
        if (city && city->Properties().Rank() == World::CityRank::Main) return Flat(city->Position());
    return std::nullopt;
}

MoveCameraToMainRegion::MoveCameraToMainRegion(engine::Container& container)
    : CenterCameraScript(container, "MoveCameraToMainRegion", false, 0.3f, 1.0f)
{}

std::optional<engine::Vec2> MoveCameraToMainRegion::Target()
{
    const World::IStrategicRegion* region = MainRegion(lookup_.World());
    if (!region) return std::nullopt;
    return Flat(region->Centroid());
}

MoveCameraToSecondRegion::MoveCameraToSecondRegion(engine::Container& container)
    : CenterCameraScript(container, "MoveCameraToSecondRegion", false, 0.3f, 1.0f)
{}

std::optional<engine::Vec2> MoveCameraToSecondRegion::Target()
{
    const World::IStrategicRegion* region = SecondRegion(lookup_.World());
    if (!region) return std::nullopt;
    return Flat(region->Centroid());
}

MoveCameraToActivePlane::MoveCameraToActivePlane(engine::Container& container)
    : camera_(container.Get<World::IMapCameraController>()), lookup_(container.Get<ITutorialGameLookup>())
{}

// Runs until the camera has been moved once. A missing plane, or one not yet in the game world, is
// no failure here: nothing is logged and the next LateUpdate tries again.
void MoveCameraToActivePlane::LateUpdate()
{
    if (cameraMoved_) return;
    const Transport::TransporterVehicle* plane = FirstWorkingTransporter(lookup_.GlobalVehicles());
    if (!plane || plane->CurrentWorldPresenceState() != Core::WorldPresenceState::InTheGameWorld) return;
    camera_.CenterCameraOn(Flat(plane->Position()), true, Zoom, 1.0f);
    // Set only after the move, so the early returns above leave the script waiting. Without it the
    // camera would be centred anew on every LateUpdate.
    cameraMoved_ = true;
}

BlockCameraMovementTutorialScript::BlockCameraMovementTutorialScript(engine::Container& container)
    : camera_(container.Get<World::IMapCameraController>())
{}

void BlockCameraMovementTutorialScript::OnStart()
{
    camera_.SetTutorialCameraLock(true);
}

void BlockCameraMovementTutorialScript::OnEnd()
{
    camera_.SetTutorialCameraLock(false);
}

CinematicZoomScript::CinematicZoomScript(engine::Container& container, double zoom, float duration)
    : camera_(container.Get<World::IMapCameraController>()), tweens_(container.Get<engine::TweenManager>()),
      zoom_(zoom), duration_(duration)
{}

void CinematicZoomScript::OnStart()
{
    StartZoom();
}

void CinematicZoomScript::StartZoom()
{
    // The tween's callbacks capture the controller and not the script, so they never reach into
    // the script's own members. The controller itself must live as long as the tween runs.
    World::IMapCameraController* camera = &camera_;
    zoomTween_ = tweens_.To<double>([camera] { return camera->CurrentZoomFactor(); },
                                    [camera](double value) { camera->SetCameraZoom(value); }, zoom_, duration_);
}

void CinematicZoomScript::OnEnd()
{
    // Stopped where it stands: the zoom reached so far stays.
    if (zoomTween_.IsActive()) zoomTween_.Kill();
}

FollowWorkingTransporter::FollowWorkingTransporter(engine::Container& container)
    : CinematicZoomScript(container, 5.0, 0.75f), lookup_(container.Get<ITutorialGameLookup>())
{}

void FollowWorkingTransporter::OnStart()
{
    // Unlike the centring scripts, a missing car only costs the tracking: the skip is logged and
    // the zoom still runs.
    if (Transport::TransporterVehicle* car = FirstWorkingTransporter(lookup_.CurrentRegion().Vehicles))
        camera_.TrackTransform(&car->Object().Transform());
    else
        WarnSkipped("FollowWorkingTransporter", "working transporter");
    StartZoom();
}

void FollowWorkingTransporter::OnEnd()
{
    // The base call stops the zoom tween, which this override would otherwise leave running.
    // Tracking is then cleared, even if no car was found at the start.
    CinematicZoomScript::OnEnd();
    camera_.TrackTransform(nullptr);
}

} // namespace QMX::Guidance
