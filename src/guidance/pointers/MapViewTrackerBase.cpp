/*
 * Keeps a map from tracked transforms to the ids of the arrows started for them and rebuilds it
 * when the HUD state or the map view changes. A refresh empties the map and then, in map view,
 * calls the derived tracker's SpawnAllActivePointers, which adds arrows through SpawnNewPointer.
 * The world and its region are looked up through callables at each use, so a tracker may be built
 * before there is a world.
 */
#include "guidance/pointers/MapViewTrackerBase.hpp"

#include "core/shared/SharedSignals.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/signals/SignalBus.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "hud/modes/HudSignals.hpp"
#include "hud/pointers/ILeadingPointerSystem.hpp"
#include "world/region/Region.hpp"
#include "world/region/RegionFactory.hpp"
#include "world/region/RegionalSystems.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/World.hpp"
#include "world/strategic/WorldInstaller.hpp"

namespace QMX::Guidance {

TrackerServices TrackerServicesOf(const World::WorldSlot& world, engine::SignalBus& bus,
                                  Hud::ILeadingPointerSystem& pointers, Hud::IHud& hud)
{
    // The lambdas keep the slot's address, not the world it holds now, so a world put in later is
    // seen at the next call. The slot must outlive every copy of the services.
    const World::WorldSlot* slot = &world;
    auto current = [slot] {
        TrackedRegion tracked;
        World::IStrategicRegion* strategic = slot->Value ? slot->Value->CurrentRegion() : nullptr;
        auto* handle = strategic ? dynamic_cast<World::RegionHandle*>(strategic->ChildRegion()) : nullptr;
        const World::Region* region = handle ? handle->Get() : nullptr;
        if (!region || !region->IsBuilt() || !region->Systems()) return tracked;
        tracked.Buildings = region->Systems()->BuildingSystem();
        tracked.Orders = region->Systems()->ProductOrderSystem();
        tracked.LocalRegionStorageBuffer = region->LocalRegionStorageBuffer();
        return tracked;
    };
    return {[slot]() -> World::IWorld* { return slot->Value; }, current, bus, pointers, hud};
}

void MapViewTrackerBase::Initialize()
{
    Keep(Bus().Subscribe<Hud::HUDStateChangedSignal>([this](const auto&) { CheckGameState(); }));
    Keep(Bus().Subscribe<Core::MapViewChanged>([this](const auto&) { CheckGameState(); }));
}

void MapViewTrackerBase::CheckGameState()
{
    ClearAllPointers();
    if (InMapView()) SpawnAllActivePointers(CurrentView());
}

std::string MapViewTrackerBase::PointerFor(const engine::Transform& trackedItem) const
{
    const auto it = spawnedLeadingPointers_.find(&trackedItem);
    return it == spawnedLeadingPointers_.end() ? std::string() : it->second;
}

void MapViewTrackerBase::SpawnNewPointer(const engine::Transform& trackedItem,
                                         const Hud::PointerSettings& pointerVisualSettings)
{
    SpawnNewPointer(trackedItem, trackedItem.Position(), pointerVisualSettings);
}

void MapViewTrackerBase::SpawnNewPointer(const engine::Transform& trackedItem, engine::Vec3 at,
                                         const Hud::PointerSettings& pointerVisualSettings)
{
    // The first arrow of an object wins: a second call neither moves nor restyles it. Without this
    // check StartPointer would still run while emplace kept the old entry, and the new pointer's
    // id would be lost.
    if (Holds(trackedItem)) return;
    spawnedLeadingPointers_.emplace(&trackedItem,
                                    services_.PointerSystem.StartPointer(at, true, pointerVisualSettings));
}

void MapViewTrackerBase::RemovePointer(const engine::Transform& trackedItem)
{
    const auto it = spawnedLeadingPointers_.find(&trackedItem);
    if (it == spawnedLeadingPointers_.end()) return;
    // Copied because erasing the entry destroys the string that ClearPointer still needs.
    const std::string id = it->second;
    spawnedLeadingPointers_.erase(it);
    services_.PointerSystem.ClearPointer(id);
}

void MapViewTrackerBase::ClearAllPointers()
{
    for (const auto& [item, id] : spawnedLeadingPointers_)
        services_.PointerSystem.ClearPointer(id);
    spawnedLeadingPointers_.clear();
}

bool MapViewTrackerBase::InMapView() const
{
    return services_.Hud.CurrentHUDViewState() == Hud::HUDViewState::MapView;
}

World::IWorld* MapViewTrackerBase::CurrentWorld() const
{
    return services_.World();
}

Core::MapViewState MapViewTrackerBase::CurrentView() const
{
    const World::IWorld* world = CurrentWorld();
    // Without a world the view counts as Local, so a refresh in map view still calls
    // SpawnAllActivePointers, which has to allow for a null CurrentWorld().
    return world ? world->CurrentMapViewState() : Core::MapViewState::Local;
}

} // namespace QMX::Guidance
