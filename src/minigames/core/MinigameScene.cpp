/*
 * Assembles a minigame's common object tree below one root and returns pointers into it. The
 * camera carries the pointer raycaster, the blurred border and its shade, while the world object
 * and the canvas are its siblings. The controller is created last, because it receives the button,
 * header, camera and border made before it. Floaters are not built here but on demand, through a
 * factory handed to the controller.
 */
#include "minigames/core/MinigameScene.hpp"

#include <memory>

#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/events/Raycasters.hpp"
#include "minigames/core/MinigameBorderRenderer.hpp"
#include "minigames/core/MinigameRaycaster.hpp"
#include "minigames/core/MinigameResourceCollectionFloater.hpp"
#include "minigames/core/MinigameSceneController.hpp"

namespace QMX::Minigames {

namespace {

constexpr engine::Color HeaderInk{1, 1, 1, 1};
constexpr engine::Color PanelTint{0, 0, 0, 0.35f};

/// A floater: an icon and a label in a canvas of its own, so that its draw order can be shifted.
MinigameResourceCollectionFloater* MakeFloater(engine::SceneObject& layer, engine::Canvas& root,
                                               const MinigameSceneServices& services)
{
    engine::UiBuilder floater = engine::UiBuilder(layer).Child("MinigameResourceCollectionFloater");
    // With both anchors at the lower left corner, the anchored position counts from there, which
    // is the form the floater's CanvasPoint produces.
    floater.Anchors({0, 0}, {0, 0}).Size({420, 150});
    auto& canvas = floater.Add<engine::Canvas>();
    // A nested canvas follows its parent's order unless it overrides it, and the order set next
    // would have no effect.
    canvas.SetOverrideSorting(true);
    canvas.SetSortingOrder(MinigameScene::CanvasSortingOrder + 10);
    engine::UiBuilder icon = floater.Child("Icon");
    icon.Anchors({0, 0.5f}, {0, 0.5f}).Position({60, 0}).Size({100, 100}).Image(engine::Color::White());
    engine::UiBuilder label = floater.Child("Amount");
    label.Anchors({0, 0}, {1, 1}).Stretch({120, 0, 0, 0}).Label("", 54, HeaderInk, engine::TextAnchor::MiddleLeft);
    // Lets the amount text carry colour tags, such as one made from a drop's DropColorHex.
    label.Get<engine::Text>()->SetRichText(true);
    label.Get<engine::Text>()->SetBold(true);
    // Neither label nor icon may catch the pointer, or a rising floater would block touches on the
    // play area below it.
    label.Get<engine::Text>()->RaycastTarget = false;
    icon.Get<engine::Image>()->RaycastTarget = false;
    MinigameResourceCollectionFloater::Parts parts{.FloatingTransform = &floater.Rect(),
                                                   .FloaterCanvas = &canvas,
                                                   .RootCanvas = &root,
                                                   .ProductAmountLabel = label.Get<engine::Text>(),
                                                   .ProductIcon = icon.Get<engine::Image>(),
                                                   .DefaultSprite = std::nullopt};
    // The random source is copied into the lambda, since the floater keeps it after this call
    // returns.
    return &floater.Add<MinigameResourceCollectionFloater>(
        std::move(parts), services.Tweens, [random = services.Random] {
            // Maps [0, 1) to a shift either way: 0 gives -0.028, 0.75 gives 0.014. Without a
            // random source, 0.5 gives no shift at all.
            const float u = random ? random() : 0.5f;
            return (u * 2 - 1) * MinigameResourceCollectionFloater::JitterViewport;
        });
}

} // namespace

// Recurses because setting an object's layer here is done one object at a time. Objects added
// below it afterwards need a call of their own.
void MinigameScene::PutOnLayer(engine::SceneObject& object)
{
    object.SetLayer(Layer);
    for (engine::SceneObject& child : object.Children())
        PutOnLayer(child);
}

MinigameSceneParts MinigameScene::Build(engine::Scene& scene, const MinigameSceneServices& services,
                                        const std::string& rootName)
{
    MinigameSceneParts parts;
    parts.Root = &scene.CreateObject(rootName);

    // Everything of the minigame lies below its root, so that a scene may hold more than one minigame and only
    // the one the host activates shows.
    engine::SceneObject& cameraObject = parts.Root->AddChild("MinigameCamera");
    // Ten units in front of the play area, so that objects at the origin's depth lie well between
    // the clip planes at 0.1 and 100.
    cameraObject.Transform().SetPosition({Origin.x, Origin.y, Origin.z - 10});
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.Orthographic = true;
    // The view is 10 units high; its width follows the screen, about 17.8 units at 16:9.
    camera.OrthographicSize = ViewHalfHeight;
    camera.NearClipPlane = 0.1f;
    camera.FarClipPlane = 100;
    camera.Depth = 100;
    camera.CullingMask = 1u << Layer;
    camera.BackgroundColor = {0.1f, 0.12f, 0.16f, 1};
    // One below the canvas, so that the close button ranks before the play area and the
    // raycaster's full-view backdrop, which would otherwise compete with it.
    cameraObject.AddComponent<MinigameRaycaster>(1u << Layer, CanvasSortingOrder - 1);
    parts.Camera = &camera;

    // The game's picture, blurred, over the whole view, behind everything else.
    engine::SceneObject& border = cameraObject.AddChild("Border");
    border.AddComponent<engine::MeshFilter>().Mesh = MinigameBorderRenderer::UnitQuad();
    auto& borderRenderer = border.AddComponent<engine::MeshRenderer>();
    // The picture at -100 and the shade at -99 leave the orders above them to the play area.
    borderRenderer.SortingOrder = -100;
    borderRenderer.SharedMaterial = std::make_shared<engine::Material>();
    // A shade over the picture, so that the play area stands out from the game behind it.
    engine::SceneObject& shade = cameraObject.AddChild("BorderShade");
    shade.AddComponent<engine::MeshFilter>().Mesh = MinigameBorderRenderer::UnitQuad();
    auto& shadeRenderer = shade.AddComponent<engine::MeshRenderer>();
    shadeRenderer.SortingOrder = -99;
    // A material separate from the border's, so that the tint colours the shade alone.
    shadeRenderer.SharedMaterial = std::make_shared<engine::Material>();
    shadeRenderer.SharedMaterial->MainColor = PanelTint;

    parts.World = &parts.Root->AddChild("MinigameWorld");
    parts.World->Transform().SetPosition(Origin);

    engine::UiBuilder canvas(parts.Root->AddChild("MinigameCanvas"));
    canvas.Add<engine::Canvas>().SetSortingOrder(CanvasSortingOrder);
    canvas.Add<engine::CanvasScaler>();
    canvas.Add<engine::GraphicRaycaster>();
    parts.Canvas = &canvas.Object();
    engine::UiBuilder header = canvas.Child("Header");
    header.Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 1}).Position({0, -40}).Size({1600, 120});
    header.Label("", 72, HeaderInk);
    header.Get<engine::Text>()->SetBold(true);
    // A longer language's header shrinks rather than lose its second line.
    header.Get<engine::Text>()->SetResizeTextForBestFit(true);
    // Best fit picks a size between these limits, so the header never goes below 44.
    header.Get<engine::Text>()->SetResizeTextRange(44, 72);
    // The header spans 1600 units at the top and would otherwise take touches meant for the play
    // area.
    header.Get<engine::Text>()->RaycastTarget = false;
    engine::UiBuilder close = canvas.AddButton("CloseButton", "X", {}, {0.85f, 0.25f, 0.25f, 1});
    close.Anchors({1, 1}, {1, 1}).Pivot({1, 1}).Position({-114, -5}).Size({140, 140});
    engine::UiBuilder floaters = canvas.Child("Floaters");
    // Fills the canvas, so that the floaters' lower left anchor coincides with the canvas corner
    // their positions are computed from.
    floaters.Stretch();

    auto& borderComponent = cameraObject.AddComponent<MinigameBorderRenderer>(
        MinigameBorderRenderer::Parts{.Border = &border, .CloseButton = &close.Rect()}, services.Render);
    // Sits on the same object as the border renderer, as it refits the border of its own object.
    cameraObject.AddComponent<MinigameResolutionWatcher>();
    // The shade follows the border's fit.
    shade.Transform().SetLocalPosition({-ViewHalfHeight * 4, -ViewHalfHeight * 4, 1.5f});
    // The unit quad grows from its corner: starting at -20 with a size of 40 it reaches from -20
    // to 20 on both axes, enough for a view 10 high and up to 40 wide.
    shade.Transform().SetLocalScale({ViewHalfHeight * 8, ViewHalfHeight * 8, 1});

    auto* root = canvas.Get<engine::Canvas>();
    engine::SceneObject* floaterLayer = &floaters.Object();
    // The factory copies `services`, but the copy still refers to the same render system and tween
    // manager, so both must outlive the controller. The layer and root pointers belong to the same
    // tree as the controller.
    MinigameSceneController::Parts controllerParts{
        .CloseButton = close.Get<engine::Button>(),
        .StandaloneBehaviours = nullptr,
        .BorderRenderer = &borderComponent,
        .HeaderText = header.Get<engine::Text>(),
        .MainCamera = &camera,
        .FloaterTemplate = [floaterLayer, root, services] { return MakeFloater(*floaterLayer, *root, services); }};
    parts.Controller = &parts.Root->AddChild("MinigameSceneController")
                            .AddComponent<MinigameSceneController>(std::move(controllerParts));
    // Has to come after the border and shade were added, or they would stay on another layer and
    // the camera's culling mask would leave them out. Objects a minigame later adds to the world
    // need PutOnLayer again.
    PutOnLayer(cameraObject);
    PutOnLayer(*parts.World);
    return parts;
}

} // namespace QMX::Minigames
