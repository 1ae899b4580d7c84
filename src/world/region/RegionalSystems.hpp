#pragma once
/// The per-region systems on the region's root object, found once, saved and restored in a fixed order. A
/// system the scene does not compose (ambient cars, fortune tellers) hands its saved branch back unchanged on
/// the next snapshot.

#include <optional>

#include "persistence/records/VehicleRecords.hpp"
#include "persistence/records/WorldRecords.hpp"

namespace engine {
class SceneObject;
}
namespace QMX::MapObjects {
class BuildingSystem;
class CitySystem;
} // namespace QMX::MapObjects
namespace QMX::Economy {
class ProductOrderSystem;
}

namespace QMX::World {

class RegionChainProgress;
class ResourceSystem;

/// A region's cars as its snapshot keeps them; the transport, which sits above the region, composes it.
class IRegionalVehicles
{
public:
    virtual ~IRegionalVehicles() = default;
    /// The starting cars of a region built for the first time.
    virtual void GrantBaseVehicles() = 0;
    virtual Persistence::VehicleSystemSaveModel SaveVehicles() const = 0;
    virtual void LoadVehicles(const Persistence::VehicleSystemSaveModel& saved) = 0;
    /// The ambient cars' spawner state; none when the region has no spawner (its saved branch is kept then).
    virtual std::optional<Persistence::VehicleExtrasSystemSaveModel> SaveExtras() const { return std::nullopt; }
    /// Hands the saved spawner state back; false when there is no spawner to take it.
    virtual bool LoadExtras(const Persistence::VehicleExtrasSystemSaveModel&) { return false; }
};

/// A region's fortune tellers as its snapshot keeps them; the minigames, which sit above the region, compose them.
class IRegionalFortuneTellers
{
public:
    virtual ~IRegionalFortuneTellers() = default;
    virtual Persistence::FortuneTellerSystemSaveModel GetSaveSnapshot() const = 0;
    /// Puts the saved tellers back, after the region's other entities.
    virtual void LoadSignal(const Persistence::FortuneTellerSystemSaveModel& saved) = 0;
};

class RegionalSystems
{
public:
    /// Takes the systems from `systemHolder`; the order system is initialised before any city exists.
    explicit RegionalSystems(engine::SceneObject& systemHolder);

    MapObjects::BuildingSystem* BuildingSystem() const { return buildings_; }
    MapObjects::CitySystem* CitySystem() const { return cities_; }
    World::ResourceSystem* ResourceSystem() const { return resources_; }
    Economy::ProductOrderSystem* ProductOrderSystem() const { return orders_; }
    RegionChainProgress* RegionProgressSystem() const { return progress_; }
    IRegionalVehicles* Vehicles() const { return vehicles_; }
    IRegionalFortuneTellers* FortuneTellerSystem() const { return fortuneTellers_; }
    /// The starting cars, once the headquarters they leave from stands.
    void GrantBaseVehicles();
    /// Evaluates the region's chain once its buildings stand (after the first build's or the restore's).
    void StartRegionProgress();

    /// Buildings, cities, resources, orders, vehicles, fortune tellers, ambient cars; reads, changes nothing.
    Persistence::RegionalSystemsSaveModel GetSaveSnapshot() const;
    /// Buildings, orders, resource patches, vehicles, ambient cars, fortune tellers, in that order; the cities
    /// were restored before by the region. A branch of a missing system is kept for the next snapshot.
    void SpawnPlayerEntities(const Persistence::RegionalSystemsSaveModel& data);
    void LoadSignal(const Persistence::RegionalSystemsSaveModel& data) { SpawnPlayerEntities(data); }
    /// The saved cities, kept when the region has no city system.
    void KeepCities(const Persistence::Box<Persistence::CitySystemSaveModel>& cities);

private:
    MapObjects::BuildingSystem* buildings_ = nullptr;
    MapObjects::CitySystem* cities_ = nullptr;
    World::ResourceSystem* resources_ = nullptr;
    Economy::ProductOrderSystem* orders_ = nullptr;
    RegionChainProgress* progress_ = nullptr;
    IRegionalVehicles* vehicles_ = nullptr;
    IRegionalFortuneTellers* fortuneTellers_ = nullptr;
    Persistence::RegionalSystemsSaveModel kept_;
};

} // namespace QMX::World
