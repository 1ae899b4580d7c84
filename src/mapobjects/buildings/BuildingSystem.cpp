/*
 * Sells, places, registers, saves and reloads the buildings of one region. A purchase or a free
 * spawn composes the building through the factory, sets its transform and entrance, and then
 * starts or completes its construction. Placement near a point goes through a temporary probe
 * beside the closest road before anything real is spawned. The construction count is shared state:
 * purchases and loads raise it and install a watch, while a finished purchase or a cancellation
 * signal lowers it. Loading resets all of this before it composes the saved records.
 */
#include "mapobjects/buildings/BuildingSystem.hpp"

#include <algorithm>
#include <set>
#include <string>

#include "economy/currencies/CurrencySystem.hpp"
#include "engine/log/Log.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingPricing.hpp"
#include "mapobjects/buildings/BuildingSignals.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "persistence/records/LoadRepairs.hpp"
#include "world/geodata/WorldgenException.hpp"

namespace QMX::MapObjects {

namespace {

// The kind follows from the definition's class, so a new class of definition is priced plainly
// until it is given a case here.
BuildingPriceKind PriceKindOf(const BuildingDefinition& definition)
{
    if (dynamic_cast<const FuelStationBuildingDefinition*>(&definition)) return BuildingPriceKind::FuelStation;
    if (dynamic_cast<const ProductExtractorBuildingDefinition*>(&definition) ||
        dynamic_cast<const ProductProcessorBuildingDefinition*>(&definition))
        return BuildingPriceKind::Producer;
    return BuildingPriceKind::Plain;
}

// A null object, or one without a Building, counts as no fuel station.
bool IsFuelStation(const engine::SceneObject* object)
{
    const Building* b = object ? object->GetComponent<Building>() : nullptr;
    return b && dynamic_cast<const FuelStationBuildingDefinition*>(b->MapObjectDefinitionData());
}

} // namespace

// The probe is a real child object with a collider, because the overlap test needs one in the
// physics world. The footprint's scale sits on the transform and its size on the collider, so the
// defaults of 1 and 10 make a 10 by 10 box under an unscaled parent.
ProbeBuilding::ProbeBuilding(engine::SceneObject& parent, const BuildingFootprint& footprint)
{
    probeSpawn_ = &parent.AddChild("ProbeSpawn");
    probeSpawn_->Transform().SetLocalScale({footprint.Scale.x, footprint.Scale.y, 1});
    probeCollider_ = &probeSpawn_->AddComponent<engine::BoxCollider2D>();
    probeCollider_->SetSize(footprint.Size);
    probeCollider_->SetOffset(footprint.Offset);
    roadsideDistanceToCenter_ = MapObjects::RoadsideDistanceToCenter(footprint.Scale);
}

ProbeBuilding::~ProbeBuilding()
{
    Discard();
}

void ProbeBuilding::Discard()
{
    // Runs both from CanSpawn and from the destructor; the cleared pointer makes the second call
    // do nothing.
    if (!probeSpawn_) return;
    probeSpawn_->DestroyImmediate();
    probeSpawn_ = nullptr;
    probeCollider_ = nullptr;
}

// Valid only until CanSpawn, which destroys the object moved here.
void ProbeBuilding::Place(engine::Vec3 position, float rotationDegrees)
{
    probeSpawn_->Transform().SetPosition(position);
    probeSpawn_->Transform().SetRotation(engine::Quaternion::Euler(0, 0, rotationDegrees));
}

bool ProbeBuilding::CanSpawn()
{
    // Place has only just moved the transform; without the sync the query could test the collider
    // at its old position.
    engine::Physics2D::SyncTransforms();
    engine::QueryFilter filter;
    filter.Mask = LayerMask;
    filter.HitTriggers = false;
    // One slot is enough, since only zero or non-zero hits matter.
    engine::Collider2D* buffer[1] = {};
    const std::size_t hits = engine::Physics2D::OverlapCollider(*probeCollider_, buffer, filter);
    // The probe goes before the answer is returned, so its collider is not in the way of the
    // building spawned next. A probe therefore answers only once.
    Discard();
    return hits == 0;
}

BuildingSystem::BuildingSystem(BuildingSystemServices services, const BuildingDefinition* mainBuildingDefinition)
    : services_(std::move(services)), mainBuildingDef_(mainBuildingDefinition)
{}

void BuildingSystem::Start()
{
    // Cancelled constructions are counted down here, because the watch on a purchasable reacts
    // only to a finished purchase.
    if (services_.Bus)
        onCancelled_ = services_.Bus->Subscribe<BuildingConstructionCancelledSignal>(
            [this](const auto&) { --buildingsInConstructionCount_; });
}

void BuildingSystem::OnDestroy()
{
    onCancelled_ = {};
    // The handlers capture this system, so their subscriptions must not outlive it.
    watched_.clear();
}

int BuildingSystem::FuelStationCount() const
{
    return static_cast<int>(std::count_if(spawnedBuildings_.begin(), spawnedBuildings_.end(), IsFuelStation));
}

// The price depends on the stations registered at the moment of the call, so it can change between
// two purchases of the same definition. A definition without purchase data costs 0.
float BuildingSystem::GetFinalBuildingPrice(const BuildingDefinition& definition) const
{
    const IPurchasableDefinition* purchase = definition.PurchasableDataDefinition();
    if (!purchase) return 0;
    return MapObjects::GetFinalBuildingPrice(*purchase, PriceKindOf(definition), services_.Region->ChainTier(),
                                             FuelStationCount());
}

float BuildingSystem::GetFinalConstructionTime(const BuildingDefinition& definition) const
{
    const IPurchasableDefinition* purchase = definition.PurchasableDataDefinition();
    if (!purchase) return 0;
    return MapObjects::GetFinalConstructionTime(*purchase, PriceKindOf(definition), services_.Region->ChainTier(),
                                                FuelStationCount());
}

// Without purchase data or a currency service the answer is no, although the price function gives
// 0 for missing data; such a definition can be spawned but not bought.
bool BuildingSystem::CanPlayerAffordBuilding(const BuildingDefinition& definition) const
{
    const IPurchasableDefinition* purchase = definition.PurchasableDataDefinition();
    if (!purchase || !services_.Currencies) return false;
    return services_.Currencies->GetAbsoluteValue(purchase->CostCurrencyType(), -1) >=
           GetFinalBuildingPrice(definition);
}

engine::SceneObject* BuildingSystem::GetBuildingWithId(const std::string& id) const
{
    for (engine::SceneObject* object : spawnedBuildings_)
        if (const Building* b = object->GetComponent<Building>(); b && b->Id() == id) return object;
    engine::Log::Warning("Tried to get a spawned building from the system with non-existing id: {Id}. Returning NULL "
                         "instead.",
                         id);
    return nullptr;
}

// The list stores plain pointers and does not check for duplicates, so a building should register
// once and unregister before its object is gone.
void BuildingSystem::RegisterBuilding(engine::SceneObject& building)
{
    spawnedBuildings_.push_back(&building);
    if (services_.RefreshCityAreaOwnership) services_.RefreshCityAreaOwnership();
}

void BuildingSystem::UnregisterBuilding(engine::SceneObject& building)
{
    std::erase(spawnedBuildings_, &building);
    if (Building* b = building.GetComponent<Building>()) {
        // Forgetting the headquarters lets SpawnMainBuilding place a new one.
        if (b == mainRegionAccessBuilding_) mainRegionAccessBuilding_ = nullptr;
        // Only the watch is dropped. The construction count is left alone here, as a cancellation
        // lowers it through its signal.
        watched_.erase(b->PurchasableComponent());
    }
    if (services_.RefreshCityAreaOwnership) services_.RefreshCityAreaOwnership();
}

// Creates and positions the building but leaves its construction state to the caller. Without an
// entrance, the building's own position serves as the target point.
Building& BuildingSystem::ComposeRaw(const BuildingDefinition& definition, engine::Vec3 position, float rotationDegrees,
                                     std::optional<engine::Vec3> entrance)
{
    Building& building = services_.Factory->Create(definition, services_.Region->BuildingParent());
    building.Object().Transform().SetPosition(position);
    building.Object().Transform().SetRotation(engine::Quaternion::Euler(0, 0, rotationDegrees));
    if (auto* targetable = building.GetComponent<RegionalTargetable>())
        targetable->SetEntrancePosition(entrance.value_or(position));
    return building;
}

// Does not raise the count itself, so each caller pairs it with an increment. The purchasable's
// address is the key, and watching it again replaces the earlier subscription instead of counting
// down twice.
void BuildingSystem::Watch(Purchasable& purchasable)
{
    watched_[&purchasable] = purchasable.OnStateChanged().Subscribe([this](Purchasable& p, PurchasableState state) {
        if (state != PurchasableState::Purchased) return;
        --buildingsInConstructionCount_;
        // Comes after the countdown because it drops the subscription this handler is running
        // from.
        watched_.erase(&p);
    });
}

engine::SceneObject* BuildingSystem::BuyBuilding(const BuildingDefinition& definition, engine::Vec3 position,
                                                 float rotationDegrees, std::optional<engine::Vec3> entrance)
{
    // A refused spend would leave a construction that never ends counted against the limit: refuse before
    // anything is composed.
    if (!CanPlayerAffordBuilding(definition)) return nullptr;
    Building& building = ComposeRaw(definition, position, rotationDegrees, entrance);
    building.ConstructBuilding(false, false);
    Purchasable* p = building.PurchasableComponent();
    if (!p || p->State() == PurchasableState::ReadyForPurchase) {
        // The currency refused the spend after all: the purchase never started, so the building goes again.
        building.Object().DestroyImmediate();
        return nullptr;
    }
    Watch(*p);
    ++buildingsInConstructionCount_;
    return &building.Object();
}

// Free and immediate: it checks no funds and never touches the construction count.
engine::SceneObject& BuildingSystem::SpawnBuilding(const BuildingDefinition& definition, engine::Vec3 position,
                                                   float rotationDegrees, std::optional<engine::Vec3> entrance)
{
    Building& building = ComposeRaw(definition, position, rotationDegrees, entrance);
    building.ConstructBuildingImmediate(true, true);
    return building.Object();
}

BuildingFootprint BuildingSystem::FootprintOf(const BuildingDefinition&)
{
    return BuildingFootprint{};
}

// Finds the closest road point, places the probe beside it, then tests distance before collision.
// A region without a road point reports the same error as a road too far away. On an early return
// the probe's destructor removes it.
OperationResult<engine::SceneObject> BuildingSystem::TrySpawnBuildingNear(const BuildingDefinition& definition,
                                                                          engine::Vec2 position,
                                                                          float maxToleratedDistance)
{
    std::optional<engine::Vec2> road = services_.Region->ClosestRoadPoint(position);
    if (!road) return {nullptr, SpatialError::DistanceThresholdReached};
    ProbeBuilding probe(services_.Region->BuildingParent(), FootprintOf(definition));
    const RoadsidePlacement placement = PlaceBesideRoad(position, *road, probe.RoadsideDistanceToCenter());
    probe.Place(placement.Center, placement.RotationDegrees);
    if (placement.DistanceToRoad > maxToleratedDistance) return {nullptr, SpatialError::DistanceThresholdReached};
    if (!probe.CanSpawn()) return {nullptr, SpatialError::Collision};
    // Uses the centre and rotation the probe was tested with, so the spawned building stands on
    // the spot found free.
    return {&SpawnBuilding(definition, placement.Center, placement.RotationDegrees, placement.Entrance),
            SpatialError::None};
}

void BuildingSystem::SpawnMainBuilding()
{
    // A headquarters restored by LoadSignal is kept, so loading has to come before this call.
    if (mainRegionAccessBuilding_) return;
    const int32_t regionId = services_.Region->RegionId();
    std::optional<engine::Vec2> hq = services_.Region->HqReservationCentroid();
    if (!hq) throw World::WorldgenException(regionId, "Region has no \"hq\" reservation for its main HQ building.");
    if (!mainBuildingDef_) throw World::WorldgenException(regionId, "Region has no main HQ building definition.");
    OperationResult<engine::SceneObject> result =
        TrySpawnBuildingNear(*mainBuildingDef_, *hq, MainBuildingToleratedDistance);
    // Both a road beyond the tolerated distance and a blocked place end here.
    if (!result.Succeeded()) throw World::WorldgenException(regionId, MainHqFailure);
    mainRegionAccessBuilding_ = result.Value->GetComponent<Building>();
}

Persistence::BuildingSystemSaveModel BuildingSystem::SaveSignal() const
{
    Persistence::BuildingSystemSaveModel save;
    for (engine::SceneObject* object : spawnedBuildings_)
        if (const Building* b = object->GetComponent<Building>()) b->SaveInto(save);
    // Appends the records the last load could not compose after those of the live buildings, so
    // that saving does not lose them.
    auto keep = [](auto& into, const auto& from) {
        for (const auto& record : *from)
            into->push_back(record);
    };
    keep(save.FuelStationBuildings, skippedLists_.FuelStationBuildings);
    keep(save.ProcessorBuildings, skippedLists_.ProcessorBuildings);
    keep(save.ExtractorBuildings, skippedLists_.ExtractorBuildings);
    keep(save.RegionAccessBuildings, skippedLists_.RegionAccessBuildings);
    keep(save.WholesalerBuildings, skippedLists_.WholesalerBuildings);
    keep(save.TradeCenterBuildings, skippedLists_.TradeCenterBuildings);
    return save;
}

// Replaces the region's buildings with the saved ones. The old state is cleared completely first,
// then each list is composed and the loaded signal goes out last.
void BuildingSystem::LoadSignal(const Persistence::BuildingSystemSaveModel& saved)
{
    // UnregisterBuilding must not run inside this loop, as it erases from the vector being walked.
    for (engine::SceneObject* object : spawnedBuildings_)
        object->Destroy();
    if (mainRegionAccessBuilding_) mainRegionAccessBuilding_->Object().Destroy();
    spawnedBuildings_.clear();
    mainRegionAccessBuilding_ = nullptr;
    // Dropped along with the old buildings, so that a late state change of one of them cannot
    // lower the new count.
    watched_.clear();
    buildingsInConstructionCount_ = 0;
    // Otherwise records skipped by an earlier load would be written into the next save as well.
    skippedLists_ = {};

    engine::SceneObject& parent = services_.Region->BuildingParent();
    // Shared by all the lists, so an id is unique across kinds: one saved as both a fuel station
    // and an extractor stays a fuel station, because that list loads first. Records without an id
    // are never treated as copies.
    std::set<std::string> ids;
    auto load = [&](const auto& list, auto& skipped, bool headquarters) {
        if (!list) return;
        for (const auto& box : *list) {
            if (!box.get()) continue;
            // A second building under one id cannot be registered; the first one stands.
            if (box->Id && !ids.insert(*box->Id).second) {
                Persistence::LoadRepairs::Note("building " + *box->Id + " was saved twice; the copy was dropped");
                continue;
            }
            Building* building = services_.Factory->Create(*box, parent);
            if (!building) {
                // Kept for the next save. Its id stays taken, so a later record with the same id
                // is still dropped.
                skipped->push_back(box);
                continue;
            }
            // Only the region access list can supply the headquarters; if several records match,
            // the last one is used.
            if (headquarters && box->BuildingTypeId == Building::MainBuildingTypeId)
                mainRegionAccessBuilding_ = building;
            // Counted as the running game counts: bought and not yet claimed.
            if (Purchasable* p = building->PurchasableComponent();
                p &&
                (p->State() == PurchasableState::PurchaseInProgress || p->State() == PurchasableState::PurchaseClaim)) {
                Watch(*p);
                ++buildingsInConstructionCount_;
            }
        }
    };
    load(saved.FuelStationBuildings, skippedLists_.FuelStationBuildings, false);
    load(saved.RegionAccessBuildings, skippedLists_.RegionAccessBuildings, true);
    load(saved.ExtractorBuildings, skippedLists_.ExtractorBuildings, false);
    load(saved.ProcessorBuildings, skippedLists_.ProcessorBuildings, false);
    load(saved.WholesalerBuildings, skippedLists_.WholesalerBuildings, false);
    load(saved.TradeCenterBuildings, skippedLists_.TradeCenterBuildings, false);
    // Fired once every list is in, so that a listener recounting buildings does not see a
    // half-loaded region.
    if (services_.Bus) services_.Bus->Fire(BuildingsLoadedSignal{services_.Region->RegionId()});
}

} // namespace QMX::MapObjects
