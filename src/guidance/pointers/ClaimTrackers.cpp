/*
 * Puts pointers on map objects that have something to claim, collect or deliver. Each tracker
 * reaches the same pointers by two routes: Initialize subscribes to signals that spawn or remove
 * one as state changes, and SpawnAllActivePointers scans the present state for a given view. Both
 * routes have to use the same transform for an object, because removal is given nothing else to
 * identify the pointer. Construction, sale and order pointers spawn in the local view only, while
 * upgrades and storage buffers also have a placement in the global view.
 */
#include "guidance/pointers/ClaimTrackers.hpp"

#include "core/resources/SharedResources.hpp"
#include "core/shared/IdentifiableSystem.hpp"
#include "economy/orders/ProductOrder.hpp"
#include "economy/orders/ProductOrderSignals.hpp"
#include "economy/orders/ProductOrderSystem.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingKinds.hpp"
#include "mapobjects/buildings/BuildingSignals.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/components/SpawnPoint.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/production/ProductSales.hpp"
#include "mapobjects/production/Purchasable.hpp"
#include "mapobjects/production/Upgradable.hpp"
#include "transport/missions/TransportManager.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/StrategicMap.hpp"
#include "world/strategic/StrategicRegion.hpp"
#include "world/strategic/StrategicRegionVisualizer.hpp"

namespace QMX::Guidance {

namespace {

using Core::MapViewState;

/// The current regional map's buildings, none outside the regional view or without a built map.
const std::vector<engine::SceneObject*>* LocalBuildings(const TrackedRegion& region, MapViewState view)
{
    if (view != MapViewState::Local || !region.Buildings) return nullptr;
    // Points at the list the building system hands out, not into the region argument, so callers
    // may pass a temporary region.
    return &region.Buildings->SpawnedBuildings();
}

/// The marker of a region's main city on the strategic map.
const engine::Transform* MainCityMarker(const World::IStrategicRegion& region)
{
    const auto* visualizer =
        region.Components().Object().GetComponentInChildren<World::StrategicRegionVisualizer>(true);
    const engine::SceneObject* marker = visualizer ? visualizer->MainCityVisualization() : nullptr;
    // Null when the visualizer or its marker is missing. The signal path then falls back to the
    // buffer's own object, while the global scan skips the region.
    return marker ? &marker->Transform() : nullptr;
}

} // namespace

Hud::PointerSettings SharedPointerSettings(Core::ISharedResources& shared, const char* iconKey, const char* colorKey)
{
    Hud::PointerSettings settings;
    settings.SetPointerIcon(shared.GetSharedSprite(iconKey).Emoji());
    // A null colorKey selects white, as the sale tracker does. The trackers call this once, in
    // their constructors, so the icon and colour are those found at that moment; order pointers
    // read their colours through callbacks instead.
    settings.SetPointerIconColor(colorKey ? shared.GetSharedColor(colorKey).Color() : engine::Color::White());
    return settings;
}

// ---- Finished constructions

ClaimableBuildingConstructionTracker::ClaimableBuildingConstructionTracker(TrackerServices services,
                                                                           Core::ISharedResources& shared)
    : MapViewTrackerBase(services),
      pointerSettings_(SharedPointerSettings(shared, "ClaimableBuilding", "MainColorNormal"))
{}

void ClaimableBuildingConstructionTracker::Initialize()
{
    MapViewTrackerBase::Initialize();
    // The building's transform is the pointer's key here, in the removal below and in the scan;
    // changing it in one place would leave pointers that the removal cannot find.
    Keep(Bus().Subscribe<MapObjects::BuildingConstructionReadyToClaimSignal>([this](const auto& s) {
        if (!InMapView() || CurrentView() != MapViewState::Local || !s.ConstructedBuilding) return;
        SpawnNewPointer(s.ConstructedBuilding->Object().Transform(), pointerSettings_);
    }));
    Keep(Bus().Subscribe<MapObjects::BuildingConstructionFinishedSignal>([this](const auto& s) {
        // No test for the local view: unlike the spawn, the removal is tried in whichever map view
        // is current.
        if (!InMapView() || !s.ConstructedBuilding) return;
        RemovePointer(s.ConstructedBuilding->Object().Transform());
    }));
}

void ClaimableBuildingConstructionTracker::SpawnAllActivePointers(MapViewState mapViewState)
{
    const auto* buildings = LocalBuildings(CurrentRegion(), mapViewState);
    if (!buildings) return;
    for (engine::SceneObject* object : *buildings) {
        const auto* building = object ? object->GetComponent<MapObjects::Building>() : nullptr;
        const MapObjects::Purchasable* purchasable = building ? building->PurchasableComponent() : nullptr;
        // PurchaseClaim is how the scan recognises a building that is waiting to be claimed, so it
        // needs no earlier signal to have been handled.
        if (purchasable && purchasable->State() == Core::PurchasableState::PurchaseClaim)
            SpawnNewPointer(object->Transform(), pointerSettings_);
    }
}

// ---- Upgrades

ClaimableUpgradesTracker::ClaimableUpgradesTracker(TrackerServices services, Core::ISharedResources& shared)
    : MapViewTrackerBase(services),
      pointerSettings_(SharedPointerSettings(shared, "UpgradableSharedIcon", "MainColorNormal"))
{}

void ClaimableUpgradesTracker::Initialize()
{
    MapViewTrackerBase::Initialize();
    Keep(Bus().Subscribe<MapObjects::UpgradableStateChangedSignal>([this](const auto& s) {
        if (!InMapView() || !s.Source) return;
        const Core::UpgradableState state = s.Source->CurrentState();
        // The state comes from the source at the time of handling, not from the signal.
        // ReadyToClaimUpgrade spawns and Normal removes; a change to another state leaves the
        // pointers as they are.
        if (state != Core::UpgradableState::ReadyToClaimUpgrade && state != Core::UpgradableState::Normal) return;
        const std::optional<Placement> placement = DetermineLocalGlobalPlacement(*s.Source);
        if (!placement) return;
        if (state == Core::UpgradableState::ReadyToClaimUpgrade)
            SpawnNewPointer(*placement->Key, placement->At, pointerSettings_);
        else
            RemovePointer(*placement->Key);
    }));
}

// Empty when the object belongs to the view that is not shown, which makes the handler ignore the
// signal. Key identifies the pointer and At is where it stands. They differ for a strategic
// region, which is marked at its centroid but keyed by its own transform, so removal does not need
// the position. A building in the local view gets its own transform and position; the same
// building in the global view gets nothing.
std::optional<ClaimableUpgradesTracker::Placement>
ClaimableUpgradesTracker::DetermineLocalGlobalPlacement(const MapObjects::Upgradable& upgradable) const
{
    const engine::SceneObject& object = upgradable.Object();
    // The regional map's buildings do not mark themselves as region children: a building is one.
    if (object.GetComponent<MapObjects::IRegionChild>() || object.GetComponent<MapObjects::Building>()) {
        if (CurrentView() != MapViewState::Local) return std::nullopt;
        return Placement{&object.Transform(), object.Transform().Position()};
    }
    if (CurrentView() != MapViewState::Global) return std::nullopt;
    if (const auto* region = object.GetComponent<World::IStrategicRegion>())
        return Placement{&object.Transform(), region->Centroid()};
    return Placement{&object.Transform(), object.Transform().Position()};
}

void ClaimableUpgradesTracker::SpawnAllActivePointers(MapViewState mapViewState)
{
    const auto* buildings = LocalBuildings(CurrentRegion(), mapViewState);
    if (!buildings) return;
    for (engine::SceneObject* object : *buildings) {
        const auto* upgradable = object ? object->GetComponent<MapObjects::Upgradable>() : nullptr;
        if (upgradable && upgradable->CurrentState() == Core::UpgradableState::ReadyToClaimUpgrade)
            SpawnNewPointer(upgradable->Object().Transform(), pointerSettings_);
    }
}

// ---- Full buffers

ResourceCollectionsTracker::ResourceCollectionsTracker(TrackerServices services, Core::ISharedResources& shared,
                                                       Core::IdentifiableSystem& objectIdentificationSystem)
    : MapViewTrackerBase(services),
      pointerSettings_(SharedPointerSettings(shared, "CollectionActionSharedIcon", "MainColorNormal")),
      objectIdentificationSystem_(objectIdentificationSystem)
{}

void ResourceCollectionsTracker::Initialize()
{
    MapViewTrackerBase::Initialize();
    Keep(Bus().Subscribe<MapObjects::StorageBufferDepositSignal>([this](const auto& s) {
        if (!InMapView() || !s.Buffer || !ShouldSpawnPointer(*s.Buffer)) return;
        DetermineSpawnTransform(*s.Buffer);
    }));
    Keep(Bus().Subscribe<MapObjects::StorageBufferTransferSignal>([this](const auto& s) {
        // Removes without testing whether the buffer is still full; a later deposit that finds it
        // full spawns the pointer again.
        if (!InMapView() || !s.Buffer) return;
        DetermineDespawnTransform(*s.Buffer, CurrentView());
    }));
}

bool ResourceCollectionsTracker::ShouldSpawnPointer(const MapObjects::StorageBuffer& storageBuffer)
{
    return storageBuffer.IsAnyFull();
}

std::pair<const engine::Transform*, MapViewState>
ResourceCollectionsTracker::DetermineTransformFromBufferComponent(const MapObjects::StorageBuffer& storageBuffer,
                                                                  MapViewState viewState) const
{
    // A buffer whose owner is gone or not registered falls back to its own object.
    Core::IIdentifiable* owner = objectIdentificationSystem_.TryGetIdentifiableById(storageBuffer.AttachedToObjectId());
    // The dynamic_cast of a null owner is null, so an unknown id passes both tests and reaches the
    // fallback. Each owner kind counts only in its own view: the access building locally, the
    // region globally.
    if (auto* hq = dynamic_cast<MapObjects::RegionAccessBuilding*>(owner); hq && viewState == MapViewState::Local)
        return {&hq->Object().Transform(), MapViewState::Local};
    if (auto* region = dynamic_cast<World::StrategicRegion*>(owner); region && viewState == MapViewState::Global)
        if (const engine::Transform* marker = MainCityMarker(*region)) return {marker, MapViewState::Global};
    // The fallback reports Local even when the global view was asked for. That mismatch is what
    // keeps DetermineSpawnTransform from showing a regional building's buffer on the strategic
    // map.
    return {&storageBuffer.Object().Transform(), MapViewState::Local};
}

void ResourceCollectionsTracker::DetermineSpawnTransform(const MapObjects::StorageBuffer& storageBuffer)
{
    const MapViewState view = CurrentView();
    const auto [at, placementView] = DetermineTransformFromBufferComponent(storageBuffer, view);
    // Deposits can go on while the buffer stays full, so a transform that already holds a pointer
    // is skipped.
    if (placementView != view || Holds(*at)) return;
    SpawnNewPointer(*at, Hud::PointerSettings(pointerSettings_));
}

void ResourceCollectionsTracker::DetermineDespawnTransform(const MapObjects::StorageBuffer& storageBuffer,
                                                           MapViewState viewState)
{
    // Resolving through the same function as the spawn gives the same key as long as view and
    // owner are unchanged. The view in the result is not needed for removal.
    RemovePointer(*DetermineTransformFromBufferComponent(storageBuffer, viewState).first);
}

void ResourceCollectionsTracker::SpawnAllActivePointers(MapViewState mapViewState)
{
    if (mapViewState == MapViewState::Local) {
        const TrackedRegion region = CurrentRegion();
        const auto* buildings = LocalBuildings(region, mapViewState);
        if (!buildings) return;
        for (engine::SceneObject* object : *buildings) {
            const auto* buffer = object ? object->GetComponent<MapObjects::StorageBuffer>() : nullptr;
            if (buffer && buffer->IsAnyFull()) SpawnNewPointer(buffer->Object().Transform(), pointerSettings_);
        }
        const MapObjects::StorageBuffer* local = region.LocalRegionStorageBuffer;
        // Buildings cannot be null here: LocalBuildings returns a list only when the region has a
        // building system.
        const MapObjects::Building* hq = region.Buildings->MainRegionAccessBuilding();
        // The region's shared buffer is shown at the main access building rather than at its own
        // object, matching the place the signal path picks when that building is the buffer's
        // owner.
        if (local && hq && local->IsAnyFull()) SpawnNewPointer(hq->Object().Transform(), pointerSettings_);
        return;
    }
    World::IWorld* world = CurrentWorld();
    if (!world || !world->HasStrategicMap()) return;
    for (const World::IStrategicRegion* region : world->StrategicMap().StrategicRegions()) {
        const MapObjects::StorageBuffer* buffer = region->Components().GlobalStorageBuffer;
        if (!buffer || !buffer->IsAnyFull()) continue;
        // The same marker is used as key by the signal path, so a transfer from the region's
        // buffer can remove a pointer spawned here.
        if (const engine::Transform* marker = MainCityMarker(*region)) SpawnNewPointer(*marker, pointerSettings_);
    }
}

// ---- Wholesaler sales

ClaimableProductSaleTracker::ClaimableProductSaleTracker(TrackerServices services, Core::ISharedResources& shared)
    : MapViewTrackerBase(services), pointerSettings_(SharedPointerSettings(shared, "MoneySharedIcon", nullptr))
{}

void ClaimableProductSaleTracker::Initialize()
{
    MapViewTrackerBase::Initialize();
    Keep(Bus().Subscribe<MapObjects::OnProductSaleStateChanged>([this](const auto& s) {
        if (!InMapView() || CurrentView() != MapViewState::Local || !s.OwningSeller || !s.Sale) return;
        const engine::Transform& seller = s.OwningSeller->Object().Transform();
        // The pointer is keyed by the seller, not the sale. With two claimable sales, claiming the
        // first leaves it in place because HasClaimableSales still holds; claiming the second
        // removes it.
        if (s.Sale->State() == Core::ProductSaleState::ReadyToClaim)
            SpawnNewPointer(seller, pointerSettings_);
        else if (s.Sale->State() == Core::ProductSaleState::Claimed && !s.OwningSeller->HasClaimableSales())
            RemovePointer(seller);
    }));
}

void ClaimableProductSaleTracker::SpawnAllActivePointers(MapViewState mapViewState)
{
    const auto* buildings = LocalBuildings(CurrentRegion(), mapViewState);
    if (!buildings) return;
    for (engine::SceneObject* object : *buildings) {
        const auto* seller = object ? object->GetComponent<MapObjects::ProductSeller>() : nullptr;
        if (seller && seller->HasClaimableSales()) SpawnNewPointer(seller->Object().Transform(), pointerSettings_);
    }
}

// ---- Product orders

AvailableProductOrdersTracker::AvailableProductOrdersTracker(TrackerServices services, Core::ISharedResources& shared,
                                                             const Transport::TransportManager& transportManager)
    : MapViewTrackerBase(services), shared_(shared), transportManager_(transportManager)
{}

void AvailableProductOrdersTracker::Initialize()
{
    MapViewTrackerBase::Initialize();
    Keep(Bus().Subscribe<Economy::ProductOrderRegisteredSignal>([this](const auto& s) {
        if (!InMapView() || CurrentView() != MapViewState::Local || !s.Order) return;
        SpawnPointerForOrder(*s.Order);
    }));
    Keep(Bus().Subscribe<Economy::ProductOrderUnregisteredSignal>([this](const auto& s) {
        if (!InMapView() || !s.Order) return;
        RemovePointer(s.Order->Object().Transform());
    }));
}

void AvailableProductOrdersTracker::SpawnAllActivePointers(MapViewState mapViewState)
{
    const Economy::ProductOrderSystem* orders = CurrentRegion().Orders;
    if (mapViewState != MapViewState::Local || !orders) return;
    for (const auto& [id, order] : orders->ActiveOrders())
        if (order) SpawnPointerForOrder(*order);
}

void AvailableProductOrdersTracker::SpawnPointerForOrder(const Economy::ProductOrder& order)
{
    Hud::PointerSettings settings;
    settings.SetPointerIcon(shared_.GetSharedSprite(order.GetSpriteForOrder()).Emoji());
    // Looked up once: the arrow asks for its tint every frame.
    const Core::ColorReference* claimable = &shared_.GetSharedColor("OrderClaimable");
    // The callback below keeps the addresses of these references, so they have to outlive the
    // pointer. Color() is read on each call, not stored.
    const Core::ColorReference* fillable = &shared_.GetSharedColor("OrderFillable");
    const Core::ColorReference* notFillable = &shared_.GetSharedColor("OrderNotFillable");
    // The callback can run after the order is gone, so it holds a Ref and tests it for null. The
    // const_cast only satisfies the Ref's type; the order is still read through a const pointer.
    const engine::Ref<Economy::ProductOrder> watched(const_cast<Economy::ProductOrder*>(&order));
    settings.MakeBackgroundColorDynamic([watched, claimable, fillable, notFillable] {
        const Economy::ProductOrder* o = watched.Get();
        // A missing order counts as CannotBeFilled. That case breaks out to the final return,
        // which also serves any state without a case of its own.
        switch (o ? o->CurrentOrderState() : Core::ProductOrderState::CannotBeFilled) {
        case Core::ProductOrderState::ReadyToClaim:
            return claimable->Color();
        case Core::ProductOrderState::CanBeFilled:
            return fillable->Color();
        case Core::ProductOrderState::CannotBeFilled:
            break;
        }
        return notFillable->Color();
    });
    // Hidden, not removed, while a delivery for the order's city is on its way.
    const Transport::TransportManager* transport = &transportManager_;
    // The city id is copied into the callback, so visibility does not depend on the order still
    // existing. A mission found for that city gives false, and none gives true.
    settings.MakeVisibilityDynamic([transport, city = order.RelatedObjectId()] {
        return transport->GetTransportMissionForOwner(city) == nullptr;
    });
    // Keyed by the order's own transform, which the unregistered handler passes to RemovePointer.
    SpawnNewPointer(order.Object().Transform(), settings);
}

} // namespace QMX::Guidance
