/*
 * Builds the whole picture-in-picture object tree in code from two JSON files: the system, its
 * camera, three camera sequences and the television on a canvas. Build parses both files and has
 * the scene instantiate one root, which BuildTree fills. The system comes first, since the camera
 * and the view point back to it; the sequences are registered with the camera and the view is
 * wired last, once its parts exist. Every sequence, the jump button and the camera object are left
 * inactive.
 */
#include "world/pip/PipPrefab.hpp"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetStore.hpp"
#include "engine/assets/Definitions.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Texture.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/events/Raycasters.hpp"
#include "engine/vcam/CameraBrain.hpp"
#include "engine/vcam/VirtualCamera.hpp"
#include "world/pip/CameraAnimations.hpp"

namespace QMX::World {
namespace {

nlohmann::json ReadJson(const engine::AssetStore& assets, const char* path)
{
    // Turns a JSON syntax error into a DefinitionError that carries the file's path. Only the JSON
    // library's exceptions are caught; others from reading the file pass through unchanged.
    try {
        return nlohmann::json::parse(assets.ReadText(path));
    } catch (const nlohmann::json::exception& e) {
        throw engine::DefinitionError(path, "", e.what());
    }
}

engine::Vec2 ReadVec2(const engine::DefinitionReader& r, std::string_view field)
{
    const engine::DefinitionReader v = r.Object(field);
    // Both parts are required; neither falls back to 0.
    return {v.Required<float>("x"), v.Required<float>("y")};
}

std::shared_ptr<engine::Texture> LoadPicture(const engine::AssetStore& assets, const char* path)
{
    auto texture = engine::Texture::Load(assets.Resolve(path));
    texture->Name = path;
    return texture;
}

/// Builds one sequence's blend list from its content entry; `names` are its cameras in their fixed order.
std::vector<engine::Ref<engine::VirtualCamera>> BuildSequence(engine::SceneObject& host,
                                                              const engine::DefinitionReader& root,
                                                              std::string_view sequence,
                                                              const std::vector<std::string>& names)
{
    // The content must list exactly these cameras in exactly this order, because the callers pick
    // the returned cameras by index. Swapped entries are reported instead of silently filming with
    // the wrong camera.
    const std::vector<engine::DefinitionReader> entries = root.Array(sequence);
    // Equal sizes are also what keeps names[i] in range in the loop.
    if (entries.size() != names.size()) root.Fail(sequence, "must list " + std::to_string(names.size()) + " cameras");
    std::vector<engine::BlendListCamera::Instruction> instructions;
    std::vector<engine::Ref<engine::VirtualCamera>> cameras;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const engine::DefinitionReader& e = entries[i];
        if (e.Required<std::string>("camera") != names[i]) e.Fail("camera", "must be " + names[i]);
        const std::vector<float> offset = e.RequiredList<float>("offset");
        // Checked before the three elements are read by index below.
        if (offset.size() != 3) e.Fail("offset", "must hold x, y and z");
        const float fov = e.Required<float>("fieldOfView");
        const float hold = e.Required<float>("hold");
        const float blend = e.Required<float>("blend");
        // Written as a negated range so that a NaN is refused too, as it fails every comparison.
        // The ends 0 and 180 are not allowed.
        if (!(fov > 0 && fov < 180)) e.Fail("fieldOfView", "must be between 0 and 180");
        // Zero is allowed for both times. An error in either one is reported under the field
        // "hold".
        if (!(hold >= 0) || !(blend >= 0)) e.Fail("hold", "hold and blend must not be negative");
        auto& camera = host.AddChild(names[i]).AddComponent<engine::VirtualCamera>();
        camera.FollowOffset = {offset[0], offset[1], offset[2]};
        camera.FieldOfView = fov;
        camera.OrbitDegreesPerSecond = e.Optional<float>("orbitDegreesPerSecond", 0);
        // The instruction and the returned reference name the same component, which lives on a
        // child of the host. The sequence can therefore retarget the very cameras that its blend
        // list plays.
        instructions.push_back({&camera, hold, blend});
        cameras.emplace_back(&camera);
    }
    // The host must already carry its blend list, as the result is used without a check; each
    // caller adds one first.
    host.GetComponent<engine::BlendListCamera>()->SetInstructions(std::move(instructions));
    return cameras;
}

} // namespace

PipSceneObjects PipPrefab::Build(engine::Scene& scene, const engine::AssetStore& assets, PipPrefabServices services)
{
    // Both files are parsed before the scene is touched, so broken JSON leaves no half-built tree.
    // Single fields are checked later, while BuildTree runs.
    const nlohmann::json viewJson = ReadJson(assets, ViewPath);
    const engine::DefinitionReader viewData(viewJson, ViewPath);
    const nlohmann::json sequenceJson = ReadJson(assets, SequencesPath);
    const engine::DefinitionReader sequences(sequenceJson, SequencesPath);

    // Filled by the callback below, which captures by reference, so it holds the result only
    // because Instantiate runs the callback before it returns.
    PipSceneObjects made;
    // Built as one template, so that every component wakes once the whole tree is wired.
    scene.Instantiate(
        "Pip", [&](engine::SceneObject& root) { made = BuildTree(root, assets, services, viewData, sequences); });
    return made;
}

PipSceneObjects PipPrefab::BuildTree(engine::SceneObject& root, const engine::AssetStore& assets,
                                     PipPrefabServices& services, const engine::DefinitionReader& viewData,
                                     const engine::DefinitionReader& sequences)
{
    auto& system = root.AddComponent<PipSystem>(services.Pip, PipProfiler(services.Profiler));
    system.mainCamera = services.MainCamera;

    // The camera films from the main camera's height and tilt; its sequences take over once one runs.
    engine::SceneObject& cameraObject = root.AddChild("PipCamera");
    // Without a main camera the object keeps the position and rotation it was created with.
    if (services.MainCamera) {
        const auto& main = services.MainCamera->Object().Transform();
        const auto* mainController = services.MainCamera->Object().GetComponent<PerspectiveCameraController>();
        // The controller's original height is preferred to the current z, which serves only when
        // the main camera has no such controller.
        const float height = mainController ? mainController->OriginalCameraHeight() : main.Position().z;
        cameraObject.Transform().SetPosition({0, 0, height});
        cameraObject.Transform().SetLocalRotation(main.LocalRotation());
    }
    auto& render = cameraObject.AddComponent<engine::Camera>();
    render.Depth = -10;
    auto& controller = cameraObject.AddComponent<PerspectiveCameraController>(services.Camera);
    // This is the class looked up on the main camera above; here it is told to take no input.
    controller.acceptsInput = false;
    // Frames is dereferenced here, so the camera services must provide it.
    auto& brain = cameraObject.AddComponent<engine::CameraBrain>(*services.Camera.Frames);
    auto& pipCamera = cameraObject.AddComponent<PipCamera>(services.Quality);
    pipCamera.renderCamera = &render;
    pipCamera.pipSystem = &system;
    pipCamera.controller = &controller;
    pipCamera.virtualCameraBrain = &brain;
    // System and camera point at each other, so this link can be set only once both exist.
    system.pipCamera = &pipCamera;

    // A sibling of the camera object, not its child, so that deactivating the camera at the end
    // leaves the sequences' own active state alone.
    engine::SceneObject& sequenceRoot = root.AddChild("PipSequences");
    {
        engine::SceneObject& o = sequenceRoot.AddChild("CarLeavingShort");
        // Has to be added before BuildSequence runs, which looks it up on this object.
        o.AddComponent<engine::BlendListCamera>();
        auto& a = o.AddComponent<CarLeavingShortCameraAnimation>(services.RandomFloat, services.RandomInt);
        a.blendList = o.GetComponent<engine::BlendListCamera>();
        auto c =
            BuildSequence(o, sequences, "CarLeavingShortCameraAnimation",
                          {"initialCamera", "poiCamera", "poiIntoVehicleCamera", "vehicleCamera1", "vehicleCamera2"});
        // The indices follow the name list above: changing the order or number of names means
        // changing these lines and the content file with them.
        a.initialCamera = c[0];
        a.poiCamera = c[1];
        a.poiIntoVehicleCamera = c[2];
        a.vehicleCamera1 = c[3];
        a.vehicleCamera2 = c[4];
        pipCamera.cameraAnimations.emplace_back(&a);
    }
    {
        engine::SceneObject& o = sequenceRoot.AddChild("CarLeavingLong");
        o.AddComponent<engine::BlendListCamera>();
        auto& a = o.AddComponent<CarLeavingLongCameraAnimation>(services.RandomFloat, services.RandomInt);
        a.blendList = o.GetComponent<engine::BlendListCamera>();
        auto c = BuildSequence(o, sequences, "CarLeavingLongCameraAnimation",
                               {"initialCamera", "poiCamera", "poiIntoVehicleCamera", "vehicleCamera"});
        // One vehicle camera fewer than the short sequence, so the list ends at index 3.
        a.initialCamera = c[0];
        a.poiCamera = c[1];
        a.poiIntoVehicleCamera = c[2];
        a.vehicleCamera = c[3];
        pipCamera.cameraAnimations.emplace_back(&a);
    }
    {
        engine::SceneObject& o = sequenceRoot.AddChild("FortuneTeller");
        o.AddComponent<engine::BlendListCamera>();
        // Takes no random functions, unlike the car sequences: its framing is not drawn.
        auto& a = o.AddComponent<FortuneTellerCameraAnimation>();
        a.blendList = o.GetComponent<engine::BlendListCamera>();
        auto c =
            BuildSequence(o, sequences, "FortuneTellerCameraAnimation", {"initCamera", "ftCamera", "ftFlyAwayCamera"});
        a.initCamera = c[0];
        a.ftCamera = c[1];
        a.ftFlyAwayCamera = c[2];
        pipCamera.cameraAnimations.emplace_back(&a);
    }
    // Switches off each object and its blend list, so that no sequence plays before its Run
    // enables it.
    for (const auto& a : pipCamera.cameraAnimations)
        a->Disable();

    // The television: a slot at the top right of the screen that the set slides down out of.
    const engine::Vec2 size = ReadVec2(viewData, "size");
    const engine::Vec2 margin = ReadVec2(viewData, "margin");
    const engine::DefinitionReader screenData = viewData.Object("screen");
    const float button = viewData.Required<float>("jumpIntoButtonSize");
    engine::SceneObject& canvasObject = root.AddChild("PipCanvas");
    canvasObject.AddComponent<engine::RectTransform>();
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    canvas.SetSortingOrder(viewData.Required<int>("sortingOrder"));
    auto& scaler = canvasObject.AddComponent<engine::CanvasScaler>();
    // Fixed in code, while the sorting order above comes from the content file.
    scaler.ReferenceResolution = {1280, 720};
    canvasObject.AddComponent<engine::GraphicRaycaster>();

    engine::SceneObject& viewObject = canvasObject.AddChild("PipView");
    viewObject.AddComponent<engine::RectTransform>().Stretch();
    engine::SceneObject& slot = viewObject.AddChild("Slot");
    auto& slotRect = slot.AddComponent<engine::RectTransform>();
    // Anchor and pivot both sit in the top right corner, so the margins are negated to move
    // inwards: a margin of 20 and 10 puts the slot at -20, -10.
    slotRect.SetAnchors({1, 1}, {1, 1});
    slotRect.SetPivot({1, 1});
    slotRect.SetSizeDelta(size);
    slotRect.SetAnchoredPosition({-margin.x, -margin.y});
    // Cuts off whatever part of the content lies outside the slot; without it the set would stay
    // visible while slid out.
    slot.AddComponent<engine::RectMask>();

    engine::SceneObject& content = slot.AddChild("PipContent");
    auto& contentRect = content.AddComponent<engine::RectTransform>();
    // Hung from the slot's top centre at the slot's own size, so that at position 0 it covers the
    // slot exactly.
    contentRect.SetAnchors({0.5f, 1}, {0.5f, 1});
    contentRect.SetPivot({0.5f, 1});
    contentRect.SetSizeDelta(size);
    engine::SceneObject& screenObject = content.AddChild("Screen");
    auto& screenRect = screenObject.AddComponent<engine::RectTransform>();
    screenRect.SetAnchors({0, 1}, {0, 1});
    screenRect.SetPivot({0, 1});
    // The content file counts y downwards from the top left corner, while the canvas counts
    // upwards: a y of 30 becomes -30.
    screenRect.SetAnchoredPosition({screenData.Required<float>("x"), -screenData.Required<float>("y")});
    screenRect.SetSizeDelta({screenData.Required<float>("width"), screenData.Required<float>("height")});
    auto& image = screenObject.AddComponent<engine::RawImage>();
    engine::SceneObject& noiseObject = screenObject.AddChild("Noise");
    noiseObject.AddComponent<engine::RectTransform>().Stretch();
    auto& noise = noiseObject.AddComponent<PipNoiseOverlay>();
    engine::SceneObject& frame = content.AddChild("Frame");
    frame.AddComponent<engine::RectTransform>().Stretch();
    frame.AddComponent<engine::Image>().SetSprite(engine::Sprite::Whole(LoadPicture(assets, FramePath)));
    engine::SceneObject& jump = content.AddChild("JumpInto");
    auto& jumpRect = jump.AddComponent<engine::RectTransform>();
    jumpRect.SetAnchors({1, 0}, {1, 0});
    jumpRect.SetPivot({1, 0});
    jumpRect.SetSizeDelta({button, button});
    // The offsets grow with the button: at a size of 40 it sits 10 in from the right edge and 14
    // up from the bottom.
    jumpRect.SetAnchoredPosition({-button * 0.25f, button * 0.35f});
    jump.AddComponent<engine::Image>().SetSprite(engine::Sprite::Whole(LoadPicture(assets, JumpIntoPath)));
    auto& jumpButton = jump.AddComponent<engine::Button>();
    // Its view is filled in further down, because the PipView does not exist yet.
    content.AddComponent<PipViewClickHandler>();

    // Tweens is dereferenced here, so the services must provide it.
    auto& view = viewObject.AddComponent<PipView>(*services.Pip.Tweens);
    view.targetImage = &image;
    view.pipSystem = &system;
    view.jumpIntoButton = &jump;
    // A new material for each build, so that changing this view's noise cannot alter another view.
    view.pipViewMaterial = std::make_shared<engine::Material>();
    view.pipViewMaterial->Name = "PipNoise";
    // The view gets the content and not the slot: the content moves while the masking slot stays
    // in place.
    view.pipContent = &contentRect;
    view.staticNoiseBad = viewData.Required<float>("staticNoiseBad");
    view.movingNoiseBad = viewData.Required<float>("movingNoiseBad");
    view.staticNoiseGood = viewData.Required<float>("staticNoiseGood");
    view.movingNoiseGood = viewData.Required<float>("movingNoiseGood");
    view.signalAcquisitionSpeed = viewData.Required<float>("signalAcquisitionSpeed");
    view.BindJumpIntoButton(jumpButton.OnClick);
    noise.view = &view;
    content.GetComponent<PipViewClickHandler>()->view = &view;
    // Switched off only after its click event has been bound to the view above.
    jump.SetActive(false);
    system.view = &view;

    // The view hides itself when it wakes; the camera waits for a show.
    cameraObject.SetActive(false);
    // Plain pointers to components that belong to the tree, valid only as long as it exists.
    return {&system, &view, &pipCamera};
}

} // namespace QMX::World
