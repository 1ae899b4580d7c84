/*
 * Follows single orders from creation through filling, claiming, saving and rerolling. Deposits
 * reach an order at once, but its state is worked out again in a frame, so the tests deposit, call
 * Frame and then look at the state. Claiming and rerolling both end by taking the order out of the
 * system, with signals and analytics events as the visible trace. The base fixture counts the
 * signals, and the reroll tests extend it with a count of their own.
 */
#include "economy/orders/ProductOrder.hpp"

#include <gtest/gtest.h>

#include "OrderKit.hpp"
#include <filesystem>

#include "core/shared/Errors.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/MemorySink.hpp"
#include "mapobjects/components/StorageFulfillmentTracker.hpp"

namespace {

using namespace ordertest;
using QMX::Core::ProductOrderCategory;
using QMX::Core::ProductOrderState;

// Member order matters: the kit is built first because the subscriptions use its bus, and the
// counters exist before a handler can touch them. Destruction runs in reverse, so the
// subscriptions end while the bus is still alive.
struct ProductOrderFixture : ::testing::Test
{
    OrderKit k;
    int readySignals = 0, registered = 0, unregistered = 0;
    std::vector<ProductOrderState> states;
    std::vector<engine::Subscription> follows;
    engine::Subscription onReady = k.kit.Bus.Subscribe<ProductOrderReadyToClaimSignal>(
        [this](const ProductOrderReadyToClaimSignal&) { ++readySignals; });
    engine::Subscription onRegistered = k.kit.Bus.Subscribe<ProductOrderRegisteredSignal>(
        [this](const ProductOrderRegisteredSignal&) { ++registered; });
    engine::Subscription onUnregistered = k.kit.Bus.Subscribe<ProductOrderUnregisteredSignal>(
        [this](const ProductOrderUnregisteredSignal&) { ++unregistered; });

    ProductOrderFixture() { k.MakeSystem(); }
    // Records changes from this call onwards. The state the order already has is not added, so the
    // expected lists start with the first change.
    void Follow(ProductOrder& order)
    {
        follows.push_back(order.OnOrderStateChanged.Subscribe([this](ProductOrderState s) { states.push_back(s); }));
    }
};

// Stock already in the city is taken when the order is created: 8 held minus 5 needed leaves 3.
// The state still reads CannotBeFilled until the next frame, and further frames do not repeat the
// signal or the tutorial trigger.
TEST_F(ProductOrderFixture, WhatTheCityHoldsFillsTheOrderAndItIsReadyNextFrame)
{
    k.CityStorage("city1").Deposit("c0t0", 8);
    auto& order = k.Custom("city1", {{"c0t0", 5}});
    Follow(order);
    EXPECT_EQ(k.CityStorage("city1").GetStoredProductAmount("c0t0"), 3);
    EXPECT_EQ(order.CurrentOrderState(), ProductOrderState::CannotBeFilled);
    EXPECT_EQ(registered, 1);
    EXPECT_EQ(k.system->GetActiveOrderForMapObject("city1"), &order);
    k.Frame();
    EXPECT_EQ(order.CurrentOrderState(), ProductOrderState::ReadyToClaim);
    k.Frame();
    EXPECT_EQ(readySignals, 1);
    EXPECT_EQ(states, std::vector<ProductOrderState>{ProductOrderState::ReadyToClaim});
    EXPECT_EQ(k.tutorial.Fired,
              std::vector<QMX::Core::TutorialTrigger>{QMX::Core::TutorialTrigger::ProductOrderReadyToClaim});
}

// CanBeFilled answers from the current stock at once, while CurrentOrderState follows in the next
// frame. Each needed product must have an entry in the region's storage, even when the city has
// already received its full amount.
TEST_F(ProductOrderFixture, CanBeFilledFollowsTheRegionStockAndNeedsAnEntryEvenForNothingLacking)
{
    auto& order = k.Custom("city1", {{"c0t0", 5}, {"c0t1", 4}});
    Follow(order);
    k.CityStorage("city1").Deposit("c0t1", 4); // met: nothing lacking for c0t1
    k.regionStorage->Deposit("c0t0", 5);
    EXPECT_FALSE(order.CanBeFilled()); // no entry for c0t1 in the region's storage
    // Depositing zero adds no stock but creates the missing entry, which turns the answer to true.
    k.regionStorage->Deposit("c0t1", 0);
    EXPECT_TRUE(order.CanBeFilled());
    k.Frame();
    EXPECT_EQ(order.CurrentOrderState(), ProductOrderState::CanBeFilled);
    // Leaves 4 of the 5 still lacking, so the order falls back to CannotBeFilled in the next
    // frame.
    k.regionStorage->Withdraw("c0t0", 1);
    EXPECT_FALSE(order.CanBeFilled());
    k.Frame();
    EXPECT_EQ(states,
              (std::vector<ProductOrderState>{ProductOrderState::CanBeFilled, ProductOrderState::CannotBeFilled}));
}

// Covers the order of events in a claim: the claimed signal goes out while the order is still
// registered, then the order is unregistered, and its component is gone after the next frame.
// Listeners can therefore still find the order through the system.
TEST_F(ProductOrderFixture, ClaimPaysOnceWithdrawsAndDiscards)
{
    auto& order = k.Custom("city1", {{"c0t0", 5}}, ProductOrderCategory::Standard, 5);
    order.ClaimOrderRewards(); // not ready: nothing
    EXPECT_TRUE(k.kit.Currencies.Deposits.empty());
    k.CityStorage("city1").Deposit("c0t0", 5);
    k.Frame();
    ASSERT_EQ(order.CurrentOrderState(), ProductOrderState::ReadyToClaim);
    int claims = 0;
    auto onClaim = k.kit.Bus.Subscribe<ProductOrderClaimedSignal>([&](const ProductOrderClaimedSignal& s) {
        ++claims;
        EXPECT_EQ(k.system->GetActiveOrderForMapObject("city1"), s.Order); // still registered
    });
    order.ClaimOrderRewards();
    // The repeat comes before any frame, while the order object still exists, and must not pay
    // again.
    order.ClaimOrderRewards();
    EXPECT_EQ(claims, 1);
    ASSERT_EQ(k.kit.Currencies.Deposits.size(), 1u);
    EXPECT_EQ(k.kit.Currencies.Deposits[0].Amount, 50);
    EXPECT_EQ(unregistered, 1);
    EXPECT_EQ(k.system->GetActiveOrderForMapObject("city1"), nullptr);
    ASSERT_EQ(k.analytics.Events.size(), 1u);
    EXPECT_EQ(k.analytics.Events[0].Name, "order_completion");
    const auto* xp = k.analytics.Events[0].Find("granted_xp");
    ASSERT_NE(xp, nullptr);
    // The experience entry is sent even when nothing was granted, as a double of zero. std::get
    // throws if the stored type is another one, so these lines pin the types too: power travels as
    // text and not as a number.
    EXPECT_EQ(std::get<double>(xp->Value), 0.0);
    EXPECT_EQ(std::get<std::string>(k.analytics.Events[0].Find("category")->Value), "Standard");
    EXPECT_EQ(std::get<std::string>(k.analytics.Events[0].Find("power")->Value), "5");
    EXPECT_EQ(k.tutorial.Fired.back(), QMX::Core::TutorialTrigger::AnyClaim);
    k.Frame();
    EXPECT_EQ(k.mapObjects.GetMapObjectById("city1")->GetComponent<ProductOrder>(), nullptr);
    EXPECT_EQ(k.system->OrdersClaimed(), 1);
}

// A Standard claim leads to no request and a Greater claim to one. Thirty frames after the claim
// are too few and seventy are enough. By then the order has been removed, so the waiting request
// must not depend on it.
TEST_F(ProductOrderFixture, AGreaterClaimAsksForAReviewASecondLaterAfterTheOrderIsGone)
{
    // Standard has to come first: the check for zero requests inside the loop would fail if a
    // Greater claim had already raised the count.
    for (auto category : {ProductOrderCategory::Standard, ProductOrderCategory::Greater}) {
        auto& order = k.Custom("city2", {{"c0t0", 1}}, category);
        k.CityStorage("city2").Deposit("c0t0", 1);
        k.Frame();
        order.ClaimOrderRewards();
        for (int i = 0; i < 30; ++i)
            k.Frame();
        EXPECT_EQ(k.platform.Requests, 0);
        for (int i = 0; i < 40; ++i)
            k.Frame();
        EXPECT_EQ(k.platform.Requests, category == ProductOrderCategory::Greater ? 1 : 0);
    }
}

// The waiting request ends together with the factory. Ninety further frames are more than the
// seventy that suffice in the test above, so a request that had survived would have been counted.
TEST_F(ProductOrderFixture, AReviewStillWaitingWhenTheOrderServicesEndIsDropped)
{
    auto& order = k.Custom("city2", {{"c0t0", 1}}, ProductOrderCategory::Greater);
    k.CityStorage("city2").Deposit("c0t0", 1);
    k.Frame();
    order.ClaimOrderRewards();
    k.Frame();
    k.factory.reset();
    for (int i = 0; i < 90; ++i)
        k.Frame();
    EXPECT_EQ(k.platform.Requests, 0);
}

// Of 10 needed, 3 are deposited, which leaves 7, and 2 more are marked as on their way. A restored
// order must show 7 remaining and 2 marked, yet still know the original 10, which is also the
// amount its analytics report.
TEST_F(ProductOrderFixture, ARestoredOrderKeepsItsRemainingAmountsMarksAndOriginalNeeds)
{
    auto& order = k.Custom("city1", {{"c0t0", 10}, {"c0t1", 4}}, ProductOrderCategory::Greater, 8, true);
    k.CityStorage("city1").Deposit("c0t0", 3);
    k.CityStorage("city1").LockProductDelivery("c0t0", 2);
    // The mark is kept both on the order's need and on the city's stock record, and the two must
    // agree.
    EXPECT_EQ(order.NeededProducts()[0]->DeliveredAmount(), 2);
    EXPECT_EQ(k.CityStorage("city1").GetStoredProduct("c0t0").DeliveredAmount(), 2);
    // Taken before Discard, so the snapshot describes the order while it is active.
    const auto save = order.GetSaveSnapshot();
    order.Discard();
    k.Frame();
    auto& restored = k.factory->CreateFromSave(save, k.region);
    ASSERT_EQ(restored.NeededProducts().size(), 2u);
    EXPECT_EQ(restored.NeededProducts()[0]->Amount(), 7);
    EXPECT_EQ(restored.NeededProducts()[0]->DeliveredAmount(), 2);
    EXPECT_EQ(restored.OrderOriginalNeedsList()[0]->Amount(), 10);
    EXPECT_EQ(restored.OrderPower(), 8);
    EXPECT_EQ(restored.OrderCategory(), ProductOrderCategory::Greater);
    EXPECT_EQ(restored.Rewards().ExperienceReward()->Amount(), 7);
    // Entries are read by position here, so the requirements have to stay third in the list.
    const auto requirements =
        std::get<std::map<std::string, int64_t>>(restored.GetAnalyticalProperties("granted")[2].Value);
    EXPECT_EQ(requirements.at("c0t0"), 10);
}

// The category limits how many different products are asked for: one for Filler, up to two for
// Standard and up to three for Greater, whose first need is the final product. Generation picks
// the amounts at random, so the bounds are checked and not exact counts.
TEST_F(ProductOrderFixture, FactoryMakesNeedsByCategoryAndLeavesNothingForAnUnknownCity)
{
    struct Case
    {
        ProductOrderCategory category;
        size_t most;
    } const cases[] = {
        {ProductOrderCategory::Filler, 1}, {ProductOrderCategory::Standard, 2}, {ProductOrderCategory::Greater, 3}};
    k.region.Strategic.Level = 12;
    for (const auto& c : cases) {
        auto& order = k.factory->CreateFromGenerator(12, k.region, {"city2", 12, c.category, {}});
        EXPECT_GE(order.NeededProducts().size(), 1u);
        EXPECT_LE(order.NeededProducts().size(), c.most);
        if (c.category == ProductOrderCategory::Greater) {
            EXPECT_EQ(order.NeededProducts()[0]->ProductDefinition().ProductId(), "final0");
        }
        order.Discard();
        k.Frame();
    }
    engine::ScopedMemorySink log;
    // An unknown city is both logged and thrown, so a caller gets no order reference to work with.
    EXPECT_THROW(k.factory->CreateFromGenerator(3, k.region, {"nowhere", 3, ProductOrderCategory::Filler, {}}),
                 QMX::Core::InvalidOperationError);
    EXPECT_TRUE(log->Contains("Tried to spawn ProductOrder related to nowhere but the object with this Id is not in "
                              "the system."));
    // The generator does not accept Custom. The city exists in this call, so the count of zero
    // below shows that the failure leaves no half-made component on it.
    EXPECT_THROW(k.factory->CreateFromGenerator(3, k.region, {"city2", 3, ProductOrderCategory::Custom, {}}),
                 QMX::Core::ArgumentError);
    EXPECT_EQ(k.mapObjects.GetMapObjectById("city2")->Object().GetComponents<ProductOrder>().size(), 0u);
    auto& custom = k.Custom("city2", {{"c0t3", 2}});
    ASSERT_EQ(custom.NeededProducts().size(), 1u);
    EXPECT_EQ(custom.NeededProducts()[0]->Amount(), 2);
    EXPECT_EQ(custom.Rewards().StandardCurrencyReward()->Amount(), 50);
}

TEST_F(ProductOrderFixture, PresentationByCategory)
{
    EXPECT_STREQ(ProductOrder::GetSpriteForOrder(ProductOrderCategory::Filler), "OrderSmall");
    EXPECT_STREQ(ProductOrder::GetSpriteForOrder(ProductOrderCategory::Custom), "OrderLarge");
    EXPECT_STREQ(ProductOrder::GetNameKeyFromCategory(ProductOrderCategory::Greater), "ProductOrderGreaterName");
    // The value 5 matches no category. It must throw and not fall through to some default sprite.
    EXPECT_THROW(ProductOrder::GetSpriteForOrder(static_cast<ProductOrderCategory>(5)),
                 QMX::Core::ArgumentOutOfRangeError);
}

// Base members are built first, so the bus is ready when this subscription is made, and the
// subscription ends before the kit is destroyed.
struct RerollFixture : ProductOrderFixture
{
    int rerolled = 0;
    engine::Subscription onRerolled =
        k.kit.Bus.Subscribe<ProductOrderRerolledSignal>([this](const ProductOrderRerolledSignal&) { ++rerolled; });
};

// The free timer restarts on a paid reroll too. A free one at 1000 sets the wait to 900 seconds.
// Paying at 1500 moves the next free one from 1900 to 1500 + 900 = 2400, so 2399 is still too
// early and 2400 is the first free moment.
TEST_F(RerollFixture, FreeAndPaidRerollsRestartTheFreeTimer)
{
    k.kit.Clock.Now = 1000;
    EXPECT_TRUE(k.reroll.IsFreeRerollAvailable());
    EXPECT_TRUE(k.reroll.RerollOrder(k.Custom("city1", {{"c0t0", 5}})));
    EXPECT_EQ(std::get<int64_t>(k.analytics.Events.back().Find("diamonds_spent")->Value), 0);
    EXPECT_EQ(k.reroll.TimeUntilFreeReroll(), 900);
    k.kit.Clock.Now = 1500;
    EXPECT_EQ(k.reroll.RerollPremiumCurrencyCost(), 15);
    // The replacement order appears in this frame; without it the next line would have no active
    // order to take.
    k.Frame(0);
    EXPECT_TRUE(k.reroll.RerollOrder(*k.system->ActiveOrders().begin()->second));
    EXPECT_EQ(k.analytics.Events.back().Name, "order_reroll");
    EXPECT_EQ(std::get<int64_t>(k.analytics.Events.back().Find("diamonds_spent")->Value), 15);
    EXPECT_NE(k.analytics.Events.back().Find("rerolled_coins"), nullptr);
    k.kit.Clock.Now = 2399;
    EXPECT_FALSE(k.reroll.IsFreeRerollAvailable());
    k.kit.Clock.Now = 2400;
    EXPECT_TRUE(k.reroll.IsFreeRerollAvailable());
    EXPECT_EQ(rerolled, 2);
}

// A Standard order needs a power of at least 4: 3 is refused and 4 accepted. A Greater order is
// accepted even at 1. An order that is ready to claim is refused whatever its power, so that a
// finished delivery is not lost.
TEST_F(RerollFixture, PowerAndStateRules)
{
    struct Case
    {
        ProductOrderCategory category;
        int power;
        bool accepted;
    } const cases[] = {{ProductOrderCategory::Standard, 3, false},
                       {ProductOrderCategory::Greater, 1, true},
                       {ProductOrderCategory::Filler, 4, true},
                       {ProductOrderCategory::Standard, 4, true}};
    for (const auto& c : cases) {
        engine::ScopedMemorySink log;
        auto& order = k.Custom("city0", {{"c0t0", 5}}, c.category, c.power);
        EXPECT_EQ(k.reroll.RerollOrder(order), c.accepted) << c.power;
        EXPECT_EQ(log->Contains("Tried to reroll a ProductOrder which is not valid for reroll."), !c.accepted);
        // A refused order stays registered and would keep city0 occupied for the next case.
        if (!c.accepted) order.Discard();
        k.Frame();
        // Loops over a copy of the entries, since Discard changes ActiveOrders. This clears the
        // replacements that accepted rerolls have brought in.
        for (auto& [id, o] : std::vector(k.system->ActiveOrders().begin(), k.system->ActiveOrders().end()))
            o->Discard();
        k.Frame();
    }
    // Delivered while the dialog was open: refused, nothing is thrown away.
    auto& ready = k.Custom("city0", {{"c0t0", 1}}, ProductOrderCategory::Greater, 6);
    k.CityStorage("city0").Deposit("c0t0", 1);
    k.Frame();
    const auto events = k.analytics.Events.size();
    // Greater at power 6 meets the power rule, so this refusal comes from the state alone. The
    // unchanged event count shows that no reroll was reported.
    EXPECT_FALSE(k.reroll.RerollOrder(ready));
    EXPECT_EQ(k.analytics.Events.size(), events);
    EXPECT_EQ(k.system->GetActiveOrderForMapObject("city0"), &ready);
}

TEST_F(RerollFixture, ARefusedPaidBoostLeavesTheRefundToWhoeverCharged)
{
    k.kit.Clock.Now = 1000;
    // Uses up the free reroll, so the next one has a price.
    k.reroll.RerollOrder(k.Custom("city0", {{"c0t0", 5}}, ProductOrderCategory::Standard, 5));
    k.Frame(0);
    // Power 2 is below what a Standard order needs. The price is still quoted, and the refusal
    // comes when the boost is carried out.
    auto& weak = k.Custom("city2", {{"c0t0", 5}}, ProductOrderCategory::Standard, 2);
    EXPECT_EQ(weak.GetCurrentBoostPrice(), 15);
    EXPECT_EQ(weak.PremiumBoostSpendReason(), QMX::Core::DiamondSpendReason::RerollOrder);
    EXPECT_FALSE(weak.BoostWithPremium());
    // The purchase dialog gives the payment back; a second grant here would pay it twice.
    EXPECT_TRUE(k.kit.Premium.Grants.empty());
    EXPECT_EQ(k.system->GetActiveOrderForMapObject("city2"), &weak);
}

// The last reroll time is saved as a point on the clock, so waiting goes on between save and load:
// 5000 + 900 - 5100 leaves 800 seconds.
TEST_F(RerollFixture, TheFreeTimerSurvivesASaveAndAMissingRecordLeavesTheRerollFree)
{
    k.kit.Clock.Now = 5000;
    k.reroll.RerollOrder(k.Custom("city1", {{"c0t0", 5}}));
    QMX::Persistence::SaveModel save;
    k.kit.Bus.Fire(QMX::Persistence::SaveSignal{&save});
    auto loaded = econtest::RoundTrip(save);
    k.kit.Clock.Now = 5100;
    QMX::Economy::ProductOrderRerollSystem fresh{k.kit.Bus, k.kit.Clock, nullptr};
    // Called directly and not through the bus, so the load reaches this new service alone.
    fresh.OnLoadSignal(QMX::Persistence::LoadSignal{loaded.get()});
    EXPECT_EQ(fresh.TimeUntilFreeReroll(), 5000 + 900 - 5100);
    QMX::Persistence::SaveModel empty;
    // A save without the record resets the time to -900 and does not keep the 5000 loaded just
    // before, which makes a reroll free at 5100.
    fresh.OnLoadSignal(QMX::Persistence::LoadSignal{&empty});
    EXPECT_EQ(fresh.LastRerollTime(), -900);
    EXPECT_TRUE(fresh.IsFreeRerollAvailable());
}

} // namespace

namespace {

// Uses the project's real text assets in place of a fake, so a category without an entry fails
// here.
TEST(ProductOrderNames, EveryCategoryHasAnEnglishName)
{
    engine::AssetStore store(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
    engine::Localization l10n;
    l10n.LoadFromAssets(store);
    for (auto category : {QMX::Core::ProductOrderCategory::Filler, QMX::Core::ProductOrderCategory::Standard,
                          QMX::Core::ProductOrderCategory::Greater, QMX::Core::ProductOrderCategory::Custom}) {
        const std::string name = QMX::Economy::ProductOrder::GetNameFromCategory(category, &l10n);
        EXPECT_FALSE(name.empty());
        // A name equal to its own key would mean that the key is shown in place of a translated
        // text.
        EXPECT_NE(name, QMX::Economy::ProductOrder::GetNameKeyFromCategory(category));
    }
}

} // namespace
