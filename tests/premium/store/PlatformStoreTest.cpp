// The premium store's side of the desktop's app store: one awaited purchase at a time, the shop's codes for the
// app store's failures, a timed-out wait that leaves the purchase open, and deliveries nobody awaits.

#include "premium/store/PlatformStore.hpp"

#include <gtest/gtest.h>

#include "engine/tasks/Cancellation.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "engine/time/Clocks.hpp"
#include "premium/store/PremiumShopServiceException.hpp"

namespace QMX::Premium {

namespace {

// Keeps the app store's question open until the test answers it, so a purchase can be held midway
// for as long as a test needs. Answer may only be called while a question is held, since calling
// an empty std::function throws.
struct Person final : platform::IAppStoreConfirmDialog
{
    std::function<void(bool)> Held;
    void Ask(const platform::AppStoreProduct&, std::function<void(bool)> answer) override { Held = std::move(answer); }
    void Answer(bool buy)
    {
        // The callback is taken out and the member cleared before the call, so that a new question
        // asked from inside the callback is kept and not wiped afterwards.
        auto answer = std::move(Held);
        Held = nullptr;
        answer(buy);
    }
};

struct Adapter : ::testing::Test
{
    engine::FrameClock frames;
    engine::ManualClock monotonic;
    engine::MainThreadScheduler scheduler{frames, monotonic};
    platform::LocalAppStore appStore{
        {{"qmx_diamonds_80", {0.99, "EUR"}}, {"qmx_diamonds_500", {4.99, "EUR"}}}, "secret", {}};
    Person person;
    PlatformStore store{appStore};
    std::vector<std::string> orphans;
    engine::Subscription onOrphan;

    void SetUp() override
    {
        appStore.SetConfirmDialog(&person);
        appStore.Initialize(store, {"qmx_diamonds_80", "qmx_diamonds_500"});
        onOrphan = store.OnOrphanedPurchaseCompleted.Subscribe(
            [this](const platform::AppStorePurchase& p) { orphans.push_back(p.Product.Id); });
    }

    // Turns the outcome of a task into a number: the shop's error code, or 0 if no exception was
    // thrown. Exceptions of other types pass through and fail the test.
    static int CodeOf(engine::Task<platform::AppStorePurchase>& task)
    {
        try {
            task.Result();
        } catch (const PremiumShopServiceException& e) {
            return e.ErrorCode();
        }
        return 0;
    }
};

} // namespace

TEST_F(Adapter, OnePurchaseAtATimeAndTheShopsCodesForWhatTheAppStoreRefuses)
{
    ASSERT_TRUE(store.IsAvailable());
    EXPECT_EQ(store.GetPriceString("qmx_diamonds_80"), "0.99 EUR");
    EXPECT_THROW(store.GetPriceString("qmx_unknown"), PremiumShopServiceException);

    engine::Task<platform::AppStorePurchase> unknown = store.ExecutePurchase("qmx_unknown", {});
    EXPECT_EQ(CodeOf(unknown), 601);

    engine::Task<platform::AppStorePurchase> first = store.ExecutePurchase("qmx_diamonds_80", {});
    engine::Task<platform::AppStorePurchase> second = store.ExecutePurchase("qmx_diamonds_500", {});
    // 600 comes from the store itself while a purchase is awaited. The 610 below appears once
    // nobody waits any more but the app store still has the earlier purchase open.
    EXPECT_EQ(CodeOf(second), 600) << "another purchase is awaited";
    person.Answer(true);
    ASSERT_TRUE(first.IsCompletedSuccessfully());
    engine::Task<platform::AppStorePurchase> third = store.ExecutePurchase("qmx_diamonds_500", {});
    EXPECT_EQ(CodeOf(third), 610) << "delivered but not confirmed";
    // Confirms the delivery and closes the purchase; without it the next one would be refused with
    // 610 as well and never reach the dialog.
    store.FinalizePurchase(first.Result().Product);

    engine::Task<platform::AppStorePurchase> cancelled = store.ExecutePurchase("qmx_diamonds_500", {});
    person.Answer(false);
    EXPECT_EQ(CodeOf(cancelled), 5005) << "the player cancelled: PurchaseFailure, user cancelled";
    EXPECT_FALSE(store.IsMidPurchase());
}

TEST_F(Adapter, ATimedOutWaitLeavesThePurchaseOpenUntilItArrivesAsAnOrphan)
{
    engine::CancellationTokenSource timeout;
    engine::Task<platform::AppStorePurchase> waited = store.ExecutePurchase("qmx_diamonds_80", timeout.Token());
    // Cancelling ends only the wait. The dialog still holds the question, so the purchase itself
    // goes on.
    timeout.Cancel();
    scheduler.Pump();
    EXPECT_EQ(waited.Status(), engine::TaskStatus::Canceled);
    engine::Task<platform::AppStorePurchase> next = store.ExecutePurchase("qmx_diamonds_500", {});
    EXPECT_EQ(CodeOf(next), 610) << "the first is still open at the app store";
    // Answers the first purchase: the refused second one never got as far as the dialog, so the
    // held callback is still the one for qmx_diamonds_80.
    person.Answer(true);
    EXPECT_EQ(orphans, std::vector<std::string>{"qmx_diamonds_80"}) << "delivered while none is awaited";
}

TEST(PremiumShopServiceException, CodesOfEachConstruction)
{
    EXPECT_EQ(PremiumShopServiceException(platform::AppStorePurchaseFailure::PurchasingUnavailable).ErrorCode(), 5001)
        << "reason 0 gives 5001, not 5000";
    const PremiumShopServiceException cancelled(platform::AppStorePurchaseFailure::UserCancelled);
    EXPECT_EQ(cancelled.ErrorCode(), 5005);
    EXPECT_EQ(cancelled.Type(), PremiumServiceErrorType::PurchaseFailure);
    EXPECT_EQ(cancelled.DiagnosticError(), "UserCancelled");
    // With an explicit base and reason the code is their plain sum, 3400 + 2 = 3402.
    const PremiumShopServiceException init(PremiumServiceErrorType::InternalError, 3400, 2);
    EXPECT_EQ(init.ErrorCode(), 3402);
    EXPECT_EQ(init.DiagnosticError(), "Third party payment service error");
}

} // namespace QMX::Premium
