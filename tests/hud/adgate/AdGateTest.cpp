/*
 * Checks what a player gets when asking for an advert: a ticket is spent in its place, or the
 * advert's outcome becomes an answer, a toast and a log entry. The gate runs against a scripted ad
 * platform, which answers at once, fails, or waits until the test completes it. Late answers are
 * also tried after the gate has been destroyed. The second half puts a boost window over a gate
 * that the test answers by hand, and follows the button and texts while a request is pending and
 * after it is granted. Both fixtures lend their texts to the global translator and take them back
 * when they end.
 */
#include "hud/adgate/AdDisplayGuiHandler.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "economy/currencies/CurrencySystem.hpp"
#include "economy/effects/EffectSystemFixture.hpp"
#include "economy/rewardcollection/RewardCollectionGUIUtility.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/tasks/CompletionSource.hpp"
#include "engine/tasks/Tasks.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/adgate/AdStackingWindowUI.hpp"
#include "support/fakes/FakeWallet.hpp"
#include "ui/dialogs/ToastSystem.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/support/UiTest.hpp"

namespace QMX::Hud {
namespace {

/// The ad platform as a script: an outcome, a failure, or an answer given later.
struct ScriptedAds final : Core::IAdPlatform
{
    // Read without a check when neither Later nor Failure is set, so a test that expects an advert
    // to finish must fill it first.
    std::optional<Core::AdResult> Result;
    std::optional<Core::AdException> Failure;
    /// Set: the advert ends when the test completes it.
    std::optional<engine::CompletionSource<Core::AdResult>> Later;
    // Counted before the outcome is chosen, so a request that fails or is still pending counts
    // too.
    int Calls = 0;
    engine::Task<> PrepareAd(Core::AdCategory) override { co_return; }
    // Later goes before Failure, and Failure before Result. The throw happens inside a coroutine,
    // so it does not leave this call but reaches whoever awaits the task.
    engine::Task<Core::AdResult> ShowAd(Core::AdCategory) override
    {
        ++Calls;
        if (Later) co_return co_await Later->Task();
        if (Failure) throw *Failure;
        co_return *Result;
    }
};

// Keeps each toast's text and duration in the order shown.
struct Toasts final : UI::IToastSystem
{
    std::vector<std::pair<std::string, float>> Shown;
    void ShowToast(const std::string& m, float seconds) override { Shown.emplace_back(m, seconds); }
};

struct AdGateTest : ::testing::Test
{
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::Localization texts;
    engine::SignalBus bus;
    ScriptedAds ads;
    qmxtest::FakeWallet wallet;
    Toasts toasts;
    // Built from the platform, wallet, bus and toasts above, so it is declared after them: members
    // are destroyed in reverse order, and the gate goes first.
    AdDisplayGuiHandler gate{ads, &wallet, bus, &toasts, nullptr};
    std::vector<Economy::EmitSimpleItemDropSignal> drops;
    // Its handler writes to drops, and being declared later it ends before that list does.
    engine::Subscription onDrop;
    std::shared_ptr<engine::MemorySink> log = std::make_shared<engine::MemorySink>();

    // The translator's database and the log's sinks are global, so what is set here would outlast
    // the test; the destructor undoes both.
    AdGateTest()
    {
        texts.LoadFromAssets(assets);
        UI::Translator::SetStringDatabase(&texts);
        bus.Declare<Economy::EmitSimpleItemDropSignal>(true);
        onDrop = bus.Subscribe<Economy::EmitSimpleItemDropSignal>(
            [this](const Economy::EmitSimpleItemDropSignal& s) { drops.push_back(s); });
        engine::Log::AddSink(log, engine::LogLevel::Verbose);
    }
    ~AdGateTest() override
    {
        engine::Log::RemoveSink(log);
        UI::Translator::SetStringDatabase(nullptr);
    }
    // Asks the gate and reads the answer at once, with no scheduler. This works only while the
    // scripted platform answers without waiting, so Later must be unset.
    bool Ask()
    {
        engine::Task<bool> t = gate.TryDisplayAd({5, 6, 0}, Core::AdCategory::DailyBoxSelfRewarded);
        EXPECT_TRUE(t.IsCompleted());
        return t.Result();
    }
};

TEST_F(AdGateTest, ATicketIsSpentInsteadOfAnAdvert)
{
    // With a ticket at hand the gate answers true without the platform: 3 tickets become 2, and
    // Calls stays 0.
    wallet.Balance[Core::CurrencyType::AdTickets] = 3;
    EXPECT_TRUE(Ask());
    EXPECT_EQ(wallet.Balance[Core::CurrencyType::AdTickets], 2);
    EXPECT_EQ(wallet.SpendReasons(),
              std::vector<Core::CurrencySpendingReason>{Core::CurrencySpendingReason::AdRequest});
    EXPECT_EQ(ads.Calls, 0) << "no advert is requested";
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_FLOAT_EQ(drops[0].Scale, 0.7f);
    // The drop starts at the position that Ask passed to the gate, whose x is 5.
    EXPECT_FLOAT_EQ(drops[0].Position.x, 5);
    EXPECT_FALSE(drops[0].IsPositionInWorldSpace);
}

TEST_F(AdGateTest, TheOutcomeTable)
{
    using Type = Core::AdException::Type;
    // Each row sets either a result or a failure. LimitReached and NoAd differ for the platform
    // but give the player the same toast.
    struct Case
    {
        const char* name;
        std::optional<Core::AdResult> result;
        std::optional<Type> failure;
        bool answer;
        const char* toast; // none: no toast
    } const cases[] = {
        {"watched", Core::AdResult::RewardGranted, std::nullopt, true, nullptr},
        {"closed early", Core::AdResult::NoRewardUserCancel, std::nullopt, false, nullptr},
        {"interstitial", Core::AdResult::NoRewardInterstitial, std::nullopt, false, nullptr},
        {"limit reached", std::nullopt, Type::LimitReached, false,
         "No advert is available right now. Try again later."},
        {"no advert", std::nullopt, Type::NoAd, false, "No advert is available right now. Try again later."},
        {"internal", std::nullopt, Type::Internal, false, "The advert could not be shown (error 77)"},
        {"network", std::nullopt, Type::Network, false, "No connection: the advert could not be loaded"},
    };
    for (const Case& c : cases) {
        ads.Result = c.result;
        // The platform is shared by the rows and looks at Failure first, so one left from an
        // earlier row would hide this row's result.
        ads.Failure.reset();
        // The code 77 must come back in the log entry and, for an internal failure, in the toast;
        // "diag" must come back in the log entry.
        if (c.failure) ads.Failure.emplace("diag", 77, *c.failure);
        toasts.Shown.clear();
        // Without this a failure logged by an earlier row would satisfy the check of a later one.
        log->Clear();
        EXPECT_EQ(Ask(), c.answer) << c.name;
        if (c.toast) {
            ASSERT_EQ(toasts.Shown.size(), 1u) << c.name;
            EXPECT_EQ(toasts.Shown[0].first, c.toast);
            EXPECT_FLOAT_EQ(toasts.Shown[0].second, 3.5f);
        } else {
            EXPECT_TRUE(toasts.Shown.empty()) << c.name;
        }
        // Every failure leaves an error in the log, even those whose toast says only that no
        // advert is available. An advert closed early or without a reward is no failure and logs
        // none.
        EXPECT_EQ(log->Contains(engine::LogLevel::Error, "Failed to display ad 77: CUSTOM_ERROR_diag"),
                  c.failure.has_value())
            << c.name;
    }
    EXPECT_EQ(wallet.Spends.size(), 0u) << "no ticket, none spent";
}

// The ad platform lives for the process: an advert that ends after the scene's gate went (a save reloaded while
// it played) must resume nothing of the gate or of the one who asked.
TEST_F(AdGateTest, AnAdvertThatEndsAfterTheGateWentResumesNobody)
{
    engine::FrameClock frames;
    engine::ManualClock clock;
    engine::MainThreadScheduler scheduler{frames, clock};
    // Makes the scheduler current for the block, so that waiting coroutines go on when the test
    // pumps it.
    engine::SchedulerScope scope{scheduler};
    for (const bool fails : {false, true}) {
        for (const bool gateGoes : {false, true}) {
            SCOPED_TRACE(std::string(fails ? "the advert fails" : "the advert is watched") +
                         (gateGoes ? ", the gate goes first" : ", the gate stays"));
            // A completion source gives one answer, so each of the four rounds needs a new one.
            ads.Later.emplace();
            toasts.Shown.clear();
            // A gate of the round's own, not the fixture's, since half of the rounds destroy it
            // while the advert is still running.
            auto late = std::make_unique<AdDisplayGuiHandler>(ads, &wallet, bus, &toasts, nullptr);
            std::optional<bool> answer;
            // The lambda captures nothing and takes both objects as parameters. Parameters are
            // kept in the coroutine's frame, whereas captures would vanish with the temporary
            // lambda while the coroutine still waits.
            engine::Task<> asking = [](AdDisplayGuiHandler& gate, std::optional<bool>& answer) -> engine::Task<> {
                engine::Task<bool> shown = gate.TryDisplayAd({1, 2, 0}, Core::AdCategory::DailyBoxSelfRewarded);
                answer = co_await shown;
            }(*late, answer);
            // Must come before the answer is set, so that the advert ends with its gate already
            // gone.
            if (gateGoes) late.reset();
            if (fails)
                ads.Later->SetException(
                    std::make_exception_ptr(Core::AdException("diag", 77, Core::AdException::Type::NoAd)));
            else
                ads.Later->SetResult(Core::AdResult::RewardGranted);
            scheduler.Pump();
            // With the gate there, a watched advert answers true and a failed one false. With the
            // gate gone the optional stays empty, which shows that the asker was never resumed.
            EXPECT_EQ(answer, gateGoes ? std::nullopt : std::optional<bool>(!fails));
            EXPECT_EQ(toasts.Shown.size(), fails && !gateGoes ? 1u : 0u) << "the gone gate's toast stays unshown";
            EXPECT_EQ(asking.IsCompleted(), !gateGoes);
            if (gateGoes) asking.Forget(); // parked for good with the gate it belonged to
        }
    }
    // The platform belongs to the fixture and outlives this scheduler, so the last source is
    // dropped while the scheduler still exists.
    ads.Later.reset();
}

/// A gate that answers when the test says so.
struct LateGate final : Economy::IAdGate
{
    // One entry for each request in order of arrival, so the size tells how many got through and
    // the index picks the one to answer.
    std::vector<engine::CompletionSource<bool>> Pending;
    engine::Task<bool> TryDisplayAd(engine::Vec3, Economy::AdCategory) override
    {
        Pending.emplace_back();
        return Pending.back().Task();
    }
};

struct AdStackingWindowTest : UI::test::UiTest
{
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::Localization texts;
    Economy::Testing::EffectWorld w;
    engine::ManualClock device;
    LateGate gate;
    // Optional so that it can be built in the constructor's body, after the clock has been set.
    std::optional<Economy::AdStackBuffSystem> buff;
    AdStackingWindowUI* window = nullptr;

    AdStackingWindowTest()
    {
        texts.LoadFromAssets(assets);
        UI::Translator::SetStringDatabase(&texts);
        // The start time from which the stacked time is counted; the test of the stacked time
        // repeats it in its sum.
        w.clocks.Time.Now = 1000;
        buff.emplace(Economy::AdStackBuffServices{w.bus, w.system, w.factory, w.clocks.Time, device, nullptr, &gate});
        buff->Start();
        window = &AdStackingWindowOpener::Create(*canvasObject, *buff, clock);
        Step();
    }
    ~AdStackingWindowTest() override
    {
        // The window lives in the base class's scenes, which outlast this fixture's own members.
        // Unloading first removes it while the buff system and the texts it uses still exist.
        scenes.UnloadAll();
        UI::Translator::SetStringDatabase(nullptr);
    }
    engine::SceneObject& Button() { return *Find(window->Object(), "Panel/AddStack"); }
};

TEST_F(AdStackingWindowTest, ThePressedButtonWaitsForTheGateBeforeItTakesAnotherPress)
{
    EXPECT_EQ(TextOf(window->Object(), "Panel/StacksLeft"), "Boosts left today: 2");
    Tap(Button());
    // The second tap falls while the first request is open and must not reach the gate.
    Tap(Button());
    EXPECT_EQ(gate.Pending.size(), 1u) << "one request while the first is pending";
    EXPECT_FALSE(Button().GetComponent<engine::Button>()->Interactable());
    gate.Pending[0].SetResult(true);
    // The answer alone does not refresh the window; the step lets the waiting press go on before
    // button and text are read.
    Step();
    EXPECT_TRUE(Button().GetComponent<engine::Button>()->Interactable());
    EXPECT_EQ(TextOf(window->Object(), "Panel/StacksLeft"), "Boosts left today: 1");
    Tap(Button());
    // Entry 1 exists only if the button really took this press, so the line depends on the button
    // having been released above.
    gate.Pending[1].SetResult(true);
    Step();
    // Two boosts were granted here, so the third is the one that already ran when the window
    // opened.
    EXPECT_EQ(buff->GetCurrentlyWorkingAdStacks(), 3);
    EXPECT_EQ(TextOf(window->Object(), "Panel/StacksLeft"), "No boosts left today");
    EXPECT_FALSE(Button().GetComponent<engine::Button>()->Interactable());
    EXPECT_TRUE(Find(Button(), "DoneIcon")->ActiveSelf());
}

TEST_F(AdStackingWindowTest, NoStackedTimeShowsItsOwnText)
{
    struct Case
    {
        double left;
        bool none;
    } const cases[] = {{0.4, true}, {0, true}, {3600, false}};
    for (const Case& c : cases) {
        // The stacked time ends at 1000 + 28800 = 29800. With 0.4 left the clock reads 29799.6,
        // which already counts as none. The last row turns it back to 26200, and the running time
        // must show again.
        w.clocks.Time.Now = 1000 + 28800 - c.left;
        buff->Tick();
        // Called after Tick, so that the window reads the buff's state for the new time.
        window->UpdateData();
        EXPECT_EQ(TextOf(window->Object(), "Panel/StackedTime") == "No boost running", c.none) << c.left;
    }
    Tap(*Find(window->Object(), "Panel/Close"));
    Step();
    EXPECT_EQ(Find(*canvasObject, "AdStackingWindow"), nullptr);
}

} // namespace
} // namespace QMX::Hud
