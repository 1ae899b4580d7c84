/*
 * Answers questions about one region for the vehicle code and passes granting, saving and loading
 * on to that region's vehicle system. Much of it is lookup through links that may be absent, and a
 * missing link gives a neutral result instead of an error. The two point-of-interest sources at
 * the end turn cities and strategic regions into the list from which the extras spawners draw
 * their routes.
 */
#include "transport/installers/RegionalVehicles.hpp"

#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/cities/City.hpp"
#include "mapobjects/cities/CitySystem.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "transport/vehicles/VehicleSystem.hpp"
#include "world/region/Region.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/StrategicMap.hpp"
#include "world/strategic/StrategicRegion.hpp"
#include "world/strategic/StrategicRegionTargetable.hpp"

namespace QMX::Transport {
namespace {

const engine::Logger kLog("RegionalVehicles");

} // namespace

// Both are held by reference, so the region and the vehicle system must outlive this object.
RegionalVehicles::RegionalVehicles(World::Region& region, VehicleSystem& system) : region_(region), system_(system) {}

int32_t RegionalVehicles::RegionId() const
{
    return region_.RegionId();
}

std::vector<MapObjects::Targetable*> RegionalVehicles::SpawnPoints() const
{
    std::vector<MapObjects::Targetable*> out;
    // Spawn points without a Targetable are left out, so the result can be shorter than the
    // region's list and its indexes need not match.
    for (engine::SceneObject* spawnPoint : region_.GetSpawnPoints())
        if (auto* targetable = spawnPoint->GetComponent<MapObjects::Targetable>()) out.push_back(targetable);
    return out;
}

engine::SceneObject* RegionalVehicles::VehicleParent() const
{
    // Falls back to the region's own object, so callers get a parent even when no dedicated one is
    // set.
    return region_.VehicleParentObject ? &region_.VehicleParentObject->Object() : &region_.Object();
}

IVehicleSystem& RegionalVehicles::Vehicles()
{
    return system_;
}

std::string RegionalVehicles::MainRegionAccessBuildingId() const
{
    const World::RegionalSystems* systems = region_.Systems();
    const MapObjects::BuildingSystem* buildings = systems ? systems->BuildingSystem() : nullptr;
    const MapObjects::Building* hq = buildings ? buildings->MainRegionAccessBuilding() : nullptr;
    // An empty id means that the systems, the building system or the building itself is absent;
    // callers cannot tell which.
    return hq ? hq->Id() : std::string();
}

int32_t RegionalVehicles::ActivationOrderIndex() const
{
    const World::IStrategicRegion* strategic = region_.StrategicRegion();
    // Both a missing strategic region and an unset index give -1, which keeps them apart from a
    // real index of 0.
    return strategic ? strategic->RegionActivationOrderIndex().value_or(-1) : -1;
}

void RegionalVehicles::GrantBaseVehicles()
{
    system_.GrantBaseVehicles();
    kLog.Information("Region {RegionId} starts with {Vehicles} vehicles", RegionId(),
                     static_cast<int64_t>(system_.SpawnedVehicles().size()));
}

Persistence::VehicleSystemSaveModel RegionalVehicles::SaveVehicles() const
{
    return system_.SaveSignal();
}

void RegionalVehicles::LoadVehicles(const Persistence::VehicleSystemSaveModel& saved)
{
    system_.LoadSignal(&saved, this);
    // Counted after the load, so the log tells what the system holds now rather than what the save
    // listed.
    kLog.Information("Region {RegionId} restored {Vehicles} vehicles", RegionId(),
                     static_cast<int64_t>(system_.SpawnedVehicles().size()));
}

std::optional<Persistence::VehicleExtrasSystemSaveModel> RegionalVehicles::SaveExtras() const
{
    const auto* extras = Object().GetComponent<CarVehicleExtrasSystem>();
    // No value means there is no car spawner here, which differs from a spawner whose last spawn
    // time is 0.
    if (!extras) return std::nullopt;
    return extras->GetSaveSnapshot();
}

bool RegionalVehicles::LoadExtras(const Persistence::VehicleExtrasSystemSaveModel& saved)
{
    auto* extras = Object().GetComponent<CarVehicleExtrasSystem>();
    // The spawner has to be on this object before loading; otherwise the saved time is not
    // applied, and false tells the caller so.
    if (!extras) return false;
    extras->LoadSignal(saved);
    return true;
}

std::vector<VehicleExtrasPOI> RegionCityPOIs::PointsOfInterest() const
{
    std::vector<VehicleExtrasPOI> out;
    const World::RegionalSystems* systems = region_.Systems();
    const MapObjects::CitySystem* cities = systems ? systems->CitySystem() : nullptr;
    if (!cities) return out;
    for (MapObjects::City* city : cities->RegisteredCities()) {
        // A null city or one without a Targetable has no entrance to drive to and is skipped. If
        // fewer than two different ids remain, the spawner sends nothing.
        const auto* targetable = city ? city->GetComponent<MapObjects::Targetable>() : nullptr;
        if (!targetable) continue;
        out.push_back({targetable->EntrancePosition(), &city->Object(), city->Id()});
    }
    return out;
}

std::vector<VehicleExtrasPOI> StrategicRegionPOIs::PointsOfInterest() const
{
    std::vector<VehicleExtrasPOI> out;
    // Checked before the map is accessed; without one the list is empty and no plane is sent.
    if (!world_.HasStrategicMap()) return out;
    for (World::IStrategicRegion* region : world_.StrategicMap().StrategicRegions()) {
        // The scene object is reached through the concrete class, so other implementations of the
        // interface are passed over.
        auto* strategic = dynamic_cast<World::StrategicRegion*>(region);
        const auto* targetable =
            strategic ? strategic->Object().GetComponent<World::StrategicRegionTargetable>() : nullptr;
        if (!targetable) continue;
        engine::SceneObject* centroid = strategic->Object().FindChild("Centroid");
        // Planes move to the entrance position, while a camera gets the centroid to look at, or
        // the region's object if it has no such child.
        out.push_back({targetable->EntrancePosition(), centroid ? centroid : &strategic->Object(), strategic->Id()});
    }
    return out;
}

} // namespace QMX::Transport
