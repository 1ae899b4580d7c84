/*
 * Builds the object trees of the collection scenes in code. A swipe root holds spawn points, an
 * item template and a hint; a crop root holds the field, its touch component and a hint. Both
 * kinds start from the common minigame scene, switch the root off, restyle the close button and
 * lay the ground. The minigame component is added after its parts, because it takes pointers to
 * them. Positions of objects under the world object are local, while the ends of the hint are
 * world positions offset by the scene's origin.
 */
#include "minigames/collection/CollectionScenes.hpp"

#include <memory>
#include <string>

#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "mapobjects/buildings/CropsRenderer.hpp"
#include "minigames/collection/CropFarmMinigame.hpp"
#include "minigames/collection/ResourcelikeMinigame.hpp"
#include "minigames/collection/SwipeGestureExplainer.hpp"
#include "minigames/core/MinigameBorderRenderer.hpp"
#include "minigames/core/MinigameScene.hpp"
#include "ui/widgets/EmojiSprites.hpp"

namespace QMX::Minigames {

namespace {

/// The play area in world units, centred in the view.
constexpr float AreaWidth = 14, AreaHeight = 7.2f;
// Radius of an item's touch circle, which is 1.2 units across whatever the size of its picture.
constexpr float ItemRadius = 0.6f;

// What differs between the farm and the mine; the rest of a swipe scene is the same for both.
struct Look
{
    engine::Color Ground;
    const char* DefaultItem;
};
constexpr Look Farm{{0.55f, 0.72f, 0.33f, 1}, "\xF0\x9F\xA5\x95"}; // carrot
constexpr Look Mine{{0.47f, 0.42f, 0.38f, 1}, "\xF0\x9F\xAA\xA8"}; // rock
constexpr const char* CloseEmoji = "\xE2\x9D\x8C";                 // cross mark

// Falls back to the halo when there is no sprite for the emoji, so callers have something to draw
// in either case.
engine::Sprite EmojiOrHalo(const char* emoji)
{
    if (auto sprite = UI::EmojiSprites::Get(emoji)) return *sprite;
    return ChildHighlighter::HaloSprite();
}

/// The ground of the play area, drawn over the blurred border and under everything on it.
void PlayArea(engine::SceneObject& world, engine::Color ground)
{
    engine::SceneObject& area = world.AddChild("PlayArea");
    // The quad is placed by its corner: starting at (-7, -3.6) and scaled to 14 by 7.2, it ends at
    // (7, 3.6) and so is centred on the world object.
    area.Transform().SetLocalPosition({-AreaWidth / 2, -AreaHeight / 2, 5});
    area.Transform().SetLocalScale({AreaWidth, AreaHeight, 1});
    area.AddComponent<engine::MeshFilter>().Mesh = MinigameBorderRenderer::UnitQuad();
    auto& renderer = area.AddComponent<engine::MeshRenderer>();
    renderer.SortingOrder = -50;
    // A material of its own keeps the colour set below from reaching other renderers.
    renderer.SharedMaterial = std::make_shared<engine::Material>();
    renderer.SharedMaterial->MainColor = ground;
    MinigameScene::PutOnLayer(area);
}

/// The hand of the hint, hidden until it shows, on the scene's canvas.
SwipeGestureExplainer& Explainer(const MinigameSceneParts& parts, const CollectionSceneServices& services,
                                 engine::Vec3 start, engine::Vec3 end)
{
    return SwipeGestureExplainer::Build(*parts.Canvas, *parts.Camera, start, end, CollectionScenes::HintDelaySec,
                                        services.Input, services.Clock, services.Tweens);
}

void CloseButtonLook(const MinigameSceneParts& parts)
{
    engine::SceneObject* close = parts.Canvas->FindChild("CloseButton");
    // A scene without the button is left as it is.
    if (!close) return;
    if (auto* image = close->GetComponent<engine::Image>()) {
        image->SetSprite(EmojiOrHalo(CloseEmoji));
        // White leaves the emoji's own colours untinted.
        image->SetColor(engine::Color::White());
    }
    for (engine::SceneObject& child : close->Children())
        child.SetActive(false); // the emoji is the button's face
}

/// A swipe minigame's root: spawn points over the play area, the item template and the hint.
void BuildSwipe(engine::Scene& scene, const CollectionSceneServices& services, const Look& look)
{
    MinigameSceneParts parts = MinigameScene::Build(
        scene, MinigameSceneServices{services.Render, services.Tweens, services.Random}, "ResourcelikeMinigame");
    // Switched off before the components are added, so that the minigame component arrives on an
    // inactive root.
    parts.Root->SetActive(false);
    CloseButtonLook(parts);
    PlayArea(*parts.World, look.Ground);
    engine::SceneObject& spawnerObject = parts.World->AddChild("MinigameResourceSpawner");
    // A grid of points, each nudged a little, so that a few items never line up.
    for (int row = 0; row < CollectionScenes::SpawnRows; ++row)
        for (int column = 0; column < CollectionScenes::SpawnColumns; ++column) {
            engine::SceneObject& point = spawnerObject.AddChild("SpawnPoint");
            point.SetTag(MinigameResourceSpawner::SpawnLocationTag);
            // The points keep one unit clear of each edge of the area. With 6 columns over 12
            // units, x runs from -5 to 5 in steps of 2; with 3 rows over 5.2 units, y is about
            // -1.73, 0 and 1.73. The 0.5f centres a point in its cell and also keeps the division
            // from being done in integers.
            const float x = (column + 0.5f) / CollectionScenes::SpawnColumns * (AreaWidth - 2) - (AreaWidth - 2) / 2;
            const float y = (row + 0.5f) / CollectionScenes::SpawnRows * (AreaHeight - 2) - (AreaHeight - 2) / 2;
            // Between -0.5 and 0.5, which moves a point by up to 0.3 across and 0.2 up or down.
            // Without a random function the grid stays exact.
            const float jitter = services.Random ? services.Random() - 0.5f : 0;
            point.Transform().SetLocalPosition({x + jitter * 0.6f, y - jitter * 0.4f, 0});
        }
    engine::SceneObject& anchor = parts.World->AddChild("Resources");
    // Bound to the input object itself rather than to the services struct, so the template below
    // can still be called after this function has returned.
    const engine::Input& input = services.Input;
    MinigameResourceSpawner::Parts spawner{
        .ResourceTemplate = [&input](engine::SceneObject& at) -> MinigameSwipableResource& {
            engine::SceneObject& item = at.AddChild("Resource");
            engine::SceneObject& model = item.AddChild("Model");
            auto& picture = model.AddComponent<engine::SpriteRenderer>();
            picture.SortingOrder = 10;
            auto& collider = item.AddComponent<engine::CircleCollider2D>();
            collider.SetRadius(ItemRadius);
            // Items made after the build miss the layer call at the end of it, so the template
            // sets the layer itself.
            MinigameScene::PutOnLayer(item);
            return item.AddComponent<MinigameSwipableResource>(
                MinigameSwipableResource::Parts{.WorldModel = &model, .ResourceCollider = &collider}, input);
        },
        .SpawnAnchor = &anchor,
        .DefaultModel = EmojiOrHalo(look.DefaultItem)};
    auto& spawnerComponent = spawnerObject.AddComponent<MinigameResourceSpawner>(std::move(spawner), services.Random);
    auto& highlighter = anchor.AddComponent<ChildHighlighter>(services.Tweens);
    // A third of the area's width to each side, about 4.67 units from the origin.
    const engine::Vec3 left = MinigameScene::Origin + engine::Vec3{-AreaWidth / 3, 0, 0};
    const engine::Vec3 right = MinigameScene::Origin + engine::Vec3{AreaWidth / 3, 0, 0};
    SwipeGestureExplainer& explainer = Explainer(parts, services, left, right);
    parts.Root->AddComponent<ResourcelikeMinigame>(ResourcelikeMinigame::Parts{.Spawner = &spawnerComponent,
                                                                               .Explainer = &explainer,
                                                                               .ExplainerDragStartPreferred = left,
                                                                               .ExplainerDragEndPreferred = right,
                                                                               .Highlighter = &highlighter});
    MinigameScene::PutOnLayer(*parts.World);
}

/// The crop field's root: a field of 10 by 5 cells over the play area.
void BuildCropField(engine::Scene& scene, const CollectionSceneServices& services)
{
    MinigameSceneParts parts = MinigameScene::Build(
        scene, MinigameSceneServices{services.Render, services.Tweens, services.Random}, "CropFarmMinigame");
    parts.Root->SetActive(false);
    CloseButtonLook(parts);
    PlayArea(*parts.World, {0.55f, 0.4f, 0.25f, 1});
    // Scaled 30 by 15 (one cell per 3 by 3), shown 12 by 6 units wide.
    engine::SceneObject& holder = parts.World->AddChild("Field");
    // The scale sits on the holder and leaves the field's own local scale alone: 30 by 0.4 makes
    // 12 units across, 15 by 0.4 makes 6 units up.
    holder.Transform().SetLocalScale({0.4f, 0.4f, 1});
    holder.Transform().SetLocalPosition({0, -0.4f, 0});
    engine::SceneObject& field = holder.AddChild("CropsRenderer");
    auto& crops = field.AddComponent<MapObjects::CropsRenderer>();
    crops.FieldSize = {30, 15};
    crops.Density = 2.2f;
    crops.GrassHeight = 2.4f;
    crops.GrassWidth = 0.6f;
    crops.GrassHeightVariance = 0.8f;
    crops.SortingOrder = 5;
    // Comes after the settings above, since the mesh is built from them.
    crops.RegenerateMesh();
    // The collider has to be on the same object as the touch component, which ignores pointer hits
    // on other objects. It takes the field's unscaled size, as the holder scales both alike.
    field.AddComponent<engine::BoxCollider2D>().SetSize(crops.FieldSize);
    auto& interactions = field.AddComponent<CropsAreaInteractions>(crops, services.Input);
    // These are wishes rather than final ends: the minigame swaps them for the nearest cell
    // centres that the field reports.
    const engine::Vec3 start = MinigameScene::Origin + engine::Vec3{-5, -2, 0};
    const engine::Vec3 end = MinigameScene::Origin + engine::Vec3{5, 1, 0};
    SwipeGestureExplainer& explainer = Explainer(parts, services, start, end);
    parts.Root->AddComponent<CropFarmMinigame>(CropFarmMinigame::Parts{.Explainer = &explainer,
                                                                       .ExplainerDragStartPreferred = start,
                                                                       .ExplainerDragEndPreferred = end,
                                                                       .CropsAreaInteractions = &interactions,
                                                                       .CropsRenderer = &crops});
    MinigameScene::PutOnLayer(*parts.World);
}

} // namespace

// Puts two roots into one scene, told apart by the names they pass to the common builder.
void CollectionScenes::BuildGathering(engine::Scene& scene, const CollectionSceneServices& services)
{
    BuildSwipe(scene, services, Farm);
    BuildCropField(scene, services);
}

void CollectionScenes::BuildExtractor(engine::Scene& scene, const CollectionSceneServices& services)
{
    BuildSwipe(scene, services, Mine);
}

void CollectionScenes::Register(engine::SceneManager& scenes, const CollectionSceneServices& services)
{
    // Each builder keeps a copy of the struct, but that copy still refers to the same systems, so
    // they must outlive the registration.
    scenes.RegisterScene(ResourceGathering, [services](engine::Scene& scene) { BuildGathering(scene, services); });
    scenes.RegisterScene(ResourceExtractor, [services](engine::Scene& scene) { BuildExtractor(scene, services); });
}

} // namespace QMX::Minigames
