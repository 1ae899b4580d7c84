// Upgrade times by kind, charging and refunding, the claim, the boost, analytics, notifications and the record.

#include <gtest/gtest.h>

#include "core/shared/Errors.hpp"
#include "mapobjects/production/EffectScalingModelGroupApplicator.hpp"
#include "mapobjects/production/ProductionTestKit.hpp"
#include "mapobjects/production/Upgradable.hpp"

namespace {

using namespace QMX::MapObjects;
using QMX::Core::UpgradableState;
using S = UpgradableState;

// Checks an Upgradable from its time curves to its saved record. An upgrade is charged in each
// currency of its price, runs its timer, waits in ReadyToClaimUpgrade and gains its level only at
// the claim; a cancel returns the price and goes back to Normal. The fixture's Make builds the
// object in the order Initialize needs and records its events as text, so tests can compare their
// sequence. Currency, notification, tutorial and analytics logs in the kit show the side effects
// of each step.
TEST(Upgradable, UpgradeTimeFollowsTheCurveOfTheKind)
{
    struct Case
    {
        UpgradeCurve curve;
        // The base time in seconds. Headquarters, FuelStation and Linear take exactly this for
        // level 1, while Extractor and Processor take more than twice as much: 100 becomes 213.92.
        // Linear multiplies it by the level, so 50 at level 7 gives 350.
        float T;
        int32_t level;
        float seconds;
    } const cases[] = {
        {UpgradeCurve::Headquarters, 60, 0, 0},
        {UpgradeCurve::Headquarters, 60, 1, 60},
        {UpgradeCurve::Headquarters, 60, 2, 276.10f},
        {UpgradeCurve::Headquarters, 60, 39, 30075.62f},
        {UpgradeCurve::Extractor, 100, 1, 213.92f},
        {UpgradeCurve::Processor, 120, 1, 253.46f},
        {UpgradeCurve::FuelStation, 30, 1, 30},
        {UpgradeCurve::FuelStation, 30, 2, 82.32f},
        {UpgradeCurve::Linear, 50, 1, 50},
        {UpgradeCurve::Linear, 50, 7, 350},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Upgradable::GetUpgradeTimeForLevel(c.level, c.T, c.curve), c.seconds, 0.01f)
            << static_cast<int>(c.curve) << " L" << c.level;
    const RegionAccessBuildingDefinition hq;
    const FuelStationBuildingDefinition fuel;
    const WholesalerBuildingDefinition wholesaler;
    EXPECT_EQ(Upgradable::CurveOf(&hq), UpgradeCurve::Headquarters);
    EXPECT_EQ(Upgradable::CurveOf(&fuel), UpgradeCurve::FuelStation);
    // A building without a curve of its own falls back to Linear, and so does a null definition.
    EXPECT_EQ(Upgradable::CurveOf(&wholesaler), UpgradeCurve::Linear);
    EXPECT_EQ(Upgradable::CurveOf(nullptr), UpgradeCurve::Linear);
}

// Level 1 costs 100 Money and 5 BusinessPoints. The currencies are spent in the order listed here,
// which the failed-spend test relies on: Money is already gone when BusinessPoints is refused. T
// and Max are open so that a test can change them before Make.
struct TwoCurrencyDefinition final : IUpgradableDefinition
{
    CurrencyPricingModelDefinition Pricing;
    std::string Effects;
    float T = 60;
    int32_t Max = 3;
    TwoCurrencyDefinition()
    {
        Pricing.Pricing = {{CurrencyType::Money, PriceScaling::Linear, 100, 0},
                           {CurrencyType::BusinessPoints, PriceScaling::Linear, 5, 0}};
    }
    float UpgradeTime() const override { return T; }
    const CurrencyPricingModelDefinition* PricingModel() const override { return &Pricing; }
    int32_t MaxLevel() const override { return Max; }
    const std::string& ApplicableEffectsModel() const override { return Effects; }
};

struct UpgradableFixture : ::testing::Test
{
    prodtest::Kit kit;
    TwoCurrencyDefinition definition;
    RegionAccessBuildingDefinition hqDefinition;
    prodtest::TestBuilding* building = nullptr;
    std::vector<std::string> events;
    std::vector<engine::Subscription> subs;

    // Subscribes once Initialize is done, so events holds only what the test triggers. The
    // handlers write to events in the order they are called.
    Upgradable& Make()
    {
        auto& object = kit.world.Object("HQ_1");
        building = &object.AddComponent<prodtest::TestBuilding>();
        building->Analytical = "hq_main";
        building->Initialize("HQ1", hqDefinition);
        // Registered under the same id that the Upgradable receives below. Through this entry it
        // finds the headquarters definition for its curve, the title for the notification and
        // hq_main for analytics.
        kit.view.Objects["HQ1"] = building;
        // Has to be on the object before the Upgradable is initialized, because Initialize throws
        // without it.
        object.AddComponent<EffectScalingModelGroupApplicator>(kit.world.effectFactory, kit.world.effects);
        auto& u = object.AddComponent<Upgradable>(kit.Services());
        u.Initialize(definition, std::string("HQ1"));
        subs.push_back(u.OnUpgradeStarted().Subscribe([this](Upgradable&) { events.push_back("started"); }));
        subs.push_back(u.OnUpgradeCancelled().Subscribe([this](Upgradable&) { events.push_back("cancelled"); }));
        subs.push_back(u.OnUpgradeReadyToClaim().Subscribe([this](Upgradable&) { events.push_back("ready"); }));
        subs.push_back(u.OnUpgradeClaimed().Subscribe([this](Upgradable&) { events.push_back("claimed"); }));
        // The level event carries the old and the new value, and both are written down so a jump
        // or a repeat would show.
        subs.push_back(u.OnLevelChanged().Subscribe([this](Upgradable&, QMX::Core::ValueChangedArgs<int32_t> a) {
            events.push_back("level " + std::to_string(a.PreviousValue) + "->" + std::to_string(a.CurrentValue));
        }));
        return u;
    }
    void Fund(double money, double points)
    {
        kit.currencies.Balance[CurrencyType::Money] = money;
        kit.currencies.Balance[CurrencyType::BusinessPoints] = points;
    }
};

TEST_F(UpgradableFixture, StartChargesBothCurrenciesSchedulesAndCancelRefunds)
{
    // Enough for level 1 with 50 Money and 5 BusinessPoints to spare, so a correct refund must
    // bring back exactly 150 and 10.
    Fund(150, 10);
    Upgradable& u = Make();
    ASSERT_TRUE(u.StartUpgrade());
    EXPECT_EQ(u.CurrentState(), S::Upgrading);
    EXPECT_EQ(kit.currencies.Log, (std::vector<std::string>{"spend 0 100 r3 s-1", "spend 200 5 r3 s-1"}));
    EXPECT_EQ(kit.notifications.Log,
              (std::vector<std::string>{"schedule CompletedUpgrade +120 Upgrade p-1 title Test building"}));
    EXPECT_EQ(kit.tutorial, (std::vector<int>{40}));
    // Half of the 60 s has run, yet the cancel returns the full price in both currencies.
    kit.Frame(30);
    u.CancelProgress();
    EXPECT_EQ(u.CurrentState(), S::Normal);
    EXPECT_EQ(kit.currencies.Balance[CurrencyType::Money], 150);
    EXPECT_EQ(kit.currencies.Balance[CurrencyType::BusinessPoints], 10);
    EXPECT_EQ(u.Work()->ProgressStatus(), QMX::Core::ProgressionStatus::Paused);
    // The message scheduled at the start is withdrawn, so none announces an upgrade that was
    // cancelled.
    EXPECT_EQ(kit.notifications.Log.back(), "cancel template CompletedUpgrade");
    EXPECT_EQ(events, (std::vector<std::string>{"started", "cancelled"}));
    EXPECT_EQ(
        kit.analytics.Events,
        (std::vector<std::string>{
            R"(trace upgrade {"action":"start","costs":{"Money":100.0,"BusinessPoints":5.0},"type":"hq_main"})",
            R"(trace upgrade {"action":"cancel","costs":{"Money":100.0,"BusinessPoints":5.0},"type":"hq_main"})"}));
}

TEST_F(UpgradableFixture, TimerEndsReadyToClaimAndTheClaimRaisesTheLevel)
{
    Fund(1000, 100);
    Upgradable& u = Make();
    u.StartUpgrade();
    kit.Frame(60);
    EXPECT_EQ(u.CurrentState(), S::ReadyToClaimUpgrade);
    // The timer alone leaves the level at 0; this call raises it, returns the state to Normal and
    // sets the timer up for the next level without starting it.
    u.ClaimUpgrade();
    EXPECT_EQ(u.Level(), 1);
    EXPECT_EQ(u.CurrentState(), S::Normal);
    EXPECT_EQ(u.Work()->ProgressStatus(), QMX::Core::ProgressionStatus::Paused);
    EXPECT_NEAR(u.Work()->WorkToDo(), 276.10f, 0.01f); // the headquarters' level-2 time
    // The level changes before the claim is announced, so a claimed handler already sees level 1.
    EXPECT_EQ(events, (std::vector<std::string>{"started", "ready", "level 0->1", "claimed"}));
    EXPECT_EQ(kit.tutorial, (std::vector<int>{40, 41, 42}));
    ASSERT_EQ(kit.analytics.Events.size(), 3u);
    // No boost was used, so the finish record reports 0 diamonds. It is sent when the timer ends,
    // ahead of the claim record.
    EXPECT_EQ(
        kit.analytics.Events[1],
        R"(trace upgrade {"action":"finish","costs":{"Money":100.0,"BusinessPoints":5.0},"type":"hq_main","diamonds_spent":0})");
    // A result of 0 from rfind with start position 0 means the text begins with this prefix. The
    // rest of the claim record is not compared.
    EXPECT_EQ(kit.analytics.Events[2].rfind("telemetry upgrade {\"action\":\"claim\"", 0), 0u);
}

TEST_F(UpgradableFixture, ImmediateUpgradeSkipsTheTimer)
{
    Fund(1000, 100);
    Upgradable& u = Make();
    ASSERT_TRUE(u.UpgradeImmediate());
    EXPECT_EQ(u.CurrentState(), S::ReadyToClaimUpgrade);
    EXPECT_EQ(kit.currencies.Balance[CurrencyType::Money], 900);
    // The price is still charged, but no started event is raised, and the level still has to be
    // claimed.
    EXPECT_EQ(events, (std::vector<std::string>{"ready"}));
}

TEST_F(UpgradableFixture, BoostReportsItsPriceInFinishAndResetsIt)
{
    Fund(1000, 100);
    definition.T = 600;
    Upgradable& u = Make();
    kit.view.Objects.clear(); // no entity: the linear curve, level 1 takes T
    u.StartUpgrade();
    // 600 s left costs 5.
    EXPECT_EQ(u.GetCurrentBoostPrice(), 5);
    EXPECT_TRUE(u.BoostWithPremium());
    EXPECT_EQ(u.CurrentState(), S::ReadyToClaimUpgrade);
    EXPECT_NE(kit.analytics.Events.back().find("\"diamonds_spent\":5"), std::string::npos);
    // The amount goes into the finish record first and is then set back to 0. A Purchasable
    // differs here: it keeps the amount after its boost.
    EXPECT_EQ(u.ConsumedDiamondsForLastBoost(), 0);
    EXPECT_FALSE(u.BoostWithPremium());
}

TEST_F(UpgradableFixture, RefusalsChangeNothing)
{
    // Not enough of one currency: the guard refuses.
    Fund(1000, 1);
    Upgradable& u = Make();
    EXPECT_FALSE(u.CanUpgrade());
    // Starting without passing CanUpgrade throws. The empty log shows that not even the affordable
    // currency was touched.
    EXPECT_THROW(u.StartUpgrade(), QMX::Core::InvalidOperationError);
    EXPECT_EQ(u.CurrentState(), S::Normal);
    EXPECT_TRUE(kit.currencies.Log.empty());
}

TEST_F(UpgradableFixture, AFailedSpendGivesBackWhatWasTakenAndRefuses)
{
    Fund(1000, 100);
    // The balance was checked, then changed before the spend (another caller took it).
    kit.currencies.BeforeSpend = [&](CurrencyType type) {
        // Emptied only when the spend of BusinessPoints begins, so the check before it passes and
        // the Money spend has already succeeded.
        if (type == CurrencyType::BusinessPoints) kit.currencies.Balance[type] = 0;
    };
    auto& object = kit.world.Object("B");
    object.AddComponent<EffectScalingModelGroupApplicator>(kit.world.effectFactory, kit.world.effects);
    auto& u = object.AddComponent<Upgradable>(kit.Services());
    u.Initialize(definition, std::string("B1"));
    // A spend that fails after the check returns false instead of throwing. Money goes from 1000
    // to 900 and back to 1000 through the deposit.
    EXPECT_FALSE(u.StartUpgrade());
    EXPECT_EQ(u.CurrentState(), S::Normal);
    EXPECT_EQ(kit.currencies.Balance[CurrencyType::Money], 1000);
    EXPECT_EQ(kit.currencies.Log,
              (std::vector<std::string>{"spend 0 100 r3 s-1", "refused 200 5.000000", "deposit 0 100 r8 s-1"}));
    EXPECT_TRUE(kit.tutorial.empty());
}

TEST_F(UpgradableFixture, MaxLevelAndMissingApplicator)
{
    Fund(1e6, 1e6);
    definition.Max = 1;
    Upgradable& u = Make();
    u.UpgradeImmediate();
    u.ClaimUpgrade();
    // There is plenty of both currencies, so the maximum of 1 is what refuses. LevelUp obeys the
    // same limit and leaves the level as it is.
    EXPECT_FALSE(u.CanUpgrade());
    u.LevelUp();
    EXPECT_EQ(u.Level(), 1);

    auto& bare = kit.world.Object("Bare").AddComponent<Upgradable>(kit.Services());
    EXPECT_THROW(bare.Initialize(definition, std::string("X")), QMX::Core::InvalidOperationError);
}

TEST_F(UpgradableFixture, SavedUpgradeCatchesUpAndRoundTrips)
{
    Fund(1000, 100);
    Upgradable& u = Make();
    u.StartUpgrade();
    kit.Frame(20);
    const auto bytes = prodtest::Bytes(u.GetSaveSnapshot());

    prodtest::Kit later;
    // An hour passes while 40 of the 60 s are left.
    later.world.clock.Now = kit.world.clock.Now + 3600;
    auto& object = later.world.Object("HQ_1");
    object.AddComponent<EffectScalingModelGroupApplicator>(later.world.effectFactory, later.world.effects);
    auto& loaded = object.AddComponent<Upgradable>(later.Services());
    loaded.Initialize(
        definition,
        QMX::Persistence::SaveSerializer::Deserialize<QMX::Persistence::UpgradableComponentSaveModel>(bytes));
    // As loading does not advance the timer, the new snapshot equals the old bytes; the clock is
    // only caught up in the frame below.
    EXPECT_EQ(prodtest::Bytes(loaded.GetSaveSnapshot()), bytes);
    EXPECT_EQ(loaded.Id(), u.Id());
    later.Frame(0);
    EXPECT_EQ(loaded.CurrentState(), S::ReadyToClaimUpgrade);
}

} // namespace
