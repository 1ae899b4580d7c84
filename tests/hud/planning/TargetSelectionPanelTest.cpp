/*
 * Plays a whole target selection through the panel: a test grants vehicles, starts the mode on an
 * extractor, and then taps named scene objects as a player would. The mode, the panel and the
 * tests share the planning services, the signal bus and the scene, so a tap shows up as label
 * text, as chosen vehicles, as missions in the manager or as a signal on the bus. SetUp has to run
 * in its order, because the panel is built on a mode that already has its canvas, bus and tweens.
 * Further tests read the lock overlay's geometry, sample rendered pixels and check the marks that
 * the tutorial looks for.
 */
#include "hud/planning/TargetSelectionPanel.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "core/contracts/HudSignals.hpp"
#include "core/contracts/TutorialMarks.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/Screen.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/controls/ScrollSnap.hpp"
#include "engine/ui/controls/Slider.hpp"
#include "engine/ui/events/EventSystem.hpp"
#include "engine/ui/text/UiResources.hpp"
#include "hud/planning/PlanningTestKit.hpp"
#include "hud/planning/TargetSelectionMode.hpp"
#include "transport/TransportTestKit.hpp"
#include "ui/dialogs/DialogWindows.hpp"
#include "ui/producticon/ProductIcon.hpp"
#include "ui/widgets/CardPicker.hpp"
#include "ui/widgets/ProxyCanvas.hpp"

namespace QMX::Hud {
namespace {

using MapObjects::MissionDirection;
using MapObjects::ProductTransfer;

using Extractor = Testing::ListedEnd;

/// The panel on a 2560x1440 canvas, driven by injected mouse input through the event system.
class TargetSelectionPanelTest : public Testing::PlanningUiFixture
{
protected:
    engine::TweenManager tweens;
    // These four pointers own nothing: SetUp points them at objects and components that live in
    // the scene.
    TargetSelectionMode* mode = nullptr;
    TargetSelectionPanel* panel = nullptr;
    Extractor* extractor = nullptr;
    engine::SceneObject* view = nullptr;
    // Counts the requests to go back to the map view; both confirming and cancelling are expected
    // to send exactly one.
    int mapViews = 0;
    // Declared after mapViews, so this handle is destroyed before the counter that its callback
    // increments.
    engine::Subscription watch;

    void SetUp() override
    {
        SetUpRegion();
        bus.Declare<Core::StartMapViewSignal>(true);
        bus.Declare<UI::SpecialOfferHotTriggerSignal>(true);
        watch = bus.Subscribe<Core::StartMapViewSignal>([this](const auto&) { ++mapViews; });
        // The screen and the input get the same size, so a point computed from a UI rectangle is
        // also the right point for an injected tap. The screenshot test renders at this size too.
        engine::Screen::SetSize(2560, 1440);
        input.SetScreenSize(2560, 1440);

        engine::SceneObject& object = scene.CreateObject("Extractor");
        auto& storage = object.AddComponent<MapObjects::Storage>(kit.products, kit.factory, kit.ids);
        storage.Initialize("Extractor");
        extractor = &object.AddComponent<Extractor>(kit.factory, nullptr, nullptr);
        extractor->Initialize("Extractor");
        extractor->SetAttachedStorage(&storage);
        extractor->SetEntrancePosition({0, 0, 0});
        storage.Deposit("A", 40);
        // The list offered for a push is set apart from the storage's contents, so a test can
        // change one and leave the other.
        extractor->Pushes = {{"A", 40}};
        planning.Headquarters = drop;
        planning.System = regional;

        BindCardServices();
        engine::UiBuilder canvas = engine::UiBuilder::NewCanvas(scene, "HUD");
        engine::UiBuilder child = canvas.Child("TargetSelectionView");
        child.Stretch();
        view = &child.Object();
        auto& viewCanvas = child.Add<engine::Canvas>();
        auto& group = child.Add<engine::CanvasGroup>();
        // The mode receives the address of planning, so a test can still replace planning.Slots
        // after SetUp; the tests here do so before they start the selection.
        TargetSelectionServices services{missionFactory.get(), manager.get(), &planning};
        services.Road.Routes = &routes;
        mode = &child.Add<TargetSelectionMode>(services);
        mode->Setup(viewCanvas, group, bus, tweens);
        panel = &child.Add<TargetSelectionPanel>(*mode, nullptr, nullptr);
        panel->Build();
    }

    // Searches depth first, parents before children, and returns the first object with the name,
    // or null. Inactive objects are found too, which the checks for a hidden row or overlay depend
    // on.
    engine::SceneObject* Find(const std::string& name)
    {
        engine::SceneObject* found = nullptr;
        // A std::function rather than auto, because the lambda has to call itself by name.
        std::function<void(engine::SceneObject&)> walk = [&](engine::SceneObject& o) {
            // Ends the walk after the first match; without it a later object of the same name
            // would replace the result.
            if (found) return;
            if (o.Name() == name) found = &o;
            for (engine::SceneObject& c : o.Children())
                walk(c);
        };
        walk(*view);
        // The cards stand on the picker's own strip, outside the view.
        if (!found && panel->Selector() && panel->Selector()->Strip()) walk(*panel->Selector()->Strip());
        return found;
    }
    // Taps the middle of the object where the player sees it: a rectangle at X 100 with width 50
    // is hit at X 125. The assertion leaves only this helper when the name is missing, so the
    // calling test goes on with a recorded failure.
    void Tap(const std::string& name)
    {
        engine::SceneObject* target = Find(name);
        ASSERT_NE(target, nullptr) << name;
        ui.Update(0);
        const engine::Rect r = UI::SeenRect(*target->GetComponent<engine::RectTransform>());
        inject.Tap({r.X + r.Width / 2, r.Y + r.Height / 2});
        Step(3);
    }
    // Gives "?" for a missing object or one without text, so a comparison fails with a readable
    // value instead of dereferencing null.
    std::string TextOf(const std::string& name)
    {
        engine::SceneObject* o = Find(name);
        return o && o->GetComponent<engine::Text>() ? o->GetComponent<engine::Text>()->GetText() : "?";
    }
};

TEST_F(TargetSelectionPanelTest, PickACarMoveTheAmountAndConfirm)
{
    Grant("T0Car");
    Grant("T1Van");
    mode->StartTargetSelection(extractor, MissionDirection::Push);
    Step();
    // The slider starts at the full amount on offer, not at zero.
    EXPECT_EQ(TextOf("Amount"), "40 / 40");
    EXPECT_FALSE(panel->ConfirmButton()->Interactable()) << "no car picked yet";
    // One product of 40 units at step 1: the sender loses 40 and the headquarters gains 40.
    ASSERT_EQ(panel->Icons().SenderIcons().size(), 1U);
    ASSERT_EQ(panel->Icons().ReceiverIcons().size(), 1U);
    EXPECT_NE(panel->Icons().SenderIcons()[0]->AmountLabel().GetText().find("(-40)"), std::string::npos);
    EXPECT_NE(panel->Icons().ReceiverIcons()[0]->AmountLabel().GetText().find("(+40)"), std::string::npos);

    // The roomier van starts in the middle; a tap on the car beside it brings the car there, the next picks it.
    ASSERT_NE(panel->Selector(), nullptr);
    Step(3);
    EXPECT_TRUE(
        panel->Selector()->CardOf("T1Van")->Object().GetComponent<UI::ScrollSnapPickableCardUI>()->IsCentered());
    Tap("CarT1Van");
    Tap("CarT0Car");
    EXPECT_EQ(mode->ChosenVehicles(), (std::vector<std::string>{"T1Van"}));
    // Sixty frames let the car's card travel to the middle; before it arrives, another tap would
    // not count as a pick.
    Step(60);
    Tap("CarT0Car");
    EXPECT_EQ(mode->ChosenVehicles(), (std::vector<std::string>{"T1Van", "T0Car"}));
    // The label reads left over owned: one car was granted and it has just been picked.
    EXPECT_EQ(
        Find("CarT0Car")->FindChild("AvailableLabelContainer/AvailableLabel")->GetComponent<engine::Text>()->GetText(),
        "0 / 1");
    // Each tap takes off one step of 1, so 40 becomes 39 and then 38, and the icons have to follow
    // the slider.
    Tap("MinusOne");
    Tap("MinusOne");
    EXPECT_EQ(TextOf("Amount"), "38 / 40");
    EXPECT_NE(panel->Icons().SenderIcons()[0]->AmountLabel().GetText().find("(-38)"), std::string::npos);
    EXPECT_EQ(TextOf("MissionTime").find('.'), 0U) << "dots while the estimate waits";
    // Both labels wait for the same estimate, so they show the same dots.
    EXPECT_EQ(TextOf("Distance"), TextOf("MissionTime"));
    ASSERT_TRUE(panel->ConfirmButton()->Interactable());
    Tap("Confirm");

    ASSERT_EQ(manager->Missions().size(), 1U);
    // The mission carries the amount left on the slider, not the 40 units first offered.
    EXPECT_EQ(manager->Missions().front()->ProductsToTransport(),
              (std::vector<std::pair<std::string, int64_t>>{{"A", 38}}));
    EXPECT_EQ(mapViews, 1);
}

TEST_F(TargetSelectionPanelTest, AnEmptyStorageShowsNoSliderAndKeepsConfirmOff)
{
    Grant("T0Car");
    // Only the push list is emptied; the 40 units that SetUp deposited stay in the storage.
    extractor->Pushes = {};
    mode->StartTargetSelection(extractor, MissionDirection::Push);
    Step();
    Tap("CarT0Car");
    EXPECT_FALSE(Find("AmountRow")->ActiveSelf());
    EXPECT_FALSE(panel->ConfirmButton()->Interactable());
    // Leaving by Cancel asks for the map view just as Confirm does, but creates no mission.
    Tap("Cancel");
    EXPECT_EQ(mapViews, 1);
    EXPECT_TRUE(manager->Missions().empty());
}

TEST_F(TargetSelectionPanelTest, TheLockOverlayLiesOverTheLockedSlots)
{
    Grant("T0Car");
    struct Case
    {
        // Of three car slots, an increase of 0 opens only Slot0, 1 opens Slot1 as well, and 2
        // opens them all. The overlay should therefore begin at the first slot still locked and
        // hold one item for each locked slot.
        float increase;
        const char* firstLocked; // none: no overlay
        std::size_t items;
    } const cases[] = {{0, "Slot1", 2}, {1, "Slot2", 1}, {2, nullptr, 0}};
    for (const Case& c : cases) {
        planning.Slots = VehicleSlotLayout::For(Core::VehicleType::Car, true, c.increase, "Level up");
        // The same mode is started again for each case without a cancel between, so the overlay
        // must follow the new layout rather than keep the last one.
        mode->StartTargetSelection(extractor, MissionDirection::Push);
        Step(2);
        engine::SceneObject* overlay = Find("LockOverlay");
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->ActiveSelf(), c.firstLocked != nullptr) << c.increase;
        // A hidden overlay has nothing to measure, and Find below would build a std::string from
        // the null name.
        if (!c.firstLocked) continue;
        EXPECT_EQ(overlay->ChildCount(), c.items);
        const engine::Rect covers = overlay->GetComponent<engine::RectTransform>()->ScreenRect();
        const engine::Rect slot = Find(c.firstLocked)->GetComponent<engine::RectTransform>()->ScreenRect();
        EXPECT_NEAR(covers.X, slot.X, 1) << c.increase;
        const engine::Rect last = Find("Slot2")->GetComponent<engine::RectTransform>()->ScreenRect();
        // The right edge only has to reach the end of the last slot, give or take a pixel; the
        // overlay may stick out beyond it.
        EXPECT_GE(covers.X + covers.Width, last.X + last.Width - 1) << c.increase;
    }
}

// The panel as the player sees it: the slider, the product icons, the car buttons, the slots with one car and the
// lock overlay over the two locked ones, the estimate.
TEST_F(TargetSelectionPanelTest, ScreenshotOfThePanelWithACarInItsSlot)
{
    engine::UiResources fonts;
    planning.Slots = VehicleSlotLayout::For(Core::VehicleType::Car, true, 0, "Level up Bavaria to unlock");
    Grant("T0Car");
    mode->StartTargetSelection(extractor, MissionDirection::Push);
    Step();
    Tap("CarT0Car");
    Step(2);
    auto device = engine::RenderDevice::CreateOffscreen(2560, 1440);
    ui.Update(0);
    device->Clear(engine::Color::Black());
    ui.Render(*device);
    // Writes the picture only when the variable names a folder; the checks below do not depend on
    // it.
    if (const char* dump = std::getenv("QMX_DUMP_SHOTS")) device->SavePng(std::string(dump) + "/TargetSelection.png");
    const std::vector<std::uint8_t> px = device->ReadPixelsRgb();
    // Counts the distinct colours on a grid of every third pixel, two pixels in from the edges so
    // that the surroundings stay out. A rectangle 30 wide at X 100 is sampled at 102, 105 and so
    // on up to 126. A flat fill would give 1.
    const auto colours = [&px](const engine::Rect& r) {
        std::set<int> seen;
        for (float y = r.Y + 2; y < r.Y + r.Height - 2; y += 3)
            for (float x = r.X + 2; x < r.X + r.Width - 2; x += 3) {
                // The UI counts rows from the opposite end to the pixel buffer, hence 1439 - y.
                // The point (10, 1438) lies in buffer row 1, and its red byte is at (2560 + 10) *
                // 3 = 7710.
                const std::size_t i =
                    (static_cast<std::size_t>(1439 - static_cast<int>(y)) * 2560 + static_cast<std::size_t>(x)) * 3;
                // Packs the three channels into one number, so the set compares whole colours.
                seen.insert(px[i] << 16 | px[i + 1] << 8 | px[i + 2]);
            }
        return seen.size();
    };
    const auto rect = [this](const std::string& name) {
        return Find(name)->GetComponent<engine::RectTransform>()->ScreenRect();
    };
    // Emoji draw in many colours: the icons, the car's card in its slot and the lock overlay's text.
    EXPECT_GE(colours(rect("SelectorProducts")), 8U);
    EXPECT_GE(colours(rect("Slot0")), 8U);
    EXPECT_TRUE(Find("LockOverlay")->ActiveSelf());
    EXPECT_FLOAT_EQ(Find("LockOverlay")->GetComponent<engine::RectTransform>()->SizeDelta().x, 865);
    EXPECT_GE(colours(rect("LockOverlay")), 4U);
    EXPECT_NE(TextOf("MissionTime"), "");
}

TEST_F(TargetSelectionPanelTest, ThePanelsPartsCarryTheTutorialsMarks)
{
    using Id = Core::PointableObjectId;
    using Kind = Core::PointablePointerType;
    struct Case
    {
        Id Element;
        const char* Name;
        Kind Pointer;
    } const cases[] = {
        {Id::TargetSelectionMissionInfo, "Background", Kind::LookAt},
        {Id::TargetSelectionViewConfirmButton, "Confirm", Kind::Tap},
        {Id::SelectedVehicleCards, "Slots", Kind::LookAt},
        // The strip is drawn elsewhere: the lessons point at the display the player sees.
        {Id::VehicleSelectorDrag, "PickerDisplay", Kind::DragHorizontal},
        {Id::VehicleSelectorCardsArea, "PickerDisplay", Kind::LookAt},
        {Id::VehicleSelectorPickDrag, "PickerDisplay", Kind::DragVertical},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Core::EnumName(c.Element)));
        // The search starts at the view, so a mark placed on the picker's separate strip would not
        // be expected here.
        const auto marks = Core::FindPointables(*view, c.Element);
        // Exactly one mark per id, so a lesson has a single place to point at; the lines below
        // also rely on marks[0].
        ASSERT_EQ(marks.size(), 1u);
        engine::SceneObject& element = marks[0]->Object();
        EXPECT_EQ(element.Name(), c.Name);
        ASSERT_NE(element.Parent(), nullptr);
        EXPECT_EQ(element.Parent()->Name(), "Panel");
        EXPECT_EQ(marks[0]->PointerType(), c.Pointer);
        EXPECT_FALSE(marks[0]->IsWorldSpace());
        // One object can carry several unmask elements, as PickerDisplay serves three ids, so it
        // is enough that one of them matches.
        const auto unmasks = element.GetComponents<Core::TutorialUnmaskElement>();
        EXPECT_TRUE(std::any_of(unmasks.begin(), unmasks.end(),
                                [&](const Core::TutorialUnmaskElement* u) { return u->ElementId() == c.Element; }));
    }
    auto* gate = Find("Confirm")->GetComponent<Core::TutorialSelectable>();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->ActiveForExpectedTrigger(), Core::TutorialTrigger::TargetSelectionConfirmed);
    // The gate has to control the button on its own object.
    EXPECT_EQ(gate->Selectable(), Find("Confirm")->GetComponent<engine::Button>());
}

} // namespace
} // namespace QMX::Hud
