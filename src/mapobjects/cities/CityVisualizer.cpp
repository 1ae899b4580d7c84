/*
 * Shows a city on the map and answers for its details. Initialize finds the City and builds the
 * model and map view from optional templates; later, selection adds or removes a highlight, and a
 * rise of the region's level sets off fireworks. The City must be on the object before Initialize,
 * and OnDestroy undoes the selection and the level subscription.
 */
#include "mapobjects/cities/CityVisualizer.hpp"

#include <stdexcept>

#include "core/contracts/Tutorial.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/cities/City.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"

namespace QMX::MapObjects {

void CityVisualizer::Initialize(LevelChanged* regionLevel)
{
    FollowSelection(services_.Bus);
    city_ = GetComponent<City>();
    if (!city_) throw std::logic_error("A city visualizer needs its City.");
    // Added only when the object has no details component yet, so one put there earlier is kept.
    if (!GetComponent<World::IObjectDetails>()) Object().AddComponent<CityObjectDetails>(*city_, *this);
    if (regionLevel)
        onLevel_ = regionLevel->Subscribe([this](Core::ValueChangedArgs<int32_t> change) {
            // Only a rise is celebrated.
            if (change.CurrentValue > change.PreviousValue && services_.Fireworks)
                services_.Fireworks->Play(change.CurrentValue, Object());
        });
    if (services_.Views && services_.Views->VisualTemplate)
        if (engine::SceneObject* model = services_.Views->VisualTemplate(&Object(), *city_)) {
            const float scale = VisualScale();
            model->Transform().SetLocalScale({scale, scale, scale});
            model_ = model;
        }
    if (services_.Views && services_.Views->CityMapViewTemplate)
        mapView_ = services_.Views->CityMapViewTemplate(&Object(), *city_);
}

// Needs city_ from Initialize. Big cities take the default and keep the model's scale at 1.
float CityVisualizer::VisualScale() const
{
    switch (city_->Properties().Rank()) {
    case World::CityRank::Main:
        return 1.55f;
    case World::CityRank::Small:
        return 0.8f;
    default:
        return 1;
    }
}

engine::SceneObject* CityVisualizer::GetDetailsView(engine::SceneObject& host)
{
    engine::SceneObject* view = services_.Views && services_.Views->CityDetailsViewTemplate
                                    ? services_.Views->CityDetailsViewTemplate(&host, *city_)
                                    : nullptr;
    // Fires for the main city even when no template gave a view.
    if (city_->Properties().Rank() == World::CityRank::Main && services_.Bus)
        services_.Bus->Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::LargeCityDetailsOpened});
    return view;
}

void CityVisualizer::SelectMapObject()
{
    MapObjectVisualizer::SelectMapObject();
    // Selecting twice keeps the one highlight. For a city of radius 20 a new one is spawned with
    // 5.
    if (highlight_.Get() || !services_.Decor) return;
    highlight_ = &services_.Decor->SpawnObjectSelectionHighlight(Object(), city_->Properties().Radius() * 0.25f);
}

void CityVisualizer::DeselectMapObject()
{
    MapObjectVisualizer::DeselectMapObject();
    if (engine::SceneObject* highlight = highlight_.Get()) highlight->Destroy();
    highlight_ = nullptr;
}

void CityVisualizer::OnDestroy()
{
    // Ends the selection first so the highlight does not outlive the visualizer; clearing onLevel_
    // then drops the callback that captured this.
    DeselectMapObject();
    onLevel_ = {};
    MapObjectVisualizer::OnDestroy();
}

CityObjectDetails::CityObjectDetails(City& city, CityVisualizer& visualizer) : city_(&city), visualizer_(&visualizer) {}

// This and the getters below check the reference on each call, so details still held after the
// city is gone answer false or an empty string.
bool CityObjectDetails::CanBeOpened() const
{
    return city_.Get() && city_->CanBeOpened();
}

std::string CityObjectDetails::Id() const
{
    return city_.Get() ? city_->Id() : std::string();
}

std::string CityObjectDetails::Name() const
{
    return city_.Get() ? city_->Name() : std::string();
}

std::string CityObjectDetails::Icon() const
{
    return city_.Get() ? city_->Icon() : std::string();
}

} // namespace QMX::MapObjects
