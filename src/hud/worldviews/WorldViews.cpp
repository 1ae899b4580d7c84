/*
 * Builds the looks of buildings and cities on the map: flat models with an emoji, construction
 * sites, progress rings and floating name plates. InstallBindings registers two libraries of
 * functions, made by Buildings and Cities, and those functions call the helpers here when an
 * object needs a view. Models, sites and rings are children of the object they show, sized in km,
 * and stacked by sorting orders around ModelSortingOrder. Plates are separate objects on one
 * shared canvas, found or made by PlatesHost, and each follows a tracked object until that is
 * gone.
 */
#include "hud/worldviews/WorldViews.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/config/GameConfig.hpp"
#include "core/contracts/MapView.hpp"
#include "core/contracts/Minigames.hpp"
#include "core/resources/ReferenceAssigners.hpp"
#include "core/resources/SharedResources.hpp"
#include "core/shared/IIdentifiable.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "engine/di/Container.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/layout/LayoutElement.hpp"
#include "engine/ui/layout/LayoutGroup.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingProps.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/buildings/ConstructionSiteVisualizer.hpp"
#include "mapobjects/buildings/CropsRenderer.hpp"
#include "mapobjects/buildings/ExtractorGrowers.hpp"
#include "mapobjects/buildings/MapPropsLibrary.hpp"
#include "mapobjects/cities/City.hpp"
#include "mapobjects/cities/CityArea.hpp"
#include "mapobjects/components/SpawnPoint.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "mapobjects/components/WorkUnit.hpp"
#include "mapobjects/definitions/BuildingDefinitions.hpp"
#include "mapobjects/production/Purchasable.hpp"
#include "mapobjects/production/Upgradable.hpp"
#include "ui/mapwidgets/MapViewNotificationPanelUI.hpp"
#include "ui/mapwidgets/TransportMissionIndicatorUI.hpp"
#include "ui/widgets/EmojiSprites.hpp"
#include "world/camera/CameraController.hpp"
#include "world/geodata/CityProps.hpp"
#include "world/mapinput/MapTapTargets.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/World.hpp"
#include "world/strategic/WorldInstaller.hpp"

namespace QMX::Hud {
namespace {

using MapObjects::GameModelDefinition;

/// A regular polygon of unit width around the origin, slightly above the ground.
std::shared_ptr<engine::Mesh> ShapeMesh(GameModelDefinition::Shape shape)
{
    // These defaults describe the square: four corners, turned by 45° so that its sides lie along
    // the axes.
    int sides = 4;
    float turn = std::numbers::pi_v<float> / 4;
    switch (shape) {
    case GameModelDefinition::Shape::Circle:
        sides = 24;
        break;
    case GameModelDefinition::Shape::Hexagon:
        sides = 6;
        turn = 0;
        break;
    case GameModelDefinition::Shape::House:
        sides = 5;
        // A pentagon whose first corner points straight up, at (0, 0.5), like a gable.
        turn = std::numbers::pi_v<float> / 2;
        break;
    case GameModelDefinition::Shape::Square:
        break;
    }
    // A square's corners reach half a unit on each axis; the other shapes the same radius.
    const float radius = shape == GameModelDefinition::Shape::Square ? std::sqrt(0.5f) : 0.5f;
    auto mesh = std::make_shared<engine::Mesh>();
    // The centre is vertex 0 and the hub of every triangle, so corner i is found at index i + 1.
    mesh->Vertices.push_back({0, 0, -0.02f});
    for (int i = 0; i < sides; ++i) {
        // The square's first corner: 45° and a radius of 0.7071 give (0.5, 0.5), so the shape is
        // exactly one unit wide.
        const float a = turn + 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(sides);
        mesh->Vertices.push_back({radius * std::cos(a), radius * std::sin(a), -0.02f});
    }
    // One triangle per side. The modulo closes the fan: the square's last triangle is 0, 4, 1.
    for (int i = 0; i < sides; ++i) {
        mesh->Indices.push_back(0);
        mesh->Indices.push_back(1 + static_cast<uint32_t>(i));
        mesh->Indices.push_back(1 + static_cast<uint32_t>((i + 1) % sides));
    }
    mesh->MarkChanged();
    return mesh;
}

/// An arc of a flat ring from angle 0 (the top, clockwise) over `share` of the circle.
void RingArc(engine::Mesh& mesh, float inner, float outer, float share, int segments)
{
    // The mesh is refilled in place, so a renderer that holds it shows the new arc without being
    // given another mesh.
    mesh.Vertices.clear();
    mesh.Indices.clear();
    // Short arcs get fewer pieces, but at least one: with 40 segments a quarter circle takes 10
    // pieces, that is 22 vertices and 60 indices.
    const int n = std::max(1, static_cast<int>(std::ceil(segments * std::clamp(share, 0.0f, 1.0f))));
    if (share > 0)
        for (int i = 0; i <= n; ++i) {
            // Starts at 90°, the top, and subtracts, which makes the arc run clockwise: a share of
            // 0.25 ends at 0°, on the right. At a share of 0 the mesh stays empty.
            const float a = std::numbers::pi_v<float> / 2 -
                            2 * std::numbers::pi_v<float> * share * static_cast<float>(i) / static_cast<float>(n);
            mesh.Vertices.push_back({inner * std::cos(a), inner * std::sin(a), -0.01f});
            mesh.Vertices.push_back({outer * std::cos(a), outer * std::sin(a), -0.01f});
            if (i == 0) continue;
            // Each step adds an inner and an outer vertex, and from the second step on a quad
            // joins them to the previous pair. For i = 1, b is 2 and the triangles are 0, 1, 3 and
            // 0, 3, 2.
            const auto b = static_cast<uint32_t>(2 * i);
            mesh.Indices.insert(mesh.Indices.end(), {b - 2, b - 1, b + 1, b - 2, b + 1, b});
        }
    mesh.MarkChanged();
}

// Both pieces of a ring lie at the same height, so `order` decides which one covers the other.
// Each has its own material because their colours differ.
engine::SceneObject& RingPiece(engine::SceneObject& parent, const char* name, std::shared_ptr<engine::Mesh> mesh,
                               engine::Color colour, int order)
{
    engine::SceneObject& piece = parent.AddChild(name);
    piece.Transform().SetLocalPosition({0, 0, 0});
    piece.AddComponent<engine::MeshFilter>().Mesh = std::move(mesh);
    auto& renderer = piece.AddComponent<engine::MeshRenderer>();
    renderer.SortingOrder = order;
    renderer.SharedMaterial = std::make_shared<engine::Material>();
    renderer.SharedMaterial->Name = name;
    renderer.SharedMaterial->MainColor = colour;
    return piece;
}

} // namespace

// Must run before the ring can be shown or moved on, as it creates the object and the arc's mesh
// that the other methods use. The track is a full circle, drawn once at an opacity of 0.3; the arc
// is drawn over it, and both stay below the models.
void GroundProgressRing::Build(engine::Color track, engine::Color done)
{
    engine::SceneObject& ground = Object().AddChild("Ground");
    ground.Transform().SetLocalPosition({0, 0, 0});
    auto full = std::make_shared<engine::Mesh>();
    RingArc(*full, InnerRadius, OuterRadius, 1, Segments);
    RingPiece(ground, "Track", full, {track.r, track.g, track.b, 0.3f}, WorldViews::ModelSortingOrder - 2);
    // The component and the mesh filter share this mesh, which is how SetProgress reaches what is
    // drawn.
    arc_ = std::make_shared<engine::Mesh>();
    RingPiece(ground, "Progress", arc_, done, WorldViews::ModelSortingOrder - 1);
    ground_ = &ground;
    SetProgress(0);
}

// Switches the "Ground" child and leaves the component's own object active. Before Build, or once
// the child is gone, it does nothing; `animate` has no effect.
void GroundProgressRing::Show(bool show, bool /*animate*/)
{
    if (engine::SceneObject* ground = ground_.Get(); ground && ground->ActiveSelf() != show) ground->SetActive(show);
}

bool GroundProgressRing::Shown() const
{
    const engine::SceneObject* ground = ground_.Get();
    // A ring under a hidden parent counts as not shown, even if its own flag is on.
    return ground && ground->ActiveInHierarchy();
}

void GroundProgressRing::SetProgress(float progress)
{
    progress = std::clamp(progress, 0.0f, 1.0f);
    // One segment's worth of change redraws the arc; finer steps would not show.
    const bool end = progress == 0 || progress == 1;
    // The difference is taken from the progress last drawn, not last passed in, so small steps add
    // up until they make a segment. 0 and 1 skip the threshold, so that a ring ends up quite empty
    // or quite full.
    if (!arc_ || progress == progress_ || (std::fabs(progress - progress_) < 1.0f / Segments && !end)) return;
    progress_ = progress;
    RingArc(*arc_, InnerRadius, OuterRadius, progress, Segments);
}

// The host is created on first use and found by name from then on. One that is being destroyed is
// passed over, as plates put on it would go with it.
engine::SceneObject& WorldViews::PlatesHost(engine::Scene& scene)
{
    for (engine::SceneObject& root : scene.RootObjects())
        if (!root.IsDestroying() && root.Name() == WorldViews::PlatesHostName) return root;
    return engine::UiBuilder::NewCanvas(scene, WorldViews::PlatesHostName, WorldViews::PlatesSortingOrder).Object();
}

// Inactive objects are searched too. The result is null in a scene without cameras, which
// AddLevelOfDetail checks for.
World::CameraLibrary* WorldViews::FindCameras(engine::Scene& scene)
{
    for (engine::SceneObject& root : scene.RootObjects())
        if (auto* cameras = root.GetComponentInChildren<World::CameraLibrary>(true)) return cameras;
    return nullptr;
}

namespace {

std::string PlateText(const MapObjects::MapObject& object)
{
    const std::string icon = object.Icon(), name = object.Name();
    // Without an icon the name stands alone, with no space in front.
    return icon.empty() ? name : icon + " " + name;
}

/// The strip of notification icons over an operating building's plate: its upgrade, its products to collect.
void AddNotificationStrip(engine::SceneObject& plate, MapObjects::Building& building)
{
    // Inside the plate's body, which the plate hides with its object, so the strip keeps its own shown state.
    engine::SceneObject* body = plate.FindChild("Plate");
    // A plate without a body child carries the strip itself.
    engine::UiBuilder strip((body ? *body : plate).AddChild("Notifications"));
    strip.Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 0}).Position({0, 6}).Size({120, 44});
    strip.Horizontal(4, {}, engine::TextAnchor::MiddleCenter, false, false);
    auto& panel = plate.AddComponent<UI::MapViewNotificationPanelUI>();
    // The panel gets its host before it is told what to track, so that it has a place for its
    // icons from the start.
    panel.SetHost(strip.Object(), strip.Add<engine::CanvasGroup>(), 44);
    engine::SceneObject& object = building.Object();
    if (auto* buffer = object.GetComponent<MapObjects::StorageBuffer>()) panel.TrackStorageBuffer(*buffer);
    auto* upgradable = object.GetComponent<MapObjects::Upgradable>();
    auto* details = object.GetComponent<MapObjects::BuildingObjectDetails>();
    // An upgrade is tracked only if the building has both components, since the panel is given a
    // reference to each.
    if (upgradable && details) panel.TrackUpgradable(*upgradable, *details);
}

/// An extractor's pile of its product along the model's lower edge: one item per buffered unit, the running
/// cycle's items growing with the work; a crop farm's field of crops instead.
void AddProductPile(engine::SceneObject& model, MapObjects::Building& building)
{
    // The cast yields null for a building that is not an extractor; it then has no product and
    // leaves below without a pile.
    const auto* extractor =
        dynamic_cast<const MapObjects::ProductExtractorBuildingDefinition*>(&building.BuildingDefinitionData());
    const Economy::IProductDefinition* product = extractor ? extractor->ProducedProduct() : nullptr;
    if (extractor && extractor->MinigameType == static_cast<int32_t>(Core::MinigameType::CropFarm)) {
        // A crop farm's field along the model's lower edge, standing taller as the buffer fills.
        engine::SceneObject& field = model.AddChild("CropField");
        field.Transform().SetLocalPosition({0, -0.7f, -0.05f});
        auto& crops = field.AddComponent<MapObjects::CropsRenderer>();
        // Measured in the model's own units, which its scale stretches to the footprint: 0.96 is
        // nearly the full width of the building. Size and density are set before the mesh is
        // generated from them.
        crops.FieldSize = {0.96f, 0.22f};
        crops.Density = 40;
        crops.SortingOrder = WorldViews::ModelSortingOrder + 2;
        crops.RegenerateMesh();
        crops.SetGrowProgress(0);
        // The grower sits on the model and keeps a plain pointer to the field, which is the
        // model's child.
        model.AddComponent<MapObjects::CropGrower>().Crops = &crops;
        return;
    }
    std::optional<engine::Sprite> emoji = product ? UI::EmojiSprites::Get(product->Icon()) : std::nullopt;
    if (!emoji) return;
    // As many pixels per unit as the sprite is wide makes the picture one unit wide, so that the
    // item's scale alone sets its size.
    emoji->PixelsPerUnit = emoji->Width > 0 ? emoji->Width : static_cast<float>(UI::EmojiSprites::PixelSize);
    engine::SceneObject& host = model.AddChild("Growers");
    constexpr int Items = 5;
    constexpr float Size = 0.22f;
    for (int i = 0; i < Items; ++i) {
        engine::SceneObject& item = host.AddChild("Grower");
        // The five items stand at −0.44, −0.22, 0, 0.22 and 0.44, a step as wide as an item, so
        // they touch without overlapping. At y = −0.62 their upper edge is just past the model's
        // lower edge at −0.5.
        item.Transform().SetLocalPosition({-0.44f + 0.22f * static_cast<float>(i), -0.62f, -0.05f});
        item.Transform().SetLocalScale({Size, Size, Size});
        auto& sprite = item.AddComponent<engine::SpriteRenderer>();
        sprite.SetSprite(*emoji);
        sprite.SortingOrder = WorldViews::ModelSortingOrder + 2;
    }
    // The grower finds its items as the children of this host.
    model.AddComponent<MapObjects::GroundGrower>().GrowersHost = &host;
}

/// The lot under an operating building: the ground plate, coloured by the building's ground.
void AddGroundPlate(engine::SceneObject& holder, MapObjects::GroundType ground)
{
    engine::SceneObject& lot = holder.AddChild("BuildingGround");
    lot.AddComponent<MapObjects::BuildingGround>().groundType = ground;
    engine::SceneObject& plate = lot.AddChild("Plate");
    // The plate lies in its x-z plane: turned onto the map, with its normal away from the viewer.
    plate.Transform().SetLocalRotation(engine::Quaternion::AngleAxis(90, {1, 0, 0}));
    plate.Transform().SetLocalPosition({0, 0, -0.01f});
    plate.AddComponent<engine::MeshFilter>().Mesh = MapObjects::BuildingGround::PlateMesh(0);
    auto& renderer = plate.AddComponent<engine::MeshRenderer>();
    // One below the model's base, so that the building covers its lot.
    renderer.SortingOrder = WorldViews::ModelSortingOrder - 1;
    renderer.SharedMaterial = std::make_shared<engine::Material>();
    renderer.SharedMaterial->Name = "BuildingGround";
}

/// The parts that come with the building's levels, around its model; the model itself is the first entry.
void AddLevelParts(engine::SceneObject& holder, engine::SceneObject& base, const MapObjects::LevelModels& models,
                   engine::Vec2 footprint)
{
    // The activator sits on the holder and decides by its list's order what the levels unlock, so
    // the parts must be added in the order in which they are listed.
    auto& activator = holder.AddComponent<MapObjects::DynamicModelActivator>();
    activator.levelsPerUnlock = models.LevelsPerUnlock;
    activator.activationOrder.emplace_back(&base);
    for (const MapObjects::LevelModelPart& part : models.Parts) {
        GameModelDefinition look;
        look.Emoji = part.Emoji;
        look.BaseColour = part.BaseColour;
        // Reads the first shape without a check: a part must list at least one.
        look.BaseShape = static_cast<GameModelDefinition::Shape>(part.Shapes.front());
        // Size and offset are fractions of the footprint. On one of 6 by 4 a part of size 0.5
        // measures 3 by 2, and an offset of 0.5 on x moves it by 3. The holder is not scaled, so
        // these are km.
        engine::SceneObject& made =
            WorldViews::MakeModel(holder, look, {footprint.x * part.Size, footprint.y * part.Size}, false);
        made.SetName("LevelPart");
        // The spin turns the picture alone and leaves the base still. A part whose emoji has no
        // sprite has nothing to spin.
        if (engine::SceneObject* emoji = made.FindChild("Emoji"); emoji && part.Spin != 0)
            emoji->AddComponent<MapObjects::SimpleConstantRotation>().RotationSpeed = part.Spin;
        made.Transform().SetLocalPosition({part.Offset.x * footprint.x, part.Offset.y * footprint.y, 0});
        // All of the part's shapes are offered as variants, the first one included. The meshes are
        // the shared ones, so many parts cost no further meshes.
        auto& variants = made.AddComponent<MapObjects::MeshRandomizer>();
        for (const int32_t shape : part.Shapes)
            variants.meshes.push_back(WorldViews::ShapeMeshOf(static_cast<GameModelDefinition::Shape>(shape)));
        made.SetActive(false); // until the activator has read the building's level
        activator.activationOrder.emplace_back(&made);
    }
}

/// Dust over a construction plot, rising while the work starts or thrown up once when it is done.
void SiteDust(engine::ParticleSystem& p, bool burst, const engine::IFrameClock* frames)
{
    // The two modes are exclusive: a burst throws its 48 particles at once with a rate of 0, while
    // the other kind has a rate and no burst.
    p.Duration = burst ? 0 : 1.5f;
    p.Rate = burst ? 0 : 24;
    p.BurstCount = burst ? 48 : 0;
    p.Lifetime = burst ? 1.6f : 1.2f;
    p.MinSpeed = 0.5f;
    p.MaxSpeed = burst ? 3.5f : 1.5f;
    // Towards the viewer, since −z points up from the map.
    p.Direction = {0, 0, -1};
    p.SpreadDegrees = burst ? 300 : 90;
    p.StartSize = burst ? 2.5f : 1.5f;
    p.EndSize = burst ? 5 : 3;
    p.StartColor = {0.72f, 0.64f, 0.52f, 0.8f};
    p.EndColor = {0.8f, 0.75f, 0.68f, 0};
    // Only the burst starts from a volume; the rising dust starts from the flat plot. The size of
    // 1 relies on the space that DressSite prepares.
    p.Shape.Size = {1, 1, burst ? 1.0f : 0.0f};
    p.SortingOrder = WorldViews::ModelSortingOrder + 2;
    p.SetClock(frames);
}

/// The site's fence posts and dust, in a space of the site's own without the footprint's scale.
void DressSite(engine::SceneObject& site, engine::Vec2 footprint, const engine::IFrameClock* frames)
{
    engine::SceneObject& dressing = site.AddChild("SiteDressing");
    dressing.Transform().SetLocalPosition({0, 0, 0});
    // Undoes the site's scale: under a site of 8 by 4 the dressing is scaled by 1/8 and 1/4, so
    // one unit in it is one km again and the posts are not stretched. A footprint of 0 keeps a
    // scale of 1 instead of dividing by zero.
    dressing.Transform().SetLocalScale(
        {footprint.x > 0 ? 1 / footprint.x : 1, footprint.y > 0 ? 1 / footprint.y : 1, 1});
    GameModelDefinition post;
    post.Emoji = WorldViews::FencePostEmoji;
    post.BaseColour = {0.55f, 0.38f, 0.22f, 1};
    post.BaseShape = GameModelDefinition::Shape::Square;
    // A fifth of the shorter side: posts of 0.8 km on a plot of 8 by 4.
    const float side = 0.2f * std::min(footprint.x, footprint.y);
    // MakeModel calls each object "Model"; the new name tells the four posts apart. They are all
    // made at the dressing's origin.
    auto fence = [&](const char* name) {
        engine::SceneObject& made = WorldViews::MakeModel(dressing, post, {side, side}, false);
        made.SetName(name);
        return &made;
    };
    MapObjects::ConstructionSiteVisualizer::Parts parts;
    parts.LeftBackFence = fence("LeftBackFence");
    parts.RightBackFence = fence("RightBackFence");
    parts.LeftFrontFence = fence("LeftFrontFence");
    parts.RightFrontFence = fence("RightFrontFence");
    engine::SceneObject& begin = dressing.AddChild("BeginBuildingEffect");
    parts.BeginBuildingEffect = &begin.AddComponent<engine::ParticleSystem>();
    SiteDust(*parts.BeginBuildingEffect, false, frames);
    engine::SceneObject& finish = dressing.AddChild("FinishBuildingEffect");
    parts.FinishBuildingEffect = &finish.AddComponent<engine::ParticleSystem>();
    SiteDust(*parts.FinishBuildingEffect, true, frames);
    // Added last, because it takes the finished set of parts in its constructor.
    site.AddComponent<MapObjects::ConstructionSiteVisualizer>(parts);
}

/// The building's model while it operates, or the construction site while it is built or sold. An operating
/// building stands on its ground plate, with the parts of its levels around it.
engine::SceneObject* BuildingModel(engine::SceneObject* parent, MapObjects::Building& building, bool site,
                                   const MapObjects::MapPropsLibrary* props, Core::ISharedResources* shared = nullptr,
                                   const engine::IFrameClock* frames = nullptr)
{
    engine::SceneObject& host = parent ? *parent : building.Object();
    // A copy, so that the changes below do not reach the building's definition.
    GameModelDefinition model = building.BuildingDefinitionData().GameModel();
    if (site) {
        model.Emoji = WorldViews::ConstructionSiteEmoji;
        model.BaseColour = {0.85f, 0.62f, 0.2f, 1};
        model.BaseShape = GameModelDefinition::Shape::Square;
    } else if (!model.IsSet()) {
        // Only the emoji is filled in; the shape and colour remain what the definition's model
        // holds.
        model.Emoji = building.Icon();
    }
    const MapObjects::BuildingFootprint footprint =
        MapObjects::BuildingSystem::FootprintOf(building.BuildingDefinitionData());
    // A site, or a building without props, is the scaled model itself, with no holder, ground or
    // level parts.
    if (site || !props) {
        engine::SceneObject& made = WorldViews::MakeModel(host, model, footprint.Scale);
        // GroundRing looks the model up by these two names, so they must change together.
        made.SetName(site ? "ConstructionSite" : "GameModel");
        if (site && shared) {
            // The site's base in the shared construction colour, and again whenever that colour is edited.
            Core::ColorReference& colour = shared->GetSharedColor(WorldViews::ConstructionColourKey);
            made.AddComponent<Core::RendererColorAssigner>().SetReference(&colour);
            // Colours the base at once. The renderer and its material are there because MakeModel
            // gives them to every model, and the material is this model's own, so no other
            // building changes colour.
            made.GetComponent<engine::MeshRenderer>()->SharedMaterial->MainColor = colour.Color();
        }
        if (site) DressSite(made, footprint.Scale, frames);
        if (!site) AddProductPile(made, building);
        return &made;
    }
    // The holder keeps a scale of 1, so the ground and the level parts do not inherit the
    // footprint's scale that the model inside it has.
    engine::SceneObject& holder = host.AddChild("GameModel");
    holder.Transform().SetLocalPosition({0, 0, 0});
    engine::SceneObject& made = WorldViews::MakeModel(holder, model, footprint.Scale);
    made.SetName(MapObjects::BuildingGround::BaseName);
    // The pile is placed in the units of the scaled model, hence it is added to the model and not
    // to the holder.
    AddProductPile(made, building);
    const MapObjects::BuildingDefinition& definition = building.BuildingDefinitionData();
    AddGroundPlate(holder, props->GroundOf(definition.BuildingTypeId()));
    if (const MapObjects::LevelModels* levels = props->LevelModelsOf(definition))
        AddLevelParts(holder, made, *levels, footprint.Scale);
    return &holder;
}

/// The ring on the ground around the building, following the work of its construction or of its upgrades. It lies
/// on the map under the building, not in the HUD's layers: the ground-view host is a screen canvas.
engine::SceneObject* GroundRing(MapObjects::Building& building, MapObjects::WorkUnit* work, engine::Color colour)
{
    // No work, no ring: the building lacks the component, or that has no work unit at the moment.
    if (!work) return nullptr;
    engine::SceneObject& root = building.Object().AddChild("GroundView");
    root.Transform().SetLocalPosition({0, 0, 0});
    // Built before the view is initialised, so that the ring has its meshes when the view starts
    // to use it. Track and arc share one colour and differ in opacity.
    root.AddComponent<GroundProgressRing>().Build(colour, colour);
    auto& view = root.AddComponent<World::GroundView>();
    // Sized by the model the visualiser has just made, the site's or the building's own.
    engine::SceneObject* model = building.Object().FindChild("ConstructionSite");
    if (!model) model = building.Object().FindChild("GameModel");
    // With neither model there, the building's own object gives the size.
    view.Initialize(*work, model ? *model : building.Object());
    return &root;
}

/// The "owned / most" count of a city's buildable area, in the plate style, floating over `tracked`.
engine::SceneObject* AreaBillboard(const Core::IMapViewUIConfig* config, engine::SceneObject& tracked,
                                   const MapObjects::CityArea& area, const StrategicMapShown& strategic)
{
    MapObjects::City* city = area.OwnerCity();
    if (!config || !city) return nullptr;
    // The count and the colour that says whether another building fits are read once, here; the
    // label is not updated afterwards.
    const bool room = area.CanFitAdditionalProductProcessorBuilding();
    const std::string text = std::to_string(area.ProductProcessorBuildingsOwned()) + " / " +
                             std::to_string(area.MaxProcessorBuildingsOwned());
    engine::Scene& scene = tracked.Scene();
    engine::SceneObject& root = scene.CreateObject("CityAreaMapView");
    engine::UiBuilder b(root);
    b.Anchors({0, 0}, {0, 0}).Pivot({0.5f, 0}).Size({120, 50});
    root.AddComponent<engine::Canvas>();
    engine::UiBuilder plate = b.Child("Plate");
    plate.Stretch().Image(engine::Color{0.1f, 0.13f, 0.2f, 0.9f});
    engine::UiBuilder label = plate.Child("BuiltProcessors");
    label.Stretch({8, 8, 0, 0})
        .Label(text, 28, room ? WorldViews::CanPlaceTextColour : WorldViews::CannotPlaceTextColour);
    // Taps on the billboard are meant for the map under it.
    for (engine::Graphic* g : root.GetComponentsInChildren<engine::Graphic>(true))
        g->RaycastTarget = false;
    auto& view = root.AddComponent<WorldObjectPlate>(*config, WorldViews::FindCameras(scene), nullptr);
    view.HideOnStrategicMap(strategic);
    // The billboard speaks for the city but floats over `tracked`.
    view.Initialize(*city, WorldViews::PlatesHost(scene), tracked);
    // Set again after Initialize, so that the object ends up with this name whatever happened to
    // it there.
    root.SetName("CityAreaMapView");
    return &root;
}

} // namespace

// Ties the plate's life and visibility to the tracked object: it destroys itself once that is
// gone, and hides while that is inactive or the strategic map is open.
void WorldObjectPlate::LateUpdate()
{
    engine::SceneObject* tracked = TrackedObject();
    if (!tracked) {
        Object().Destroy();
        return;
    }
    const bool shown = tracked->ActiveInHierarchy() && !(strategic_ && strategic_());
    // The children are switched and not the plate's own object, so this method goes on running and
    // can bring them back. Comparing first avoids needless switching in every frame.
    for (engine::SceneObject& child : Object().Children())
        if (child.ActiveSelf() != shown) child.SetActive(shown);
    // A hidden plate is not moved; it catches up in the frame in which it is shown again.
    if (shown) MapObjectMapView::LateUpdate();
}

// Makes each shape's mesh on first request and keeps it for the rest of the program. All callers
// get the same one, so it must not be edited. The map has no lock, so calls must not overlap
// between threads.
std::shared_ptr<engine::Mesh> WorldViews::ShapeMeshOf(GameModelDefinition::Shape shape)
{
    static std::map<GameModelDefinition::Shape, std::shared_ptr<engine::Mesh>> made;
    std::shared_ptr<engine::Mesh>& mesh = made[shape];
    if (!mesh) mesh = ShapeMesh(shape);
    return mesh;
}

// Builds the object that the other models start from: a coloured shape with the emoji over it. It
// is named "Model", and callers that look it up by another name rename it.
engine::SceneObject& WorldViews::MakeModel(engine::SceneObject& parent, const GameModelDefinition& model,
                                           engine::Vec2 sizeKm, bool withTapCollider)
{
    engine::SceneObject& root = parent.AddChild("Model");
    root.SetLayer(TapLayer);
    root.Transform().SetLocalPosition({0, 0, 0});
    // The mesh is one unit wide, so the size in km is the scale, and whatever is added under the
    // model is measured in fractions of it.
    root.Transform().SetLocalScale({sizeKm.x, sizeKm.y, 1});
    root.AddComponent<engine::MeshFilter>().Mesh = ShapeMesh(model.BaseShape);
    auto& shape = root.AddComponent<engine::MeshRenderer>();
    shape.SortingOrder = ModelSortingOrder;
    // Each model has its own material, which lets BuildingModel recolour a single site.
    shape.SharedMaterial = std::make_shared<engine::Material>();
    shape.SharedMaterial->Name = "GameModelBase";
    shape.SharedMaterial->MainColor = model.BaseColour;
    // One unit in the model's space: the scale stretches it to the full size, 4 by 4 km for a size
    // of 4.
    if (withTapCollider) root.AddComponent<engine::BoxCollider2D>().SetSize({1, 1});

    // Without a sprite for the emoji the model is the bare shape and has no "Emoji" child, so
    // callers that look for that child must expect null.
    if (std::optional<engine::Sprite> emoji = UI::EmojiSprites::Get(model.Emoji)) {
        engine::SceneObject& picture = root.AddChild("Emoji");
        picture.Transform().SetLocalPosition({0, 0, -0.04f});
        // On a 4 km model the picture is 3.2 km wide, which leaves a rim of the base's colour.
        picture.Transform().SetLocalScale({0.8f, 0.8f, 1});
        emoji->PixelsPerUnit = emoji->Width > 0 ? emoji->Width : static_cast<float>(UI::EmojiSprites::PixelSize);
        auto& sprite = picture.AddComponent<engine::SpriteRenderer>();
        sprite.SetSprite(*emoji);
        sprite.SortingOrder = ModelSortingOrder + 1;
    }
    return root;
}

// Builds the plate in a fixed order: the label first, because its width gives the plate's size,
// and the following view last, when all the parts are there. Without a configuration there is no
// plate, so callers check for null.
engine::SceneObject* WorldViews::MakePlate(const Core::IMapViewUIConfig* config, const Core::IIdentifiable& mapObject,
                                           engine::SceneObject& tracked, const std::string& text, float fontSize,
                                           StrategicMapShown strategic)
{
    if (!config) return nullptr;
    engine::Scene& scene = tracked.Scene();
    engine::SceneObject& root = scene.CreateObject("WorldObjectPlate");
    engine::UiBuilder b(root);
    b.Anchors({0, 0}, {0, 0}).Pivot({0.5f, 0});
    root.AddComponent<engine::Canvas>();
    engine::UiBuilder plate = b.Child("Plate");
    plate.Stretch().Image(engine::Color{0.1f, 0.13f, 0.2f, 1});
    engine::UiBuilder name = plate.Child("Name");
    name.Stretch({8, 8, 0, 0}).Label(text, fontSize, engine::Color::White());
    // As wide as the name is written; a guessed width cuts long names ("Mönchengladbach") to a wrapped line
    // that does not fit.
    float width = name.Get<engine::Text>()->PreferredWidth();
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped, so "ö", two bytes
    // long, counts once.
    if (width <= 0) {
        // No fonts (a tool without resources): about half an em a character, emoji counted as one.
        for (const unsigned char c : text)
            if ((c & 0xC0) != 0x80) width += fontSize * 0.55f;
    }
    // The label's margins take 16 of the 24. For five characters at size 22 without fonts the
    // width is 5 × 12.1 = 60.5, rounded up to 61, and the plate measures 85 by 38.
    b.Size({24 + std::ceil(width), fontSize + 16});
    // The UI lets taps through the plates to the map, where a tap on a plate counts as one on its object: the
    // name floats above the object, away from its body.
    for (engine::Graphic* g : root.GetComponentsInChildren<engine::Graphic>(true))
        g->RaycastTarget = false;
    root.AddComponent<World::TappablePlate>().Initialize(tracked);
    auto& view = root.AddComponent<WorldObjectPlate>(*config, FindCameras(scene), nullptr);
    // The condition is in place before the view is initialised, so it holds from the first update
    // on.
    view.HideOnStrategicMap(std::move(strategic));
    view.Initialize(mapObject, PlatesHost(scene), tracked);
    return &root;
}

// Adds the scaling by camera distance to a plate's body. Without tweens, or in a scene whose main
// camera has no controller, it returns null and the plate keeps its size and stays visible at
// every distance.
World::MapViewLOD* WorldViews::AddLevelOfDetail(engine::SceneObject& body, const PlateDetail& detail,
                                                Core::MapViewState view,
                                                std::optional<World::LodState> hiddenAtAndBelow)
{
    if (!detail.Tweens) return nullptr;
    World::CameraLibrary* cameras = FindCameras(body.Scene());
    engine::Camera* main = cameras ? cameras->MainCamera() : nullptr;
    // The map camera lives in the same scene as the plates, so it outlasts every plate's frames.
    auto* camera = main ? main->Object().GetComponent<World::CameraController>() : nullptr;
    if (!camera) return nullptr;
    // It shrinks towards the point it floats over.
    if (auto* rect = body.GetComponent<engine::RectTransform>()) rect->SetPivot({0.5f, 0});
    auto& lod = body.AddComponent<World::MapViewLOD>(*camera, detail.Bus, *detail.Tweens);
    lod.viewThresholds = view;
    if (hiddenAtAndBelow) {
        // The hiding component comes after the canvas group, so that the body has one to fade. An
        // existing group is kept.
        if (!body.GetComponent<engine::CanvasGroup>()) body.AddComponent<engine::CanvasGroup>();
        body.AddComponent<World::MapViewLODHide>(*detail.Tweens).hideStateAndBelow = *hiddenAtAndBelow;
    }
    return &lod;
}

// The lower the rank, the sooner the plate goes as the camera moves out: no value means that it
// stays, Big goes at Low, and the rest are gone from Medium on.
std::optional<World::LodState> WorldViews::CityPlateHiddenAtAndBelow(World::CityRank rank)
{
    switch (rank) {
    case World::CityRank::Main:
        return std::nullopt;
    case World::CityRank::Big:
        return World::LodState::Low;
    default:
        return World::LodState::Medium;
    }
}

std::vector<World::MapViewLODFontSize::LodFontElementSettings> WorldViews::CityPlateFontSizes(World::CityRank rank)
{
    // The plate shrinks to 0.65 and 0.45: these keep the names some 20 pixels high on the screen.
    switch (rank) {
    // On the screen that is 36 × 0.65 = 23.4 and 46 × 0.45 = 20.7.
    case World::CityRank::Main:
        return {{World::LodState::Medium, 36}, {World::LodState::Low, 46}};
    // 32 × 0.65 = 20.8. Low needs no entry, as these plates are hidden there.
    case World::CityRank::Big:
        return {{World::LodState::Medium, 32}};
    // Hidden from Medium on, so no larger font is needed; the empty list makes FollowLevelOfDetail
    // leave the plate alone.
    default:
        return {};
    }
}

// Lets a plate's box and font grow as the plate is scaled down. It must come after
// AddLevelOfDetail, whose component it requires on the body, and after MakePlate, whose size it
// starts from. If any of that is missing, the plate stays as it was.
void WorldViews::FollowLevelOfDetail(engine::SceneObject& body, const PlateDetail& detail,
                                     const std::vector<World::MapViewLODFontSize::LodFontElementSettings>& fontSizes)
{
    engine::SceneObject* name = body.FindChild("Name");
    auto* label = name ? name->GetComponent<engine::Text>() : nullptr;
    auto* box = body.GetComponent<engine::RectTransform>();
    auto* root = body.Parent() ? body.Parent()->GetComponent<engine::RectTransform>() : nullptr;
    if (fontSizes.empty() || !detail.Tweens || !label || !box || !root || !body.GetComponent<World::MapViewLOD>())
        return;
    // The box was stretched over the plate's root, sized by MakePlate for the name at its own size; from here
    // its preferred size sizes it, from the bottom middle it floats over.
    const engine::Vec2 size = root->SizeDelta();
    // What the box has beyond the written name: a box of 120 around a name of 96 leaves 24.
    const float padding = size.x - std::max(0.0f, label->PreferredWidth());
    const float fontSize = label->FontSize();
    box->SetAnchors({0.5f, 0}, {0.5f, 0});
    box->SetPivot({0.5f, 0});
    box->SetAnchoredPosition({0, 0});
    box->SetSizeDelta(size);
    // The fitter sizes the box by the preferred size that this element reports, so changing the
    // element resizes the plate. It starts at the present size, and nothing jumps.
    auto& element = body.AddComponent<engine::LayoutElement>();
    element.SetPreferredWidth(size.x);
    element.SetPreferredHeight(size.y);
    auto& fitter = body.AddComponent<engine::ContentSizeFitter>();
    fitter.SetHorizontalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
    fitter.SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
    auto& layout = body.AddComponent<World::MapViewLODLayoutElement>(*detail.Tweens);
    auto& font = name->AddComponent<World::MapViewLODFontSize>(*detail.Tweens);
    for (const auto& wanted : fontSizes) {
        // The name's width grows with its font; the margins around it stay.
        const float grown = fontSize > 0 ? wanted.FontSize / fontSize : 1;
        // For a name of 96 at size 30 the box is 120 by 46. At size 46 the font grows by 46/30,
        // the width becomes 24 + 147.2, rounded up to 172, and the height 46 + 16 = 62.
        layout.elementSettings.push_back(
            {wanted.State, std::ceil(padding + (size.x - padding) * grown), wanted.FontSize + (size.y - fontSize)});
        font.elementSettings.push_back(wanted);
    }
}

// The sizes at full scale. CityPlateFontSizes replaces them at a distance, and FollowLevelOfDetail
// measures the growth against them.
float WorldViews::CityPlateFontSize(World::CityRank rank)
{
    switch (rank) {
    case World::CityRank::Main:
        return 30;
    case World::CityRank::Big:
        return 26;
    default:
        return 22;
    }
}

// Returns functions that build a view when called. They hold copies of the pointers passed in, so
// the configuration, props and shared resources must outlive the library.
MapObjects::BuildingViewLibrary WorldViews::Buildings(const Core::IMapViewUIConfig* config, const PlateDetail& detail,
                                                      StrategicMapShown strategic,
                                                      const MapObjects::MapPropsLibrary* props,
                                                      Core::ISharedResources* shared)
{
    MapObjects::BuildingViewLibrary views;
    views.GameModel = [props](engine::SceneObject* parent, MapObjects::Building& building) {
        return BuildingModel(parent, building, false, props);
    };
    // The site's look is fixed and takes no props. It needs the shared colours for its base and
    // the clock for its dust.
    views.ConstructionSiteTemplate = [shared, frames = detail.Frames](engine::SceneObject* parent,
                                                                      MapObjects::Building& building) {
        return BuildingModel(parent, building, true, nullptr, shared, frames);
    };
    // Ignores the parent it is given, since plates belong to the shared canvas.
    auto plate = [config, detail, strategic](engine::SceneObject*,
                                             MapObjects::Building& building) -> engine::SceneObject* {
        engine::SceneObject* made = MakePlate(config, building, building.Object(), PlateText(building), 24, strategic);
        // Buildings' plates shrink but stay: they carry what waits to be collected.
        if (engine::SceneObject* body = made ? made->FindChild("Plate") : nullptr)
            AddLevelOfDetail(*body, detail, Core::MapViewState::Local);
        return made;
    };
    // A plate for a building that works: the common one and the strip on top. It is used for four
    // kinds of building below, while the site gets the plain plate.
    auto operatingPlate = [plate](engine::SceneObject* parent, MapObjects::Building& building) {
        engine::SceneObject* made = plate(parent, building);
        if (made) AddNotificationStrip(*made, building);
        return made;
    };
    views.GenericBuildingMapViewTemplate = operatingPlate;
    views.ExtractorBuildingMapViewTemplate = operatingPlate;
    views.ProcessorBuildingMapViewTemplate = operatingPlate;
    views.RegionAccessBuildingMapViewTemplate = operatingPlate;
    views.ConstructionSiteMapViewTemplate = plate;
    // The work is looked up at the time of the call, so the ring follows the construction that is
    // under way then.
    views.ConstructionSiteGroundViewTemplate = [](engine::SceneObject*, MapObjects::Building& building) {
        auto* purchasable = building.Object().GetComponent<MapObjects::Purchasable>();
        return GroundRing(building, purchasable ? purchasable->Work() : nullptr, ConstructionRingColour);
    };
    views.UpgradeGroundViewTemplate = [](engine::SceneObject*, MapObjects::Building& building) {
        auto* upgradable = building.Object().GetComponent<MapObjects::Upgradable>();
        return GroundRing(building, upgradable ? upgradable->Work() : nullptr, UpgradeRingColour);
    };
    views.BuildingEntranceBannerTemplate = [](engine::SceneObject& banner, MapObjects::Targetable& targetable) {
        banner.AddComponent<UI::TransportMissionIndicatorUI>().Initialize(targetable.RelatedObjectId(),
                                                                          EntranceIndicatorScale);
    };
    return views;
}

MapObjects::CityViewLibrary WorldViews::Cities(const Core::IMapViewUIConfig* config, const PlateDetail& detail,
                                               StrategicMapShown strategic)
{
    MapObjects::CityViewLibrary views;
    views.VisualTemplate = [](engine::SceneObject* parent, MapObjects::City& city) -> engine::SceneObject* {
        engine::SceneObject& host = parent ? *parent : city.Object();
        GameModelDefinition model;
        model.Emoji = city.Icon();
        model.BaseColour = {0.93f, 0.9f, 0.82f, 0.9f};
        model.BaseShape = GameModelDefinition::Shape::Circle;
        // Half the city's radius, but at least 4 km, so that small cities stay visible: a radius
        // of 6 gives 4, one of 20 gives 10.
        const float size = std::max(4.0f, static_cast<float>(city.Properties().Radius()) * 0.5f);
        engine::SceneObject& made = MakeModel(host, model, {size, size});
        made.SetName("CityModel");
        return &made;
    };
    views.CityMapViewTemplate = [config, detail, strategic](engine::SceneObject*,
                                                            MapObjects::City& city) -> engine::SceneObject* {
        const World::CityRank rank = city.Properties().Rank();
        engine::SceneObject* made =
            MakePlate(config, city, city.Object(), city.Name(), CityPlateFontSize(rank), strategic);
        if (engine::SceneObject* body = made ? made->FindChild("Plate") : nullptr) {
            // The order matters: the second call does nothing unless the first has added its
            // component to the body.
            AddLevelOfDetail(*body, detail, Core::MapViewState::Local, CityPlateHiddenAtAndBelow(rank));
            FollowLevelOfDetail(*body, detail, CityPlateFontSizes(rank));
        }
        return made;
    };
    // Takes no level of detail, so these billboards do not scale with the camera.
    views.CityAreaMapViewTemplate = [config, strategic](engine::SceneObject& tracked,
                                                        const MapObjects::CityArea& area) {
        return AreaBillboard(config, tracked, area, strategic);
    };
    return views;
}

// The clock is fetched with TryGet and may be null; the site's dust passes it on as it is.
PlateDetail WorldViews::Detail(engine::Container& container)
{
    return {&container.Get<engine::TweenManager>(), &container.Get<engine::SignalBus>(),
            container.TryGet<engine::IFrameClock>()};
}

void WorldViews::InstallBindings(engine::Container& container)
{
    // The map's view state is bound after the view libraries: it is looked up when a plate first asks, and kept.
    StrategicMapShown strategic = [&container, view = static_cast<const Core::IMapViewState*>(nullptr)]() mutable {
        // The pointer is kept in the lambda, and each copy of the lambda keeps its own, so every
        // copy looks the state up once. The container is captured by reference and must outlive
        // the plates that ask.
        if (!view) view = &container.Get<Core::IMapViewState>();
        return view->CurrentMapViewState() == Core::MapViewState::Global;
    };
    // Resolved when the library is made. The strategic check goes in as a function, so making the
    // library does not ask for the map's view state.
    container.BindSingle<MapObjects::BuildingViewLibrary>([strategic](engine::Resolver& r) {
        return std::make_unique<MapObjects::BuildingViewLibrary>(
            Buildings(&r.Get<Core::IMapViewUIConfig>(), Detail(r), strategic, &r.Get<MapObjects::MapPropsLibrary>(),
                      &r.Get<Core::ISharedResources>()));
    });
    container.BindSingle<MapObjects::CityViewLibrary>([strategic](engine::Resolver& r) {
        return std::make_unique<MapObjects::CityViewLibrary>(
            Cities(&r.Get<Core::IMapViewUIConfig>(), Detail(r), strategic));
    });
}

} // namespace QMX::Hud
