/*
 * Builds one region's playable map on its scene object and answers queries about it afterwards.
 * Both Initialize overloads go through InitCommon, which sets the data pointers, builds the
 * geometry, lets the composer add systems and gathers them; cities, buildings and the local
 * storage buffer follow, since they need those systems. Work that finishes at different times is
 * coordinated through loadOrder_, whose Roads and Cities stages are completed here while the decor
 * systems wait on others. GetSaveSnapshot turns the result back into the model that the second
 * Initialize overload accepts.
 */
#include "world/region/Region.hpp"

#include <limits>
#include <random>

#include <fmt/format.h>

#include "core/diagnostics/CrashReportProfiler.hpp"
#include "core/shared/Errors.hpp"
#include "economy/orders/ProductOrderSystem.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/log/Log.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/SceneObject.hpp"
#include "mapobjects/buildings/BuildingKinds.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/cities/CitySystem.hpp"
#include "mapobjects/components/SpawnPoint.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/components/StorageBufferUnloader.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "world/atlas/AtlasRegion.hpp"
#include "world/decor/GroundDecorSystem.hpp"
#include "world/decor/RoadDecor.hpp"
#include "world/geodata/CityProps.hpp"
#include "world/region/GroundBlockers.hpp"
#include "world/region/HiddenArea.hpp"
#include "world/region/ResourceSystem.hpp"
#include "world/regional/Ground.hpp"
#include "world/roads/RoadNetwork.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/RegionComponentData.hpp"

namespace QMX::World {
namespace {

const engine::Logger kLog{"Region"};

// Makes a new box from the pointed-to value, so the source keeps its own; an empty box gives an
// empty box.
template <class T> Persistence::Box<T> Copy(const Persistence::Box<T>& box)
{
    return box ? Persistence::Box<T>::Make(*box) : Persistence::Box<T>{};
}

/// An attribute as text, as the geodata writes ranks: absent or null counts as none.
std::optional<std::string> AttributeText(const nlohmann::json& attributes, const char* key)
{
    // Text is returned without quotes and other values as their JSON text, so "main" gives main
    // and the number 3 gives 3.
    const auto it = attributes.find(key);
    if (it == attributes.end() || it->is_null()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

} // namespace

Region::Region(engine::ConsoleRegistry* console, IRouteFinder* routes)
    : console_(console), routes_(routes), parentLink_(*this)
{}

Region::~Region() = default;

// Prepares the object before Initialize. The city parent may be assigned beforehand or found as a
// child named "Cities"; a template with neither is rejected here. The console is optional, and
// without it no commands exist.
void Region::Awake()
{
    isBuilt_ = false;
    cities_.clear();
    if (!CityParentObject) {
        if (engine::SceneObject* cities = Object().FindChild("Cities")) CityParentObject = &cities->Transform();
    }
    if (!CityParentObject) throw Core::InvalidOperationError("The region template has no city parent object.");
    if (!console_) return;
    // The parent is looked up when the command runs, not when it is registered. Only 1 shows the
    // cities; 0 and every other number hide them.
    citiesCommand_.RegisterInt(*console_, "cities", "Turns cities on or off", [this](int on) {
        if (CityParentObject) CityParentObject->Object().SetActive(on == 1);
    });
    buildingsCommand_.RegisterInt(*console_, "buildings", "Turns buildings on or off", [this](int on) {
        if (BuildingParentObject) BuildingParentObject->Object().SetActive(on == 1);
    });
}

void Region::OnDestroy()
{
    // Both handlers capture this, so they must be gone before the component is.
    citiesCommand_.Release();
    buildingsCommand_.Release();
}

int32_t Region::RegionId() const
{
    // Reads 0 until InitCommon has set info_, which is also why InitCommon can reject unset and
    // invalid ids with the same check for values below 1.
    return info_ ? info_->RegionId() : 0;
}

// The order matters: InitCommon creates systems_, which every later step dereferences, and the
// main building has to be spawned before InitializeLocalBuffer, which takes that building's id for
// the buffer.
void Region::Initialize(const AtlasRegion& atlasRegion, IStrategicRegion& strategicRegion)
{
    const Core::CrashReportProfiledOperation span("region_load");
    InitCommon(atlasRegion, strategicRegion);
    SpawnCities(atlasRegion, nullptr);
    NameObject();
    if (MapObjects::BuildingSystem* buildings = systems_->BuildingSystem()) buildings->SpawnMainBuilding();
    systems_->GrantBaseVehicles();
    if (Economy::ProductOrderSystem* orders = systems_->ProductOrderSystem()) orders->SpawnTutorialProductOrder();
    InitializeLocalBuffer(nullptr);
    systems_->StartRegionProgress();
    LogBuilt("new");
}

void Region::Initialize(const AtlasRegion& atlasRegion, IStrategicRegion& strategicRegion,
                        const Persistence::RegionSaveModel& regionSaveModel)
{
    const Core::CrashReportProfiledOperation span("region_load");
    InitCommon(atlasRegion, strategicRegion);
    const auto& saved = regionSaveModel.RegionalSystemsSaveModel;
    // A snapshot without systems, or with systems but no cities, falls back to spawning the cities
    // from the geodata, as on a first entry.
    SpawnCities(atlasRegion, saved && saved->Cities ? saved->Cities.get() : nullptr);
    NameObject();
    if (saved) {
        systems_->KeepCities(saved->Cities);
        // Runs before the local buffer is set up, so that a main building restored from the save
        // can be found there.
        systems_->SpawnPlayerEntities(*saved);
    }
    InitializeLocalBuffer(&regionSaveModel);
    systems_->StartRegionProgress();
    LogBuilt("from its snapshot");
}

// Dereferences systems_ unchecked, so it may be called only after InitCommon. A system the scene
// does not compose counts as 0.
void Region::LogBuilt(const char* how) const
{
    const MapObjects::CitySystem* cities = systems_->CitySystem();
    const MapObjects::BuildingSystem* buildings = systems_->BuildingSystem();
    const Economy::ProductOrderSystem* orders = systems_->ProductOrderSystem();
    kLog.Debug("Region {RegionId} built {How}: {Cities} cities, {Buildings} buildings, {Orders} orders", RegionId(),
               how, static_cast<int64_t>(cities ? cities->RegisteredCities().size() : 0),
               static_cast<int64_t>(buildings ? buildings->SpawnedBuildings().size() : 0),
               static_cast<int64_t>(orders ? orders->ActiveOrders().size() : 0));
}

void Region::InitializeLocalBuffer(const Persistence::RegionSaveModel* saved)
{
    // The saved state is copied before anything can return early. If there is no buffer component
    // or no strategic storage, these copies remain and GetSaveSnapshot writes them out again, so
    // the player's stored goods are not lost by a load and save.
    keptBuffer_ =
        saved ? Copy(saved->LocalRegionStorageBuffer) : Persistence::Box<Persistence::StorageBufferSaveModel>{};
    keptUnloader_ = saved ? Copy(saved->LocalStorageBufferUnloader)
                          : Persistence::Box<Persistence::StorageBufferUnloaderSaveModel>{};
    MapObjects::Storage* storage = strategic_ ? strategic_->Components().Storage() : nullptr;
    if (!localBuffer_ || !storage) return;
    // From here on GetSaveSnapshot reads the live buffer instead of the kept copy, which is why
    // the copy can be cleared once the buffer has taken it over.
    localBufferLive_ = true;
    const MapObjects::BuildingSystem* buildings = systems_ ? systems_->BuildingSystem() : nullptr;
    const MapObjects::Building* hq = buildings ? buildings->MainRegionAccessBuilding() : nullptr;
    const std::string hqId = hq ? hq->Id() : std::string();
    // The attached object comes from the save on a rebuild.
    if (keptBuffer_)
        localBuffer_->Initialize(*storage, BaseBufferSize, *keptBuffer_);
    else
        localBuffer_->Initialize(hqId, BaseBufferSize, *storage);
    keptBuffer_ = {};
    // With a live buffer but no unloader component, keptUnloader_ stays filled and still goes into
    // the next snapshot.
    if (!localUnloader_) return;
    if (keptUnloader_)
        localUnloader_->Initialize(*keptUnloader_, *localBuffer_);
    else
        localUnloader_->Initialize(hqId, *localBuffer_);
    keptUnloader_ = {};
}

void Region::InitCommon(const AtlasRegion& atlasRegion, IStrategicRegion& strategicRegion)
{
    // These three pointers come first because RegionId() and the steps below read them. They are
    // not owned, so the atlas region and the strategic region must outlive this component.
    strategic_ = &strategicRegion;
    info_ = &atlasRegion.BasicInfo();
    atlas_ = &atlasRegion;
    if (RegionId() < 1) throw Core::ArgumentError("Region Id needs to be a positive number.");
    // Has to precede the rest: it fills roads_, from which the centroid is taken, and bounds_,
    // which the location finder receives.
    BuildRegion(atlasRegion);
    // A region whose roads have no geometry keeps its centre at the origin.
    Core::Coord centroid{0, 0};
    if (roads_ && roads_->Geometry() && !roads_->Geometry().IsEmpty()) centroid = roads_->Geometry().Centroid();
    const engine::Vec3 position{float(centroid.x), float(centroid.y), 0};
    // The centroid marker is placed at this position, whereas the ground is moved by it, relative
    // to where the template put it.
    if (CentroidTransform) CentroidTransform->SetPosition(position);
    if (Ground* ground = Object().GetComponentInChildren<Ground>(true))
        ground->Object().Transform().Translate(position);
    // The indeterministic source's seed stands for the engine's global random draw.
    locationFinder_ = std::make_unique<RegionalLocationFinder>(RegionId(), bounds_, Object().Scene(),
                                                               static_cast<int32_t>(std::random_device{}()));
    localBuffer_ = Object().GetComponent<MapObjects::StorageBuffer>();
    localUnloader_ = Object().GetComponent<MapObjects::StorageBufferUnloader>();
    // Runs before RegionalSystems is constructed, because that gathers the systems from the object
    // and would not see components added later.
    if (composeSystems_) composeSystems_(Object(), *this, atlasRegion);
    systems_ = std::make_unique<RegionalSystems>(Object());
    InitializeSystems();
    // Marks geometry and systems as ready. Cities, buildings and the local buffer are added by
    // Initialize afterwards, so IsBuilt() is already true while they are being spawned.
    isBuilt_ = true;
}

// Tries the placed building first and otherwise estimates from the geodata: the centre of the
// first "hq" plot is moved to the closest point on a road. It gives nothing when there is no road
// graph, no plot, or no road near enough.
std::optional<engine::Vec3> Region::HqPosition() const
{
    if (const MapObjects::BuildingSystem* buildings = systems_ ? systems_->BuildingSystem() : nullptr)
        if (const MapObjects::Building* hq = buildings->MainRegionAccessBuilding())
            return hq->Object().Transform().Position();
    if (!atlas_ || !roads_ || !roads_->Graph()) return std::nullopt;
    const std::vector<ReservedGeometry> plots = atlas_->GetReservationsFilteredAsGeometries("hq");
    if (plots.empty()) return std::nullopt;
    const Core::Coord centre = plots.front().Localized.WorldCentroid();
    const ClosestPiece piece = roads_->FindClosestPiece(float(centre.x), float(centre.y));
    const double dx = piece.Closest.x - centre.x, dy = piece.Closest.y - centre.y;
    // Compares squared distances, which avoids a square root. A road 30 km across and 40 km up
    // gives 900 + 1600 = 2500, exactly 50 squared, and is still accepted; 30 and 41 give 2581 and
    // are refused.
    if (dx * dx + dy * dy > HqRoadToleranceKm * HqRoadToleranceKm) return std::nullopt;
    return engine::Vec3{float(piece.Closest.x), float(piece.Closest.y), 0};
}

// Passes each ground and decor component what it needs; a component missing from the template is
// skipped. The callbacks capture this and read the region when they are called, so they see cities
// and buildings that are spawned only after this method returns.
void Region::InitializeSystems()
{
    if (auto* blocking = Object().GetComponent<GroundBlockingSystem>(); blocking && atlas_)
        blocking->Initialize(*atlas_);
    // Decorated once the patches stand, so that no tree grows under one.
    if (auto* decor = Object().GetComponentInChildren<GroundDecorSystem>(true))
        decor->Initialize(Object(), *this, RegionId(), bounds_, [this] { return loadOrder_.Resources.Completed(); });
    // Road decor receives three callbacks: the registered cities (an empty list without a city
    // system), a test whether a collider lies inside the region, and a wait for both the Resources
    // and the Roads stage.
    if (auto* roadDecor = Object().GetComponentInChildren<RoadDecorSystem>(true))
        roadDecor->Initialize({roads_, RegionId(),
                               [this] {
                                   std::vector<const MapObjects::City*> cities;
                                   if (const auto* system = systems_ ? systems_->CitySystem() : nullptr)
                                       for (const MapObjects::City* city : system->RegisteredCities())
                                           cities.push_back(city);
                                   return cities;
                               },
                               [this](const engine::Collider2D& probe) {
                                   return locationFinder_ && locationFinder_->IsInsideRegion(probe);
                               },
                               [this] {
                                   return RegionLoadOrdering::WaitFor({&loadOrder_.Resources, &loadOrder_.Roads});
                               }});
    auto* resources = Object().GetComponent<ResourceSystem>();
    // An assigned parent wins over a child named "Resources". Without a resource system, an anchor
    // or an atlas region, nothing below is set up.
    engine::SceneObject* anchor = ResourcesParentObject ? ResourcesParentObject : Object().FindChild("Resources");
    if (!resources || !anchor || !atlas_) return;
    resources->Initialize(strategic_ ? strategic_->RegionProductionChain() : nullptr, *atlas_, loadOrder_.Resources,
                          *anchor);
    // Asked when the patches are placed, after the headquarters stands.
    resources->SetRouteDistanceToHq([this](Core::Coord from) -> std::optional<double> {
        const std::optional<engine::Vec3> hq = HqPosition();
        // No headquarters, no route finder and no route all give an empty result, so the receiver
        // can tell an unknown distance from a distance of 0.
        if (!hq || !routes_) return std::nullopt;
        const auto route = routes_->GetRoute({float(from.x), float(from.y), 0}, *hq, DistanceCalculationMode::Driving);
        if (!route) return std::nullopt;
        return route->RouteDistanceKm();
    });
}

// Builds what depends on geometry alone: bounds, collider, border line, roads and fog. Without a
// border the bounds are a default envelope and the collider, line and fog are skipped, but a road
// network is required in every case.
void Region::BuildRegion(const AtlasRegion& atlasRegion)
{
    const Core::CrashReportProfiledOperation span("region_geometry");
    const Core::GeometryView border = atlasRegion.Border();
    bounds_ = border ? border.GetEnvelope() : Core::Envelope{};

    collider_ = Object().GetComponent<engine::PolygonCollider2D>();
    if (collider_ && border) {
        // The collider is off while its outline is replaced and goes back on with the complete
        // path.
        collider_->SetEnabled(false);
        std::vector<engine::Vec2> path;
        for (const Core::Coord c : border.AllCoordinates())
            path.push_back({float(c.x), float(c.y)});
        collider_->SetPaths({std::move(path)});
        collider_->SetEnabled(true);
    }

    if (engine::SceneObject* outline = Object().FindChild("Border"); outline && border)
        if (auto* line = outline->GetComponent<engine::LineRenderer>()) {
            std::vector<engine::Vec3> points;
            // A line can follow just one ring, so holes are left out, and for a border made of
            // several parts only the outer ring of the first part is drawn.
            const Core::GeometryView shell =
                border.Type() == Core::GeometryType::Polygon ? border.ExteriorRing() : border.Part(0).ExteriorRing();
            for (const Core::Coord c : shell.Coordinates())
                points.push_back({float(c.x), float(c.y), 0});
            line->SetPositions(std::move(points));
        }

    {
        const Core::CrashReportProfiledOperation roadsSpan("roads");
        roads_ = Object().GetComponentInChildren<RoadNetwork>(true);
        if (!roads_) throw Core::InvalidOperationError("The region template has no road network.");
        roads_->Initialize(atlasRegion.Roads());
        // Cleared together with the road setup, so no raster layer from an earlier build remains
        // in the map.
        rasterLayers_.clear();
    }
    // Signalled only after the road network is initialized, as road decor waits for this stage
    // before it runs.
    loadOrder_.Roads.NotifyCompleted();

    // The task is not awaited: the build carries on and the fog mesh is assigned at some later
    // time.
    if (HiddenArea* fog = Object().GetComponentInChildren<HiddenArea>(true); fog && border)
        fog->GenerateMesh(border, 1, HiddenArea::DefaultQualityKmResolution).Forget();
}

// Returns indices into atlasRegion.Cities(), not copies. Ranks must match exactly, and features
// without a rank are left out: for the ranks main, none, village, small the result is 0 and 3.
std::vector<int> Region::PlayableCityFeatures(const AtlasRegion& atlasRegion)
{
    std::vector<int> out;
    const FeatureCollection& features = atlasRegion.Cities();
    for (std::size_t i = 0; i < features.size(); ++i) {
        const std::optional<std::string> rank = AttributeText(features[i].Attributes, "rank");
        if (!rank) continue;
        for (const char* playable : PlayableRanks)
            if (*rank == playable) {
                // Leaving the inner loop at the first match keeps each index in the result once.
                out.push_back(static_cast<int>(i));
                break;
            }
    }
    return out;
}

// Creates one record per playable city, spawns the map objects, links the two and then attaches
// the sub-cities. Records exist even without a city system or city parent; their Object is then
// null.
void Region::SpawnCities(const AtlasRegion& atlasRegion, const Persistence::CitySystemSaveModel* saved)
{
    std::vector<const GeoFeature*> features;
    for (const int index : PlayableCityFeatures(atlasRegion)) {
        const GeoFeature& feature = atlasRegion.Cities()[static_cast<std::size_t>(index)];
        // Appends without clearing; Awake is what empties the list.
        cities_.push_back({index, AttributeText(feature.Attributes, "name").value_or(""), {}, nullptr});
        features.push_back(&feature);
    }
    if (MapObjects::CitySystem* system = systems_ ? systems_->CitySystem() : nullptr; system && CityParentObject) {
        engine::SceneObject& parent = CityParentObject->Object();
        // Both routes get the same feature list; a save makes the city system restore its cities,
        // and without one they are created from the features.
        const std::vector<MapObjects::City*> spawned =
            saved ? system->LoadSignal(*saved, features, parent) : system->SpawnCitiesFromGeoData(features, parent);
        // A rank without a definition spawns nothing, so the objects are matched by their feature id.
        for (MapObjects::City* city : spawned)
            for (SpawnedCity& record : cities_) {
                const auto& attributes = atlasRegion.Cities()[static_cast<std::size_t>(record.FeatureIndex)].Attributes;
                // A record already linked is passed over, so if two features share an id, the
                // first spawned city takes the first record and the second city takes the next
                // one.
                if (!record.Object &&
                    static_cast<int64_t>(AttributeNumber(attributes, "id")) == city->Properties().Id()) {
                    record.Object = city;
                    break;
                }
            }
    }
    // Has to come after the matching above, because a sub-city is added to the parent's map object
    // through record.Object.
    AddSubCitiesData(atlasRegion);
    loadOrder_.Cities.NotifyCompleted();
}

// Links every feature with a "parent" attribute to its city. The value is a position in cities_,
// which holds playable cities only, and not a feature index: if features 0 and 3 are playable,
// parent 1 means feature 3.
void Region::AddSubCitiesData(const AtlasRegion& atlasRegion)
{
    const FeatureCollection& features = atlasRegion.Cities();
    for (std::size_t i = 0; i < features.size(); ++i) {
        const auto it = features[i].Attributes.find("parent");
        if (it == features[i].Attributes.end() || it->is_null()) continue;
        long long parent = -1;
        try {
            // The parent may be a number or text such as "2". Text that is not a number, or a
            // value of another type, throws and lands in the catch, which costs only this one
            // feature and not the whole load.
            parent = it->is_number() ? it->get<long long>() : std::stoll(it->get<std::string>());
        } catch (const std::exception&) {
            kLog.Warning("City feature {Index} has an unreadable parent: skipped", static_cast<int>(i));
            continue;
        }
        // Positions outside the list are skipped without a log entry. The check on parent < 0 also
        // makes the cast to an unsigned index below valid.
        if (parent < 0 || parent >= static_cast<long long>(cities_.size())) continue;
        SpawnedCity& city = cities_[static_cast<std::size_t>(parent)];
        // Recorded before the object is checked, so the link shows up in Cities() even if the
        // parent has no map object or refuses the sub-city below.
        city.SubCityFeatures.push_back(static_cast<int>(i));
        if (!city.Object) continue;
        // Building the properties or adding them can throw on bad feature data; the feature is
        // then logged and the remaining ones are still processed.
        try {
            city.Object->AddSubCity(CityProps(features[i]));
        } catch (const std::exception& error) {
            kLog.Warning("City feature {Index} cannot join its parent: {Error}", static_cast<int>(i), error.what());
        }
    }
}

void Region::NameObject()
{
    // Prefers the strategic region's id and uses the atlas id when no strategic region is set.
    const int32_t id = strategic_ ? strategic_->Info().RegionId() : RegionId();
    Object().SetName(fmt::format("Region #{0} with {1}", id, info_ ? info_->BiggestCity() : std::string()));
}

// Before the systems exist, their part of the save is a default model and not an empty box. Buffer
// and unloader come from the live components once InitializeLocalBuffer has connected them, and
// otherwise from the kept copies, which are copied again so that repeated snapshots give the same
// result.
Persistence::RegionSaveModel Region::GetSaveSnapshot() const
{
    Persistence::RegionSaveModel save(RegionId());
    save.RegionalSystemsSaveModel =
        systems_ ? Persistence::Box<Persistence::RegionalSystemsSaveModel>::Make(systems_->GetSaveSnapshot())
                 : Persistence::Box<Persistence::RegionalSystemsSaveModel>::Make();
    save.LocalRegionStorageBuffer =
        localBufferLive_ ? Persistence::Box<Persistence::StorageBufferSaveModel>::Make(localBuffer_->GetSaveSnapshot())
                         : Copy(keptBuffer_);
    save.LocalStorageBufferUnloader =
        localBufferLive_ && localUnloader_
            ? Persistence::Box<Persistence::StorageBufferUnloaderSaveModel>::Make(localUnloader_->GetSaveSnapshot())
            : Copy(keptUnloader_);
    return save;
}

void Region::RaiseVisibilityChanged(bool isVisible)
{
    VisibilityChanged.Invoke(*this, isVisible);
}

void Region::DestroyRegion()
{
    // This component belongs to the object being destroyed, so no member may be touched after this
    // line, and callers must drop their pointers to the region.
    Object().DestroyImmediate();
}

void Region::EnqueueRoadNodeAddition(const engine::Vec3& position)
{
    // Requests made before the roads are built are dropped.
    if (roads_) roads_->EnqueueNodeAddition(position);
}

std::vector<engine::SceneObject*> Region::GetSpawnPoints() const
{
    std::vector<engine::SceneObject*> out;
    const MapObjects::BuildingSystem* buildings = systems_ ? systems_->BuildingSystem() : nullptr;
    if (!buildings) return out;
    for (engine::SceneObject* object : buildings->SpawnedBuildings()) {
        // An object needs both components: one with a spawn point but no Building has no state to
        // check and is left out.
        const auto* building = object->GetComponent<MapObjects::Building>();
        if (object->GetComponent<MapObjects::SpawnPoint>() && building &&
            building->CurrentState() == MapObjects::BuildingState::Operating)
            out.push_back(object);
    }
    return out;
}

// Asks for one route per spawn point, from the destination to the entrance, so the cost grows with
// the number of operating spawn points. Those without a Targetable or without a route are ignored,
// and without a route finder the result is null.
engine::SceneObject* Region::FindClosestSpawnPoint(engine::Vec3 destinationPoint, DistanceCalculationMode mode) const
{
    float best = std::numeric_limits<float>::max();
    engine::SceneObject* closest = nullptr;
    if (!routes_) return nullptr;
    for (engine::SceneObject* spawnPoint : GetSpawnPoints()) {
        const auto* targetable = spawnPoint->GetComponent<MapObjects::Targetable>();
        if (!targetable) continue;
        const auto route = routes_->GetRoute(destinationPoint, targetable->EntrancePosition(), mode);
        if (!route) continue;
        // The strict comparison keeps the earlier of two equal routes: for 12, 8 and 8 km the
        // second spawn point is returned.
        if (route->RouteDistanceKm() < best) {
            best = route->RouteDistanceKm();
            closest = spawnPoint;
        }
    }
    return closest;
}

MapObjects::RegionAccessBuilding* Region::FindClosestRegionAccessBuilding(engine::Vec3 destinationPoint,
                                                                          DistanceCalculationMode mode) const
{
    // Only the single closest spawn point is considered. If it has no RegionAccessBuilding the
    // result is null, even when one farther away does.
    engine::SceneObject* closest = FindClosestSpawnPoint(destinationPoint, mode);
    return closest ? closest->GetComponent<MapObjects::RegionAccessBuilding>() : nullptr;
}

int32_t Region::ChainTier() const
{
    const Economy::IProductionChainDefinition* chain = strategic_ ? strategic_->RegionProductionChain() : nullptr;
    return chain ? chain->ChainTier() : 0;
}

engine::SceneObject& Region::BuildingParent()
{
    if (!BuildingParentObject) throw Core::InvalidOperationError("The region template has no building parent object.");
    return BuildingParentObject->Object();
}

} // namespace QMX::World
