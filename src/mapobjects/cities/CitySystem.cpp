/*
 * Puts together city objects and carries a region's cities into and out of the save. CitySystem
 * walks the geodata features and hands them to CityFactory, which adds the components, initializes
 * them and then attaches the highlight, area and tutorial extras. Fresh cities draw their turn and
 * entrance from one random source, so the order of creation affects the result; cities built from
 * a save make no draw. Saving works from the cities registered with the system, not from the lists
 * that building returns.
 */
#include "mapobjects/cities/CitySystem.hpp"

#include <algorithm>
#include <cmath>

#include "core/contracts/TutorialMarks.hpp"
#include "core/random/DefaultRandomnessSource.hpp"
#include "core/shared/IdGenerator.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/scene/SceneObject.hpp"
#include "mapobjects/buildings/TargetableVisualizer.hpp"
#include "mapobjects/cities/CityArea.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/Targetable.hpp"

namespace QMX::MapObjects {

using World::CityRank;

const CityDefinition* CityLibrary::ForRank(CityRank rank) const
{
    switch (rank) {
    case CityRank::Main:
        return LargeCity;
    case CityRank::Big:
        return MediumCity;
    case CityRank::Small:
        return SmallCity;
    case CityRank::Outer:
        break;
    }
    return nullptr;
}

CityFactory::CityFactory(CityFactoryServices services, CityLibrary library)
    : services_(std::move(services)), library_(library)
{
    // The factory makes its own source only when none is passed in. random_ merely points at the
    // one in use, so a passed source has to outlive the factory.
    if (!services_.Random) ownRandom_ = std::make_unique<Core::DefaultRandomnessSource>(CitiesSpatialSeed);
    random_ = services_.Random ? services_.Random : ownRandom_.get();
}

// Adds the components before either Create initializes one, because CityTargetable::Initialize
// looks up the Storage and CityVisualizer::Initialize the City on the same object, and both throw
// when it is absent.
City& CityFactory::Compose(const CityDefinition& definition, const std::string& id, engine::SceneObject& parent,
                           IParentRegion* region, ICitySystemManipulation& system, const CityRegionParts& parts)
{
    engine::SceneObject& object = parent.AddChild(definition.AssetName() + "_" + id);
    object.AddComponent<Storage>(*services_.Products, *services_.ProductFactory, *services_.Ids);
    object.AddComponent<City>(CityServices{&system, region, services_.HasCurrentRegion});
    // Works on a copy, so filling in the factory's product library leaves the region's parts as
    // they were.
    CityTargetableServices targetables = parts.Targetables;
    if (!targetables.Products) targetables.Products = services_.Products;
    object.AddComponent<CityTargetable>(*services_.ProductFactory, region, services_.Bus, std::move(targetables));
    object.AddComponent<CityVisualizer>(services_.Visuals);
    return *object.GetComponent<City>();
}

void CityFactory::AddTargetableVisualizer(City& city, const World::CityProps& props)
{
    city.Object()
        .AddComponent<TargetableVisualizer>(
            TargetableVisualizerServices{services_.Visuals.Decor, services_.DressEntranceBanner},
            static_cast<float>(props.Radius()) * TargetableVisualizer::CityHighlightShare)
        .Initialize();
}

void CityFactory::AddTutorialPointable(City& city, const World::CityProps& props) const
{
    if (props.Rank() == CityRank::Main)
        Core::AddTutorialPointableToObject(city.Object(), Core::PointableObjectId::MainCity,
                                           Core::PointablePointerType::Tap, services_.Bus);
}

void CityFactory::AddArea(City& city, const CityRegionParts& parts)
{
    // The region's own registry goes before the factory's; with neither, not even the child object
    // is made.
    CityAreaRegistry* registry = parts.AreaRegistry ? parts.AreaRegistry : services_.AreaRegistry;
    if (!registry) return;
    city.Object()
        .AddChild("CityArea")
        .AddComponent<CityArea>(registry, services_.Visuals.Bus, services_.Visuals.Views)
        .Initialize(city);
}

City& CityFactory::Create(const CityDefinition& definition, const World::CityProps& props, engine::SceneObject& parent,
                          IParentRegion* region, ICitySystemManipulation& system, const CityRegionParts& parts)
{
    const std::string id = Core::IdGenerator::GenerateNewUniqueId(16);
    City& city = Compose(definition, id, parent, region, system, parts);
    engine::SceneObject& object = city.Object();
    object.GetComponent<Storage>()->Initialize(id);
    city.Initialize(id, definition, props);
    auto* targetable = object.GetComponent<CityTargetable>();
    targetable->Initialize(id);
    object.GetComponent<CityVisualizer>()->Initialize(parts.RegionLevel);

    // The turn is drawn first, then the point. Adding, dropping or swapping a draw would change
    // the turns and entrances of cities created afterwards from the same source.
    const float turn = random_->NextFloat(0.0f, 360.0f);
    object.Transform().SetLocalRotation(engine::Quaternion::Euler(0, 0, turn));
    const Core::CirclePoint draw = random_->RandomInsideUnitCircle();
    const double length = std::hypot(draw.X, draw.Y);
    // Only the direction of the draw counts. For a city at (100, 40) with radius 20, a draw of
    // (0.3, 0.4) has length 0.5 and direction (0.6, 0.8); reach is 10 and the aim (106, 48). A
    // draw almost at the centre has no usable direction, so the aim falls on the city's location
    // instead of dividing by nearly zero.
    const double ux = length < 0.00001 ? 0 : draw.X / length;
    const double uy = length < 0.00001 ? 0 : draw.Y / length;
    const double reach = props.Radius() * 0.5;
    const engine::Vec2 aim{static_cast<float>(props.Loc().x + ux * reach),
                           static_cast<float>(props.Loc().y + uy * reach)};
    const auto& closest = parts.ClosestRoadNode ? parts.ClosestRoadNode : services_.ClosestRoadNode;
    // The entrance is the road node the lookup returns, not the aim itself; without a lookup no
    // entrance is set here.
    if (closest) targetable->SetEntrancePosition(closest(aim));
    AddTargetableVisualizer(city, props);
    AddArea(city, parts);
    AddTutorialPointable(city, props);
    return city;
}

City& CityFactory::Create(const Persistence::CitySaveModel& save, const World::CityProps& props,
                          engine::SceneObject& parent, IParentRegion* region, ICitySystemManipulation& system,
                          const CityRegionParts& parts)
{
    const CityDefinition* definition = library_.ForRank(props.Rank());
    if (!definition)
        throw std::invalid_argument("No city definition for the rank of city " + std::to_string(props.Id()));
    const std::string id = save.Id.value_or("");
    City& city = Compose(*definition, id, parent, region, system, parts);
    engine::SceneObject& object = city.Object();
    // Storage and targetable are restored separately: a save that lacks one of them still restores
    // the other, and the missing part starts from the id alone.
    if (save.StorageComponent.get())
        object.GetComponent<Storage>()->Initialize(*save.StorageComponent);
    else
        object.GetComponent<Storage>()->Initialize(id);
    city.Initialize(save, *definition, props);
    if (save.TargetableComponent.get())
        object.GetComponent<CityTargetable>()->Initialize(*save.TargetableComponent);
    else
        object.GetComponent<CityTargetable>()->Initialize(id);
    object.GetComponent<CityVisualizer>()->Initialize(parts.RegionLevel);
    AddTargetableVisualizer(city, props);
    AddArea(city, parts);
    AddTutorialPointable(city, props);
    return city;
}

std::vector<City*> CitySystem::SpawnCitiesFromGeoData(const std::vector<const World::GeoFeature*>& features,
                                                      engine::SceneObject& parent)
{
    std::vector<City*> out;
    for (const World::GeoFeature* feature : features) {
        const World::CityProps props(*feature);
        const CityDefinition* definition = factory_.Library().ForRank(props.Rank());
        // Skipped before Create, so a feature with no definition uses up no random draws.
        if (!definition) continue;
        out.push_back(&factory_.Create(*definition, props, parent, region_, *this, parts_));
    }
    return out;
}

std::vector<City*> CitySystem::LoadSignal(const Persistence::CitySystemSaveModel& save,
                                          const std::vector<const World::GeoFeature*>& features,
                                          engine::SceneObject& parent)
{
    std::vector<City*> out;
    for (const World::GeoFeature* feature : features) {
        const World::CityProps props(*feature);
        const Persistence::CitySaveModel* saved = nullptr;
        if (save.Cities)
            for (const auto& box : *save.Cities)
                if (box.get() && box->CityPropId == props.Id()) {
                    // The first saved entry with this prop id wins; later duplicates are ignored.
                    saved = box.get();
                    break;
                }
        if (saved) {
            // This Create looks up the definition itself and throws when the feature's rank has
            // none, whereas the new-city path below passes over such a feature.
            out.push_back(&factory_.Create(*saved, props, parent, region_, *this, parts_));
            continue;
        }
        // A city the geodata gained since the save is made as at a first build.
        if (const CityDefinition* definition = factory_.Library().ForRank(props.Rank()))
            out.push_back(&factory_.Create(*definition, props, parent, region_, *this, parts_));
    }
    return out;
}

Persistence::CitySystemSaveModel CitySystem::SaveSignal() const
{
    // Sorts a copy, leaving the registration order untouched. The rank's enum value comes first,
    // then the name; cities equal in both keep their registration order.
    std::vector<const City*> sorted(registeredCities_.begin(), registeredCities_.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const City* a, const City* b) {
        const auto ra = static_cast<int>(a->Properties().Rank());
        const auto rb = static_cast<int>(b->Properties().Rank());
        if (ra != rb) return ra < rb;
        return a->Name() < b->Name();
    });
    Persistence::CitySystemSaveModel save;
    for (const City* city : sorted)
        save.Cities->push_back(Persistence::Box<Persistence::CitySaveModel>(city->SaveCity()));
    return save;
}

} // namespace QMX::MapObjects
