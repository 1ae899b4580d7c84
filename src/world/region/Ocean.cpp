/*
 * Builds the ocean, shore, landmass and material quality objects, and runs what they do at start.
 * OceanScene::Build wires them together, and Ocean::Start then hands the world border to the
 * HiddenArea on the same object, which makes the water mesh in the background. When that mesh is
 * assigned, the ocean's MeshSplitter cuts it up. MaterialQualityHandler separately switches a
 * shader keyword on the watched materials whenever the video quality changes.
 */
#include "world/region/Ocean.hpp"

#include "core/diagnostics/Profiling.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/settings/VideoSettings.hpp"
#include "core/shared/Errors.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/MeshSplitter.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/region/HiddenArea.hpp"
#include "world/regional/Layers.hpp"

namespace QMX::World {

// Without a usable world border (no geometry, or fewer than three coordinates) no mesh is
// requested, but the "water" command is still registered if there is a console.
void Ocean::Start()
{
    if (!border) throw Core::InvalidOperationError("The ocean has no border fog.");
    std::vector<Core::Coord> ring;
    if (const Core::GeometryView line = atlas_.WorldBorder()) ring = line.AllCoordinates();
    if (ring.size() >= 3) {
        // A polygon ring must end on the point it starts from, so A, B, C becomes A, B, C, A.
        ring.push_back(ring.front());
        const Core::Geometry polygon = Core::Geometry::MakePolygon(ring);
        // Subscribed before GenerateMesh is called, so the event for this run cannot be missed.
        // Splitting has to wait for it because the mesh does not exist yet when Start returns.
        if (splitMeshes)
            onMesh_ = border->MeshAssigned.Subscribe([this] {
                auto* splitter = Object().GetComponent<engine::MeshSplitter>();
                if (!splitter || !border) return;
                const Core::ProfiledBlock timing("Splitting ocean", true, engine::LogLevel::Debug);
                splitter->SplitObjectMesh();
            });
        border->GenerateMesh(polygon, BufferZoneScale, QualityKmResolution).Forget();
    }
    if (console_)
        command_.RegisterInt(*console_, "water", "Sets water renderer to 0/1", [this](int on) { ToggleWater(on); });
}

void Ocean::OnDestroy()
{
    // The mesh callback and the console command both capture this, so neither may outlive the
    // component.
    onMesh_ = {};
    command_.Release();
}

void Ocean::ToggleWater(int isEnabled)
{
    Object().SetActive(isEnabled == 1);
}

void Shore::Start()
{
    if (!splitMeshes) return;
    auto* splitter = Object().GetComponent<engine::MeshSplitter>();
    if (!splitter) return;
    const Core::ProfiledBlock timing("Splitting shore", true, engine::LogLevel::Debug);
    splitter->SplitObjectMesh();
}

void OceanColliderFixup::CreateColliders()
{
    // Children that already have a polygon collider are left alone, so a second call adds nothing
    // to them. A child without a mesh still gets a collider, with no paths.
    for (engine::SceneObject& child : Object().Children()) {
        if (child.GetComponent<engine::PolygonCollider2D>()) continue;
        auto& collider = child.AddComponent<engine::PolygonCollider2D>();
        const auto* filter = child.GetComponent<engine::MeshFilter>();
        std::vector<std::vector<engine::Vec2>> shapes;
        if (filter && filter->Mesh) {
            const engine::Mesh& mesh = *filter->Mesh;
            shapes.reserve(mesh.Indices.size() / 3);
            // The bound t + 2 drops an incomplete last triangle: with 7 indices the loop runs for
            // t = 0 and 3, and index 6 is ignored.
            for (std::size_t t = 0; t + 2 < mesh.Indices.size(); t += 3)
                shapes.push_back({mesh.Vertices[mesh.Indices[t]].xy(), mesh.Vertices[mesh.Indices[t + 1]].xy(),
                                  mesh.Vertices[mesh.Indices[t + 2]].xy()});
        }
        collider.SetPaths(std::move(shapes));
    }
}

void MaterialQualityHandler::ApplyQuality(Core::QmxVideoQuality quality)
{
    for (const auto& material : watchedMaterials) {
        if (!material) continue;
        if (quality > Core::QmxVideoQuality::Low)
            material->DisableKeyword(LowQualityKeyword);
        else
            material->EnableKeyword(LowQualityKeyword);
    }
}

void MaterialQualityHandler::Start()
{
    // The event reports changes only, so the current quality is applied separately below. Without
    // a settings instance the materials keep their state until the first change.
    onQuality_ = Core::VideoSettings::Changed().Subscribe(
        [this](const Core::ValueChangedArgs<Core::QmxVideoQuality>& change) { ApplyQuality(change.CurrentValue); });
    if (const Core::VideoSettings* video = Core::VideoSettings::Instance()) ApplyQuality(video->Quality());
}

void MaterialQualityHandler::OnDestroy()
{
    onQuality_ = {};
}

Ocean& OceanScene::Build(engine::Scene& scene, engine::Container& c)
{
    IAtlas& atlas = c.Get<IAtlas>();
    auto* console = c.TryGet<engine::ConsoleRegistry>(); // none in a composition without the console

    auto water = std::make_shared<engine::Material>();
    water->Name = "Water";
    engine::SceneObject& object = scene.CreateObject("Ocean");
    object.SetLayer(Layers::Water);
    object.AddComponent<engine::MeshFilter>();
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.SharedMaterial = water;
    renderer.SortingOrder = -20;
    HiddenAreaServices fog;
    // World and Console stay null here, which switches off the fog features that depend on them.
    fog.Bus = &c.Get<engine::SignalBus>();
    fog.LoadingScreen = &c.Get<Core::LoadingScreenSystem>();
    // The region's fog owns the "fog" command; the ocean's fog registers none.
    auto& hidden = object.AddComponent<HiddenArea>(fog, false);
    hidden.Tint = {0.33f, 0.55f, 0.72f, 1};
    object.AddComponent<engine::MeshSplitter>();
    object.AddComponent<OceanColliderFixup>();
    Ocean& ocean = object.AddComponent<Ocean>(atlas, console);
    // Ocean::Start throws when this is null, so it has to be set before the component starts.
    ocean.border = &hidden;

    engine::SceneObject& shore = scene.CreateObject("Shore");
    shore.SetLayer(Layers::Water);
    shore.AddComponent<engine::MeshSplitter>();
    shore.AddComponent<Shore>();

    scene.CreateObject("Landmass").AddComponent<Landmass>(atlas);

    auto& quality = scene.CreateObject("MaterialQualityHandler").AddComponent<MaterialQualityHandler>();
    quality.watchedMaterials = {hidden.OwnMaterial()};
    return ocean;
}

} // namespace QMX::World
