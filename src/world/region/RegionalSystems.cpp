/*
 * Collects the systems found on a region's root and moves their state to and from the save model.
 * Every pointer may be null, and the calls that use one check it first. On loading, a branch goes
 * to its system or, failing that, into kept_; on saving, the snapshot takes the live system's
 * state or else a copy of the kept branch. Progress state has no branch of its own here.
 */
#include "world/region/RegionalSystems.hpp"

#include "economy/orders/ProductOrderSystem.hpp"
#include "engine/scene/SceneObject.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/cities/CitySystem.hpp"
#include "world/region/RegionChainProgress.hpp"
#include "world/region/ResourceSystem.hpp"

namespace QMX::World {
namespace {

// Makes a new box holding a copy of the value, so the kept data and a snapshot do not share one;
// an empty box stays empty.
template <class T> Persistence::Box<T> Copy(const Persistence::Box<T>& box)
{
    return box ? Persistence::Box<T>::Make(*box) : Persistence::Box<T>{};
}

} // namespace

RegionalSystems::RegionalSystems(engine::SceneObject& systemHolder)
{
    // The pointers are looked up once and not owned: a system added to the holder later is not
    // noticed, and the holder must outlive this object.
    buildings_ = systemHolder.GetComponent<MapObjects::BuildingSystem>();
    cities_ = systemHolder.GetComponent<MapObjects::CitySystem>();
    resources_ = systemHolder.GetComponent<World::ResourceSystem>();
    orders_ = systemHolder.GetComponent<Economy::ProductOrderSystem>();
    if (orders_) orders_->Initialize();
    progress_ = systemHolder.GetComponent<RegionChainProgress>();
    vehicles_ = systemHolder.GetComponent<IRegionalVehicles>();
    fortuneTellers_ = systemHolder.GetComponent<IRegionalFortuneTellers>();
}

void RegionalSystems::GrantBaseVehicles()
{
    if (vehicles_) vehicles_->GrantBaseVehicles();
}

void RegionalSystems::StartRegionProgress()
{
    if (progress_) progress_->Initialize();
}

Persistence::RegionalSystemsSaveModel RegionalSystems::GetSaveSnapshot() const
{
    using namespace Persistence;
    RegionalSystemsSaveModel save;
    // The same choice repeats for the branches below. With no city system, for instance, the
    // cities passed to KeepCities come out again, and since they are copied, kept_ still has them
    // for the following snapshot.
    save.Buildings = buildings_ ? Box<BuildingSystemSaveModel>::Make(buildings_->SaveSignal()) : Copy(kept_.Buildings);
    save.Cities = cities_ ? Box<CitySystemSaveModel>::Make(cities_->SaveSignal()) : Copy(kept_.Cities);
    save.ResourceSystem =
        resources_ ? Box<ResourceSystemSaveModel>::Make(resources_->Save()) : Copy(kept_.ResourceSystem);
    save.ProductOrders =
        orders_ ? Box<ProductOrderSystemSaveModel>::Make(orders_->SaveSignal()) : Copy(kept_.ProductOrders);
    save.VehicleSystem =
        vehicles_ ? Box<VehicleSystemSaveModel>::Make(vehicles_->SaveVehicles()) : Copy(kept_.VehicleSystem);
    save.FortuneTellerSystem = fortuneTellers_
                                   ? Box<FortuneTellerSystemSaveModel>::Make(fortuneTellers_->GetSaveSnapshot())
                                   : Copy(kept_.FortuneTellerSystem);
    // Extras need a second test, because a vehicle system can exist without a spawner. Both a
    // missing system and an empty result fall back to the kept branch.
    const auto extras = vehicles_ ? vehicles_->SaveExtras() : std::nullopt;
    save.VehicleExtrasSystem =
        extras ? Box<VehicleExtrasSystemSaveModel>::Make(*extras) : Copy(kept_.VehicleExtrasSystem);
    return save;
}

void RegionalSystems::SpawnPlayerEntities(const Persistence::RegionalSystemsSaveModel& data)
{
    // Orders name their cities and buildings, so the buildings come back first.
    if (buildings_ && data.Buildings)
        buildings_->LoadSignal(*data.Buildings);
    else
        kept_.Buildings = Copy(data.Buildings);
    if (orders_ && data.ProductOrders)
        orders_->LoadSignal(*data.ProductOrders);
    else
        kept_.ProductOrders = Copy(data.ProductOrders);
    if (resources_ && data.ResourceSystem)
        resources_->Load(*data.ResourceSystem);
    else
        kept_.ResourceSystem = Copy(data.ResourceSystem);
    if (vehicles_ && data.VehicleSystem)
        vehicles_->LoadVehicles(*data.VehicleSystem);
    else
        kept_.VehicleSystem = Copy(data.VehicleSystem);
    // The branch is kept in three cases: no vehicle system, no saved extras, or LoadExtras
    // returning false. The && order ensures that LoadExtras is called only with a system and data
    // present.
    if (!(vehicles_ && data.VehicleExtrasSystem && vehicles_->LoadExtras(*data.VehicleExtrasSystem)))
        kept_.VehicleExtrasSystem = Copy(data.VehicleExtrasSystem);
    if (fortuneTellers_ && data.FortuneTellerSystem)
        fortuneTellers_->LoadSignal(*data.FortuneTellerSystem);
    else
        kept_.FortuneTellerSystem = Copy(data.FortuneTellerSystem);
}

void RegionalSystems::KeepCities(const Persistence::Box<Persistence::CitySystemSaveModel>& cities)
{
    // SpawnPlayerEntities does not touch the city branch, so this is the one place that fills it.
    // GetSaveSnapshot reads it only when there is no city system.
    kept_.Cities = Copy(cities);
}

} // namespace QMX::World
