#pragma once

/// How a city looks on the regional map: its model scaled by rank, its name plate, its details view, the
/// selection highlight, and fireworks when its region's level rises.

#include <functional>

#include "core/shared/EventArgs.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"
#include "mapobjects/components/MapObjectVisualizer.hpp"
#include "world/mapinput/MapInputServices.hpp"

namespace engine {
class SignalBus;
}

namespace QMX::MapObjects {

class City;
class CityArea;
class MapObjectDecorSystem;

/// The view templates of cities; each makes its view under a parent (none: at the top level) and initialises it
/// with the city. One the HUD does not supply is left empty and nothing is shown.
struct CityViewLibrary
{
    using ViewTemplate = std::function<engine::SceneObject*(engine::SceneObject* parent, City& city)>;
    ViewTemplate CityMapViewTemplate;
    ViewTemplate CityDetailsViewTemplate;
    /// The city's model, from its definition's visual template.
    ViewTemplate VisualTemplate;
    /// The billboard of a city's buildable area while a processor is placed ("owned / most"), floating over
    /// `tracked`.
    std::function<engine::SceneObject*(engine::SceneObject& tracked, const CityArea& area)> CityAreaMapViewTemplate;
};

/// The decor's fireworks, played at an object with an intensity.
class ICityFireworks
{
public:
    virtual ~ICityFireworks() = default;
    virtual void Play(int32_t intensity, engine::SceneObject& target) = 0;
};

struct CityVisualizerServices
{
    const CityViewLibrary* Views = nullptr;
    MapObjectDecorSystem* Decor = nullptr;
    ICityFireworks* Fireworks = nullptr;
    engine::SignalBus* Bus = nullptr;
};

class CityVisualizer final : public MapObjectVisualizer
{
public:
    using LevelChanged = engine::Event<Core::ValueChangedArgs<int32_t>>;

    explicit CityVisualizer(CityVisualizerServices services) : services_(services) {}

    /// `regionLevel` is the level information of the city's strategic region; none leaves out the fireworks.
    void Initialize(LevelChanged* regionLevel);
    /// The city's details; the main city's also tells the tutorial, every time.
    engine::SceneObject* GetDetailsView(engine::SceneObject& host);
    /// The plate gives way to the selection highlight, sized by the city's radius.
    void SelectMapObject() override;
    void DeselectMapObject() override;

    /// 1.55 for a main city, 0.8 for a small one, 1 otherwise.
    float VisualScale() const;
    engine::SceneObject* SpawnedSelectionHighlight() const { return highlight_.Get(); }

protected:
    void OnDestroy() override;

private:
    City* city_ = nullptr;
    CityVisualizerServices services_;
    engine::Ref<engine::SceneObject> highlight_;
    engine::Subscription onLevel_;
};

/// The tap face of a city: the world's tap finds it and the details mode shows what it names.
class CityObjectDetails final : public engine::Component, public World::IObjectDetails
{
public:
    CityObjectDetails(City& city, CityVisualizer& visualizer);
    bool CanBeOpened() const override;
    std::string Id() const override;
    engine::Vec3 Position() const override { return Object().Transform().Position(); }
    std::string Name() const override;
    std::string Icon() const override;
    void GetDetailsView(engine::SceneObject& host) override
    {
        if (visualizer_.Get()) visualizer_->GetDetailsView(host);
    }

private:
    engine::Ref<City> city_;
    engine::Ref<CityVisualizer> visualizer_;
};

} // namespace QMX::MapObjects
