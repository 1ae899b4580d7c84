/*
 * Decides which city may own a product processor building and shows the buildable ring around each
 * city while the player places one. An area keeps its circle as a polygon around the city and
 * reacts to the placement and map view signals by showing or removing its highlight and billboard.
 * The registry holds the areas and assigns each processor to the nearest area with room that
 * contains its entrance. Assignments are rebuilt as a whole, usually from Update, which works off
 * a pending list of buildings.
 */
#include "mapobjects/cities/CityArea.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/contracts/HudSignals.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/buildings/BuildingKinds.hpp"
#include "mapobjects/cities/City.hpp"
#include "mapobjects/cities/CityAreaVisualController.hpp"
#include "mapobjects/cities/CityVisualizer.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "mapobjects/definitions/BuildingDefinitions.hpp"

namespace QMX::MapObjects {

void CityArea::Initialize(City& city)
{
    city_ = &city;
    const float radius = city.CityAreaRadius();
    polygon_.clear();
    // The corners are spaced evenly, counter-clockwise from the positive x axis, and relative to
    // the city's centre. With radius 81, corner 0 is (81, 0) and corner QuadrantSegments is about
    // (0, 81). An outer city has radius 0, so its corners collapse into one point and Overlaps
    // finds nothing inside.
    const int n = QuadrantSegments * 4;
    for (int i = 0; i < n; ++i) {
        const double angle = 2 * std::numbers::pi * i / n;
        polygon_.push_back(
            {static_cast<float>(radius * std::cos(angle)), static_cast<float>(radius * std::sin(angle))});
    }
    Object().SetName(city.Name() + " - buildable area");
    // A bus without the HUD's mode requests (cities composed without a HUD) never places anything.
    if (bus_ && bus_->IsDeclared<Core::StartConstructionPlacementViewSignal>())
        onPlacement_ = bus_->Subscribe<Core::StartConstructionPlacementViewSignal>(
            [this](const Core::StartConstructionPlacementViewSignal& s) {
                // A signal without a definition counts as having no required traits, so
                // OnPlacementStarted returns at once.
                OnPlacementStarted(s.BuildingDefinition ? s.BuildingDefinition->RequiredTraits() : 0);
            });
    if (bus_ && bus_->IsDeclared<Core::StartMapViewSignal>())
        onMap_ =
            bus_->Subscribe<Core::StartMapViewSignal>([this](const Core::StartMapViewSignal&) { OnPlacementEnded(); });
    Object().Transform().SetLocalScale({1, 1, 1});
    // Registered after city_ and the polygon are set, because the registry reads the owner's name
    // and tests the polygon without checking for a missing city.
    if (registry_) registry_->RegisterCityArea(*this);

    const float denied = static_cast<float>(city.Properties().Radius()) + DeniedRange;
    engine::SceneObject& highlight = Object().AddChild("Highlight");
    highlight.Transform().SetLocalPosition({0, 0, 0});
    visual_ = &highlight.AddComponent<CityAreaVisualController>();
    visual_->Initialize(denied, 4, radius, 10);
    highlight.SetActive(false);
    highlightObject_ = &highlight;
    // The billboard floats over the middle of the buildable ring, clear of the city's own plate.
    engine::SceneObject& anchor = Object().AddChild("MapViewAnchor");
    // Halfway between the inner, denied radius and the outer one: 30 and 80 would give a y of -55.
    anchor.Transform().SetLocalPosition({0, -(denied + radius) / 2, 0});
    mapViewAnchor_ = &anchor;
}

void CityArea::OnPlacementStarted(int32_t requiredTraits)
{
    if ((requiredTraits & static_cast<int32_t>(TraitMask::CityArea)) == 0) return;
    if (engine::SceneObject* highlight = highlightObject_.Get()) highlight->SetActive(true);
    // Set each time: an area that was full may have room again after a sale.
    if (visual_) visual_->SetBuildingAllowed(CanFitAdditionalProductProcessorBuilding());
    // A second placement can start without the map view coming in between, so the earlier
    // billboard is removed before a new one is made.
    if (engine::SceneObject* old = mapView_.Get()) old->Destroy();
    mapView_ = nullptr;
    if (views_ && views_->CityAreaMapViewTemplate && mapViewAnchor_)
        mapView_ = views_->CityAreaMapViewTemplate(*mapViewAnchor_, *this);
}

void CityArea::OnPlacementEnded()
{
    SetHighlight(false);
    if (engine::SceneObject* highlight = highlightObject_.Get()) highlight->SetActive(false);
    if (engine::SceneObject* view = mapView_.Get()) view->Destroy();
    mapView_ = nullptr;
}

void CityArea::SetHighlight(bool highlighted)
{
    highlighted_ = highlighted;
    if (visual_) visual_->SetHighlighted(highlighted);
}

void CityArea::OnDestroy()
{
    // Both callbacks hold `this`, so their handles are dropped before the rest is taken down.
    onPlacement_ = {};
    onMap_ = {};
    if (engine::SceneObject* view = mapView_.Get()) view->Destroy();
    if (registry_) registry_->UnregisterCityArea(*this);
}

engine::Vec2 CityArea::Centre() const
{
    const engine::Vec3 p = city_ ? city_->Position() : engine::Vec3{};
    return {p.x, p.y};
}

bool CityArea::Overlaps(engine::Vec2 point) const
{
    if (polygon_.size() < 3) return false;
    const engine::Vec2 c = Centre();
    // The polygon is stored around the origin, so the point is shifted instead of the corners.
    const float x = point.x - c.x, y = point.y - c.y;
    bool inside = false;
    for (std::size_t i = 0, j = polygon_.size() - 1; i < polygon_.size(); j = i++) {
        const engine::Vec2 a = polygon_[i], b = polygon_[j];
        // Counts the edges crossed by a ray to the right of the point; an odd number means inside.
        // The first condition also keeps the division from being by zero, since it holds only when
        // a.y and b.y differ. In a square from -1 to 1, the point (0, 0) crosses the right edge at
        // x = 1 but not the left one at x = -1: one crossing, so inside.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

int CityArea::MaxProcessorBuildingsOwned() const
{
    return city_ && city_->Properties().Rank() != World::CityRank::Outer ? 1 : 0;
}

int CityArea::ProductProcessorBuildingsOwned() const
{
    return registry_ ? registry_->GetProcessorCountForArea(*this) : 0;
}

void CityAreaRegistry::UnregisterCityArea(CityArea& area)
{
    // Both containers hold the area by pointer, so it has to leave both before it goes.
    std::erase(areas_, &area);
    processorsPerCity_.erase(&area);
}

int CityAreaRegistry::GetProcessorCountForArea(const CityArea& area) const
{
    auto it = processorsPerCity_.find(&area);
    return it == processorsPerCity_.end() ? 0 : static_cast<int>(it->second.size());
}

CityArea* CityAreaRegistry::FindFreeOwningCityForEntrance(engine::Vec2 entrance) const
{
    std::vector<CityArea*> sorted = areas_;
    // Sorting by city name makes ties independent of registration order. The comparison below is
    // strict, so of two areas 40 away, "Alba" wins over "Bern".
    std::stable_sort(sorted.begin(), sorted.end(), [](const CityArea* a, const CityArea* b) {
        return a->OwnerCity()->Name() < b->OwnerCity()->Name();
    });
    CityArea* chosen = nullptr;
    float best = 0;
    for (CityArea* area : sorted) {
        if (!area->Overlaps(entrance) || !area->CanFitAdditionalProductProcessorBuilding()) continue;
        const engine::Vec2 c = area->Centre();
        const float d = std::hypot(entrance.x - c.x, entrance.y - c.y);
        if (!chosen || d < best) {
            chosen = area;
            best = d;
        }
    }
    return chosen;
}

void CityAreaRegistry::RefreshOwnership(const std::vector<engine::SceneObject*>& buildings)
{
    std::vector<std::pair<std::string, engine::SceneObject*>> processors;
    for (engine::SceneObject* object : buildings)
        if (auto* p = object ? object->GetComponent<ProductProcessorBuilding>() : nullptr)
            processors.emplace_back(p->Id(), object);
    // Processors claim areas in the order of their ids, so the same buildings give the same owners
    // whatever order they arrive in. Ids compare as text: "10" comes before "9".
    std::stable_sort(processors.begin(), processors.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Cleared before assigning, so that earlier ownership doesn't count against an area. Each
    // push_back below then raises the area's count for the processors that follow. A processor
    // without a targetable or a matching area stays without an owner.
    processorsPerCity_.clear();
    for (const auto& [id, object] : processors) {
        auto* targetable = object->GetComponent<RegionalTargetable>();
        if (!targetable) continue;
        const engine::Vec3 e = targetable->EntrancePosition();
        if (CityArea* area = FindFreeOwningCityForEntrance({e.x, e.y})) processorsPerCity_[area].push_back(object);
    }
}

bool CityAreaRegistry::IsAcceptableProcessorEntrance(engine::Vec2 entrance) const
{
    CityArea* area = FindFreeOwningCityForEntrance(entrance);
    if (!area) return false;
    const engine::Vec2 c = area->Centre();
    const float denied = static_cast<float>(area->OwnerCity()->Properties().Radius()) + CityArea::DeniedRange;
    // The entrance has to lie strictly outside the denied radius; a distance equal to it is
    // refused. Only the area chosen above is judged, not others that overlap the point.
    return std::hypot(entrance.x - c.x, entrance.y - c.y) > denied && area->CanFitAdditionalProductProcessorBuilding();
}

void CityAreaRegistry::Update()
{
    if (!pending_) return;
    // The list is taken out and the request cleared before the refresh runs, so a new request made
    // meanwhile is kept for the next Update.
    const std::vector<engine::SceneObject*> buildings = std::move(*pending_);
    pending_.reset();
    RefreshOwnership(buildings);
}

void CityAreaRegistry::HighlightOwnerOf(std::optional<engine::Vec2> entrance)
{
    // Every area is switched off first, so at most one stays lit. Without an entrance this only
    // clears the highlight.
    for (CityArea* area : areas_)
        area->SetHighlight(false);
    if (!entrance) return;
    if (CityArea* owner = FindFreeOwningCityForEntrance(*entrance)) owner->SetHighlight(true);
}

} // namespace QMX::MapObjects
