// Buying, constructing, claiming, selling, cancelling and boosting a purchasable, and its record.

#include <gtest/gtest.h>

#include "core/shared/Errors.hpp"
#include "mapobjects/production/ProductionTestKit.hpp"
#include "mapobjects/production/Purchasable.hpp"
#include "persistence/encoding/SaveSerializer.hpp"

namespace {

using namespace QMX::MapObjects;
using QMX::Core::PurchasableState;
using S = PurchasableState;

struct PurchasableFixture : ::testing::Test
{
    prodtest::Kit kit;
    CustomPurchasableDefinition building{60, 30, CurrencyType::Money, 100};
    std::vector<S> states;
    engine::Subscription sub;

    // Subscribes after Initialize, so states holds only the changes a test causes itself. The
    // subscription is kept in sub; a second call would replace it, while states would keep its old
    // entries.
    Purchasable& Make(const IPurchasableDefinition& definition)
    {
        auto& p = kit.world.Object("Building_1").AddComponent<Purchasable>(kit.Services());
        p.Initialize(definition);
        sub = p.OnStateChanged().Subscribe([this](Purchasable&, S s) { states.push_back(s); });
        return p;
    }
};

TEST_F(PurchasableFixture, PaidPurchaseRunsItsTimerThenWaitsForTheClaim)
{
    kit.currencies.Balance[CurrencyType::Money] = 150;
    Purchasable& p = Make(building);
    // The first flag skips the cost and the second skips the claim. With both false, 100 of the
    // 150 is taken at once, before any time passes.
    EXPECT_EQ(p.Purchase(false, false), PurchaseRefusal::None);
    EXPECT_EQ(kit.currencies.Balance[CurrencyType::Money], 50);
    EXPECT_EQ(kit.currencies.Log, (std::vector<std::string>{"spend 0 100 r1 s-1"}));
    EXPECT_EQ(p.State(), S::PurchaseInProgress);
    kit.Frame(59.5);
    EXPECT_EQ(p.State(), S::PurchaseInProgress);
    // 59.5 + 0.5 reaches the 60 s exactly, which is enough to end the timer.
    kit.Frame(0.5);
    EXPECT_EQ(p.State(), S::PurchaseClaim);
    EXPECT_EQ(kit.tutorial, (std::vector<int>{12}));
    p.ClaimPurchase();
    EXPECT_EQ(p.State(), S::Purchased);
    EXPECT_EQ(kit.tutorial, (std::vector<int>{12, 13}));
    EXPECT_EQ(states, (std::vector<S>{S::PurchaseInProgress, S::PurchaseClaim, S::Purchased}));
}

TEST_F(PurchasableFixture, ClaimFreePurchaseEndsPurchased)
{
    kit.currencies.Balance[CurrencyType::Money] = 100;
    Purchasable& p = Make(building);
    p.Purchase(false, true);
    kit.Frame(60);
    EXPECT_EQ(p.State(), S::Purchased);
    // Steps 12 and 13 belong to the claim path, so a purchase that skips the claim reports
    // neither.
    EXPECT_TRUE(kit.tutorial.empty());
}

TEST_F(PurchasableFixture, ImmediatePurchaseEndsWithinTheCall)
{
    Purchasable& p = Make(building);
    p.PurchaseImmediate(true, true);
    EXPECT_EQ(p.State(), S::Purchased);
    EXPECT_TRUE(kit.currencies.Log.empty());
    EXPECT_EQ(p.Work()->ProgressStatus(), QMX::Core::ProgressionStatus::Completed);
    // Even without a timer to wait for, PurchaseInProgress is announced before Purchased, so
    // listeners see the same order as in a timed purchase.
    EXPECT_EQ(states, (std::vector<S>{S::PurchaseInProgress, S::Purchased}));
}

TEST_F(PurchasableFixture, CancelAndSaleRefundOnlyWhatWasPaid)
{
    struct Case
    {
        // Decides whether 100 is spent at the start, and so whether cancelling has anything to
        // give back.
        bool skipCost;
        std::vector<std::string> log;
    } const cases[] = {
        {false, {"spend 0 100 r1 s-1", "deposit 0 100 r2 s-1"}},
        {true, {}},
    };
    for (const Case& c : cases) {
        // A new kit for each case keeps the balance and the log of the first case out of the
        // second.
        prodtest::Kit k;
        k.currencies.Balance[CurrencyType::Money] = 100;
        auto& p = k.world.Object("B").AddComponent<Purchasable>(k.Services());
        p.Initialize(building);
        p.Purchase(c.skipCost, false);
        // Only 10 of the 60 s have run. The refund does not shrink with the time used: the whole
        // 100 comes back.
        k.Frame(10);
        p.CancelProgress();
        EXPECT_EQ(p.State(), S::ReadyForPurchase);
        EXPECT_EQ(k.currencies.Log, c.log) << c.skipCost;
    }
}

TEST_F(PurchasableFixture, SaleTakesItsTimeAndPaysTheFullCostBack)
{
    kit.currencies.Balance[CurrencyType::Money] = 100;
    Purchasable& p = Make(building);
    // The cost is paid here, so the balance falls from 100 to 0 and the 100 found after the sale
    // is the refund alone.
    p.PurchaseImmediate(false, true);
    // Bought, it has no timer and leaves the frame's update list; the sale puts it back.
    kit.Frame(5);
    EXPECT_EQ(kit.world.scenes.UpdatingCount(), 0u);
    p.Sell();
    kit.Frame(29);
    EXPECT_EQ(p.State(), S::SellInProgress);
    kit.Frame(1);
    EXPECT_EQ(p.State(), S::Sold);
    EXPECT_EQ(kit.currencies.Balance[CurrencyType::Money], 100);
    p.Sell(); // ignored once sold
    EXPECT_EQ(p.State(), S::Sold);
}

TEST_F(PurchasableFixture, BoostFinishesTheTimerAtItsPrice)
{
    CustomPurchasableDefinition hour{3600, 600, CurrencyType::Money, 0};
    Purchasable& p = Make(hour);
    // There is no timer to shorten before the purchase, so the boost returns false. The same holds
    // below once the purchase is claimed.
    EXPECT_FALSE(p.BoostWithPremium());
    p.Purchase(true, false);
    // The price is taken from the running timer: 29 with the full 3600 s left. The amount stays
    // readable after the boost.
    EXPECT_EQ(p.GetCurrentBoostPrice(), 29);
    EXPECT_TRUE(p.BoostWithPremium());
    EXPECT_EQ(p.ConsumedDiamondsForLastBoost(), 29);
    EXPECT_EQ(p.State(), S::PurchaseClaim);
    p.ClaimPurchase();
    EXPECT_FALSE(p.BoostWithPremium());
    p.Sell();
    // The boost works on the sale's 600 s timer too, and ends in Sold because a sale has no claim
    // step.
    EXPECT_TRUE(p.BoostWithPremium());
    EXPECT_EQ(p.State(), S::Sold);
}

TEST_F(PurchasableFixture, PausedTimerHoldsAndTheReleasedSpanIsNotCounted)
{
    Purchasable& p = Make(building);
    p.Purchase(true, true);
    kit.Frame(30);
    p.SetProgressPaused(true);
    kit.Frame(100);
    EXPECT_EQ(p.State(), S::PurchaseInProgress);
    // Moves the timeline past the 100 paused seconds while the timer is still held, so the release
    // does not credit them. The count goes on from 30: 29 more makes 59, and the last second
    // completes 60.
    p.Work()->AdvanceTimelineToNowWithoutProgress();
    p.SetProgressPaused(false);
    kit.Frame(29);
    EXPECT_EQ(p.State(), S::PurchaseInProgress);
    kit.Frame(1);
    EXPECT_EQ(p.State(), S::Purchased);
}

TEST_F(PurchasableFixture, SavedPurchaseCatchesUpOnTheFirstFrameAndRoundTrips)
{
    Purchasable& p = Make(building);
    p.Purchase(true, false);
    kit.Frame(40); // 20 s left
    const auto bytes = prodtest::Bytes(p.GetSaveSnapshot());

    prodtest::Kit later;
    // 300 s pass between saving and loading, far more than the 20 s left.
    later.world.clock.Now = kit.world.clock.Now + 300;
    auto save = QMX::Persistence::SaveSerializer::Deserialize<QMX::Persistence::PurchasableComponentSaveModel>(bytes);
    auto& loaded = later.world.Object("Building_1").AddComponent<Purchasable>(later.Services());
    loaded.Initialize(building, save);
    // Loading alone applies none of the elapsed time, so the snapshot still matches the saved
    // bytes. The first frame does the catching up, even with a length of 0, because it works from
    // the clock.
    EXPECT_EQ(prodtest::Bytes(loaded.GetSaveSnapshot()), bytes);
    EXPECT_EQ(loaded.State(), S::PurchaseInProgress);
    later.Frame(0);
    EXPECT_EQ(loaded.State(), S::PurchaseClaim);
}

TEST_F(PurchasableFixture, PurchaseIsChargedBeforeItStarts)
{
    // A premium cost without the skip flag is refused before any change.
    CustomPurchasableDefinition premium{60, 30, CurrencyType::Premium, 50};
    Purchasable& p = Make(premium);
    EXPECT_THROW(p.Purchase(false, false), QMX::Core::InvalidOperationError);
    EXPECT_EQ(p.State(), S::ReadyForPurchase);
    EXPECT_EQ(p.Work()->ProgressStatus(), QMX::Core::ProgressionStatus::Paused);

    // A spend that fails refuses the purchase: no state, timer or event change, and no refund later.
    prodtest::Kit k;
    // One short of the cost of 100.
    k.currencies.Balance[CurrencyType::Money] = 99;
    auto& poor = k.world.Object("B").AddComponent<Purchasable>(k.Services());
    poor.Initialize(building);
    int events = 0;
    auto s = poor.OnStateChanged().Subscribe([&](Purchasable&, S) { ++events; });
    EXPECT_EQ(poor.Purchase(false, false), PurchaseRefusal::NotEnoughCurrency);
    EXPECT_EQ(poor.State(), S::ReadyForPurchase);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(poor.Work()->ProgressStatus(), QMX::Core::ProgressionStatus::Paused);
    // Nothing is in progress after a refusal, so cancelling throws instead of depositing 100 that
    // was never taken.
    EXPECT_THROW(poor.CancelProgress(), QMX::Core::InvalidOperationError);
    EXPECT_EQ(k.currencies.Balance[CurrencyType::Money], 99);
}

} // namespace
