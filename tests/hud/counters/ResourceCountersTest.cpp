/*
 * Checks the text, colour and top-up button of the HUD's currency counters against balances that
 * the tests set by hand. Make builds the bare parts, a test adds a view model to them, and each
 * step lets that model read the balance and rewrite its label. Resource counters take off what the
 * receiver still expects, while the diamond counter reads the shop's balance and takes off
 * nothing. A top-up tap is observed through a signal on the bus, whose intent the fixture keeps.
 */
#include "hud/counters/ResourceCounters.hpp"

#include <gtest/gtest.h>

#include <map>

#include "core/contracts/Premium.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/counters/ItemCollectionReceiver.hpp"
#include "support/fakes/FakePremiumShop.hpp"
#include "ui/support/UiTest.hpp"

using namespace QMX::Hud;
using QMX::Core::CurrencyType;
using QMX::UI::test::UiTest;

namespace {

// Holds balances that tests write directly. Nothing here raises the change event, so a counter has
// to notice a new value by reading it on a step. A currency that was never set reads as 0, because
// the map's index operator creates it.
class Balances final : public QMX::Economy::ICurrencyInformation
{
public:
    QMX::Economy::CurrencyChangedEvent& OnCurrencyChanged() override { return changed_; }
    double GetAbsoluteValue(CurrencyType type, int32_t) override { return values[type]; }
    std::map<CurrencyType, double> values;

private:
    QMX::Economy::CurrencyChangedEvent changed_;
};

struct CounterTest : UiTest
{
    engine::SignalBus bus;
    Balances balances;
    // Starts without a balance, the state in which the diamond counter shows its loading dots.
    qmxtest::FakePremiumShop store{std::nullopt};
    engine::UiBuilder root{*canvasObject};
    std::optional<QMX::Core::PremiumShopOpenIntent> opened;
    // Declared after the bus and opened, so it is destroyed before both and its handler can't
    // write to a member that is gone.
    engine::Subscription onStore;

    CounterTest()
    {
        bus.Declare<QMX::Core::StartPremiumStoreViewSignal>(true);
        onStore = bus.Subscribe<QMX::Core::StartPremiumStoreViewSignal>(
            [this](const QMX::Core::StartPremiumStoreViewSignal& s) { opened = s.Intent; });
    }
    struct Parts
    {
        engine::UiBuilder counter;
        engine::Text* label;
        engine::Button* topUp;
        ItemCollectionReceiver* receiver;
    };
    // Builds a counter without a view model, so that a test can choose the model and replace
    // parts. The name serves both as the object's name and as the receiver's id.
    Parts Make(CurrencyType, const char* receiverName)
    {
        engine::UiBuilder counter = root.Child(receiverName);
        counter.Size({400, 100});
        engine::UiBuilder value = counter.Child("Value");
        value.Label("", 40);
        engine::UiBuilder top = counter.AddButton("TopUp", "+", {});
        top.Anchors({1, 0.5f}, {1, 0.5f}).Size({80, 80});
        auto& receiver = counter.Add<ItemCollectionReceiver>(receiverName);
        return {counter, value.Get<engine::Text>(), top.Get<engine::Button>(), &receiver};
    }
    CounterServices Services() { return {bus, tweens, &store, nullptr}; }
};

TEST_F(CounterTest, ShowsTheBalanceMinusWhatIconsStillCarry)
{
    balances.values[CurrencyType::Money] = 1500;
    Parts p = Make(CurrencyType::Money, "MoneyCounter");
    p.counter.Add<ResourceCounterViewModel>(Services(), CurrencyType::Money, *p.label, p.topUp, p.receiver, &balances);
    Step();
    EXPECT_EQ(p.label->GetText(), "1500");
    // The reward is credited at once; its icons are still on their way.
    balances.values[CurrencyType::Money] = 1600;
    // The two icons carry the 100 just credited, so the label stays at 1600 - 60 - 40 = 1500. When
    // the first lands it shows 1600 - 40 = 1560.
    p.receiver->RegisterIncomingParticle("a", 60);
    p.receiver->RegisterIncomingParticle("b", 40);
    Step();
    EXPECT_EQ(p.label->GetText(), "1500");
    p.receiver->UnregisterIncomingParticle("a");
    Step();
    EXPECT_EQ(p.label->GetText(), "1560");
    p.receiver->UnregisterIncomingParticle("b");
    Step();
    EXPECT_EQ(p.label->GetText(), "1600") << "ends at the full balance";
}

TEST_F(CounterTest, DiamondsIgnoreIncomingAndShowLoadingDotsUntilTheBalanceArrives)
{
    Parts p = Make(CurrencyType::Premium, "PremiumCounter");
    p.counter.Add<DiamondsCounterViewModel>(Services(), *p.label, p.topUp, p.receiver, clock);
    Step();
    EXPECT_EQ(p.label->GetText(), ".");
    // Each wait is just long enough for one more dot, so the three waits go from one dot to two,
    // to three and back to one.
    Seconds(0.55);
    EXPECT_EQ(p.label->GetText(), "..");
    Seconds(0.55);
    EXPECT_EQ(p.label->GetText(), "...");
    Seconds(0.55);
    EXPECT_EQ(p.label->GetText(), ".") << "back to one after three";
    store.Balance = 120;
    // Taking off the incoming 20 would show 100 here.
    p.receiver->RegisterIncomingParticle("a", 20);
    Step();
    EXPECT_EQ(p.label->GetText(), "120") << "the store keeps the diamonds: nothing is subtracted";
}

TEST_F(CounterTest, TopUpOpensTheStoreOnTheCurrencysPageWhenTheStoreIsReady)
{
    Parts p = Make(CurrencyType::Lands, "LandsCounter");
    p.counter.Add<ResourceCounterViewModel>(Services(), CurrencyType::Lands, *p.label, p.topUp, p.receiver, &balances);
    store.Ready = false;
    // The button's state follows the shop on a step, so each change of Ready needs one before the
    // tap.
    Step();
    EXPECT_FALSE(p.topUp->Interactable());
    Tap(p.topUp->Object());
    EXPECT_FALSE(opened) << "no store while the store is not ready";
    store.Ready = true;
    Step();
    Tap(p.topUp->Object());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->Type, QMX::Core::PremiumShopOpenIntentType::Lands);
}

TEST_F(CounterTest, RiseAndFallFlashTheLabelAndRestartOnePunch)
{
    balances.values[CurrencyType::BusinessPoints] = 10;
    Parts p = Make(CurrencyType::BusinessPoints, "BusinessPointsCounter");
    p.counter.Add<ResourceCounterViewModel>(Services(), CurrencyType::BusinessPoints, *p.label, p.topUp, p.receiver,
                                            &balances);
    // Lets the counter settle on 10 first, so that the colour read next is its resting colour and
    // the change to 20 counts as a rise.
    Step(2);
    const engine::Color start = p.label->GetColor();
    balances.values[CurrencyType::BusinessPoints] = 20;
    Step(2);
    EXPECT_TRUE(tweens.IsTweening("ResourceCounterUIBase.AmountChangeTween"));
    EXPECT_TRUE(tweens.IsTweening("ResourceCounterUIBase.PunchTween"));
    // Falls while the rise is still playing: its colour tween has to stop and give way to the
    // fall's sequence, or both would drive the label's colour.
    balances.values[CurrencyType::BusinessPoints] = 5;
    Step(2);
    EXPECT_FALSE(tweens.IsTweening("ResourceCounterUIBase.AmountChangeTween")) << "killed by the fall";
    EXPECT_TRUE(tweens.IsTweening("ResourceCounterUIBase.AmountChangeSequence"));
    EXPECT_FALSE(tweens.IsTweening("ResourceCounterUIBase.Punch")) << "the rise's punch is reused";
    Seconds(0.5);
    EXPECT_NE(p.label->GetColor(), start) << "ends on the light secondary colour";
}

TEST_F(CounterTest, MoneyReadsAsABigNumberInItsShortFormAndFollowsTheBalance)
{
    engine::UiBuilder value = root.Child("MoneyCounter").Child("Value");
    value.Label("", 40);
    value.Add<MoneyCounterViewModel>(&balances);
    struct Case
    {
        double money;
        const char* text;
    };
    // Below 1000 the number is written out with two decimals. From there each letter stands for
    // another factor of 1000: 12340 / 1000 gives 12.34a, and 2,500,000 / 1000 / 1000 gives 2.50b.
    // The negative amount is not shortened, although its size is above 1000.
    for (const Case& c : {Case{0, "0.00"}, Case{999.99, "999.99"}, Case{1500, "1.50a"}, Case{12340, "12.34a"},
                          Case{2'500'000, "2.50b"}, Case{-5000, "-5000.00"}}) {
        balances.values[CurrencyType::Money] = c.money;
        Step();
        EXPECT_EQ(value.Get<engine::Text>()->GetText(), c.text) << c.money;
    }
}

TEST_F(CounterTest, ACounterWithoutATopUpButtonFailsToStart)
{
    Parts p = Make(CurrencyType::Money, "Broken");
    auto& counter = p.counter.Add<ResourceCounterViewModel>(Services(), CurrencyType::Money, *p.label, nullptr,
                                                            p.receiver, &balances);
    try {
        // Called by hand before any step, so the exception reaches this try block. The message
        // names the counter's object, which is why Make was given that name.
        counter.Start();
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Counter: Broken has no TopUp button reference.");
    }
}

} // namespace
