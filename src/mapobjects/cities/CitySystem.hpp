#pragma once

/// One region's cities: made from its city features at the first build with seeded turns and entrances, rebuilt
/// from the save later, saved by rank and name.

#include <functional>
#include <memory>
#include <vector>

#include "core/random/IRandomnessSource.hpp"
#include "engine/scene/Component.hpp"
#include "mapobjects/cities/City.hpp"
#include "mapobjects/cities/CityTargetable.hpp"
#include "mapobjects/cities/CityVisualizer.hpp"
#include "world/geodata/QMXGeoJsonReader.hpp"

namespace QMX::Core {
class IdentifiableSystem;
}
namespace QMX::Economy {
class IProductFactory;
class IProductLibrary;
} // namespace QMX::Economy
namespace engine {
class SignalBus;
}

namespace QMX::MapObjects {

class CityAreaRegistry;

struct CityLibrary
{
    const CityDefinition* SmallCity = nullptr;
    const CityDefinition* MediumCity = nullptr;
    const CityDefinition* LargeCity = nullptr;

    /// Main → large, big → medium, small → small; none for any other rank.
    const CityDefinition* ForRank(World::CityRank rank) const;
};

struct CityFactoryServices
{
    Economy::IProductLibrary* Products = nullptr;
    Economy::IProductFactory* ProductFactory = nullptr;
    Core::IdentifiableSystem* Ids = nullptr;
    engine::SignalBus* Bus = nullptr;
    std::function<bool()> HasCurrentRegion;
    /// The road-graph node closest to a point of the game plane.
    std::function<engine::Vec3(engine::Vec2)> ClosestRoadNode;
    /// The region's registry the cities' areas join; none leaves cities without areas.
    CityAreaRegistry* AreaRegistry = nullptr;
    /// What the cities' visualizers show with; an empty library shows nothing.
    CityVisualizerServices Visuals;
    /// Dresses the cities' entrance banners as the buildings' are (the mission marker); plain without it.
    std::function<void(engine::SceneObject& banner, Targetable& targetable)> DressEntranceBanner;
    /// The scene's one source when factories of several regions share it; the factory's own seeded one otherwise.
    Core::IRandomnessSource* Random = nullptr;
};

/// What one region's cities take from their region, where it differs from the factory's own services.
struct CityRegionParts
{
    std::function<engine::Vec3(engine::Vec2)> ClosestRoadNode;
    CityAreaRegistry* AreaRegistry = nullptr;
    /// What the region's cities ask for and how their order selection opens.
    CityTargetableServices Targetables;
    /// The level changes of the region's strategic region, which the cities celebrate.
    CityVisualizer::LevelChanged* RegionLevel = nullptr;
};

/// Composes cities; its one random source, seeded once, serves the cities of every region built in a run.
class CityFactory
{
public:
    static constexpr int32_t CitiesSpatialSeed = 2135313;

    CityFactory(CityFactoryServices services, CityLibrary library);

    City& Create(const CityDefinition& definition, const World::CityProps& props, engine::SceneObject& parent,
                 IParentRegion* region, ICitySystemManipulation& system, const CityRegionParts& parts = {});
    /// Throws std::invalid_argument for a rank with no definition.
    City& Create(const Persistence::CitySaveModel& save, const World::CityProps& props, engine::SceneObject& parent,
                 IParentRegion* region, ICitySystemManipulation& system, const CityRegionParts& parts = {});
    const CityLibrary& Library() const { return library_; }

private:
    City& Compose(const CityDefinition& definition, const std::string& id, engine::SceneObject& parent,
                  IParentRegion* region, ICitySystemManipulation& system, const CityRegionParts& parts);
    void AddArea(City& city, const CityRegionParts& parts);
    /// The main city is where the tutorial sends the first order.
    void AddTutorialPointable(City& city, const World::CityProps& props) const;
    void AddTargetableVisualizer(City& city, const World::CityProps& props);

    CityFactoryServices services_;
    CityLibrary library_;
    std::unique_ptr<Core::IRandomnessSource> ownRandom_;
    Core::IRandomnessSource* random_;
};

class CitySystem final : public engine::Component, public ICitySystemManipulation
{
public:
    CitySystem(CityFactory& factory, IParentRegion* region, CityRegionParts parts = {})
        : factory_(factory), region_(region), parts_(std::move(parts))
    {}

    /// The features are those of rank main, big or small, in geodata order.
    std::vector<City*> SpawnCitiesFromGeoData(const std::vector<const World::GeoFeature*>& features,
                                              engine::SceneObject& parent);
    /// A feature without a saved city gets a new one; saved cities without a feature are left out.
    std::vector<City*> LoadSignal(const Persistence::CitySystemSaveModel& save,
                                  const std::vector<const World::GeoFeature*>& features, engine::SceneObject& parent);
    Persistence::CitySystemSaveModel SaveSignal() const;

    const std::vector<City*>& RegisteredCities() const { return registeredCities_; }
    void RegisterCity(City& city) override { registeredCities_.push_back(&city); }
    void UnregisterCity(City& city) override { std::erase(registeredCities_, &city); }

private:
    CityFactory& factory_;
    IParentRegion* region_;
    CityRegionParts parts_;
    std::vector<City*> registeredCities_;
};

} // namespace QMX::MapObjects
