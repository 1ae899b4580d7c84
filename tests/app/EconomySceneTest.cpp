// The game's economy in the real composition, headless: the counters show the balances the currencies start
// with, and a balance the player changed and a daily box claimed come back from the save on the next start.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "app/game/BackButtonHandler.hpp"
#include "app/game/SceneAdapters.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/contracts/ViewHosts.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/shared/SharedEnums.hpp"
#include "core/shared/SharedSignals.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/shared/IWorldRegions.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/loop/FrameLoop.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/counters/ResourceCounters.hpp"
#include "ui/audio/AudioSystem.hpp"
#include "ui/dialogs/DialogWindows.hpp"

using apptest::TempDir;
using QMX::Core::CurrencyType;

using apptest::RunUntil;

namespace {

// The region both starts use: the first enters it by command, the second must find it current
// without one, and the statistics are read under the same id.
constexpr int32_t kRegion = 1591;

// Works on the data folder and not on a running game, so each test calls it before it constructs
// the session.
void AcceptPrivacyBeforeStart(const std::filesystem::path& dataDir)
{
    apptest::AcceptTerms(dataDir);
}

/// The text each counter of the HUD's bar shows, by currency.
std::map<CurrencyType, std::string> CounterTexts(QMX::App::GameSession& game)
{
    // A currency whose counter has no "Value" child gets no entry, and the tests' at() then throws
    // instead of comparing an empty text. Money is written last, so its own counter's text wins
    // over one found by the first loop.
    std::map<CurrencyType, std::string> texts;
    for (auto* counter : game.Scenes().FindObjectsOfType<QMX::Hud::ResourceCounterUIBase>(true))
        if (engine::SceneObject* value = counter->Object().FindChild("Value"))
            texts[counter->CurrencyType()] = value->GetComponent<engine::Text>()->GetText();
    // Money is a big number on a counter of its own.
    for (auto* money : game.Scenes().FindObjectsOfType<QMX::Hud::MoneyCounterViewModel>(true))
        texts[CurrencyType::Money] = money->Object().GetComponent<engine::Text>()->GetText();
    return texts;
}

// Currencies, regions, statistics and sounds are got from this container, while the signal bus,
// the input and the frame loop come from the project's. The scene has to be loaded, so call it
// after StartAndWaitReady.
engine::Container& SceneContext(QMX::App::GameSession& game)
{
    engine::Scene* scene = game.Scenes().GetSceneByName("MainScene");
    EXPECT_NE(scene, nullptr);
    return *scene->GetContainer();
}

/// Starts the game and runs it until it is ready and the loading screen has gone.
void StartAndWaitReady(QMX::App::GameSession& game)
{
    game.Start();
    bool ready = false;
    // The handler is in place before this helper runs its first frame, so a ready signal raised
    // during the wait below is caught.
    engine::Subscription onReady = game.Project().Get<engine::SignalBus>().Subscribe<QMX::Core::GameReadySignal>(
        [&](const QMX::Core::GameReadySignal&) { ready = true; });
    auto& loading = game.Project().Get<QMX::Core::LoadingScreenSystem>();
    // Both conditions are needed, as the signal alone does not say that the loading screen has
    // gone. A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(RunUntil(game, [&] { return ready && !loading.ShouldShowLoadingScreen(); }));
    ASSERT_FALSE(QMX::Core::ExceptionHandler::HasCrashed());
}

} // namespace

TEST(EconomyScene, TheCountersShowTheStartBalancesAndAChangedBalanceComesBackFromTheSave)
{
    // The folder outlives both blocks below. Each block destroys its session at its end, so the
    // second session starts from what the first left on disk and from nothing in memory.
    TempDir data;
    AcceptPrivacyBeforeStart(data.Path());
    {
        QMX::App::GameSession game({.DataDir = data.Path()});
        StartAndWaitReady(game);
        game.RunFrame();
        const auto shown = CounterTexts(game);
        // The "a" stands for thousands: the 1500 read from the currencies further down is shown as
        // 1.50a.
        EXPECT_EQ(shown.at(CurrencyType::Money), "1.50a");
        EXPECT_EQ(shown.at(CurrencyType::BusinessPoints), "0");
        EXPECT_EQ(shown.at(CurrencyType::Lands), "3");
        EXPECT_EQ(shown.at(CurrencyType::Certificates), "0");

        // Money is kept per region: enter one and earn some there.
        game.Project().Get<engine::ConsoleRegistry>().Execute("region " + std::to_string(kRegion));
        auto& regions = SceneContext(game).Get<QMX::Economy::IWorldRegions>();
        // The command does not have to take effect at once, so frames are run until the region is
        // current; money deposited earlier would not be sure to land there.
        ASSERT_TRUE(RunUntil(game, [&] { return regions.CurrentRegionId() == kRegion; }));
        auto& currencies = SceneContext(game).Get<QMX::Economy::ICurrencyManipulation>();
        EXPECT_EQ(currencies.GetAbsoluteValue(CurrencyType::Money, -1), 1500);
        // 1500 + 725 = 2225, which the counter shows as 2.23a: 2.225 thousand rounded up to two
        // decimals. The land spent next takes that counter from 3 to 2.
        currencies.Deposit(CurrencyType::Money, 725, QMX::Core::CurrencyDepositReason::Undefined, -1);
        ASSERT_TRUE(currencies.Spend(CurrencyType::Lands, 1, QMX::Core::CurrencySpendingReason::Undefined, -1));
        game.RunFrame();
        EXPECT_EQ(CounterTexts(game).at(CurrencyType::Money), "2.23a");
        EXPECT_EQ(CounterTexts(game).at(CurrencyType::Lands), "2");

        auto* systems = game.Scenes().FindObjectOfType<QMX::App::EconomySceneSystems>();
        ASSERT_NE(systems, nullptr);
        // The free box alone is claimed. The ad box stays as it was, so the second start can tell
        // a flag kept for each box from one kept for them all.
        ASSERT_TRUE(systems->DailyBoxes().Claim(systems->DailyBoxes().FreeBox()));
        EXPECT_EQ(systems->AdStackBuff().GetCurrentlyWorkingAdStacks(), 1) << "a new game starts with one stack";
        game.Quit();
    }
    {
        QMX::App::GameSession game({.DataDir = data.Path()});
        StartAndWaitReady(game);
        auto& regions = SceneContext(game).Get<QMX::Economy::IWorldRegions>();
        // No region command is given in this run, so the id can come only from the save. The money
        // text below depends on it, since money is kept per region.
        ASSERT_TRUE(RunUntil(game, [&] { return regions.CurrentRegionId() == kRegion; }))
            << "the region played last is current again";
        game.RunFrame();
        const auto shown = CounterTexts(game);
        EXPECT_EQ(shown.at(CurrencyType::Money), "2.23a");
        EXPECT_EQ(shown.at(CurrencyType::Lands), "2");
        EXPECT_EQ(shown.at(CurrencyType::BusinessPoints), "0");
        auto* systems = game.Scenes().FindObjectOfType<QMX::App::EconomySceneSystems>();
        ASSERT_NE(systems, nullptr);
        EXPECT_TRUE(systems->DailyBoxes().FreeBox().IsClaimed) << "the daily boxes' branch is kept";
        EXPECT_FALSE(systems->DailyBoxes().AdBox().IsClaimed);
        EXPECT_EQ(systems->AdStackBuff().GetCurrentlyWorkingAdStacks(), 1) << "the saved buff, not a second one";

        // The statistics are the save's first branch: the region's earnings and spending came back too.
        auto& regional = SceneContext(game).Get<QMX::Economy::IGameStatsSystem>().Regional(kRegion);
        // The pointers are asserted before they are followed: a region without saved statistics
        // would have no currencies here, and Find gives null for a currency with no entry.
        ASSERT_TRUE(regional.Currencies);
        const double* received = regional.Currencies->CurrencyReceived->Find(CurrencyType::Money);
        const double* spent = regional.Currencies->CurrencySpent->Find(CurrencyType::Lands);
        ASSERT_NE(received, nullptr);
        ASSERT_NE(spent, nullptr);
        // 725 and not 2225: the starting 1500 is a balance, not something received.
        EXPECT_EQ(*received, 725);
        EXPECT_EQ(*spent, 1);
    }
}

// Sound is a service of the game scene; the headless run has no audio device and plays into silence.
TEST(EconomyScene, TheGameSceneHasItsSoundsAndPlaysMusicWithoutADevice)
{
    TempDir data;
    AcceptPrivacyBeforeStart(data.Path());
    QMX::App::GameSession game({.DataDir = data.Path()});
    StartAndWaitReady(game);
    auto& audio = SceneContext(game).Get<QMX::UI::AudioSystem>();
    // Music may begin some frames after the game is ready, so it is waited for, and the ambience
    // is looked at only after that.
    EXPECT_TRUE(RunUntil(game, [&] { return audio.IsMusicPlaying(); }));
    EXPECT_TRUE(audio.Library().Ambience1.Source->IsPlaying()) << "the strategic map's ambience";
}

// Escape is the desktop's back button: on the map it asks whether to quit; again, it closes the question; a
// confirmed quit ends the run (whose end saves the game).
TEST(EconomyScene, EscapeOffersToQuitClosesTheQuestionAndAConfirmedQuitEndsTheRun)
{
    TempDir data;
    AcceptPrivacyBeforeStart(data.Path());
    QMX::App::GameSession game({.DataDir = data.Path()});
    StartAndWaitReady(game);
    auto* back = game.Scenes().FindObjectOfType<QMX::App::BackButtonHandler>();
    ASSERT_NE(back, nullptr);
    engine::SceneObject& popups = SceneContext(game).Get<QMX::Core::IViewHosts>().PopupElementsTransform();
    engine::InputInjector keys(game.Project().Get<engine::Input>());
    // Key() only feeds the input; it takes frames for the game to act on it. Both happen here, so
    // the checks can follow a press directly.
    auto press = [&] {
        keys.Key(engine::KeyCode::Escape);
        game.RunFrame();
        game.RunFrame();
    };

    press();
    ASSERT_NE(back->QuitDialog(), nullptr) << "the map offers to quit";
    EXPECT_EQ(popups.ChildCount(), 1u);
    press();
    // The dialog may take some frames to go, so its closing is waited for, while its opening is
    // checked straight after the press.
    EXPECT_TRUE(RunUntil(game, [&] { return back->QuitDialog() == nullptr; })) << "the back button closes it";
    // Closing the question must not count as confirming it.
    EXPECT_FALSE(game.Project().Get<engine::FrameLoop>().QuitRequested());

    // This press opens a new question, so the dialog is fetched from the handler again; a pointer
    // kept from the first would be stale.
    press();
    ASSERT_NE(back->QuitDialog(), nullptr);
    auto* dialog = back->QuitDialog()->GetComponent<QMX::UI::ConfirmDialogUI>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetParts().TitleLabel->GetText(), "Quit");
    // The button is pressed directly, with no pointer and no frame after it, so the quit has to be
    // requested within the call itself.
    dialog->GetParts().ConfirmButton->Press();
    EXPECT_TRUE(game.Project().Get<engine::FrameLoop>().QuitRequested());
}
