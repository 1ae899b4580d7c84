/*
 * Builds one resource patch in the scene and lights up its highlight while a matching extractor is
 * being placed. Create lays down empty mesh filters, renderers and child objects; Awake checks for
 * the ones it needs and keeps the highlight; Start then fills them with geometry made from the
 * plot outline. The geometry stays in patch-local kilometres, and the object's position puts it on
 * the map. Last, Start subscribes to the signal bus, whose signals switch the highlight until
 * OnDestroy drops the subscriptions.
 */
#include "world/region/ResourcePatch.hpp"

#include <algorithm>
#include <chrono>

#include "core/contracts/HudSignals.hpp"
#include "core/geometry/mesh/EngineMesh.hpp"
#include "core/geometry/mesh/Triangulator.hpp"
#include "core/geometry/sampling/Quadrator.hpp"
#include "core/shared/Errors.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "engine/log/Log.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/definitions/BuildingDefinitions.hpp"
#include "mapobjects/definitions/VehicleDefinitions.hpp"
#include "world/region/GroundBlockers.hpp"
#include "world/regional/Layers.hpp"

namespace QMX::World {
namespace {

const engine::Logger kLog{"Resources"};

std::shared_ptr<engine::Mesh> MakeMesh(Core::MeshData data)
{
    return std::make_shared<engine::Mesh>(Core::EngineMesh::Make(std::move(data)));
}

/// Vertex colours over the fade channel: full colour inside, clear at the outline.
void Fade(engine::Mesh& mesh, engine::Color color, float from, float to)
{
    mesh.Colors.resize(mesh.Vertices.size());
    for (std::size_t i = 0; i < mesh.Vertices.size(); ++i) {
        // A vertex without a UV1 entry counts as fully inside and keeps the whole colour.
        const float v = i < mesh.UV1.size() ? mesh.UV1[i].x : to;
        engine::Color c = color;
        // With from 0.2, to 0.9 and a colour alpha of 0.6, a vertex at 0.55 is halfway up the ramp
        // and gets alpha 0.3. An empty or reversed range skips the division and leaves the alpha
        // as given.
        c.a = to > from ? std::clamp((v - from) / (to - from), 0.0f, 1.0f) * color.a : color.a;
        mesh.Colors[i] = c;
    }
    mesh.MarkChanged();
}

/// Texture coordinates across a box: the picture's top at the box's north.
void SpreadOver(engine::Mesh& mesh, const Core::Envelope& box)
{
    // The lower bound keeps a box with no width or height from dividing by zero below.
    const double w = std::max(box.maxX - box.minX, 1e-6), h = std::max(box.maxY - box.minY, 1e-6);
    mesh.UV0.resize(mesh.Vertices.size());
    mesh.UV0Components = 2;
    // Y runs the other way from the texture: a vertex at maxY gets 0, one at minY gets 1. In x, a
    // box from -4 to 4 puts a vertex at -2 on 0.25.
    for (std::size_t i = 0; i < mesh.Vertices.size(); ++i)
        mesh.UV0[i] = {float((mesh.Vertices[i].x - box.minX) / w), float((box.maxY - mesh.Vertices[i].y) / h), 0};
}

} // namespace

ResourcePatch& ResourcePatch::Create(engine::SceneObject& object, ResourceInformation info, engine::SignalBus* bus)
{
    // On the trait-area layer with the resources trait: construction finds extractor places by it.
    object.SetLayer(Layers::TraitArea);
    object.AddComponent<TraitArea>(static_cast<int32_t>(MapObjects::TraitMask::Resources));
    object.AddComponent<engine::MeshFilter>();
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.SortingOrder = SortingOrder;
    renderer.SharedMaterial = std::make_shared<engine::Material>();
    renderer.SharedMaterial->Name = "ResourcePatch";
    object.AddComponent<engine::PolygonCollider2D>();

    engine::SceneObject& highlight = object.AddChild("Highlight");
    highlight.AddComponent<engine::MeshFilter>();
    auto& highlightRenderer = highlight.AddComponent<engine::MeshRenderer>();
    // Drawing order from the bottom: background 1, surface 2, highlight 3, outline 4.
    highlightRenderer.SortingOrder = SortingOrder + 1;
    highlightRenderer.SharedMaterial = std::make_shared<engine::Material>();
    highlightRenderer.SharedMaterial->Name = "ResourcePatchHighlight";
    highlightRenderer.SharedMaterial->MainColor = {1, 0.95f, 0.55f, 0.35f};
    auto& outline = highlight.AddChild("Outline").AddComponent<engine::LineRenderer>();
    outline.SortingOrder = SortingOrder + 2;
    outline.SetColors({1, 0.95f, 0.55f, 1}, {1, 0.95f, 0.55f, 1});
    highlight.SetActive(false);

    engine::SceneObject& background = object.AddChild("Background");
    background.AddComponent<engine::MeshFilter>();
    auto& backgroundRenderer = background.AddComponent<engine::MeshRenderer>();
    backgroundRenderer.SortingOrder = SortingOrder - 1;
    backgroundRenderer.SharedMaterial = std::make_shared<engine::Material>();

    // The patch comes last, so the renderer, the filter and the Highlight child that Awake insists
    // on already exist whenever it runs.
    return object.AddComponent<ResourcePatch>(std::move(info), bus);
}

// A patch without a definition counts as not scattered, so Start builds it as one continuous
// surface.
bool ResourcePatch::IsScattered() const
{
    return info_.Definition && info_.Definition->ResourceType == MapObjects::ResourcePatchType::Scattered;
}

// Hashes the id byte by byte and picks a palette entry by remainder, so different products may
// share a colour. For "ab" the hash is 97 * 31 + 98 = 3105, and 3105 % 6 = 3 picks the fourth
// entry. Reordering or resizing the palette recolours existing products. The unsigned cast gives
// non-ASCII bytes the same hash whether or not char is signed.
engine::Color ResourcePatch::ProductColor(const std::string& productId)
{
    static constexpr engine::Color palette[] = {{0.45f, 0.36f, 0.28f, 1}, {0.62f, 0.52f, 0.30f, 1},
                                                {0.35f, 0.42f, 0.48f, 1}, {0.55f, 0.30f, 0.25f, 1},
                                                {0.30f, 0.45f, 0.30f, 1}, {0.58f, 0.55f, 0.50f, 1}};
    std::size_t h = 0;
    for (const char c : productId)
        h = h * 31 + static_cast<unsigned char>(c);
    return palette[h % std::size(palette)];
}

// Failing here lets the later methods use highlight_, the filter and the renderer without checking
// them again.
void ResourcePatch::Awake()
{
    highlight_ = Object().FindChild("Highlight");
    if (!Object().GetComponent<engine::MeshRenderer>() || !Object().GetComponent<engine::MeshFilter>() || !highlight_)
        throw Core::InvalidOperationError(
            "A resource patch needs a mesh renderer, a mesh filter and a Highlight child.");
}

void ResourcePatch::Start()
{
    const auto started = std::chrono::steady_clock::now();
    if (!info_.GeometryLocal || info_.GeometryLocal->Type() != Core::GeometryType::Polygon)
        throw Core::InvalidOperationError("A resource patch outline must be a polygon.");
    const Core::GeometryView outline = *info_.GeometryLocal;
    const std::string productId = info_.ExtractableProduct ? info_.ExtractableProduct->ProductId() : std::string();
    const engine::Color color = ProductColor(productId);

    highlight_->GetComponent<engine::MeshFilter>()->Mesh = MakeMesh(Core::Triangulator::Triangulate(outline));

    auto* renderer = Object().GetComponent<engine::MeshRenderer>();
    // Its own material: the atlas data differs per patch.
    renderer->SharedMaterial = std::make_shared<engine::Material>(*renderer->SharedMaterial);
    const MapObjects::ResourcePatchDefinition* def = info_.Definition;
    const auto* atlas = def ? dynamic_cast<const MapObjects::TileAtlasDefinition*>(def->TextureAtlas) : nullptr;
    // Without an atlas the texture counts as a single tile, one column by one row.
    const int columns = atlas ? atlas->SizeX : 1, rows = atlas ? atlas->SizeY : 1;
    const int offset = def ? def->AtlasOffset : 0, tiles = def ? def->AtlasTileCount : 1;
    auto* filter = Object().GetComponent<engine::MeshFilter>();
    // With its tiles the patch shows its product's pictures, in their own colours; without them its tint.
    renderer->SharedMaterial->MainTexture = info_.Tiles;
    const engine::Color surface = info_.Tiles ? engine::Color::White() : color;
    if (IsScattered()) {
        // Here the atlas layout goes into the quads as they are generated; the continuous branch
        // hands the same four numbers to the material instead.
        auto quads = MakeMesh(
            Core::Quadrator::GenerateTexturedQuads(outline, QuadSizeKm, QuadStep, {columns, rows}, offset, tiles));
        quads->Colors.assign(quads->Vertices.size(), surface);
        filter->Mesh = std::move(quads);
        // The backdrop is grown 5 km beyond the outline and fades over 4 km, so it shows as a soft
        // tint around and between the quads.
        const Core::Geometry buffered = outline.Buffer(BackgroundBufferKm);
        auto background =
            MakeMesh(Core::Triangulator::TriangulateWithFadeout(buffered, BackgroundFadeWidthKm, {0.2f, 0.9f}, {}, 1));
        engine::Color soft = color;
        soft.a = 0.6f;
        // Must name the same range as the triangulation above, because Fade stretches exactly that
        // range to 0..1. The tint then peaks at alpha 0.6.
        Fade(*background, soft, 0.2f, 0.9f);
        // Awake does not demand a Background child, so a patch lacking one simply goes without the
        // backdrop.
        if (engine::SceneObject* b = Object().FindChild("Background"))
            b->GetComponent<engine::MeshFilter>()->Mesh = std::move(background);
    } else {
        auto mesh = MakeMesh(Core::Triangulator::TriangulateWithFadeout(outline, FadeWidthKm, {0, 1}, {}, 1));
        Fade(*mesh, surface, 0, 1);
        // A continuous patch spreads its atlas once over its outline, fading out at the edge.
        if (info_.Tiles) SpreadOver(*mesh, outline.GetEnvelope());
        filter->Mesh = std::move(mesh);
        renderer->SharedMaterial->SetVector("_AtlasData", {float(columns), float(rows), float(offset), float(tiles)});
    }
    renderer->MarkDirty();

    std::vector<engine::Vec3> positions;
    const std::vector<Core::Coord> coords = outline.AllCoordinates();
    // The ring repeats its first point at the end; that point is dropped because the line closes
    // itself. A square's five coordinates give four positions. Comparing i + 1 also avoids
    // wrapping below zero when there are no coordinates.
    for (std::size_t i = 0; i + 1 < coords.size(); ++i)
        positions.push_back({float(coords[i].x), float(coords[i].y), -0.01f});
    if (auto* line = highlight_->GetComponentInChildren<engine::LineRenderer>(true)) {
        line->SetLoop(true);
        // The points are patch-local, so the line has to follow the object's transform, which is
        // moved only afterwards.
        line->SetUseWorldSpace(false);
        line->SetWidth(OutlineWidth, OutlineWidth);
        line->SetPositions(std::move(positions));
    }

    Object().Transform().SetPosition({info_.WorldAnchor.x, info_.WorldAnchor.y, 0});
    Object().SetName(info_.Name);

    // The collider takes the same local coordinates as the outline, but keeps the repeated closing
    // point. It stays disabled while its path is replaced.
    if (auto* collider = Object().GetComponent<engine::PolygonCollider2D>()) {
        collider->SetEnabled(false);
        std::vector<engine::Vec2> path;
        for (const Core::Coord c : coords)
            path.push_back({float(c.x), float(c.y)});
        collider->SetPaths({std::move(path)});
        collider->SetEnabled(true);
    }
    // Subscribing after the geometry is built means a signal finds a finished patch. The callbacks
    // capture this, so the subscriptions must not outlive the patch; OnDestroy sees to that.
    if (bus_)
        onBegin_ = bus_->Subscribe<Core::StartConstructionPlacementViewSignal>(
            [this](const Core::StartConstructionPlacementViewSignal& s) { OnBeginBuilding(s.BuildingDefinition); });
    if (bus_)
        onEnd_ =
            bus_->Subscribe<Core::StartMapViewSignal>([this](const Core::StartMapViewSignal&) { OnEndBuilding(); });
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    kLog.Debug("Generating geometry for {0} took {1} ms",
               info_.ExtractableProduct ? info_.ExtractableProduct->ProductName() : productId,
               static_cast<int64_t>(ms.count()));
}

// Products are compared by address, so both sides must point to the same definition object; an
// equal id is not enough. The null test keeps a patch without a product from matching a building
// without one.
void ResourcePatch::OnBeginBuilding(const Economy::IProductDefinition* extractedByPlacedBuilding)
{
    if (extractedByPlacedBuilding && extractedByPlacedBuilding == info_.ExtractableProduct) highlight_->SetActive(true);
}

// Anything but an extractor, null included, fails the cast and changes nothing, as does an
// extractor with no patch definition.
void ResourcePatch::OnBeginBuilding(const MapObjects::BuildingDefinition* placed)
{
    const auto* extractor = dynamic_cast<const MapObjects::ProductExtractorBuildingDefinition*>(placed);
    if (extractor && extractor->ResourcePatch) OnBeginBuilding(extractor->ResourcePatch->ExtractableProduct());
}

void ResourcePatch::OnDestroy()
{
    // Assigning empty subscriptions lets go of the held ones, whose callbacks point to this patch.
    onBegin_ = {};
    onEnd_ = {};
}

void ResourcePatch::OnEndBuilding()
{
    highlight_->SetActive(false);
}

} // namespace QMX::World
