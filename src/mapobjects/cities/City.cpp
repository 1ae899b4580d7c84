/*
 * Turns a city feature of the map into a live map object and back into a save record. Both ways of
 * initializing follow one path: the feature's properties are copied in, the MapObject base is set
 * up from a fresh id or a save, and a shared last step finds the storage, reads the icon,
 * registers the city and names its object. Destruction undoes the registration.
 */
#include "mapobjects/cities/City.hpp"

#include <stdexcept>
#include <typeinfo>

#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/Targetable.hpp"

namespace QMX::MapObjects {

using World::CityRank;

void City::Fill(const World::CityProps& props)
{
    properties_ = props;
    // A feature without a population or an area is stored as -1, which keeps "unknown" apart from
    // a real 0.
    population_ = props.Population().value_or(-1);
    area_ = props.Area() ? static_cast<float>(*props.Area()) : -1.0f;
    Object().Transform().SetPosition({static_cast<float>(props.Loc().x), static_cast<float>(props.Loc().y), 0});
}

void City::Initialize(const std::string& id, const IMapObjectDefinition& definition, const World::CityProps& props)
{
    // Has to come first: AfterInitialize reads the name from the properties stored here.
    Fill(props);
    MapObject::Initialize(id, definition);
    AfterInitialize(definition);
}

void City::Initialize(const Persistence::CitySaveModel& save, const IMapObjectDefinition& definition,
                      const World::CityProps& props)
{
    Fill(props);
    // The saved position and turn replace the feature's point.
    MapObject::Initialize(static_cast<const Persistence::MapObjectSaveModel&>(save), definition);
    AfterInitialize(definition);
}

void City::AfterInitialize(const IMapObjectDefinition& definition)
{
    // Empties the list of absorbed cities, so AddSubCity belongs after Initialize.
    absorbedCities_.clear();
    storage_ = GetComponent<Storage>();
    if (!storage_) {
        engine::Log::Error("City component on object {Name} lacks a sibling Storage component.", Object().Name());
        throw std::logic_error("City component on object " + Object().Name() + " lacks a sibling Storage component.");
    }
    // Only a CityDefinition carries the icon, so any other definition ends in bad_cast before the
    // city is registered.
    auto* city = dynamic_cast<const CityDefinition*>(&definition);
    if (!city) throw std::bad_cast();
    icon_ = city->Icon();
    if (services_.System) {
        services_.System->RegisterCity(*this);
        // Remembered so that OnDestroy unregisters only a city that got this far; one whose
        // initialization threw earlier is left alone.
        registered_ = true;
    }
    cityName_ = properties_->Name().value_or("");
    Object().SetName(cityName_ + "_" + Id());
}

void City::AddSubCity(const World::CityProps& props)
{
    absorbedCities_.push_back(props);
    // A sub-city of unknown population still joins the list but adds nothing to the sum. The
    // city's own population_ stays as it was.
    if (props.Population()) absorbedPopulation_ += *props.Population();
}

std::string City::AnalyticalType() const
{
    switch (properties_ ? properties_->Rank() : CityRank::Outer) {
    case CityRank::Main:
        return "city.main";
    case CityRank::Big:
        return "city.big";
    case CityRank::Small:
        return "city.small";
    case CityRank::Outer:
        break;
    }
    return "city.outer";
}

// For a main, big or small city, radius 26 gives 3 × 26 + 3 = 81, 18 gives 57 and 14 gives 45.
// Without properties the result is 0.
float City::CityAreaRadius() const
{
    if (!properties_) return 0;
    const CityRank rank = properties_->Rank();
    const float radius = static_cast<float>(properties_->Radius());
    switch (rank) {
    case CityRank::Main:
    case CityRank::Big:
    case CityRank::Small:
        return 3 * radius + 3;
    case CityRank::Outer:
        return 0;
    }
    return 3 * radius;
}

Persistence::CitySaveModel City::SaveCity() const
{
    IRegion* region = services_.ParentRegion ? services_.ParentRegion->Region() : nullptr;
    // A city without a parent region, or whose parent has no region, is saved with region id 0.
    Persistence::CitySaveModel save(SaveSceneObject(), region ? region->RegionId() : 0);
    save.Name = cityName_;
    save.CityPropId = properties_ ? properties_->Id() : 0;
    if (storage_)
        save.StorageComponent = Persistence::Box<Persistence::StorageComponentSaveModel>(storage_->GetSaveSnapshot());
    if (auto* targetable = GetComponent<RegionalTargetable>())
        save.TargetableComponent =
            Persistence::Box<Persistence::TargetableComponentSaveModel>(targetable->GetSaveSnapshot());
    return save;
}

void City::OnDestroy()
{
    MapObject::OnDestroy();
    if (registered_ && services_.System) services_.System->UnregisterCity(*this);
    registered_ = false;
}

} // namespace QMX::MapObjects
