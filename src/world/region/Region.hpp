#pragma once
/// The playable regional map of one region: border collider, roads, fog, ground and cities, built from the
/// region's geodata on a first entry, or rebuilt from the snapshot its strategic region kept.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/geometry/geos/Geometry.hpp"
#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Event.hpp"
#include "mapobjects/components/MapObjectInterfaces.hpp"
#include "persistence/records/WorldRecords.hpp"
#include "world/regional/OwnedConsoleCommand.hpp"
#include "world/region/RegionLoadOrdering.hpp"
#include "world/region/RegionalLocationFinder.hpp"
#include "world/region/RegionalSystems.hpp"
#include "world/regional/RasterLayer.hpp"
#include "world/roads/IRouteFinder.hpp"

namespace engine {
class ConsoleRegistry;
class PolygonCollider2D;
class SceneObject;
class SignalBus;
class Transform;
} // namespace engine

namespace QMX::MapObjects {
class City;
class RegionAccessBuilding;
class StorageBuffer;
class StorageBufferUnloader;
} // namespace QMX::MapObjects

namespace QMX::World {

class AtlasRegion;
class GeoFeature;
class IRegionInformation;
class IStrategicRegion;
class RoadNetwork;

/// A city feature the region spawned: its index in the atlas's city features, its name and its map object
/// (none while the scene composes no city system).
struct SpawnedCity
{
    int FeatureIndex = 0;
    std::string Name;
    std::vector<int> SubCityFeatures;
    MapObjects::City* Object = nullptr;
};

class Region final : public engine::Component,
                     public MapObjects::IRegion,
                     public MapObjects::IParentHasRegionInformation
{
public:
    static constexpr int32_t BaseBufferSize = 1000000000;
    static constexpr const char* PlayableRanks[] = {"main", "big", "small"};

    /// The farthest the headquarters' road may lie from its plot.
    static constexpr double HqRoadToleranceKm = 50;

    explicit Region(engine::ConsoleRegistry* console, IRouteFinder* routes = nullptr);
    ~Region() override;

    engine::Event<const Region&, bool> VisibilityChanged;

    engine::Transform* CityParentObject = nullptr;
    engine::Transform* BuildingParentObject = nullptr;
    engine::Transform* VehicleParentObject = nullptr;
    engine::Transform* MiscParentObject = nullptr;
    engine::Transform* CentroidTransform = nullptr;
    engine::SceneObject* ResourcesParentObject = nullptr;

    /// Builds a region entered for the first time.
    void Initialize(const AtlasRegion& atlasRegion, IStrategicRegion& strategicRegion);
    /// Rebuilds a region from its snapshot.
    void Initialize(const AtlasRegion& atlasRegion, IStrategicRegion& strategicRegion,
                    const Persistence::RegionSaveModel& regionSaveModel);

    const AtlasRegion* AtlasData() const { return atlas_; }
    const IRegionInformation* Info() const { return info_; }
    IStrategicRegion* StrategicRegion() const { return strategic_; }
    bool IsBuilt() const { return isBuilt_; }
    int32_t RegionId() const override;
    RoadNetwork* Roads() const { return roads_; }
    RegionalSystems* Systems() const { return systems_.get(); }
    /// Deliveries to the headquarters land here; the unloader empties it into the strategic region's storage.
    MapObjects::StorageBuffer* LocalRegionStorageBuffer() const { return localBuffer_; }
    MapObjects::StorageBufferUnloader* LocalStorageBufferUnloader() const { return localUnloader_; }
    /// What map objects below the region are given as their parent region.
    MapObjects::IParentRegion& ParentRegion() { return parentLink_; }
    void EnqueueRoadNodeAddition(const engine::Vec3& position) override;

    /// The spawned buildings carrying a spawn point, operating, in registry order; read afresh each call.
    std::vector<engine::SceneObject*> GetSpawnPoints() const;
    /// The spawn point with the shortest route to `destinationPoint` (the first of equals); none without one.
    engine::SceneObject* FindClosestSpawnPoint(engine::Vec3 destinationPoint, DistanceCalculationMode mode) const;
    MapObjects::RegionAccessBuilding* FindClosestRegionAccessBuilding(engine::Vec3 destinationPoint,
                                                                      DistanceCalculationMode mode) const;

    /// The tier of the strategic region's production chain; 0 without one.
    int32_t ChainTier() const;
    /// Throws InvalidOperationError when the template has no building parent.
    engine::SceneObject& BuildingParent();
    const std::vector<SpawnedCity>& Cities() const { return cities_; }
    RegionLoadOrdering& LoadOrder() { return loadOrder_; }
    const Core::Envelope& Bounds() const { return bounds_; }
    engine::PolygonCollider2D* Collider() const { return collider_; }
    RegionalLocationFinder* LocationFinder() const { return locationFinder_.get(); }
    std::map<std::string, RasterLayer>& RasterLayers() { return rasterLayers_; }

    using SystemsComposer = std::function<void(engine::SceneObject& root, Region& region, const AtlasRegion& atlas)>;
    /// Puts the per-region systems on the root when the region is built, before they are gathered.
    void SetSystemsComposer(SystemsComposer composer) { composeSystems_ = std::move(composer); }

    /// Reads the live region; changes nothing.
    Persistence::RegionSaveModel GetSaveSnapshot() const;
    void RaiseVisibilityChanged(bool isVisible);
    /// Destroys the region's object at once, with all its children.
    void DestroyRegion();

    /// The city features whose "rank" is one the region plays, in feature order.
    static std::vector<int> PlayableCityFeatures(const AtlasRegion& atlasRegion);

    void Awake() override;
    void OnDestroy() override;

private:
    void InitCommon(const AtlasRegion& atlasRegion, IStrategicRegion& strategicRegion);
    void BuildRegion(const AtlasRegion& atlasRegion);
    void SpawnCities(const AtlasRegion& atlasRegion, const Persistence::CitySystemSaveModel* saved);
    void AddSubCitiesData(const AtlasRegion& atlasRegion);
    void InitializeLocalBuffer(const Persistence::RegionSaveModel* saved);
    void LogBuilt(const char* how) const;
    void NameObject();

    /// Where the main headquarters stands: its building once placed, else beside the road nearest the first
    /// "hq" plot.
    std::optional<engine::Vec3> HqPosition() const;
    void InitializeSystems();

    /// Hands the region to map objects as their parent region.
    struct ParentLink final : MapObjects::IParentRegion
    {
        explicit ParentLink(World::Region& region) : Owner(&region) {}
        MapObjects::IRegion* Region() const override { return Owner; }
        World::Region* Owner;
    };

    engine::ConsoleRegistry* console_;
    IRouteFinder* routes_;
    ParentLink parentLink_;
    SystemsComposer composeSystems_;
    const AtlasRegion* atlas_ = nullptr;
    const IRegionInformation* info_ = nullptr;
    IStrategicRegion* strategic_ = nullptr;
    RoadNetwork* roads_ = nullptr;
    engine::PolygonCollider2D* collider_ = nullptr;
    Core::Envelope bounds_;
    std::vector<SpawnedCity> cities_;
    std::map<std::string, RasterLayer> rasterLayers_;
    RegionLoadOrdering loadOrder_;
    std::unique_ptr<RegionalLocationFinder> locationFinder_;
    std::unique_ptr<RegionalSystems> systems_;
    MapObjects::StorageBuffer* localBuffer_ = nullptr;
    MapObjects::StorageBufferUnloader* localUnloader_ = nullptr;
    bool localBufferLive_ = false;
    /// The saved buffer and unloader of a region whose strategic storage is missing, handed back unchanged on
    /// the next snapshot.
    Persistence::Box<Persistence::StorageBufferSaveModel> keptBuffer_;
    Persistence::Box<Persistence::StorageBufferUnloaderSaveModel> keptUnloader_;
    OwnedConsoleCommand citiesCommand_, buildingsCommand_;
    bool isBuilt_ = false;
};

} // namespace QMX::World
