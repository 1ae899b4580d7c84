/*
 * Drives the HUD view controller over a signal bus and checks which view is open, what gets
 * announced and in what order. The fixture builds one inactive view per mode, hands them to the
 * controller and takes one step, which brings up the map mode. Its subscriptions write mode
 * changes, view closings and tutorial triggers into one text log, so a test clears the log, fires
 * a start signal and compares the whole sequence. The numbers in the log are HUDViewState values:
 * 0 is the map, 3 target selection, 6 object details. Fades and slow ticks move on when a test
 * lets time pass with Seconds.
 */
#include "hud/modes/HUDViewController.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/contracts/Tutorial.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "hud/modes/HUDInstaller.hpp"
#include "hud/modes/HUDStateVisibility.hpp"
#include "hud/modes/HudScene.hpp"
#include "hud/modes/HudUpdateSynchronization.hpp"
#include "ui/support/UiTest.hpp"
#include "world/mapinput/MapInputServices.hpp"
#include "world/strategic/StrategicSignals.hpp"

using namespace QMX::Hud;
using QMX::UI::test::UiTest;

namespace {

struct HudTest : UiTest
{
    engine::SignalBus bus;
    std::vector<std::string> log; // signals in the order they were seen
    // Declared after bus and log, so it is destroyed before both; the handlers behind these
    // subscriptions write to log.
    std::vector<engine::Subscription> subs;
    engine::UiBuilder root{*canvasObject};
    MapViewController* map = nullptr;
    ObjectDetailsView* details = nullptr;
    TargetSelectionViewController* targets = nullptr;
    ConstructionSelectionViewController* selection = nullptr;
    // The first two handlers in the constructor dereference this pointer, so no mode change or
    // closing may be announced before Add has returned and it is set.
    HUDViewController* controller = nullptr;

    HudTest()
    {
        HUDInstaller::DeclareSignals(bus);
        // These four come on top of what the installer declares, and all of them are in place
        // before the first subscription and before the controller is added.
        bus.Declare<QMX::World::InterRegionProductTransferTargetSelectionStartedSignal>(true);
        bus.Declare<QMX::Core::FireTutorialTriggerSignal>(true);
        bus.Declare<QMX::Core::PointableObjectSpawnedSignal>(true);
        bus.Declare<QMX::Core::TutorialUnmaskElementSpawnedSignal>(true);
        // Writes the state the signal carries next to the one the controller reports at that
        // moment. "changed 6 in 6" therefore proves that the controller had already switched when
        // it announced the change.
        subs.push_back(bus.Subscribe<HUDStateChangedSignal>([this](const HUDStateChangedSignal& s) {
            log.push_back("changed " + std::to_string(static_cast<int>(s.CurrentState)) + " in " +
                          std::to_string(static_cast<int>(controller->CurrentHUDViewState())));
        }));
        // The mode is read while the closing is being announced: "closing Map in 0" shows that the
        // old mode still holds at that point.
        subs.push_back(bus.Subscribe<HudViewClosingSignal>([this](const HudViewClosingSignal& s) {
            log.push_back("closing " + s.ClosingView->Object().Name() + " in " +
                          std::to_string(static_cast<int>(controller->CurrentHUDViewState())));
        }));
        subs.push_back(
            bus.Subscribe<QMX::Core::FireTutorialTriggerSignal>([this](const QMX::Core::FireTutorialTriggerSignal& s) {
                log.push_back("tutorial " + std::to_string(static_cast<int>(s.Trigger)));
            }));
        // The object names chosen here, such as Map, Details and Targets, are the ones that turn
        // up in the closing entries of the log.
        HUDViewController::Views views;
        views.Map = &View<MapViewController>("Map");
        views.ConstructionSelection = &View<ConstructionSelectionViewController>("Selection");
        views.ConstructionPlacement = &View<ConstructionPlacementView>("Placement");
        views.TargetSelection = &View<TargetSelectionViewController>("Targets");
        views.OrderFulfillment = &View<OrderFulfillmentView>("Orders");
        views.StrategicRegionTargetSelection = &View<StrategicRegionTargetSelectionViewController>("Regions");
        views.ObjectDetails = &View<ObjectDetailsView>("Details");
        views.PremiumStore = &View<PremiumStoreViewUI>("Store");
        map = views.Map;
        details = views.ObjectDetails;
        targets = views.TargetSelection;
        selection = views.ConstructionSelection;
        controller = &root.Add<HUDViewController>(bus, views);
        // The map mode is announced during this step, when the handlers can already reach the
        // controller.
        Step();
    }

    // The canvas and the group are added first because Setup takes them as arguments. The object
    // is switched off at the end, so a view found active later was opened by the controller.
    template <class V> V& View(const std::string& name)
    {
        engine::UiBuilder view = root.Child(name);
        view.Stretch();
        auto& canvas = view.Add<engine::Canvas>();
        auto& group = view.Add<engine::CanvasGroup>();
        auto& v = view.Add<V>();
        v.Setup(canvas, group, bus, tweens);
        view.Object().SetActive(false);
        return v;
    }
    // A bare object with no component added here, which is enough to open the details on.
    engine::SceneObject& Target() { return root.Child("Building").Object(); }
};

// The log is not cleared first, so its single entry covers everything announced since the fixture
// was built.
TEST_F(HudTest, StartsInTheMapModeAndAnnouncesItOnce)
{
    EXPECT_EQ(controller->CurrentHUDViewState(), HUDViewState::MapView);
    EXPECT_EQ(controller->CurrentActiveHudView(), map);
    EXPECT_EQ(log, (std::vector<std::string>{"changed 0 in 0"}));
    EXPECT_TRUE(map->Object().ActiveSelf());
    Seconds(0.3);
    EXPECT_FLOAT_EQ(map->Group()->Alpha(), 1);
}

// The map ignores a second start signal while it is open. Object details behave differently: there
// the same mode closes and opens again, as SameModeReopenRestartsTheViewWithTheNewData shows.
TEST_F(HudTest, MapSignalInTheMapModeChangesNothing)
{
    log.clear();
    bus.Fire(QMX::Core::StartMapViewSignal{});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(controller->CurrentActiveHudView(), map);
}

// Walks from the map (0) to details (6), to target selection (3) and back to the map. The logs are
// compared whole, so a missing, repeated, misplaced or extra announcement fails.
TEST_F(HudTest, SwitchingClosesTheOldViewThenAnnouncesTheNewOne)
{
    log.clear();
    engine::SceneObject& building = Target();
    // The second part of the intent is the tab to open; nullopt leaves the choice to the view.
    bus.Fire(QMX::Core::StartObjectDetailsViewSignal{{engine::Ref<engine::SceneObject>(&building), std::nullopt}});
    EXPECT_EQ(log, (std::vector<std::string>{"closing Map in 0", "changed 6 in 6"}));
    EXPECT_EQ(details->DetailedObject().Get(), &building);
    EXPECT_EQ(details->OpenTab(), "Details") << "no tab named: the general tab";
    EXPECT_FALSE(map->Group()->Interactable) << "only the new view takes input during the cross-fade";
    EXPECT_FALSE(map->Group()->BlocksRaycasts) << "nor catches the taps meant for the new one";
    EXPECT_TRUE(details->Group()->BlocksRaycasts);
    // Input moves to the new view at once, but the old object is switched off when its fade ends,
    // so time has to pass before it is seen inactive.
    Seconds(0.3);
    EXPECT_FALSE(map->Object().ActiveSelf()) << "the old view is hidden once its fade ends";
    EXPECT_TRUE(details->Object().ActiveSelf());

    // Details straight to target selection: one announcement, never through the map, tutorial trigger last.
    log.clear();
    bus.Fire(QMX::MapObjects::TargetSelectionStartedSignal{nullptr, QMX::MapObjects::MissionDirection::Pull});
    EXPECT_EQ(log, (std::vector<std::string>{"closing Details in 6", "changed 3 in 3", "tutorial 17"}));
    EXPECT_EQ(targets->Mode(), QMX::MapObjects::MissionDirection::Pull);

    log.clear();
    bus.Fire(QMX::Core::StartMapViewSignal{});
    EXPECT_EQ(log, (std::vector<std::string>{"closing Targets in 3", "changed 0 in 0"}));
}

// Opening details while details are open is a full close and open: the closing is announced, the
// fade starts over and the second object replaces the first, although the state is 6 before and
// after.
TEST_F(HudTest, SameModeReopenRestartsTheViewWithTheNewData)
{
    engine::SceneObject& first = Target();
    engine::SceneObject& second = root.Child("Other").Object();
    bus.Fire(QMX::Core::StartObjectDetailsViewSignal{{engine::Ref<engine::SceneObject>(&first), std::nullopt}});
    // Lets the first opening finish, so that the alpha of 0 checked below can only come from a
    // restarted fade.
    Seconds(0.3);
    log.clear();
    bus.Fire(QMX::Core::StartObjectDetailsViewSignal{{engine::Ref<engine::SceneObject>(&second), "Upgrades"}});
    EXPECT_EQ(log, (std::vector<std::string>{"closing Details in 6", "changed 6 in 6"}));
    EXPECT_FLOAT_EQ(details->Group()->Alpha(), 0) << "the fade restarts at 0";
    EXPECT_EQ(details->DetailedObject().Get(), &second);
    EXPECT_EQ(details->OpenTab(), "Details") << "a tab this object does not offer falls back to the general tab";
    // Longer than a fade, so a fade-out left over from the closing would have ended by now and
    // switched the object off.
    Seconds(0.3);
    EXPECT_TRUE(details->Object().ActiveSelf()) << "the killed fade-out never hides the reopened view";
    EXPECT_FLOAT_EQ(details->Group()->Alpha(), 1);
}

// The empty intent has to be refused before anything is closed: no closing entry appears, and the
// map stays the active view.
TEST_F(HudTest, DetailsWithoutAnObjectAreRefused)
{
    log.clear();
    bus.Fire(QMX::Core::StartObjectDetailsViewSignal{});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(controller->CurrentHUDViewState(), HUDViewState::MapView);
    EXPECT_EQ(controller->CurrentActiveHudView(), map);
}

// In the modes that choose a mission's end by tapping the map, the world's tap on a building opens no details.
TEST_F(HudTest, MapObjectTapsStayInTheModesThatChooseEnds)
{
    struct Case
    {
        std::function<void()> start;
        HUDViewState state;
        // False means that the tap replaces the mode with object details.
        bool staysOnTap;
    };
    // The cases share one controller and run in order, so the second one starts from the target
    // selection that the first one kept. Only the last case ends in object details.
    const std::vector<Case> cases = {
        {[&] { bus.Fire(QMX::MapObjects::TargetSelectionStartedSignal{}); }, HUDViewState::TargetSelectionView, true},
        {[&] { bus.Fire(QMX::World::InterRegionProductTransferTargetSelectionStartedSignal{}); },
         HUDViewState::StrategicRegionTargetSelectionView, true},
        {[&] { bus.Fire(ProductOrderFulfillmentVehicleSelectionStartedSignal{}); },
         HUDViewState::OrderFulfillmentVehicleSelectionView, false},
    };
    engine::SceneObject& building = Target();
    for (const Case& c : cases) {
        c.start();
        // Stops the test if the mode was not entered, since the tap below would then prove nothing
        // about it.
        ASSERT_EQ(controller->CurrentHUDViewState(), c.state);
        bus.Fire(QMX::Core::StartObjectDetailsViewSignal{{engine::Ref<engine::SceneObject>(&building), std::nullopt}});
        EXPECT_EQ(controller->CurrentHUDViewState(), c.staysOnTap ? c.state : HUDViewState::ObjectDetailsView)
            << static_cast<int>(c.state);
    }
}

// The cases run on one controller without returning to the map in between: the first mode is
// entered from the map, each later one from the mode before it.
TEST_F(HudTest, EachStartSignalEntersItsMode)
{
    struct Case
    {
        std::function<void()> fire;
        HUDViewState state;
        // Whether the tutorial trigger must be the last entry logged on entering the mode.
        bool tutorial;
    };
    const std::vector<Case> cases = {
        {[&] {
             bus.Fire(StartConstructionSelectionViewSignal{{"special", "Sawmill"}});
         },
         HUDViewState::ConstructionSelectionView, false},
        {[&] { bus.Fire(StartConstructionPlacementViewSignal{}); }, HUDViewState::ConstructionPlacementView, false},
        {[&] { bus.Fire(ProductOrderFulfillmentVehicleSelectionStartedSignal{}); },
         HUDViewState::OrderFulfillmentVehicleSelectionView, true},
        {[&] { bus.Fire(QMX::World::InterRegionProductTransferTargetSelectionStartedSignal{}); },
         HUDViewState::StrategicRegionTargetSelectionView, true},
        {[&] { bus.Fire(QMX::Core::StartPremiumStoreViewSignal{}); }, HUDViewState::PremiumStoreView, false},
    };
    for (const Case& c : cases) {
        log.clear();
        c.fire();
        EXPECT_EQ(controller->CurrentHUDViewState(), c.state);
        // Calling back() on an empty vector is undefined, so the test ends here if nothing was
        // logged.
        ASSERT_FALSE(log.empty());
        // Compares in both directions: a mode marked false fails if the trigger does come last.
        EXPECT_EQ(log.back() == "tutorial 17", c.tutorial) << static_cast<int>(c.state);
    }
    // The loop ended in the premium store, so this enters construction selection afresh and the
    // intent read below belongs to this signal.
    bus.Fire(StartConstructionSelectionViewSignal{{"special", "Sawmill"}});
    ASSERT_TRUE(selection->Intent());
    EXPECT_EQ(selection->Intent()->SelectedTab, "special");
    EXPECT_EQ(selection->Intent()->SelectedBuildingId, "Sawmill");
}

// Enabling does not restore the earlier settings: a canvas that was off before the pair comes back
// on too. The mode and the active flags of the objects are left alone, which is what keeps closed
// views out of sight.
TEST_F(HudTest, DisableThenEnableTurnsOnEveryCanvasButClosedViewsStayHidden)
{
    engine::Canvas* detailsCanvas = details->ViewCanvas();
    detailsCanvas->SetEnabled(false); // off before the pair, on an inactive object
    bus.Fire(DisableHUDSignal{});
    EXPECT_FALSE(map->ViewCanvas()->Enabled());
    bus.Fire(EnableHUDSignal{});
    EXPECT_TRUE(map->ViewCanvas()->Enabled());
    EXPECT_TRUE(detailsCanvas->Enabled());
    EXPECT_FALSE(details->Object().ActiveSelf());
    EXPECT_EQ(controller->CurrentHUDViewState(), HUDViewState::MapView);
}

TEST_F(HudTest, StateVisibilityFollowsTheMode)
{
    engine::UiBuilder element = root.Child("OnlyOnMap");
    element.Add<HUDStateVisibility>(*controller, bus, HUDViewState::MapView);
    // The map mode was announced before this element existed, so the element cannot count on a
    // signal for its first state.
    Step();
    EXPECT_TRUE(element.Object().ActiveSelf());
    // No step follows the signal, so the element has to switch while the signal is being handled.
    bus.Fire(QMX::Core::StartPremiumStoreViewSignal{});
    EXPECT_FALSE(element.Object().ActiveSelf());
    bus.Fire(QMX::Core::StartMapViewSignal{});
    EXPECT_TRUE(element.Object().ActiveSelf());
}

TEST_F(HudTest, HudSceneAnswersForTheControllerAndItsHosts)
{
    // Before Attach the scene answers with defaults, the map mode, no view and no popups, so it
    // can be asked before there is a controller.
    HudScene scene;
    EXPECT_EQ(scene.CurrentHUDViewState(), HUDViewState::MapView);
    EXPECT_EQ(scene.CurrentActiveHudView(), nullptr);
    EXPECT_EQ(scene.OpenedPopupsCount(), 0);
    engine::SceneObject& popups = root.Child("Popups").Object();
    engine::SceneObject& other = root.Child("Other").Object();
    // The popup host is the fifth argument. The other four share an object that gets no children
    // here, so counting on the wrong host would not give 2.
    scene.Attach(*controller, QMX::Core::ViewHosts(other, other, other, other, popups));
    engine::UiBuilder(popups).Child("Window");
    engine::UiBuilder(popups).Child("Toast");
    EXPECT_EQ(scene.OpenedPopupsCount(), 2) << "every child of the popup host counts";
    // The mode changes after Attach and the scene must report the new one, so a state copied at
    // Attach would fail here.
    bus.Fire(QMX::Core::StartPremiumStoreViewSignal{});
    EXPECT_EQ(scene.CurrentHUDViewState(), HUDViewState::PremiumStoreView);
}

// The ticks fall near 0.5 s and 1.0 s. At 0.55 s one tick has run countA twice, so a is 2. One
// registration is then removed, and the tick before 1.05 s makes it 3. By 1.25 s no further tick
// is due.
TEST_F(HudTest, TheSlowTickRunsActionsEveryHalfSecondFromTheNextTick)
{
    auto& sync = root.Add<HudUpdateSynchronization>(clock);
    int a = 0, b = 0;
    // Actions are registered by the address of the std::function, so adding and removing must be
    // given the same variable.
    std::function<void()> countA = [&] { ++a; };
    std::function<void()> countB = [&] { ++b; };
    sync.AddAction(&countA);
    sync.AddAction(&countA);
    sync.AddAction(&countB);
    sync.RemoveAction(&countB); // added and removed before the same tick: never runs
    Seconds(0.55);
    EXPECT_EQ(a, 2) << "added twice, invoked twice per tick";
    EXPECT_EQ(b, 0);
    sync.RemoveAction(&countA);
    Seconds(0.5);
    EXPECT_EQ(a, 3) << "one removal removes one of the two";
    Seconds(0.2);
    EXPECT_EQ(a, 3) << "nothing between ticks";
}

} // namespace

namespace {

// A building that implements the details interface and agrees to be opened whenever it is asked.
struct TappedBuilding final : engine::Component, QMX::World::IObjectDetails
{
    bool CanBeOpened() const override { return true; }
};

// The two assertions are checked at compile time: if a World name became a type of its own, this
// would no longer build. The rest fires the World names and watches the HUD react.
TEST_F(HudTest, TheWorldsTapSignalsAreTheHudsOwn)
{
    static_assert(std::is_same_v<QMX::World::StartObjectDetailsViewSignal, QMX::Core::StartObjectDetailsViewSignal>);
    static_assert(std::is_same_v<QMX::World::StartMapViewSignal, QMX::Core::StartMapViewSignal>);
    engine::UiBuilder building = root.Child("Depot");
    building.Add<TappedBuilding>();
    bus.Fire(QMX::World::StartObjectDetailsViewSignal{{engine::Ref<engine::SceneObject>(&building.Object()), {}}});
    EXPECT_EQ(controller->CurrentHUDViewState(), HUDViewState::ObjectDetailsView);
    EXPECT_EQ(details->DetailedObject().Get(), &building.Object());
    HudScene hud;
    // Made before Attach yet expected to report the later mode, so the face has to read through to
    // the scene when asked.
    HudScene::WorldFace face(hud);
    hud.Attach(*controller, QMX::Core::ViewHosts(building.Object(), building.Object(), building.Object(),
                                                 building.Object(), building.Object()));
    // The expected value is made from the bare number 6, the one the HUD uses for object details,
    // so the numbering on the World side has to match.
    EXPECT_EQ(face.CurrentHUDViewState(), QMX::World::HUDViewState{6}) << "what the tap input reads";
    // Returns to the map first, so that a wrongly accepted signal below would show as a change of
    // mode.
    bus.Fire(QMX::World::StartMapViewSignal{});
    EXPECT_EQ(controller->CurrentHUDViewState(), HUDViewState::MapView);
    bus.Fire(QMX::World::StartObjectDetailsViewSignal{});
    EXPECT_EQ(controller->CurrentHUDViewState(), HUDViewState::MapView) << "no object: refused";
}

} // namespace
