#pragma once

/// The registry of one region's buildings, their seller and the keeper of the region's main headquarters: prices,
/// placement beside the road, the count of constructions under way, and the region's building records.

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "mapobjects/buildings/IBuildingFactory.hpp"
#include "mapobjects/buildings/IBuildingRegionContext.hpp"
#include "mapobjects/buildings/IBuildingSystem.hpp"
#include "mapobjects/buildings/RoadsidePlacement.hpp"
#include "persistence/records/MapObjectRecords.hpp"

namespace engine {
class SignalBus;
class BoxCollider2D;
} // namespace engine
namespace QMX::Economy {
class ICurrencyInformation;
}

namespace QMX::MapObjects {

class Building;
class Purchasable;

/// The size, offset and scale of a building's footprint collider.
struct BuildingFootprint
{
    engine::Vec2 Size{1, 1};
    engine::Vec2 Offset{0, 0};
    engine::Vec2 Scale{10, 10};
};

/// A temporary footprint at a candidate place, tested against buildings and entrance taps.
class ProbeBuilding
{
public:
    /// Layers 10 (buildings) and 18 (the tap colliders of entrances).
    static constexpr uint32_t LayerMask = 0x40400;

    ProbeBuilding(engine::SceneObject& parent, const BuildingFootprint& footprint);
    ~ProbeBuilding();
    ProbeBuilding(const ProbeBuilding&) = delete;
    ProbeBuilding& operator=(const ProbeBuilding&) = delete;

    float RoadsideDistanceToCenter() const { return roadsideDistanceToCenter_; }
    void Place(engine::Vec3 position, float rotationDegrees);
    /// Syncs the physics world, tests the overlap and discards the probe; true when nothing overlapped.
    bool CanSpawn();

private:
    void Discard();
    engine::SceneObject* probeSpawn_ = nullptr;
    engine::BoxCollider2D* probeCollider_ = nullptr;
    float roadsideDistanceToCenter_ = 0;
};

template <class T> struct OperationResult
{
    T* Value = nullptr;
    SpatialError Error = SpatialError::None;
    bool Succeeded() const { return Error == SpatialError::None && Value; }
};

struct BuildingSystemServices
{
    IBuildingFactory* Factory = nullptr;
    engine::SignalBus* Bus = nullptr;
    Economy::ICurrencyInformation* Currencies = nullptr;
    IBuildingRegionContext* Region = nullptr;
    /// Asks the region's city areas to refresh their ownership on the next frame; none before cities exist.
    std::function<void()> RefreshCityAreaOwnership;
};

class BuildingSystem final : public engine::Component, public IBuildingSystemInformation, public IBuildingSpawner
{
public:
    static constexpr float MainBuildingToleratedDistance = 50;
    static constexpr const char* MainHqFailure = "Failed to place main HQ building because of collision.";

    BuildingSystem(BuildingSystemServices services, const BuildingDefinition* mainBuildingDefinition);

    int BuildingsInConstructionCount() const override { return buildingsInConstructionCount_; }
    const std::vector<engine::SceneObject*>& SpawnedBuildings() const override { return spawnedBuildings_; }
    bool CanPlayerAffordBuilding(const BuildingDefinition& definition) const override;
    float GetFinalBuildingPrice(const BuildingDefinition& definition) const override;
    float GetFinalConstructionTime(const BuildingDefinition& definition) const;
    engine::SceneObject* GetBuildingWithId(const std::string& id) const override;
    void RegisterBuilding(engine::SceneObject& building) override;
    void UnregisterBuilding(engine::SceneObject& building) override;

    engine::SceneObject* BuyBuilding(const BuildingDefinition& definition, engine::Vec3 position, float rotationDegrees,
                                     std::optional<engine::Vec3> entrance) override;
    engine::SceneObject& SpawnBuilding(const BuildingDefinition& definition, engine::Vec3 position,
                                       float rotationDegrees, std::optional<engine::Vec3> entrance) override;
    OperationResult<engine::SceneObject> TrySpawnBuildingNear(const BuildingDefinition& definition,
                                                              engine::Vec2 position, float maxToleratedDistance);
    /// Throws WorldgenException naming the region when it has no "hq" reservation or the place fails.
    void SpawnMainBuilding();
    Building* MainRegionAccessBuilding() const { return mainRegionAccessBuilding_; }

    Persistence::BuildingSystemSaveModel SaveSignal() const;
    void LoadSignal(const Persistence::BuildingSystemSaveModel& saved);

    /// The footprint of the definition's model; every model has the default one for now.
    static BuildingFootprint FootprintOf(const BuildingDefinition& definition);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Building& ComposeRaw(const BuildingDefinition& definition, engine::Vec3 position, float rotationDegrees,
                         std::optional<engine::Vec3> entrance);
    void Watch(Purchasable& purchasable);
    int FuelStationCount() const;

    BuildingSystemServices services_;
    const BuildingDefinition* mainBuildingDef_;
    int buildingsInConstructionCount_ = 0;
    std::vector<engine::SceneObject*> spawnedBuildings_;
    Building* mainRegionAccessBuilding_ = nullptr;
    std::map<Purchasable*, engine::Subscription> watched_;
    engine::Subscription onCancelled_;
    /// Records the factory could not compose, by kind: written back unchanged with the next save.
    Persistence::BuildingSystemSaveModel skippedLists_;
};

} // namespace QMX::MapObjects
