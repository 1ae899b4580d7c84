// Bought items and diamond packs reach the game exactly once whatever ends a run while it applies them, in the real
// program with its own backend. A diamond pack bought in the desktop's app store with the mouse keeps its diamonds
// when the backend refuses every grant the game asks for, and a purchase the app store delivers again after the
// game quit while completing it (the backend took it, the app store never heard) is recognised at the next start:
// no second record, nothing pending any more. Then rounds of the real program killed while it applies items bought
// for diamonds and for money: after each round's next start nothing is lost, doubled or left pending.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "backend/BackendService.hpp"
#include "core/contracts/Premium.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Text.hpp"
#include "platform/app_store/LocalAppStore.hpp"
#include "premium/inventory/PlayfabPremiumInventory.hpp"
#include "premium/offers/PurchaseHistory.hpp"
#include "support/PurchaseKills.hpp"

using apptest::FindActiveUnder;
using apptest::RunUntil;
using apptest::TempDir;

namespace {

using namespace QMX;

constexpr int32_t SmallestPack = 80; // qmx_diamonds_80, the first of the diamond packs

struct Session
{
    std::unique_ptr<App::GameSession> game;
    std::unique_ptr<engine::InputInjector> pointer;

    explicit Session(const std::filesystem::path& data)
    {
        game = std::make_unique<App::GameSession>(App::GameSessionOptions{.DataDir = data, .BackendFaults = true});
        game->Start();
        game->Project().Get<engine::Input>().SetMousePresent(true);
        pointer = std::make_unique<engine::InputInjector>(game->Project().Get<engine::Input>());
    }

    engine::Container& Scene() { return *game->Scenes().GetSceneByName("MainScene")->GetContainer(); }
    Core::IPremiumShopSystem& Shop() { return Scene().Get<Core::IPremiumShopSystem>(); }
    platform::LocalAppStore& AppStore() { return game->Project().Get<platform::LocalAppStore>(); }

    bool Ready()
    {
        return RunUntil(*game, [&] {
            return game->Scenes().GetSceneByName("MainScene") && Shop().IsReady() && Shop().Diamonds() &&
                   FindActiveUnder(*game, "PremiumCounter", "Counters") && apptest::CoversGone(*game);
        });
    }

    std::string Counter()
    {
        engine::SceneObject* counter = FindActiveUnder(*game, "PremiumCounter", "Counters");
        engine::SceneObject* value = counter ? counter->FindChild("Value") : nullptr;
        return value ? value->GetComponent<engine::Text>()->GetText() : "<none>";
    }

    /// The diamond counter's plus, the diamond packs' Buy, the first pack, and Buy in the app store's own window.
    void BuySmallestPack()
    {
        engine::SceneObject* counter = FindActiveUnder(*game, "PremiumCounter", "Counters");
        ASSERT_NE(counter, nullptr);
        ASSERT_TRUE(apptest::TapUi(*game, *pointer, *counter->FindChild("TopUp")));
        ASSERT_TRUE(apptest::TapWhenShown(*game, *pointer, "Buy", "PremiumStoreView")) << "the diamond packs";
        ASSERT_TRUE(apptest::TapWhenShown(*game, *pointer, "Buy", "PackageSelection")) << "the first is picked";
        ASSERT_TRUE(apptest::TapWhenShown(*game, *pointer, "Confirm", "ConfirmDialog")) << "the app store asks";
    }
};

} // namespace

// Each case buys the smallest pack while the backend fails what the case names, quits once the purchase has run its
// course, and starts again: the pack's 80 diamonds are there once, its one record, and nothing pending.
TEST(PurchaseDelivery, APaidPackArrivesOnceWhatEverFailsWhileTheGameCompletesIt)
{
    struct Case
    {
        const char* What;
        const char* Operation;
        backend::Fault Fault;
        int ConsumeCalls; // the game's consumption requests once the purchase has run its course
    };
    const Case cases[] = {
        {"every diamond grant the game asks for is refused", "Client/AddUserVirtualCurrency", backend::Fault::Http(500),
         1},
        {"the consumption is done but its reply is lost, every time: the game quits before telling the app store",
         "Client/ConsumeItem", backend::Fault::LoseReply(), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TempDir data;
        apptest::AcceptTerms(data.Path());
        {
            Session s(data.Path());
            ASSERT_TRUE(s.Ready());
            ASSERT_EQ(s.Shop().Diamonds(), 0);
            s.game->Backend()->Faults().Script(c.Operation, c.Fault, -1);
            s.BuySmallestPack();
            if (testing::Test::HasFatalFailure()) return;
            auto& faults = s.game->Backend()->Faults();
            ASSERT_TRUE(RunUntil(
                *s.game, [&] { return faults.Requests("Client/ConsumeItem") >= c.ConsumeCalls; }, 60));
            const auto settled = std::chrono::steady_clock::now();
            RunUntil(*s.game, [&] { return std::chrono::steady_clock::now() - settled > std::chrono::seconds(3); });
            s.game->Quit();
        }
        Session again(data.Path());
        ASSERT_TRUE(again.Ready());
        EXPECT_TRUE(RunUntil(
            *again.game,
            [&] {
                return again.Shop().Diamonds() == SmallestPack && again.Counter() == std::to_string(SmallestPack) &&
                       again.AppStore().PendingPurchases().empty();
            },
            30))
            << "diamonds " << again.Shop().Diamonds().value_or(-1) << ", counter " << again.Counter() << ", "
            << again.AppStore().PendingPurchases().size() << " purchases still pending at the app store";
        const auto settled = std::chrono::steady_clock::now();
        RunUntil(*again.game, [&] { return std::chrono::steady_clock::now() - settled > std::chrono::seconds(2); });
        EXPECT_EQ(again.Shop().Diamonds(), SmallestPack) << "once";
        EXPECT_EQ(again.Scene().Get<Premium::PurchaseHistory>().Records().size(), 1u) << "one record";
        EXPECT_TRUE(again.Scene().Get<Premium::IPremiumInventorySystem>().OwnedPackages().empty());
        EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
        again.game->Quit();
    }
}

// The real program, killed (SIGKILL) while it applies what was bought: first as it reports the first item consumed,
// then just as it begins to apply, then as it reports the last one consumed (the app store's purchase, which it has
// not told the app store of yet). Each round's next start finishes the delivery.
TEST(PurchaseDelivery, KillsWhileTheGameAppliesPurchasesLoseAndDoubleNothing)
{
    using Anchor = qmxtest::KillPoint::Anchor;
    TempDir data;
    qmxtest::PurchaseKills kills(QUORBLEN_EXE, data.Path());
    struct Case
    {
        const char* What;
        qmxtest::PurchaseRound Round;
    };
    const Case cases[] = {
        {"as the first item is consumed", {6, 2, 1, {Anchor::NthConsumed, 1, {}}}},
        {"as the game begins to apply", {6, 2, 1, {Anchor::FirstApplied, 1, {}}}},
        {"as the last item, the app store's, is consumed", {6, 2, 1, {Anchor::NthConsumed, 9, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const qmxtest::RoundOutcome round = kills.Run(c.Round);
        EXPECT_TRUE(round.Problem.empty()) << round.Problem << "\n" << kills.LastOutput();
        EXPECT_EQ(round.TicketPacksLost, 0);
        EXPECT_EQ(round.TicketPacksDoubled, 0);
        EXPECT_EQ(round.DiamondsLost, 0);
        EXPECT_EQ(round.DiamondsDoubled, 0);
        EXPECT_EQ(round.RecordsMissing, 0);
        EXPECT_EQ(round.RecordsDoubled, 0);
        EXPECT_EQ(round.ItemsLeft, 0);
        EXPECT_EQ(round.NoOwnedItemLines, 0);
        if (!round.Clean()) ADD_FAILURE() << kills.LastOutput();
    }
}
