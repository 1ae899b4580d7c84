/*
 * Builds the buttons under the map view: a regional column with build and headquarters, a zoom
 * pair, an anchor for the tutorial's pointers and the view toggle. One helper makes the round face
 * with its click target, and a second places it in a column with an emoji. A handler component is
 * added to the button it serves, and the click callback forwards to it. Without a world nothing is
 * built.
 */
#include "hud/mapbuttons/MapButtonsInstaller.hpp"

#include <array>
#include <string>

#include "core/resources/ReferenceAssigners.hpp"
#include "core/shared/Errors.hpp"
#include "core/tweens/TweenLibrary.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RoundedImage.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/effects/SoftShadow.hpp"
#include "hud/context/HudContext.hpp"
#include "hud/mapbuttons/MapButtons.hpp"
#include "hud/mapbuttons/ViewToggleButton.hpp"
#include "hud/modes/HudScene.hpp"
#include "ui/widgets/TutorialMark.hpp"

namespace QMX::Hud {

namespace {

const engine::Color kMapButton{0.1f, 0.13f, 0.2f, 0.9f};
constexpr float kMapButtonSize = 150, kOutlineWidth = 5;

/// A round face with an outline and a soft shadow under it, both in shared colours a designer restyles.
engine::UiBuilder RoundButton(engine::UiBuilder& parent, const char* name, Core::ISharedResources& shared)
{
    engine::UiBuilder button = parent.Child(name);
    button.Size({kMapButtonSize, kMapButtonSize});
    auto& face = button.Add<engine::RoundedImage>();
    face.SetColor(kMapButton);
    // Half the side as the radius of all four corners turns the square into a circle: 150 gives
    // 75.
    const float r = kMapButtonSize / 2;
    face.SetCornerRadii({r, r, r, r});
    face.SetOutlineWidth(kOutlineWidth);
    button.Add<engine::SoftShadow>();
    button.Add<Core::RoundedImageOutlineColorAssigner>().SetReference(&shared.GetSharedColor("SecondaryColorLight"));
    button.Add<Core::SoftShadowColorAssigner>().SetReference(&shared.GetSharedColor("DimmingColor"));
    button.Add<engine::Button>().SetTargetGraphic(&face);
    return button;
}

/// A round map button in the column: its emoji and its handler.
engine::UiBuilder MapButton(engine::UiBuilder& column, const char* name, const char* emoji, float y,
                            Core::ISharedResources& shared)
{
    engine::UiBuilder button = RoundButton(column, name, shared);
    // Anchor and pivot are both the bottom right corner, so y is the distance from the column's
    // bottom to the button's lower edge.
    button.Anchors({1, 0}, {1, 0}).Pivot({1, 0}).Position({0, y});
    button.Child("Label").Stretch().Label(emoji, 84);
    return button;
}

void BuildRegionalButtons(HudContext& hud, engine::UiBuilder& map, World::IWorld& world,
                          const IConstructionRegion* region)
{
    World::IMapCameraController& camera = *hud.MapCamera;
    engine::UiBuilder column = map.Child("RegionalButtons");
    // Headquarters takes 20 to 170 and build 190 to 340, which is why the column is 340 high;
    // moving a button means checking this size.
    column.Anchors({1, 0}, {1, 0}).Pivot({1, 0}).Position({-40, 550}).Size({150, 340});
    // The component sits on the very object it switches off. Its signal subscription lasts until
    // OnDestroy, so it can still switch the column on again.
    column.Add<MapViewStateVisibility>(hud.Bus, world, column.Object(), Core::MapViewState::Local);

    auto& shared = hud.Container.Get<Core::ISharedResources>();
    engine::UiBuilder build = MapButton(column, "BuildButton", "🏗️", 190, shared);
    engine::UiBuilder slots = build.Child("Slots");
    // The anchors span the button's width, so -30 is taken off it: the strip is 120 wide and
    // starts 15 in from either side.
    slots.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Position({0, 10}).Size({-30, 16});
    slots.Horizontal(8, {}, engine::TextAnchor::MiddleCenter, true, true);
    std::array<engine::Image*, 3> slotImages{};
    for (int i = 0; i < 3; ++i) {
        engine::UiBuilder slot = slots.Child("Slot" + std::to_string(i + 1));
        slot.Image(Core::TweenColors{}.PositiveColor);
        // The order matters, because BuildButtonUI marks busy slots from the end of this array.
        slotImages[static_cast<size_t>(i)] = slot.Get<engine::Image>();
    }
    auto& builder = build.Add<BuildButtonUI>(hud.Bus, world, region, &hud.Container.Get<engine::Input>(), slotImages);
    build.OnClick([&builder] { builder.OnClick(); });
    UI::MarkForTutorial(build.Object(), Core::PointableObjectId::BuildButton, Core::PointablePointerType::Tap);
    // This is the trigger that BuildButtonUI fires at the end of an accepted press, so the two
    // have to change together.
    UI::KeepUsableForTutorial(*build.Get<engine::Button>(), Core::TutorialTrigger::BuildButtonTap);

    engine::UiBuilder hq = MapButton(column, "HeadquartersButton", "🏢", 20, shared);
    auto& focus = hq.Add<FocusHeadquartersButtonUI>(camera, region);
    hq.OnClick([&focus] { focus.OnClick(); });
}

/// ➕ and ➖, on the regional and the strategic map.
void BuildZoomButtons(engine::UiBuilder& map, World::IMapCameraController& camera, const engine::Camera& mainCamera,
                      Core::ISharedResources& shared)
{
    engine::UiBuilder column = map.Child("ZoomButtons");
    // The column covers 210 to 530 above the map's bottom, which leaves 20 to the regional column
    // at 550 and 20 to the toggle, which ends at 190.
    column.Anchors({1, 0}, {1, 0}).Pivot({1, 0}).Position({-40, 210}).Size({150, 320});
    engine::UiBuilder zoomIn = MapButton(column, "ZoomIn", "➕", 170, shared);
    auto& in = zoomIn.Add<ViewZoomButtonsViewModel>(camera, mainCamera, true);
    zoomIn.OnClick([&in] { in.OnClick(); });
    engine::UiBuilder zoomOut = MapButton(column, "ZoomOut", "➖", 0, shared);
    auto& out = zoomOut.Add<ViewZoomButtonsViewModel>(camera, mainCamera, false);
    zoomOut.OnClick([&out] { out.OnClick(); });
}

/// Where the camera lessons point their drag and pinch: the middle of the map, under every button.
void BuildCameraControlsAnchor(engine::UiBuilder& map)
{
    engine::UiBuilder anchor = map.Child("CameraControlsAnchor");
    anchor.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Pivot({0.5f, 0.5f}).Position({0, 0}).Size({300, 300});
    // One object carries two ids, so the drag and the pinch can both be pointed at the same spot.
    UI::MarkForTutorial(anchor.Object(), Core::PointableObjectId::BasicCameraControlsDrag,
                        Core::PointablePointerType::Drag);
    UI::MarkForTutorial(anchor.Object(), Core::PointableObjectId::BasicCameraControlsZoom,
                        Core::PointablePointerType::Pinch);
}

} // namespace

void MapButtonsInstaller::Install(HudContext& hud)
{
    if (!hud.World) return; // no map, nothing to build on or toggle between
    engine::UiBuilder map(*hud.Made.MapView);
    // Both cameras are dereferenced below, and checking them before the first child is added means
    // a failure leaves no half-built set of buttons.
    if (!hud.MapCamera || !hud.MainCamera)
        throw Core::InvalidOperationError("The map's buttons need the map's camera.");
    // The construction region may be null here: the build and headquarters handlers test it on use
    // and then do nothing.
    BuildRegionalButtons(hud, map, *hud.World, hud.Made.ConstructionRegion);
    auto& shared = hud.Container.Get<Core::ISharedResources>();
    BuildZoomButtons(map, *hud.MapCamera, *hud.MainCamera, shared);
    BuildCameraControlsAnchor(map);
    engine::UiBuilder column = map.Child("MapButtons");
    column.Anchors({1, 0}, {1, 0}).Pivot({1, 0}).Position({-40, 40}).Size({150, 150});
    engine::UiBuilder toggle = RoundButton(column, "ViewToggle", shared);
    // Stretching lets the column decide the size. As that is 150 by 150, the radius of 75 from
    // RoundButton still gives a circle.
    toggle.Stretch();
    engine::UiBuilder foreground = toggle.Child("Foreground");
    foreground.Stretch().Label("", 96);
    // The foreground's label has to exist by now, because the controller takes its text by
    // reference.
    auto& controller = toggle.Add<ViewToggleButtonViewController>(
        hud.Bus, *hud.World, hud.Hud, &hud.Container.Get<engine::Input>(), hud.Tweens, *foreground.Get<engine::Text>());
    engine::Ref<ViewToggleButtonViewController> ref(&controller);
    // The callback tests a Ref before calling, so a press that arrives after the controller is
    // gone does nothing.
    toggle.OnClick([ref] {
        if (ref) ref->ToggleView();
    });
    UI::MarkForTutorial(toggle.Object(), Core::PointableObjectId::ViewChangeButton, Core::PointablePointerType::Tap);
    UI::KeepUsableForTutorial(*toggle.Get<engine::Button>(), Core::TutorialTrigger::SwitchedToGlobalView);
}

} // namespace QMX::Hud
