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
#include "persistence/records/WorldRecords.hpp"
#include "world/region/OwnedConsoleCommand.hpp"
#include "world/region/RegionLoadOrdering.hpp"
#include "world/regional/RasterLayer.hpp"

namespace engine {
class ConsoleRegistry;
class PolygonCollider2D;
class SceneObject;
class SignalBus;
class Transform;
} // namespace engine

namespace QMX::World {

class AtlasRegion;
class GeoFeature;
class IRegionInformation;
class IStrategicRegion;
class RoadNetwork;

/// A city feature the region spawned: its index in the atlas's city features and its name.
struct SpawnedCity
{
    int FeatureIndex = 0;
    std::string Name;
    std::vector<int> SubCityFeatures;
};

class Region final : public engine::Component
{
public:
    static constexpr int32_t BaseBufferSize = 1000000000;
    static constexpr const char* PlayableRanks[] = {"main", "big", "small"};

    using RouteDistance = std::function<std::optional<double>(engine::Vec3, engine::Vec3)>;
    /// The farthest the headquarters' road may lie from its plot.
    static constexpr double HqRoadToleranceKm = 50;

    explicit Region(engine::ConsoleRegistry* console, RouteDistance routeDistance = {})
        : console_(console), routeDistance_(std::move(routeDistance))
    {}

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
    int32_t RegionId() const;
    RoadNetwork* Roads() const { return roads_; }
    const std::vector<SpawnedCity>& Cities() const { return cities_; }
    RegionLoadOrdering& LoadOrder() { return loadOrder_; }
    const Core::Envelope& Bounds() const { return bounds_; }
    engine::PolygonCollider2D* Collider() const { return collider_; }
    std::map<std::string, RasterLayer>& RasterLayers() { return rasterLayers_; }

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
    void SpawnCities(const AtlasRegion& atlasRegion);
    void AddSubCitiesData(const AtlasRegion& atlasRegion);
    void NameObject();

    /// Where the main headquarters stands: beside the road nearest the first "hq" plot.
    std::optional<engine::Vec3> HqPosition() const;
    void InitializeSystems();

    engine::ConsoleRegistry* console_;
    RouteDistance routeDistance_;
    const AtlasRegion* atlas_ = nullptr;
    const IRegionInformation* info_ = nullptr;
    IStrategicRegion* strategic_ = nullptr;
    RoadNetwork* roads_ = nullptr;
    engine::PolygonCollider2D* collider_ = nullptr;
    Core::Envelope bounds_;
    std::vector<SpawnedCity> cities_;
    std::map<std::string, RasterLayer> rasterLayers_;
    RegionLoadOrdering loadOrder_;
    /// What the systems that have not landed saved, handed back unchanged on the next snapshot.
    Persistence::Box<Persistence::RegionalSystemsSaveModel> systems_;
    Persistence::Box<Persistence::StorageBufferSaveModel> buffer_;
    Persistence::Box<Persistence::StorageBufferUnloaderSaveModel> unloader_;
    OwnedConsoleCommand citiesCommand_, buildingsCommand_;
    bool isBuilt_ = false;
};

} // namespace QMX::World
