#include "world/region/Region.hpp"

#include <fmt/format.h>

#include "core/diagnostics/CrashReportProfiler.hpp"
#include "core/shared/Errors.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/log/Log.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/SceneObject.hpp"
#include "world/atlas/AtlasRegion.hpp"
#include "world/region/HiddenArea.hpp"
#include "world/region/ResourceSystem.hpp"
#include "world/regional/Ground.hpp"
#include "world/roads/RoadNetwork.hpp"
#include "world/strategic/IStrategicRegion.hpp"

namespace QMX::World {
namespace {

const engine::Logger kLog{"Region"};

template <class T> Persistence::Box<T> Copy(const Persistence::Box<T>& box)
{
    return box ? Persistence::Box<T>::Make(*box) : Persistence::Box<T>{};
}

/// An attribute as text, as the geodata writes ranks: absent or null counts as none.
std::optional<std::string> AttributeText(const nlohmann::json& attributes, const char* key)
{
    const auto it = attributes.find(key);
    if (it == attributes.end() || it->is_null()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

} // namespace

void Region::Awake()
{
    isBuilt_ = false;
    cities_.clear();
    if (!CityParentObject) {
        if (engine::SceneObject* cities = Object().FindChild("Cities")) CityParentObject = &cities->Transform();
    }
    if (!CityParentObject) throw Core::InvalidOperationError("The region template has no city parent object.");
    if (!console_) return;
    citiesCommand_.RegisterInt(*console_, "cities", "Turns cities on or off", [this](int on) {
        if (CityParentObject) CityParentObject->Object().SetActive(on == 1);
    });
    buildingsCommand_.RegisterInt(*console_, "buildings", "Turns buildings on or off", [this](int on) {
        if (BuildingParentObject) BuildingParentObject->Object().SetActive(on == 1);
    });
}

void Region::OnDestroy()
{
    citiesCommand_.Release();
    buildingsCommand_.Release();
}

int32_t Region::RegionId() const
{
    return info_ ? info_->RegionId() : 0;
}

void Region::Initialize(const AtlasRegion& atlasRegion, IStrategicRegion& strategicRegion)
{
    const Core::CrashReportProfiledOperation span("region_load");
    InitCommon(atlasRegion, strategicRegion);
    SpawnCities(atlasRegion);
    NameObject();
    // The headquarters, base vehicles and tutorial order come with the building, vehicle and order systems;
    // until then a first build leaves the buffer and unloader unset, as their components do.
}

void Region::Initialize(const AtlasRegion& atlasRegion, IStrategicRegion& strategicRegion,
                        const Persistence::RegionSaveModel& regionSaveModel)
{
    const Core::CrashReportProfiledOperation span("region_load");
    InitCommon(atlasRegion, strategicRegion);
    SpawnCities(atlasRegion);
    NameObject();
    systems_ = Copy(regionSaveModel.RegionalSystemsSaveModel);
    if (systems_ && systems_->ResourceSystem)
        if (auto* resources = Object().GetComponent<ResourceSystem>()) resources->Load(*systems_->ResourceSystem);
    buffer_ = Copy(regionSaveModel.LocalRegionStorageBuffer);
    unloader_ = Copy(regionSaveModel.LocalStorageBufferUnloader);
}

void Region::InitCommon(const AtlasRegion& atlasRegion, IStrategicRegion& strategicRegion)
{
    strategic_ = &strategicRegion;
    info_ = &atlasRegion.BasicInfo();
    atlas_ = &atlasRegion;
    if (RegionId() < 1) throw Core::ArgumentError("Region Id needs to be a positive number.");
    BuildRegion(atlasRegion);
    Core::Coord centroid{0, 0};
    if (roads_ && roads_->Geometry() && !roads_->Geometry().IsEmpty()) centroid = roads_->Geometry().Centroid();
    const engine::Vec3 position{float(centroid.x), float(centroid.y), 0};
    if (CentroidTransform) CentroidTransform->SetPosition(position);
    if (Ground* ground = Object().GetComponentInChildren<Ground>(true))
        ground->Object().Transform().Translate(position);
    InitializeSystems();
    isBuilt_ = true;
}

std::optional<engine::Vec3> Region::HqPosition() const
{
    if (!atlas_ || !roads_ || !roads_->Graph()) return std::nullopt;
    const std::vector<ReservedGeometry> plots = atlas_->GetReservationsFilteredAsGeometries("hq");
    if (plots.empty()) return std::nullopt;
    const Core::Coord centre = plots.front().Localized.WorldCentroid();
    const ClosestPiece piece = roads_->FindClosestPiece(float(centre.x), float(centre.y));
    const double dx = piece.Closest.x - centre.x, dy = piece.Closest.y - centre.y;
    if (dx * dx + dy * dy > HqRoadToleranceKm * HqRoadToleranceKm) return std::nullopt;
    return engine::Vec3{float(piece.Closest.x), float(piece.Closest.y), 0};
}

void Region::InitializeSystems()
{
    auto* resources = Object().GetComponent<ResourceSystem>();
    engine::SceneObject* anchor = ResourcesParentObject ? ResourcesParentObject : Object().FindChild("Resources");
    if (!resources || !anchor || !atlas_) return;
    resources->Initialize(strategic_ ? strategic_->RegionProductionChain() : nullptr, *atlas_, loadOrder_.Resources,
                          *anchor);
    const std::optional<engine::Vec3> hq = HqPosition();
    resources->SetRouteDistanceToHq([hq, route = routeDistance_](Core::Coord from) -> std::optional<double> {
        if (!hq || !route) return std::nullopt;
        return route({float(from.x), float(from.y), 0}, *hq);
    });
}

void Region::BuildRegion(const AtlasRegion& atlasRegion)
{
    const Core::CrashReportProfiledOperation span("region_geometry");
    const Core::GeometryView border = atlasRegion.Border();
    bounds_ = border ? border.GetEnvelope() : Core::Envelope{};

    collider_ = Object().GetComponent<engine::PolygonCollider2D>();
    if (collider_ && border) {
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
        rasterLayers_.clear();
    }
    loadOrder_.Roads.NotifyCompleted();

    if (HiddenArea* fog = Object().GetComponentInChildren<HiddenArea>(true); fog && border)
        fog->GenerateMesh(border, 1, HiddenArea::DefaultQualityKmResolution).Forget();
}

std::vector<int> Region::PlayableCityFeatures(const AtlasRegion& atlasRegion)
{
    std::vector<int> out;
    const FeatureCollection& features = atlasRegion.Cities();
    for (std::size_t i = 0; i < features.size(); ++i) {
        const std::optional<std::string> rank = AttributeText(features[i].Attributes, "rank");
        if (!rank) continue;
        for (const char* playable : PlayableRanks)
            if (*rank == playable) {
                out.push_back(static_cast<int>(i));
                break;
            }
    }
    return out;
}

void Region::SpawnCities(const AtlasRegion& atlasRegion)
{
    // The city objects come with the cities' system; the region keeps which features it spawns.
    for (const int index : PlayableCityFeatures(atlasRegion)) {
        const auto name = AttributeText(atlasRegion.Cities()[static_cast<std::size_t>(index)].Attributes, "name");
        cities_.push_back({index, name.value_or(""), {}});
    }
    AddSubCitiesData(atlasRegion);
    loadOrder_.Cities.NotifyCompleted();
}

void Region::AddSubCitiesData(const AtlasRegion& atlasRegion)
{
    const FeatureCollection& features = atlasRegion.Cities();
    for (std::size_t i = 0; i < features.size(); ++i) {
        const auto it = features[i].Attributes.find("parent");
        if (it == features[i].Attributes.end() || it->is_null()) continue;
        long long parent = -1;
        try {
            parent = it->is_number() ? it->get<long long>() : std::stoll(it->get<std::string>());
        } catch (const std::exception&) {
            kLog.Warning("City feature {Index} has an unreadable parent: skipped", static_cast<int>(i));
            continue;
        }
        if (parent < 0 || parent >= static_cast<long long>(cities_.size())) continue;
        cities_[static_cast<std::size_t>(parent)].SubCityFeatures.push_back(static_cast<int>(i));
    }
}

void Region::NameObject()
{
    const int32_t id = strategic_ ? strategic_->Info().RegionId() : RegionId();
    Object().SetName(fmt::format("Region #{0} with {1}", id, info_ ? info_->BiggestCity() : std::string()));
}

Persistence::RegionSaveModel Region::GetSaveSnapshot() const
{
    Persistence::RegionSaveModel save(RegionId());
    save.RegionalSystemsSaveModel =
        systems_ ? Copy(systems_) : Persistence::Box<Persistence::RegionalSystemsSaveModel>::Make();
    if (const auto* resources = Object().GetComponent<ResourceSystem>())
        save.RegionalSystemsSaveModel->ResourceSystem =
            Persistence::Box<Persistence::ResourceSystemSaveModel>::Make(resources->Save());
    save.LocalRegionStorageBuffer = Copy(buffer_);
    save.LocalStorageBufferUnloader = Copy(unloader_);
    return save;
}

void Region::RaiseVisibilityChanged(bool isVisible)
{
    VisibilityChanged.Invoke(*this, isVisible);
}

void Region::DestroyRegion()
{
    Object().DestroyImmediate();
}

} // namespace QMX::World
