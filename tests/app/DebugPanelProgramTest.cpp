// The developer's debug panel in the real game, driven by the mouse: the bug button opens it, the money block
// changes the money counter, the level blocks raise the city's and the player's level, the visual tests type,
// count down and spawn their icons, each minigame test starts its minigame over the map, and the panel keeps the
// height it was dragged to across a restart.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/contracts/Premium.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/resources/SharedResources.hpp"
#include "core/shared/CollectionSignals.hpp"
#include "core/shared/UserMode.hpp"
#include "core/time/ITimeSystem.hpp"
#include "devtools/panel/DebugPanelViewModel.hpp"
#include "devtools/scenarios/DebugRegionExplorer.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "minigames/host/MinigameSystem.hpp"
#include "support/TestFolder.hpp"
#include "transport/vehicles/VehicleSystem.hpp"
#include "ui/producticon/ProductIcon.hpp"
#include "ui/widgets/ProxyCanvas.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/RegionLevelingData.hpp"

namespace {

using apptest::FindActiveUnder;
using apptest::RunUntil;

/// One run of the game with the debug panel, in the map of Bavaria.
struct PanelRun
{
    // The injector below is built on this session's input, so the session has to outlive it. The
    // declaration order already gives that, since members are destroyed in reverse.
    std::unique_ptr<QMX::App::GameSession> game;
    std::unique_ptr<engine::InputInjector> pointer;

    // Starts the session on the given folder and enters the region before it returns, so a test
    // can look up the map's scene and HUD straight away. A second run on the same folder starts
    // from what the first one stored.
    explicit PanelRun(const std::filesystem::path& data)
    {
        // The panel is an option of the session. The last test leaves it out and then finds no
        // panel view model at all.
        game =
            std::make_unique<QMX::App::GameSession>(QMX::App::GameSessionOptions{.DataDir = data, .DebugPanel = true});
        apptest::EnterRegion(*game, 1591);
        game->Project().Get<engine::Input>().SetMousePresent(true);
        pointer = std::make_unique<engine::InputInjector>(game->Project().Get<engine::Input>());
    }
    // Quits while the scenes and the input still stand, then drops the injector, then the session
    // it points into. Resetting the session first would leave the injector with a dead input.
    ~PanelRun()
    {
        game->Quit();
        pointer.reset();
        game.reset();
    }

    // Waits up to `seconds` for an active object of that name under the given ancestor, then taps
    // it. False means that it did not show in time or that the tap failed. The object is looked up
    // anew on each call, so no pointer is kept across frames in which the UI may be rebuilt.
    bool Tap(const std::string& name, const std::string& under, double seconds = 10)
    {
        engine::SceneObject* target = nullptr;
        if (!RunUntil(
                *game, [&] { return (target = FindActiveUnder(*game, name, under)) != nullptr; }, seconds))
            return false;
        // A person aims only at what the screen shows.
        const engine::Rect r = QMX::UI::SeenRect(*target->GetComponent<engine::RectTransform>());
        // A target that sticks out of the screen fails the test but does not stop it: the tap is
        // still tried, so one run can report both problems.
        EXPECT_TRUE(r.X >= 0 && r.Y >= 0 && r.X + r.Width <= engine::Screen::Width() &&
                    r.Y + r.Height <= engine::Screen::Height())
            << name << " lies off the screen at " << r.X << "," << r.Y;
        return apptest::TapUi(*game, *pointer, *target);
    }
    /// The window that announces a level's unlocks, confirmed when it shows.
    void ConfirmUnlocks()
    {
        // The window may open a few frames after the level rose, so it gets ten frames to appear.
        // When there is none, the loop below ends at once and the call has cost no more than those
        // frames.
        for (int i = 0; i < 10; ++i)
            game->RunFrame();
        // Several windows may follow one another, so this goes on until none shows. The break
        // keeps a window whose button cannot be tapped from holding the test in the loop for ever.
        while (FindActiveUnder(*game, "UnlockDisplayWindow", "PopupElements"))
            if (!Tap("Confirm", "UnlockDisplayWindow", 5)) break;
    }
    std::string TextOf(const std::string& name, const std::string& under)
    {
        // A missing object or one without a text gives a marker such as "<Level not shown>", which
        // keeps it apart from a text that is shown but empty and makes a failure message readable.
        engine::SceneObject* o = FindActiveUnder(*game, name, under);
        engine::Text* text = o ? o->GetComponent<engine::Text>() : nullptr;
        return text ? text->GetText() : "<" + name + " not shown>";
    }
    QMX::World::RegionLevelingData& RegionLevel()
    {
        // Resolved on every call through the map scene's container, so the result belongs to the
        // region that is current at that moment.
        auto& world = game->Scenes().GetSceneByName("MainScene")->GetContainer()->Get<QMX::World::IWorld>();
        return world.CurrentRegion()->LevelInformation();
    }
    /// Live icons of the icon stress test.
    int StressIcons()
    {
        // Gives -1 when there is no sheet and 0 when a sheet stands empty, so a caller can tell
        // the two apart. A sheet or an icon already marked for destruction can still be found for
        // a while and is left out of the count.
        engine::SceneObject* sheet = FindActiveUnder(*game, "ProductIconSheet", "DebugPanel");
        if (!sheet || sheet->IsDestroying()) return -1;
        int n = 0;
        for (auto* icon : sheet->GetComponentsInChildren<QMX::UI::ProductIconUI>(true))
            if (!icon->Object().IsDestroying()) ++n;
        return n;
    }
    /// The minigame's close button, once its scene shows it.
    bool TapClose(const std::string& scene)
    {
        // Written by the search below and read only after the search has succeeded, because the &&
        // skips the tap on a timeout.
        engine::SceneObject* close = nullptr;
        // Other scenes may have a button of the same name while the map stays loaded underneath,
        // so the scene's name is compared as well.
        const auto find = [&] {
            for (engine::RectTransform* rect : game->Scenes().FindObjectsOfType<engine::RectTransform>(false))
                if (rect->Object().Name() == "CloseButton" && rect->Object().ActiveInHierarchy() &&
                    rect->Object().Scene().Name() == scene)
                    close = &rect->Object();
            return close != nullptr;
        };
        return RunUntil(*game, find, 20) && apptest::TapUi(*game, *pointer, *close);
    }
    // The header stands for the whole panel: while it is active under the panel, the panel counts
    // as open.
    bool PanelShows() { return FindActiveUnder(*game, "Header", "DebugPanel") != nullptr; }
    std::string Money()
    {
        engine::SceneObject* counter = FindActiveUnder(*game, "MoneyCounter", "Counters");
        engine::SceneObject* value = counter ? counter->FindChild("Value") : nullptr;
        return value ? value->GetComponent<engine::Text>()->GetText() : "<none>";
    }
    QMX::Minigames::MinigameSystem& Minigames()
    {
        // The minigame host is resolved from the map's scene and not from the minigame's own, so
        // it can still be asked once the minigame's scene is gone.
        return game->Scenes().GetSceneByName("MainScene")->GetContainer()->Get<QMX::Minigames::MinigameSystem>();
    }
    /// Drags the panel's header by `points` screen points upwards (down when negative).
    void DragHeader(float points)
    {
        engine::SceneObject* header = FindActiveUnder(*game, "Header", "DebugPanel");
        // A fatal assertion in a helper returns from the helper alone. The test goes on and fails
        // again at its own check of the header's position.
        ASSERT_NE(header, nullptr);
        const engine::Rect r = QMX::UI::SeenRect(*header->GetComponent<engine::RectTransform>());
        const engine::Vec2 from{r.X + r.Width / 2, r.Y + r.Height / 2};
        // The pointer rests on the header's centre for one frame before the drag begins there.
        pointer->MoveMouse(from);
        game->RunFrame();
        pointer->Drag(from, {from.x, from.y + points}, 12);
        // The frames let the drag play out and the panel settle, so that the position read next is
        // the final one.
        for (int i = 0; i < 20; ++i)
            game->RunFrame();
    }
    float HeaderY()
    {
        // Gives -1 when the panel is hidden, so callers make sure that it shows before they
        // compare positions.
        engine::SceneObject* header = FindActiveUnder(*game, "Header", "DebugPanel");
        return header ? QMX::UI::SeenRect(*header->GetComponent<engine::RectTransform>()).Y : -1;
    }
};

// Two runs share one data folder. The first goes through the panel's blocks and drags it, the
// second checks what survived. The inner blocks matter: the first session must have quit before
// the second opens the same folder.
TEST(DebugPanel, OpensGrantsMoneyStartsEveryMinigameAndKeepsItsPlace)
{
    qmxtest::TestFolder data{"debug-panel"};
    apptest::AcceptTerms(data.Path());
    // Declared outside both runs because it carries the header's position from the first to the
    // second.
    float draggedTo = 0;
    {
        PanelRun run(data.Path());
        ASSERT_FALSE(run.PanelShows()) << "the panel starts closed";
        ASSERT_TRUE(run.Tap("DebugPanelButton", "DebugPanelCanvas"));
        ASSERT_TRUE(RunUntil(
            *run.game, [&] { return run.PanelShows(); }, 5))
            << "the bug button opens the panel";

        // The money block: the counter follows the grant.
        ASSERT_TRUE(RunUntil(
            *run.game, [&] { return run.Money() != "<none>" && !run.Money().empty(); }, 10));
        const std::string before = run.Money();
        ASSERT_TRUE(run.Tap("MoneyPlusMillion", "DebugPanel"));
        EXPECT_TRUE(RunUntil(
            *run.game, [&] { return run.Money() != before; }, 10))
            << "the counter still shows " << before;

        // The city's level: the city shows its region's, and the region levels up.
        const int32_t regionLevel = run.RegionLevel().Level();
        const std::string regionShown = run.TextOf("Level", "RegionLevelingProgress");
        ASSERT_TRUE(run.Tap("CityExperience", "DebugPanel"));
        // The level is checked right after the tap, with no wait, while its label below gets up to
        // five seconds to follow. Both starting values are therefore read before the tap.
        EXPECT_GT(run.RegionLevel().Level(), regionLevel) << "100 experience from level " << regionLevel;
        EXPECT_TRUE(RunUntil(
            *run.game, [&] { return run.TextOf("Level", "RegionLevelingProgress") != regionShown; }, 5))
            << "the region's level still reads " << regionShown;
        // A level gained may bring up the unlock window, which has to be gone before the next
        // blocks are tapped.
        run.ConfirmUnlocks();

        // The player's level, the plate in the corner.
        const std::string playerShown = run.TextOf("Level", "PlayerLevel");
        // Read afresh, because the city's block has just raised this same level. The value from
        // before that tap would let this check pass without any further rise.
        const int32_t levelBefore = run.RegionLevel().Level();
        ASSERT_TRUE(run.Tap("PlayerExperience", "DebugPanel"));
        EXPECT_GT(run.RegionLevel().Level(), levelBefore) << "the region holding the player's level rose";
        EXPECT_TRUE(RunUntil(
            *run.game, [&] { return run.TextOf("Level", "PlayerLevel") != playerShown; }, 5))
            << "the player's level still reads " << playerShown;
        run.ConfirmUnlocks();

        // The visual tests: the list item types its short and its long texts, the bar counts an hour down to its
        // end and starts again.
        if (!run.PanelShows()) {
            // The button toggles the panel, so it is tapped only when the panel is hidden. A tap
            // without the check would close an open panel and the next step would find nothing
            // under it.
            ASSERT_TRUE(run.Tap("DebugPanelButton", "DebugPanelCanvas"));
        }
        // Waits for the exact text, so half-typed stages such as "Ca" do not count. Each wait
        // starts where the last one ended, which makes the three checks below prove the order:
        // short text, long text, empty.
        const auto itemSays = [&](const std::string& text) {
            return RunUntil(
                *run.game, [&] { return run.TextOf("Title", "DebugListItem") == text; }, 8);
        };
        EXPECT_TRUE(itemSays("Car")) << run.TextOf("Title", "DebugListItem");
        EXPECT_TRUE(itemSays("A car of the player's on its way")) << run.TextOf("Title", "DebugListItem");
        EXPECT_TRUE(itemSays("")) << "it empties before typing again";
        // Takes a condition instead of a text, since the label changes all through the countdown
        // and only its end has a fixed wording.
        const auto barSays = [&](const std::function<bool(const std::string&)>& ok) {
            return RunUntil(
                *run.game, [&] { return ok(run.TextOf("Label", "DebugProgressBar")); }, 12);
        };
        EXPECT_TRUE(barSays([](const std::string& t) { return t == "Done!"; })) << "the bar never ended";
        // Reached after "Done!" was waited for, so another text that is not empty means a new
        // countdown. An empty label is not accepted as one.
        EXPECT_TRUE(barSays([](const std::string& t) { return t != "Done!" && !t.empty(); }))
            << "the countdown did not start again";

        // The icon stress test: a thousand icons on its sheet, not two thousand; the button takes them away.
        ASSERT_TRUE(run.Tap("DebugProductIcons", "IconTests"));
        // The count must be exactly 1000, so a sheet filled twice fails just as one that is filled
        // in part.
        EXPECT_TRUE(RunUntil(
            *run.game, [&] { return run.StressIcons() == 1000; }, 10))
            << run.StressIcons() << " icons";
        ASSERT_TRUE(run.Tap("DebugProductIcons", "IconTests"));
        // Waits for -1 and not for 0: the sheet itself has to go, not just its icons.
        EXPECT_TRUE(RunUntil(
            *run.game, [&] { return run.StressIcons() == -1; }, 5))
            << "the sheet stays";

        // Each minigame test loads its minigame over the map; closing it brings the map back.
        for (const auto& [button, scene] : {std::pair{"TestUnloadMinigame", "WarehouseMinigame"},
                                            std::pair{"TestFarmMinigame", "ResourceGatheringMinigame"},
                                            std::pair{"TestMineMinigame", "ResourceExtractorMinigame"},
                                            std::pair{"TestWorkshopMinigame", "WorkshopMinigame"}}) {
            // Names the button in each failure of this round, as the assertions are the same for
            // all the minigames.
            SCOPED_TRACE(button);
            if (!run.PanelShows()) {
                ASSERT_TRUE(run.Tap("DebugPanelButton", "DebugPanelCanvas"));
            }
            ASSERT_TRUE(run.Tap(button, "DebugPanel"));
            ASSERT_TRUE(RunUntil(
                *run.game, [&] { return run.game->Scenes().GetSceneByName(scene) != nullptr; }, 20))
                << scene << " did not load";
            ASSERT_TRUE(run.TapClose(scene)) << "no close button in " << scene;
            // Both have to hold, the host being idle and the scene being unloaded, before the next
            // button is tapped. The assertion is fatal because a minigame left open would spoil
            // the rounds after it.
            ASSERT_TRUE(RunUntil(
                *run.game,
                [&] { return !run.Minigames().IsMinigameInProgress() && !run.game->Scenes().GetSceneByName(scene); },
                30))
                << scene << " did not end";
        }

        // The panel's header moves it, and the place is kept.
        if (!run.PanelShows()) {
            ASSERT_TRUE(run.Tap("DebugPanelButton", "DebugPanelCanvas"));
        }
        ASSERT_TRUE(RunUntil(
            *run.game, [&] { return run.PanelShows(); }, 5));
        const float startY = run.HeaderY();
        // Negative points drag downwards, and a lower place on the screen has a smaller Y.
        run.DragHeader(-120);
        draggedTo = run.HeaderY();
        // Half the dragged distance is enough. With the header at 500 the drag aims at 380, and a
        // result below 440 passes, which leaves room for a panel that follows the pointer loosely.
        EXPECT_LT(draggedTo, startY - 60) << "dragging the header did not move the panel";
        // The fallback is 0, so a key that was never written reads as 0 too. Another value shows
        // that the drag was stored.
        EXPECT_NE(run.game->Project().Get<engine::ISettingsStore>().GetFloat(
                      QMX::DevTools::DebugPanelViewModel::PositionKey, 0),
                  0.0f);
        // The button closes it again.
        ASSERT_TRUE(run.Tap("DebugPanelButton", "DebugPanelCanvas"));
        EXPECT_TRUE(RunUntil(
            *run.game, [&] { return !run.PanelShows(); }, 5));
    }
    {
        PanelRun run(data.Path());
        ASSERT_FALSE(run.PanelShows()) << "the panel starts closed after a restart too";
        ASSERT_TRUE(run.Tap("DebugPanelButton", "DebugPanelCanvas"));
        ASSERT_TRUE(RunUntil(
            *run.game, [&] { return run.PanelShows(); }, 5));
        // One more frame after the panel appears, so that the stored place is applied before the
        // header is measured.
        run.game->RunFrame();
        // Two points of tolerance allow for rounding between the stored place and the one on
        // screen.
        EXPECT_NEAR(run.HeaderY(), draggedTo, 2) << "the panel is back where it was dragged";

        // The region explorer closes the panel and takes the screen with its own buttons.
        ASSERT_TRUE(run.Tap("RegionExplorer", "DebugPanel"));
        EXPECT_TRUE(RunUntil(
            *run.game, [&] { return !run.PanelShows(); }, 5));
        EXPECT_TRUE(RunUntil(
            *run.game,
            [&] { return run.game->Scenes().FindObjectOfType<QMX::DevTools::DebugRegionExplorer>() != nullptr; }, 5))
            << "the explorer is on screen";
    }
}

// Every other cheat and test block, a button each, in a region of a new game: what the button is for happens, and
// the advert tests show the house advert.
TEST(DebugPanel, EveryCheatAndTestBlockDoesWhatItSays)
{
    using QMX::Core::CurrencyType;
    qmxtest::TestFolder data{"debug-panel-blocks"};
    apptest::AcceptTerms(data.Path());
    PanelRun run(data.Path());
    // The services fetched from this container are held by reference through the whole test, which
    // relies on the map's scene staying loaded.
    engine::Container& scene = *run.game->Scenes().GetSceneByName("MainScene")->GetContainer();
    auto& currencies = scene.Get<QMX::Economy::ICurrencyInformation>();
    auto& premium = scene.Get<QMX::Core::IPremiumShopSystem>();
    // Counts signals by currency, not the icons that each signal sends off.
    std::map<CurrencyType, int> emitted;
    // Declared after the map that its handler writes to, so it is destroyed before the map.
    engine::Subscription onIcons = scene.Get<engine::SignalBus>().Subscribe<QMX::Core::EmitCurrencyIconsSignal>(
        [&](const QMX::Core::EmitCurrencyIconsSignal& s) { ++emitted[s.CurrencyType]; });
    // Makes a measure for one currency. The type is captured by value because the returned
    // function outlives this call.
    const auto balance = [&](CurrencyType type) {
        return [&currencies, type](PanelRun&) { return currencies.GetAbsoluteValue(type, -1); };
    };
    // Indexing the map adds a missing currency with 0, so a measure taken before the first signal
    // reads 0. The factor makes the count a double, as the table's measures are.
    const auto flown = [&](CurrencyType type) { return [&emitted, type](PanelRun&) { return 1.0 * emitted[type]; }; };
    // Adds up the spawned transporters of every vehicle system in the loaded scenes, so the grant
    // counts whichever of them receives the car.
    const auto cars = [](PanelRun& r) {
        double n = 0;
        for (auto* system : r.game->Scenes().FindObjectsOfType<QMX::Transport::VehicleSystem>(true))
            n += static_cast<double>(system->SpawnedTransporterVehicles().size());
        return n;
    };
    struct Case
    {
        const char* Button;
        // A function and not a value, because it is read once before the tap and again on the
        // frames after it.
        std::function<double(PanelRun&)> Measure;
        double Change; // what the measure moves by
    };
    // The order matters at the end: the second GodMode row expects no change only because the row
    // before it has already granted the billion.
    const std::vector<Case> cases = {
        {"MoneyMinus1000", balance(CurrencyType::Money), -1000},
        {"BPPlus100", balance(CurrencyType::BusinessPoints), 100},
        {"LandsPlus100", balance(CurrencyType::Lands), 100},
        {"CertificatesPlus100", balance(CurrencyType::Certificates), 100},
        {"AddFreeBoost", [&premium](PanelRun&) { return 1.0 * premium.FreeBoosts(); }, 1},
        {"GrantCar", cars, 1},
        {"AddExperience100", [](PanelRun& r) { return 1.0 * r.RegionLevel().CurrentExperience(); }, 100},
        {"LevelUp", [](PanelRun& r) { return 1.0 * r.RegionLevel().Level(); }, 1},
        {"TierUp", [](PanelRun& r) { return 1.0 * r.RegionLevel().Tier(); }, 1},
        // The certificates fly on their own, all three currencies burst together.
        {"EmitBPWorldSpace", flown(CurrencyType::Certificates), 1},
        {"EmitBPSimpleFly", flown(CurrencyType::Certificates), 1},
        {"EmitScreenSpace", flown(CurrencyType::BusinessPoints), 1},
        {"EmitMix", flown(CurrencyType::Lands), 1},
        {"GodMode", balance(CurrencyType::Money), 1'000'000'000},
        {"GodMode", balance(CurrencyType::Money), 0}, // already a God: nothing more
    };
    // The headquarters stand, so the marker that asks for them is away.
    if (!run.PanelShows()) {
        ASSERT_TRUE(run.Tap("DebugPanelButton", "DebugPanelCanvas"));
    }
    ASSERT_TRUE(RunUntil(
        *run.game, [&] { return run.PanelShows(); }, 5));
    // A closed panel would also give null here, so the check comes after the wait for the panel.
    EXPECT_EQ(FindActiveUnder(*run.game, "NoHeadquarters", "DebugPanel"), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Button);
        if (!run.PanelShows()) {
            ASSERT_TRUE(run.Tap("DebugPanelButton", "DebugPanelCanvas"));
        }
        // A new baseline for each row, so what earlier rows changed does not matter. With a
        // balance of 5000, MoneyMinus1000 waits for 4000, as 4000 - 5000 == -1000. The exact
        // comparison works because doubles hold whole numbers of this size without rounding.
        const double before = c.Measure(run);
        ASSERT_TRUE(run.Tap(c.Button, "DebugPanel"));
        EXPECT_TRUE(RunUntil(
            *run.game, [&] { return c.Measure(run) - before == c.Change; }, 5))
            << "moved by " << c.Measure(run) - before << ", not " << c.Change;
        // Run after every row, since the rows that raise the level or the tier may bring up an
        // unlock window over the panel.
        run.ConfirmUnlocks();
    }
    // Comes after the table, whose GodMode rows bring this unlock.
    EXPECT_TRUE(
        scene.Get<QMX::Economy::IProgressSystem>().IsUnlocked(QMX::Core::ProgressUnlockType::DebugGodUnlock, 0));

    // Observer mode: the map is watched without the player's controls, so the account corner goes; a second tap
    // brings the player back.
    auto& modes = scene.Get<QMX::Core::IUserModeSystem>();
    const auto corner = [&] { return FindActiveUnder(*run.game, "AccountButton", "ShellCorner") != nullptr; };
    ASSERT_TRUE(corner()) << "the player's account corner";
    // The modes are listed in the order in which the taps reach them: the first leaves the
    // player's mode, the second returns to it.
    for (const QMX::Core::UserMode mode : {QMX::Core::UserMode::Observer, QMX::Core::UserMode::Player}) {
        SCOPED_TRACE(static_cast<int>(mode));
        if (!run.PanelShows()) {
            ASSERT_TRUE(run.Tap("DebugPanelButton", "DebugPanelCanvas"));
        }
        ASSERT_TRUE(run.Tap("ObserverMode", "DebugPanel"));
        // Mode and screen must agree on the same frame: the corner is absent for Observer and
        // present for Player.
        EXPECT_TRUE(RunUntil(
            *run.game, [&] { return modes.UserMode() == mode && corner() == (mode == QMX::Core::UserMode::Player); },
            5));
    }

    // The advert tests: the house advert fills the window, counts down to its reward and is closed.
    const auto advert = [&] { return FindActiveUnder(*run.game, "Close", "HouseAdvert") != nullptr; };
    for (const char* button : {"RunAd", "RunAdCallbackFlow"}) {
        SCOPED_TRACE(button);
        if (!run.PanelShows()) {
            ASSERT_TRUE(run.Tap("DebugPanelButton", "DebugPanelCanvas"));
        }
        ASSERT_TRUE(run.Tap(button, "DebugPanel"));
        ASSERT_TRUE(RunUntil(*run.game, advert, 15)) << "no advert";
        // Compares only the beginning of the label, so more text may follow. While the label is
        // missing, its "not shown" marker does not match and the wait goes on.
        ASSERT_TRUE(RunUntil(
            *run.game, [&] { return run.TextOf("Countdown", "HouseAdvert").find("Reward earned") == 0; }, 15));
        // Closed only after the reward is reported, so the advert has run its full course.
        ASSERT_TRUE(run.Tap("Close", "HouseAdvert"));
        EXPECT_TRUE(RunUntil(
            *run.game, [&] { return !advert(); }, 5));
    }
    // Looks at the crash handler at the end, so a crash it recorded fails the test even if every
    // block did its work.
    EXPECT_FALSE(QMX::Core::ExceptionHandler::HasCrashed());
}

TEST(DebugPanel, TheTimeBlockSetsTheClocksSpeedAndJumpsATypedSpanForward)
{
    qmxtest::TestFolder data{"debug-panel-time"};
    apptest::AcceptTerms(data.Path());
    PanelRun run(data.Path());
    engine::Container& scene = *run.game->Scenes().GetSceneByName("MainScene")->GetContainer();
    auto& time = scene.Get<QMX::Core::ITimeSystem>();
    auto& colors = scene.Get<QMX::Core::ISharedResources>();
    if (!run.PanelShows()) {
        ASSERT_TRUE(run.Tap("DebugPanelButton", "DebugPanelCanvas"));
    }
    ASSERT_TRUE(RunUntil(
        *run.game, [&] { return run.PanelShows(); }, 5));
    EXPECT_EQ(run.TextOf("Speed", "Time"), "Speed:\n x1");
    struct Step
    {
        const char* Button;
        float Speed;
        const char* Label;
    };
    // Each step starts from the speed the last one left: 1 to 2, back to 1, down to 0.5, then to 1
    // again. The last step comes from 0.5 so that TimeNormal has something to reset.
    for (const Step& step : {Step{"TimeFaster", 2, "Speed:\n x2"}, Step{"TimeSlower", 1, "Speed:\n x1"},
                             Step{"TimeSlower", 0.5f, "Speed:\n x0.5"}, Step{"TimeNormal", 1, "Speed:\n x1"}}) {
        SCOPED_TRACE(step.Button);
        ASSERT_TRUE(run.Tap(step.Button, "Time"));
        EXPECT_FLOAT_EQ(time.TimeSpeed(), step.Speed);
        EXPECT_EQ(run.TextOf("Speed", "Time"), step.Label);
    }

    // A span the clock cannot read leaves it, and the field's frame says so.
    engine::SceneObject* frame = FindActiveUnder(*run.game, "SkipBy", "Time");
    ASSERT_NE(frame, nullptr);
    // Reads the colour at the time of the call, as the frame changes with each attempt while the
    // object stays the same.
    const auto frameColour = [&] { return frame->GetComponent<engine::Image>()->GetColor(); };
    struct Skip
    {
        const char* Typed;
        double Seconds;
        const char* Colour;
    };
    // The unreadable span comes first, so the second round also shows that a good span takes the
    // warning colour off again.
    for (const Skip& skip : {Skip{"soon", 0, "NegativeColor"}, Skip{"1:00:00", 3600, "SecondaryColorLight"}}) {
        SCOPED_TRACE(skip.Typed);
        ASSERT_TRUE(run.Tap("Input", "SkipBy"));
        // Eight deletions are more than the four letters of "soon", so the second round types into
        // an empty field.
        for (int i = 0; i < 8; ++i)
            run.pointer->Key(engine::KeyCode::Backspace, i);
        run.pointer->Type(skip.Typed, 9);
        // Lets the typed keys reach the field before the skip button reads it.
        for (int i = 0; i < 12; ++i)
            run.game->RunFrame();
        const double before = time.RealTime();
        ASSERT_TRUE(run.Tap("TimeSkip", "Time"));
        run.game->RunFrame();
        EXPECT_GE(time.RealTime() - before, skip.Seconds);
        // The clock also runs on during the tap, hence a range and not an exact value: 3600 up to
        // but not including 3660 for "1:00:00", and under a minute for "soon", which must not
        // jump.
        EXPECT_LT(time.RealTime() - before, skip.Seconds + 60);
        // The expected colour is looked up by name in the shared resources, so a changed palette
        // does not break the test.
        EXPECT_EQ(frameColour(), colors.GetSharedColor(skip.Colour).Color()) << "the frame's colour";
    }
    EXPECT_FALSE(QMX::Core::ExceptionHandler::HasCrashed());
}

// The counterpart of the tests above: a session without the debug option must have neither the
// panel nor its console command.
TEST(DebugPanel, IsNotOnThePlayersHud)
{
    qmxtest::TestFolder data{"debug-panel-player"};
    apptest::AcceptTerms(data.Path());
    QMX::App::GameSession game(QMX::App::GameSessionOptions{.DataDir = data.Path()});
    ASSERT_TRUE(apptest::EnterRegion(game, 1591));
    // Asked after the region is entered, when the HUD that would hold the panel is up. Earlier, a
    // null would prove nothing.
    EXPECT_EQ(game.Scenes().FindObjectOfType<QMX::DevTools::DebugPanelViewModel>(true), nullptr);
    EXPECT_FALSE(game.Project().Get<engine::ConsoleRegistry>().Has("printexptable"));
    // This test holds its session directly, so it has to quit by itself where PanelRun does so in
    // its destructor.
    game.Quit();
}

} // namespace
