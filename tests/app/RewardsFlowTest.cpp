// What brings the player back, in the real program, headless, driven by taps: Bavaria levels up (the unlock
// window and the tutorial's follow-up), its reward box flies into its window and is opened, the free daily box
// is claimed, the headquarters' upgrade is started, waited out and claimed; the boosts' strip is folded and the
// garage switched to planes, and a second start of the program keeps both.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "MousePlayer.hpp"
#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/contracts/HudSignals.hpp"
#include "core/contracts/Premium.hpp"
#include "core/contracts/Tutorial.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/dailyboxes/DailyBoxesSystem.hpp"
#include "economy/dropstashes/DropStashSystem.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "economy/rewards/RewardKinds.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/signals/SignalBus.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "hud/modes/ObjectDetailsView.hpp"
#include "hud/rewards/DropStashViews.hpp"
#include "hud/status/TimedStatusDisplayUI.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/production/Upgradable.hpp"
#include "premium/views/SpecialOfferPanels.hpp"
#include "premium/views/SpecialOfferShowcase.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/RegionLevelingData.hpp"
#include "world/strategic/World.hpp"
#include "world/strategic/WorldInstaller.hpp"

using apptest::FindActiveUnder;
using apptest::RunUntil;
using apptest::TapUi;
using apptest::TempDir;

namespace {

/// A whole number of the settings file, or -1 when it is not there.
int SettingOf(const std::filesystem::path& dataDir, const std::string& key)
{
    std::ifstream in(dataDir / "settings.json");
    const nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
    if (!settings.is_object() || !settings.contains("values") || !settings["values"].contains(key)) return -1;
    return settings["values"][key].value("value", -1);
}

} // namespace

TEST(RewardsFlow, ALevelUpItsBoxTheDailyBoxAndAnUpgradeThenTheShellKeepsItsSwitchesAcrossARestart)
{
    using namespace QMX;
    TempDir data;
    apptest::AcceptTerms(data.Path());
    auto session = std::make_unique<App::GameSession>(App::GameSessionOptions{.DataDir = data.Path()});
    App::GameSession& game = *session;
    MapObjects::Building* hq = apptest::EnterRegion(game, 1591);
    ASSERT_NE(hq, nullptr) << "Bavaria is entered and its headquarters stand";
    engine::Container& scene = *game.Scenes().GetSceneByName("MainScene")->GetContainer();
    auto& bus = game.Project().Get<engine::SignalBus>();
    std::vector<QMX::Core::TutorialTrigger> triggers;
    engine::Subscription onTrigger = bus.Subscribe<QMX::Core::FireTutorialTriggerSignal>(
        [&](const QMX::Core::FireTutorialTriggerSignal& s) { triggers.push_back(s.Trigger); });
    auto fired = [&](QMX::Core::TutorialTrigger t) {
        return std::find(triggers.begin(), triggers.end(), t) != triggers.end();
    };
    game.Project().Get<engine::Input>().SetMousePresent(true);
    engine::InputInjector pointer(game.Project().Get<engine::Input>());
    auto* hud = game.Scenes().FindObjectOfType<Hud::HUDViewController>();
    ASSERT_NE(hud, nullptr);
    auto tapUnder = [&](const std::string& name, const std::string& under, double seconds = 10) {
        return apptest::TapWhenShown(game, pointer, name, under, seconds);
    };

    // 1. The region levels up three times; each level brings its box, and the unlock window's confirm tells the
    // tutorial to follow up.
    World::IStrategicRegion* region = scene.Get<World::WorldSlot>().Value->CurrentRegion();
    ASSERT_NE(region, nullptr);
    World::RegionLevelingData& levels = region->LevelInformation();
    const int32_t upgradesAt = levels.Level() + 3;
    bool unlockWindow = false;
    while (levels.Level() < upgradesAt) {
        const int32_t before = levels.Level();
        levels.AddExperience(World::RegionLevelingData::GetRequiredAccumulatedExperienceForLevel(before + 1) -
                             levels.CurrentExperience());
        ASSERT_EQ(levels.Level(), before + 1);
        for (int i = 0; i < 5; ++i)
            game.RunFrame();
        if (FindActiveUnder(game, "UnlockDisplayWindow", "PopupElements")) {
            unlockWindow = true;
            ASSERT_TRUE(tapUnder("Confirm", "UnlockDisplayWindow"));
        }
    }
    EXPECT_TRUE(unlockWindow) << "a level's unlocks are announced";
    EXPECT_TRUE(fired(QMX::Core::TutorialTrigger::UnlockWindowConfirmButton)) << "the confirm tells the tutorial";

    // 2. The front box wiggles on the HUD; its window flies it in and lays its rewards out; claim opens it.
    auto& stashes = scene.Get<Economy::DropStashSystem>();
    ASSERT_GE(stashes.UnopenedDropStashes().size(), 3u) << "one box per level";
    auto* display = game.Scenes().FindObjectOfType<Hud::DropStashDisplayUI>();
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(RunUntil(
        game, [&] { return display->CurrentlyDisplayedStash() != nullptr; }, 5));
    const std::shared_ptr<Economy::DropStash> box = display->CurrentlyDisplayedStash()->DropStash();
    EXPECT_EQ(box, stashes.UnopenedDropStashes().front());
    const double moneyBefore =
        scene.Get<Economy::ICurrencyInformation>().GetAbsoluteValue(Core::CurrencyType::Money, -1);
    auto& shop = scene.Get<Core::IPremiumShopSystem>();
    ASSERT_TRUE(RunUntil(
        game, [&] { return shop.Diamonds().has_value(); }, 20))
        << "the account's balance";
    const int64_t diamondsBefore = *shop.Diamonds();
    ASSERT_TRUE(tapUnder("Button", "DropStashItem"));
    ASSERT_TRUE(RunUntil(game, [&] { return FindActiveUnder(game, "Confirm", "DropStashOpenWindow") != nullptr; }));
    EXPECT_TRUE(fired(QMX::Core::TutorialTrigger::DropStashWindowOpened));
    engine::SceneObject* tiles = FindActiveUnder(game, "Rewards", "DropStashOpenWindow");
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(static_cast<size_t>(std::distance(tiles->Children().begin(), tiles->Children().end())),
              box->Items().size())
        << "a tile per reward";
    const auto shown = std::chrono::steady_clock::now();
    RunUntil(game, [&] { return std::chrono::steady_clock::now() - shown > std::chrono::milliseconds(1500); });
    ASSERT_TRUE(tapUnder("Confirm", "DropStashOpenWindow"));
    EXPECT_TRUE(box->IsOpened()) << "claim opens the box in the box queue";
    EXPECT_GT(scene.Get<Economy::ICurrencyInformation>().GetAbsoluteValue(Core::CurrencyType::Money, -1), moneyBefore)
        << "its money is paid";
    // Its diamonds are the backend's to pay, for the region and level the box names: the balance it answers rises.
    int64_t boxDiamonds = 0;
    for (const Economy::RewardPtr& item : box->Items())
        if (const auto* diamonds = dynamic_cast<const Economy::PremiumCurrencyReward*>(item.get())) {
            EXPECT_EQ(diamonds->Claim().rfind("1591/", 0), 0u) << diamonds->Claim();
            boxDiamonds += static_cast<int64_t>(diamonds->Amount());
        }
    EXPECT_GT(boxDiamonds, 0) << "a level's box holds diamonds";
    EXPECT_TRUE(RunUntil(
        game, [&] { return shop.Diamonds() == diamondsBefore + boxDiamonds; }, 20))
        << "the backend pays the level's box: " << diamondsBefore << " + " << boxDiamonds << " is not "
        << shop.Diamonds().value_or(-1);
    EXPECT_FALSE(FindActiveUnder(game, "Panel", "DropStashOpenWindow"));
    ASSERT_FALSE(Core::ExceptionHandler::HasCrashed());

    // 3. The badge of the daily boxes opens their window; the free box is claimed into the box queue.
    auto& daily = scene.Get<Economy::DailyBoxesSystem>();
    ASSERT_FALSE(daily.FreeBox().IsClaimed);
    ASSERT_TRUE(tapUnder("SmartNotification", "SmartNotifications"));
    ASSERT_TRUE(tapUnder("Claim", "FreeBox"));
    EXPECT_TRUE(daily.FreeBox().IsClaimed);
    EXPECT_EQ(stashes.UnopenedDropStashes().back()->DisplayShortName().empty(), false);
    ASSERT_TRUE(tapUnder("Close", "DailyBoxesWindow"));

    // 4. The headquarters' upgrade: started behind its confirmation, waited out, claimed. Building upgrades open
    // with their tutorial, which the game does not have yet: the test opens them as it would.
    scene.Get<Economy::IProgressSystem>().SetUnlocked(Core::ProgressUnlockType::BuildingUpgrades, 0, true);
    auto* upgradable = hq->Object().GetComponentInChildren<MapObjects::Upgradable>(true);
    ASSERT_NE(upgradable, nullptr);
    const int32_t hqLevel = upgradable->Level();
    for (const auto& [currency, amount] : upgradable->CurrencyToUpgrade())
        scene.Get<Economy::ICurrencyManipulation>().Deposit(currency, amount, Core::CurrencyDepositReason::GameEvent,
                                                            -1);
    ASSERT_TRUE(apptest::OpenUpgradesByTap(game, pointer, hq->Object()));
    ASSERT_TRUE(tapUnder("Upgrade", "UpgradeDetailsView")) << "the upgrade tab shows the next level's start";
    ASSERT_TRUE(tapUnder("Confirm", "ConfirmDialog"));
    ASSERT_EQ(upgradable->CurrentState(), MapObjects::UpgradableState::Upgrading);
    // The game clock runs faster for the wait; the upgrade still counts its whole time down.
    auto& time = scene.Get<Core::ITimeSystem>();
    time.SetTimeSpeed(std::max(1.0f, upgradable->UpgradeTime() / 5));
    ASSERT_TRUE(RunUntil(
        game, [&] { return upgradable->CurrentState() == MapObjects::UpgradableState::ReadyToClaimUpgrade; }, 60));
    time.SetTimeSpeed(1);
    ASSERT_TRUE(tapUnder("Claim", "UpgradeDetailsView"));
    EXPECT_EQ(upgradable->Level(), hqLevel + 1);
    ASSERT_TRUE(apptest::BackToTheMap(game, pointer));

    // 5. Eight boosts bring the strip's arrow: folding it and switching the garage to planes are kept.
    for (const char* property :
         {"ExperienceRewardIncrease", "CurrencyRewardIncrease", "CarVehiclesSpeedIncrease",
          "PlaneVehiclesSpeedIncrease", "StorageBufferSize", "ExtractionSpeedIncrease", "ProductionSpeedIncrease"}) {
        const engine::ConsoleResult added = game.Project().Get<engine::ConsoleRegistry>().Execute(
            std::string("effectadd ") + property + " Percentage 0.1 3600");
        ASSERT_TRUE(added.Ok) << added.Message;
    }
    // A quarter of an hour played reveals the starter pack, whose showcase pops up over the map, maybe only once
    // the boosts show: the player closes it on the page it shows.
    ASSERT_TRUE(apptest::CloseAPoppedInShowcase(game, pointer)) << "the showcase closes";
    // The strip takes a row for each new status over the next frames, and each row may open it again: the player
    // folds it once every boost shows.
    ASSERT_TRUE(RunUntil(
        game,
        [&] {
            std::size_t rows = 0;
            for (auto* strip : game.Scenes().FindObjectsOfType<Hud::TimedStatusDisplayUI>())
                rows += strip->SpawnedStatusUIs().size();
            return rows >= 7;
        },
        20))
        << "the strip shows the boosts";
    for (int i = 0; i < 30; ++i)
        game.RunFrame();
    // The strip grows with each status that comes; a tap that landed while it moved did nothing, and a player taps
    // the arrow again, once the window that came over it is closed.
    auto* expander = game.Scenes().FindObjectOfType<Hud::StatusDisplayExpander>();
    ASSERT_NE(expander, nullptr);
    std::string covered;
    for (int tap = 0; tap < 3 && expander->IsExpanded(); ++tap) {
        ASSERT_TRUE(apptest::CloseAPoppedInShowcase(game, pointer)) << "the showcase closes";
        engine::SceneObject* arrow = FindActiveUnder(game, "TimedStatusExpand", "MapView");
        ASSERT_NE(arrow, nullptr) << "the strip shows its arrow";
        const engine::Rect at = UI::SeenRect(*arrow->GetComponent<engine::RectTransform>());
        const engine::SceneObject* front = apptest::FrontUiAt(game, {at.X + at.Width / 2, at.Y + at.Height / 2});
        covered = front ? apptest::PathOf(*front) : "nothing";
        ASSERT_TRUE(tapUnder("TimedStatusExpand", "MapView"));
        RunUntil(
            game, [&] { return !expander->IsExpanded(); }, 2);
    }
    EXPECT_FALSE(expander->IsExpanded()) << "the tap on the arrow reached " << covered;
    ASSERT_TRUE(apptest::CloseAPoppedInShowcase(game, pointer)) << "the showcase closes";
    ASSERT_TRUE(tapUnder("GarageButton", "MapView"));
    ASSERT_TRUE(tapUnder("Toggle", "GarageWindow"));
    EXPECT_NE(FindActiveUnder(game, "Planes", "GarageWindow"), nullptr);
    ASSERT_TRUE(tapUnder("Close", "GarageWindow"));
    EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
    onTrigger = {};
    game.Quit();
    session.reset(); // one game per process

    EXPECT_EQ(SettingOf(data.Path(), "StatusDisplayExpanderState"), 0);
    EXPECT_EQ(SettingOf(data.Path(), "ContentSwapperUI_Garage"), 1);
    // The second start is the real program: its strip starts folded and its garage on planes, so the states
    // stay as they were when it quits.
    const auto run = apptest::RunProgram(
        QUORBLEN_EXE, {.args = {"--headless", "--console", "--data-dir", data.Path().string(), "--log-level", "debug"},
                       .input = "quit\n",
                       .inputWhen = "built from its snapshot",
                       .deadline = std::chrono::milliseconds(120000)});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(SettingOf(data.Path(), "StatusDisplayExpanderState"), 0);
    EXPECT_EQ(SettingOf(data.Path(), "ContentSwapperUI_Garage"), 1);
}
