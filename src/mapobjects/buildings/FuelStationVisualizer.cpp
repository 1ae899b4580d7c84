/*
 * Shows range indicators while a fuel station is selected: one for the station itself and one for
 * each other station the building system lists. SelectMapObject spawns them and DeselectMapObject
 * removes them, with ownRange_ marking whether they are up. A level change in between redraws only
 * the station's own indicator.
 */
#include "mapobjects/buildings/FuelStationVisualizer.hpp"

#include <algorithm>

#include "engine/scene/SceneObject.hpp"
#include "mapobjects/buildings/FuelStationBuilding.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"
#include "mapobjects/production/RadialSpeedBooster.hpp"
#include "mapobjects/production/Upgradable.hpp"

namespace QMX::MapObjects {

namespace {

void Remove(engine::Ref<engine::SceneObject>& ref)
{
    if (engine::SceneObject* object = ref.Get()) object->Destroy();
    // Cleared as well, so a later Get() finds nothing and the next selection can spawn anew.
    ref = nullptr;
}

float RadiusOf(const engine::SceneObject& station)
{
    const RadialSpeedBooster* booster = station.GetComponent<RadialSpeedBooster>();
    return booster ? booster->Radius() : 0;
}

} // namespace

// Uses Decor unchecked: SelectMapObject tests it first, and the level callback gets here only when
// an indicator already exists.
void FuelStationVisualizer::SpawnOwnRange()
{
    ownRange_ = &Services().Decor->SpawnRangeIndicator(RadiusOf(Object()), &Object(), true);
}

void FuelStationVisualizer::SelectMapObject()
{
    BuildingVisualizer::SelectMapObject();
    // Selecting again without deselecting stops here; otherwise a second set of indicators would
    // replace the references to the first.
    if (ownRange_.Get() || !Services().Decor || !WatchedBuilding()) return;
    SpawnOwnRange();
    if (const IBuildingSystemInformation* system = WatchedBuilding()->SystemInformation())
        for (engine::SceneObject* other : system->SpawnedBuildings()) {
            const Building* building = other ? other->GetComponent<FuelStationBuilding>() : nullptr;
            // The station's own id is in the list too, and its indicator is already up.
            if (!building || building->Id() == WatchedBuilding()->Id()) continue;
            otherRanges_.emplace_back(&Services().Decor->SpawnRangeIndicator(RadiusOf(*other), other, true));
        }
    // The subscription outlasts deselection, which is why the callback first checks that an
    // indicator is showing.
    if (auto* upgradable = GetComponent<Upgradable>())
        onLevelChanged_ = upgradable->OnLevelChanged().Subscribe([this](Upgradable&, auto) {
            // Redrawn with the radius the new level gives.
            if (!ownRange_.Get()) return;
            Remove(ownRange_);
            SpawnOwnRange();
        });
}

void FuelStationVisualizer::DeselectMapObject()
{
    BuildingVisualizer::DeselectMapObject();
    Remove(ownRange_);
    for (auto& range : otherRanges_)
        Remove(range);
    otherRanges_.clear();
}

std::size_t FuelStationVisualizer::OtherRangeIndicatorCount() const
{
    // Counts indicators that still exist: if one of three was destroyed elsewhere, the result is 2
    // although the list keeps three entries.
    return static_cast<std::size_t>(
        std::count_if(otherRanges_.begin(), otherRanges_.end(), [](const auto& r) { return r.Get() != nullptr; }));
}

void FuelStationVisualizer::OnDestroy()
{
    DeselectMapObject();
    BuildingVisualizer::OnDestroy();
    // The callback captures this, so the subscription is dropped along with the visualizer.
    onLevelChanged_ = {};
}

} // namespace QMX::MapObjects
