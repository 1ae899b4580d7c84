/*
 * Decides which resource patches a region has and creates them, either freshly in Start or from a
 * save in Load. Both ways refresh the definitions and plots, call CreatePatch for each patch and
 * then notify the gate. They share freshPatchesNeedCreation_: a Load that brings a resource list
 * clears it, so a later Start places nothing. Initialize has to come before either, because
 * patches are created under the scene anchor it supplies. Save reads the patches back from the
 * tree below that anchor, not from the patches_ list.
 */
#include "world/region/ResourceSystem.hpp"

#include <algorithm>

#include "core/shared/Errors.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/Texture.hpp"
#include "engine/scene/SceneObject.hpp"
#include "mapobjects/definitions/BuildingDefinitions.hpp"
#include "mapobjects/definitions/VehicleDefinitions.hpp"
#include "world/atlas/AtlasRegion.hpp"
#include "world/region/RegionLoadOrdering.hpp"
#include "world/region/ResourcePatch.hpp"
#include "world/region/ResourcePlacement.hpp"

namespace QMX::World {
namespace {

const engine::Logger kLog{"Resources"};

} // namespace

// Keeps plain pointers and takes no ownership, so the chain, atlas, gate and anchor must live as
// long as this system uses them.
void ResourceSystem::Initialize(const Economy::IProductionChainDefinition* chain, const AtlasRegion& atlas,
                                RegionLoadPartial& resourcesGate, engine::SceneObject& sceneAnchor)
{
    chain_ = chain;
    atlas_ = &atlas;
    gate_ = &resourcesGate;
    sceneAnchor_ = &sceneAnchor;
}

std::vector<const MapObjects::ResourcePatchDefinition*>
ResourceSystem::PatchDefinitions(const Economy::IProductionChainDefinition* chain)
{
    std::vector<const MapObjects::ResourcePatchDefinition*> out;
    if (!chain) return out;
    for (const Economy::IProductExtractorDefinition* extractor : chain->ExtractorBuildingsList()) {
        const auto* patch =
            extractor ? dynamic_cast<const MapObjects::ResourcePatchDefinition*>(extractor->ValidResourcePatch())
                      : nullptr;
        // Dropping patches without a product here lets the sort below, and Load and CreatePatch
        // later, use ExtractableProduct() without a null check.
        if (!patch || !patch->ExtractableProduct()) continue;
        // Several extractors may share one patch definition; it is listed once, where it first
        // appears.
        if (std::find(out.begin(), out.end(), patch) == out.end()) out.push_back(patch);
    }
    // The order matters because Assign deals the first definitions to the best plots. Tiers 2, 1,
    // 1 for A, B, C give B, C, A: equal tiers keep their order in the chain.
    std::stable_sort(out.begin(), out.end(), [](const auto* a, const auto* b) {
        return a->ExtractableProduct()->Tier() < b->ExtractableProduct()->Tier();
    });
    return out;
}

void ResourceSystem::RefreshDefinitions()
{
    definitions_ = PatchDefinitions(chain_);
    locations_ =
        atlas_ ? atlas_->GetReservationsFilteredAsGeometries(ReservationPrefix) : std::vector<ReservedGeometry>{};
    // The map holds indices into locations_, so it is rebuilt whenever that list is replaced. A
    // repeated reservation id throws, since a saved patch could not tell the two plots apart.
    locationById_.clear();
    for (std::size_t i = 0; i < locations_.size(); ++i)
        if (!locationById_.emplace(locations_[i].ReservationId, i).second)
            throw Core::ArgumentError("An item with the same key has already been added. Key: " +
                                      locations_[i].ReservationId);
}

void ResourceSystem::Awake()
{
    // There as soon as the region is, like the region's own commands.
    if (services_.Console)
        command_.RegisterInt(*services_.Console, "resources", "Turns resources on or off", [this](int on) {
            // The anchor is read when the command runs, so registering it before Initialize does
            // no harm. Only 1 shows the patches; any other number hides them.
            if (sceneAnchor_) sceneAnchor_->SetActive(on == 1);
        });
}

void ResourceSystem::Start()
{
    if (freshPatchesNeedCreation_) PlaceFresh();
}

void ResourceSystem::OnDestroy()
{
    // The command's callback captures this, so it is given up together with the system.
    command_.Release();
}

bool ResourceSystem::RoadReaches(const ReservedGeometry& location) const
{
    const Core::GeometryView roads = atlas_ ? atlas_->Roads() : Core::GeometryView{};
    const Core::GeometryView local = location.Localized.Geometry();
    // Without roads or a polygon the plot counts as unreached, which ranks it behind the reached
    // plots but does not exclude it.
    if (!roads || roads.IsEmpty() || !local || local.Type() != Core::GeometryType::Polygon) return false;
    const Core::Coord centroid = location.Localized.WorldCentroid();
    std::vector<Core::Coord> shell;
    // Moves the outline from plot-local to world coordinates, where the roads are: (2, -1) around
    // a centroid at (100, 50) becomes (102, 49). Holes are left out, so a road inside one counts
    // as touching the plot.
    for (const Core::Coord c : local.ExteriorRing().Coordinates())
        shell.push_back({c.x + centroid.x, c.y + centroid.y});
    return roads.Distance(Core::Geometry::MakePolygon(shell)) <= ExtractorEntranceReachKm;
}

void ResourceSystem::PlaceFresh()
{
    freshPatchesNeedCreation_ = false;
    RefreshDefinitions();
    std::vector<ResourcePlacement::Plot> plots;
    plots.reserve(locations_.size());
    // Plots go in the order of locations_, so the indices Assign returns can be used on that list
    // directly. Without a distance function no plot has a route, and only road reach and file
    // order rank them.
    for (const ReservedGeometry& location : locations_)
        plots.push_back({services_.RouteDistanceToHq ? services_.RouteDistanceToHq(location.Localized.WorldCentroid())
                                                     : std::nullopt,
                         RoadReaches(location)});
    // With two definitions and five plots, the ranked plots receive definitions 0, 1, 0, 1, 0.
    // Fewer plots than definitions throws, and the gate is then not notified.
    for (const auto& [definition, location] : ResourcePlacement::Assign(plots, definitions_.size()))
        CreatePatch(*definitions_[definition], locations_[location]);
    if (gate_) gate_->NotifyCompleted();
}

void ResourceSystem::Load(const Persistence::ResourceSystemSaveModel& saveModel)
{
    // A save without a resource list leaves the flag set, so Start still places fresh patches. An
    // empty list is different: it clears the region and creates none.
    if (!saveModel.Resources) return;
    freshPatchesNeedCreation_ = false;
    if (sceneAnchor_) {
        // The children are gathered first because destroying one while walking Children() would
        // change the sequence being walked.
        std::vector<engine::SceneObject*> children;
        for (engine::SceneObject& child : sceneAnchor_->Children())
            children.push_back(&child);
        for (engine::SceneObject* child : children)
            child->DestroyImmediate();
    }
    patches_.clear();
    RefreshDefinitions();
    for (const auto& saved : *saveModel.Resources) {
        if (!saved) continue;
        const std::string productId = saved->ExtractedProductId.value_or("");
        const std::string reservationId = saved->ReservationId.value_or("");
        // If several definitions extract the same product, the first in tier order is taken.
        const auto definition = std::find_if(definitions_.begin(), definitions_.end(), [&](const auto* d) {
            return d->ExtractableProduct()->ProductId() == productId;
        });
        const auto location = locationById_.find(reservationId);
        if (definition == definitions_.end() || location == locationById_.end()) {
            kLog.Warning("Saved resource {ProductId} at {ReservationId} has no definition or plot any more: skipped",
                         productId, reservationId);
            continue;
        }
        CreatePatch(**definition, locations_[location->second]);
    }
    if (gate_) gate_->NotifyCompleted();
}

void ResourceSystem::CreatePatch(const MapObjects::ResourcePatchDefinition& definition,
                                 const ReservedGeometry& location)
{
    // Checked before anything is added to the scene, so a bad plot leaves no half-built object
    // behind.
    const Core::GeometryView local = location.Localized.Geometry();
    if (!local || local.Type() != Core::GeometryType::Polygon)
        throw Core::InvalidOperationError("Unable to cast the resource plot " + location.ReservationId +
                                          " to a polygon.");
    ResourceInformation info;
    info.ExtractableProduct = definition.ExtractableProduct();
    info.Definition = &definition;
    // The patch gets its own copy, because RefreshDefinitions replaces locations_ on the next
    // load.
    info.GeometryLocal = std::make_shared<const Core::Geometry>(local.Clone());
    const Core::Coord centroid = location.Localized.WorldCentroid();
    info.WorldAnchor = {float(centroid.x), float(centroid.y)};
    info.Name = definition.Name();
    info.ReservationId = location.ReservationId;
    info.Tiles = TilesOf(definition);
    kLog.Information("Creating resource {0} at {1}", info.ExtractableProduct->ProductId(), location.ReservationId);
    engine::SceneObject& object = sceneAnchor_->AddChild(definition.Name());
    ResourcePatch& patch = ResourcePatch::Create(object, std::move(info), services_.Bus);
    patch.SetReservationId(location.ReservationId);
    // The scene object holds the patch; this list only refers to it, and ResourcePatches() passes
    // over entries whose patch is gone.
    patches_.emplace_back(&patch);
}

std::shared_ptr<engine::Texture> ResourceSystem::TilesOf(const MapObjects::ResourcePatchDefinition& definition)
{
    const auto* atlas = dynamic_cast<const MapObjects::TileAtlasDefinition*>(definition.TextureAtlas);
    if (!atlas || !services_.Assets) return nullptr;
    // The reference points into the cache, so the load below fills the entry itself and patches
    // with the same texture path share one texture.
    auto& tiles = tiles_[atlas->MainTexture()];
    // The definitions checked the file is there; a picture that does not read leaves the tint, said once.
    if (!tiles) try {
            tiles = engine::Texture::Load(services_.Assets->Resolve(atlas->MainTexture()));
        } catch (const std::exception& e) {
            kLog.Error("Resource patch tiles {Texture} cannot be read: {Reason}", atlas->MainTexture(),
                       std::string(e.what()));
        }
    return tiles;
}

std::vector<ResourcePatch*> ResourceSystem::ResourcePatches() const
{
    std::vector<ResourcePatch*> out;
    for (const auto& patch : patches_)
        if (ResourcePatch* p = patch.Get()) out.push_back(p);
    return out;
}

Persistence::ResourceSystemSaveModel ResourceSystem::Save() const
{
    Persistence::ResourceSystemSaveModel save;
    if (!sceneAnchor_) return save;
    // Held in a std::function so that the lambda can call itself and reach patches at any depth.
    std::function<void(const engine::SceneObject&)> walk = [&](const engine::SceneObject& object) {
        for (engine::SceneObject& child : object.Children()) {
            if (const auto* patch = child.GetComponent<ResourcePatch>()) {
                // Two ids are enough: Load finds the product's definition and the plot by them and
                // builds the geometry anew.
                Persistence::ResourcePatchSaveModel entry;
                entry.ReservationId = patch->ReservationId();
                if (patch->ExtractableProduct()) entry.ExtractedProductId = patch->ExtractableProduct()->ProductId();
                save.Resources->push_back(Persistence::Box<Persistence::ResourcePatchSaveModel>::Make(entry));
            }
            walk(child);
        }
    };
    walk(*sceneAnchor_);
    return save;
}

} // namespace QMX::World
