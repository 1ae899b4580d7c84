#pragma once

/// The buildable circle around a city and the region's registry that decides which area owns which processor.

#include <map>
#include <optional>
#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class SignalBus;
}

namespace QMX::MapObjects {

class City;
class CityAreaRegistry;
class CityAreaVisualController;
struct CityViewLibrary;

class CityArea final : public engine::Component
{
public:
    /// Eight segments per quarter circle, as the geometry library buffers a point.
    static constexpr int QuadrantSegments = 8;

    /// How far out from the city the denied circle reaches beyond the city's radius.
    static constexpr float DeniedRange = 18;

    /// Without a bus the area never shows itself; without views it shows no billboard.
    explicit CityArea(CityAreaRegistry* registry, engine::SignalBus* bus = nullptr,
                      const CityViewLibrary* views = nullptr)
        : registry_(registry), bus_(bus), views_(views)
    {}

    void Initialize(City& city);
    /// Inside the area's polygon.
    bool Overlaps(engine::Vec2 point) const;
    int MaxProcessorBuildingsOwned() const;
    int ProductProcessorBuildingsOwned() const;
    bool CanFitAdditionalProductProcessorBuilding() const
    {
        return ProductProcessorBuildingsOwned() < MaxProcessorBuildingsOwned();
    }
    City* OwnerCity() const { return city_; }
    /// The highlighted look while a processor placed here would belong to this area.
    void SetHighlight(bool highlighted);
    bool IsHighlighted() const { return highlighted_; }
    /// The circles, shown only while a building that needs a city area is placed.
    engine::SceneObject* HighlightObject() const { return highlightObject_.Get(); }
    CityAreaVisualController* Visual() const { return visual_; }
    /// The "owned / most" billboard while such a building is placed.
    engine::SceneObject* SpawnedMapView() const { return mapView_.Get(); }
    engine::Vec2 Centre() const;
    const std::vector<engine::Vec2>& Polygon() const { return polygon_; }

protected:
    void OnDestroy() override;

private:
    void OnPlacementStarted(int32_t requiredTraits);
    void OnPlacementEnded();

    CityAreaRegistry* registry_;
    engine::SignalBus* bus_;
    const CityViewLibrary* views_;
    City* city_ = nullptr;
    std::vector<engine::Vec2> polygon_;
    bool highlighted_ = false;
    engine::Ref<engine::SceneObject> highlightObject_, mapViewAnchor_, mapView_;
    CityAreaVisualController* visual_ = nullptr;
    engine::Subscription onPlacement_, onMap_;
};

class CityAreaRegistry final : public engine::Component
{
public:
    void RegisterCityArea(CityArea& area) { areas_.push_back(&area); }
    void UnregisterCityArea(CityArea& area);
    /// The nearest area with room that covers the entrance; on equal distance the city whose name sorts first.
    CityArea* FindFreeOwningCityForEntrance(engine::Vec2 entrance) const;
    int GetProcessorCountForArea(const CityArea& area) const;
    /// Runs the refresh on the next frame with the latest list.
    void RefreshOwnershipDelayed(std::vector<engine::SceneObject*> buildings) { pending_ = std::move(buildings); }
    /// Processors in building-id order take the free areas covering their entrances.
    void RefreshOwnership(const std::vector<engine::SceneObject*>& buildings);
    /// A processor may stand here: a free area covers it and it lies beyond the city's radius + 18.
    bool IsAcceptableProcessorEntrance(engine::Vec2 entrance) const;
    /// While a processor is placed: every highlight off, then on for the area that would own a valid placement at
    /// `entrance`; none (an invalid place or no city constraint) leaves them all off.
    void HighlightOwnerOf(std::optional<engine::Vec2> entrance);
    const std::vector<CityArea*>& Areas() const { return areas_; }

protected:
    void Update() override;

private:
    std::vector<CityArea*> areas_;
    std::map<const CityArea*, std::vector<engine::SceneObject*>> processorsPerCity_;
    std::optional<std::vector<engine::SceneObject*>> pending_;
};

} // namespace QMX::MapObjects
