/*
 * Tests each kind of reward from creation through the factory to its effect on the services behind
 * it. Amounts are rounded and increased when a reward is made, and the tests check that a restored
 * reward is not increased again. Others follow where a reward goes when applied: wallet, diamond
 * shop, item service, vehicles, experience signal or waiting room. The rest covers damaged or
 * unknown saves and the labels shown to the player.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/shared/IdGenerator.hpp"
#include "core/util/TimeFormatter.hpp"
#include "economy/rewardfakes/RewardFakes.hpp"
#include "engine/log/MemorySink.hpp"
#include "persistence/encoding/SaveSerializer.hpp"
#include "persistence/records/LoadRepairs.hpp"

namespace {

using namespace rewardtest;
using QMX::Core::ApplicableGameProperty;
using QMX::Core::DiamondGrantReason;
using QMX::Core::EffectValueType;
using QMX::Core::Rarity;
namespace P = QMX::Persistence;

// No region is playable at first, although region 1 is current. Tests whose result depends on the
// number of playable regions call Active themselves.
class Rewards : public ::testing::Test
{
protected:
    Rewards() { kit.Start(); }
    RewardKit kit;
};

TEST_F(Rewards, IncreasesRoundHalfToEvenAndAreNotAppliedAgainOnRestore)
{
    // The fractions have exact binary forms, so the sums land precisely on a half. 100 with 0.125
    // gives 112.5, which goes down to the even 112; with 0.375 it gives 137.5, which goes up to
    // the even 138. Rounding halves upwards would turn the first into 113.
    struct Case
    {
        float increase;
        bool apply;
        float amount;
    } const cases[] = {{0.125f, true, 112}, {0.375f, true, 138}, {0.375f, false, 100}, {0, true, 100}};
    for (const auto& c : cases) {
        kit.Effects.Global[ApplicableGameProperty::CurrencyRewardIncrease] = c.increase;
        auto reward =
            kit.Factory().CreateCurrencyReward(CurrencyType::Money, 100, CurrencyDepositReason::Debug, c.apply);
        EXPECT_EQ(reward->Amount(), c.amount) << c.increase << " " << c.apply;
    }

    kit.Effects.Global[ApplicableGameProperty::ExperienceRewardIncrease] = 0.25f;
    // 10 with an increase of 0.25 gives 12.5, which rounds to the even 12.
    auto experience = kit.Factory().CreateExperienceReward(10, std::nullopt);
    experience->SetRarity(Rarity::Epic);
    EXPECT_EQ(experience->Amount(), 12);
    // Raised to +100% before restoring: if the increase were applied again, the 12 would come back
    // as 24.
    kit.Effects.Global[ApplicableGameProperty::ExperienceRewardIncrease] = 1.0f;
    auto restored = kit.Factory().CreateFromSave(experience->GetSaveSnapshot());
    EXPECT_EQ(restored->Amount(), 12);
    EXPECT_EQ(restored->Id(), experience->Id());
    EXPECT_EQ(restored->Rarity(), Rarity::Epic);
}

TEST_F(Rewards, ANewRewardHasAFreshIdAndIsCommon)
{
    auto a = kit.Factory().CreatePremiumCurrencyReward(5, DiamondGrantReason::DailyBox);
    auto b = kit.Factory().CreatePremiumCurrencyReward(5, DiamondGrantReason::DailyBox);
    EXPECT_EQ(a->Id().size(), 16u);
    EXPECT_NE(a->Id(), b->Id());
    EXPECT_EQ(a->Rarity(), Rarity::Common);
    // SetRarity returns the reward itself, so calls can be chained.
    EXPECT_EQ(&a->SetRarity(Rarity::Rare), a.get());
    EXPECT_EQ(a->Rarity(), Rarity::Rare);
}

TEST_F(Rewards, DiamondsAreRefusedAsACurrencyReward)
{
    // Caught by hand to compare the message, which tells the caller which reward to use instead.
    // ADD_FAILURE is reached only when nothing was thrown.
    try {
        kit.Factory().CreateCurrencyReward(CurrencyType::Premium, 5, CurrencyDepositReason::Debug, false);
        ADD_FAILURE();
    } catch (const QMX::Core::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "Use PremiumCurrencyReward for diamonds reward instead of regular CurrencyReward");
    }
}

TEST_F(Rewards, CurrenciesGoToTheCurrentRegionAndDiamondsToTheShop)
{
    kit.Factory()
        .CreateCurrencyReward(CurrencyType::BusinessPoints, 3, CurrencyDepositReason::RegionLevelUp, false)
        ->ApplyReward();
    ASSERT_EQ(kit.Currencies.Deposits.size(), 1u);
    EXPECT_EQ(kit.Currencies.Deposits[0].Type, CurrencyType::BusinessPoints);
    EXPECT_EQ(kit.Currencies.Deposits[0].Amount, 3);
    EXPECT_EQ(kit.Currencies.Deposits[0].Reason, CurrencyDepositReason::RegionLevelUp);
    EXPECT_EQ(kit.Currencies.Deposits[0].Scope, -1);

    // Starts capturing before the grant, because the error is logged only when the callback is
    // answered.
    engine::ScopedMemorySink log;
    auto tierBox = kit.Factory().CreatePremiumCurrencyReward(15, DiamondGrantReason::RegionTierUpBox);
    tierBox->SetClaim("1591/10");
    tierBox->ApplyReward();
    ASSERT_EQ(kit.Premium.Grants.size(), 1u);
    EXPECT_EQ(kit.Premium.Grants[0].Amount, 15);
    EXPECT_EQ(kit.Premium.Grants[0].Reason, DiamondGrantReason::RegionTierUpBox);
    EXPECT_EQ(kit.Premium.Grants[0].Claim, "1591/10") << "the earning the backend pays once";
    kit.Premium.Pending[0](false); // the backend answers later, and refuses
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "PremiumCurrencyReward failed to grant premium currency"));

    // Only an old save can hold diamonds as a currency reward: they still reach the shop.
    P::CurrencyRewardSaveModel old;
    old.SchemaVersion = 1;
    old.Id = "AAAAAAAAAAAAAAAA";
    old.Amount = 7.9f;
    old.CurrencyType = CurrencyType::Premium;
    // Built directly from a save record, since the factory refuses to create this reward. Its 7.9
    // is cut down to 7 whole diamonds, not rounded to 8.
    kit.Factory().CreateFromSave(&old)->ApplyReward();
    ASSERT_EQ(kit.Premium.Grants.size(), 2u);
    EXPECT_EQ(kit.Premium.Grants[1].Amount, 7);
    EXPECT_EQ(kit.Premium.Grants[1].Reason, DiamondGrantReason::StashContent);
    EXPECT_EQ(kit.Premium.Grants[1].Claim, "AAAAAAAAAAAAAAAA") << "the reward's own id";
}

// What a diamond reward is for goes with it through a save: a box opened after a restart asks for the same
// earning, which the backend then pays no second time. A reward that names none is claimed by its id.
TEST_F(Rewards, ADiamondRewardKeepsItsClaimThroughASave)
{
    auto named = kit.Factory().CreatePremiumCurrencyReward(5, DiamondGrantReason::RegionLevelUpBox);
    named->SetClaim("1591/7");
    auto plain = kit.Factory().CreatePremiumCurrencyReward(2, DiamondGrantReason::StandardOrderBox);
    // Both rewards take the same path through bytes and back, so the claim that is set and the one
    // that falls back to the id are checked alike.
    for (const auto& reward : {named, plain}) {
        auto snapshot = reward->GetSaveSnapshot();
        auto* record = dynamic_cast<P::PremiumCurrencyRewardSaveModel*>(snapshot.Get());
        ASSERT_NE(record, nullptr);
        const auto bytes = P::SaveSerializer::Serialize(*record);
        auto restored = P::SaveSerializer::Deserialize<P::PremiumCurrencyRewardSaveModel>(bytes);
        kit.Factory().CreateFromSave(&restored)->ApplyReward();
        // Each pass adds one grant, so the last one belongs to the reward just applied.
        EXPECT_EQ(kit.Premium.Grants.back().Claim, reward->Claim());
    }
    EXPECT_EQ(kit.Premium.Grants[0].Claim, "1591/7");
    EXPECT_EQ(kit.Premium.Grants[1].Claim, plain->Id());
}

// A save stores amounts as floats: 1e300 comes back infinite. No saved amount that is not a finite one of at
// least 0 is paid out.
TEST_F(Rewards, ASavedAmountThatIsNoAmountIsPaidAsNothing)
{
    struct Case
    {
        // Amount written in the record, amount expected after loading, and whether the load should
        // note a repair.
        float saved;
        float loaded;
        bool repaired;
    } const cases[] = {{12, 12, false},
                       {std::numeric_limits<float>::infinity(), 0, true}, // 1e300 as the save stores it
                       {std::numeric_limits<float>::quiet_NaN(), 0, true},
                       {-30, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        P::CurrencyRewardSaveModel saved;
        saved.SchemaVersion = P::CurrencyRewardSaveModel::CurrentSchemaVersion;
        saved.Id = "BBBBBBBBBBBBBBBB";
        saved.Amount = c.saved;
        saved.CurrencyType = CurrencyType::Money;
        P::LoadRepairs repairs;
        QMX::Economy::RewardPtr loaded;
        {
            // Repairs are collected only while this scope lives, so the reward has to be created
            // inside it. The pointer is declared outside because it is applied afterwards.
            P::LoadRepairs::Scope collecting(repairs);
            loaded = kit.Factory().CreateFromSave(&saved);
        }
        EXPECT_EQ(loaded->Amount(), c.loaded);
        EXPECT_EQ(repairs.Notes().size(), c.repaired ? 1u : 0u);
        // Removes deposits of earlier cases, so the loop below judges this one alone.
        kit.Currencies.Deposits.clear();
        loaded->ApplyReward();
        // Accepts a deposit of 0 as well as no deposit at all: either way nothing is paid.
        for (const auto& deposit : kit.Currencies.Deposits)
            EXPECT_TRUE(std::isfinite(deposit.Amount) && deposit.Amount >= 0) << deposit.Amount;
    }
}

TEST_F(Rewards, ExperienceFindsItsRegion)
{
    kit.Regions.Active(2);
    // A reward that names its region goes there at once, even with two playable ones.
    kit.Factory().CreateExperienceReward(12.9f, std::string("0002"))->ApplyReward();
    ASSERT_EQ(kit.Experience.size(), 1u);
    EXPECT_EQ(kit.Experience[0].GrantedExperience, 13); // 12.9 rounds to 13 when made
    EXPECT_EQ(kit.Experience[0].GrantedToEntityId, "0002");

    // Names no region while two are playable, so it waits in the room and no signal is fired.
    kit.Factory().CreateExperienceReward(10, std::nullopt)->ApplyReward();
    EXPECT_EQ(kit.Experience.size(), 1u);
    EXPECT_EQ(kit.Room().RewardInventory().size(), 1u);

    // With one playable region there is no choice left: the experience goes to region 1, whose
    // entity id is the number padded to four digits.
    kit.Regions.Active(1);
    kit.Factory().CreateExperienceReward(10, std::nullopt)->ApplyReward();
    ASSERT_EQ(kit.Experience.size(), 2u);
    EXPECT_EQ(kit.Experience[1].GrantedToEntityId, "0001");
}

TEST_F(Rewards, PlanesComeAtOnceCarsWaitWhileThePlayerHasSeveralRegions)
{
    // With two playable regions the plane is granted at once, as it needs no region, while the car
    // goes to the waiting room.
    kit.Regions.Active(2);
    kit.Factory().CreateVehicleReward("Jet")->ApplyReward();
    kit.Factory().CreateVehicleReward("Van")->ApplyReward();
    EXPECT_EQ(kit.Vehicles.Planes, std::vector<std::string>{"Jet"});
    EXPECT_TRUE(kit.Vehicles.Cars.empty());
    ASSERT_EQ(kit.Room().RewardInventory().size(), 1u);

    // Only new rewards are affected: this second car is granted directly to region 1.
    kit.Regions.Active(1);
    kit.Factory().CreateVehicleReward("Van")->ApplyReward();
    ASSERT_EQ(kit.Vehicles.Cars.size(), 1u);
    EXPECT_EQ(kit.Vehicles.Cars[0], std::make_pair(1, std::string("Van")));

    // Creating a reward for an unknown vehicle succeeds, because the id is looked up only when the
    // reward is applied.
    auto unknown = kit.Factory().CreateVehicleReward("Bus");
    EXPECT_THROW(unknown->ApplyReward(), QMX::Core::KeyNotFoundError);
    // The notice appears as its table and key because no texts are loaded.
    EXPECT_EQ(kit.Factory().CreateVehicleReward("Van")->Description(),
              "Carries a little.\n\n<size=75%>QMXLang/RewardDescriptionVehicleNotice</size>");
}

TEST_F(Rewards, PremiumItemsAwardTheirTruncatedAmount)
{
    auto item = kit.Factory().CreatePremiumItemReward(QMX::Core::PremiumIds::Item::CarsSpeed, 2, 3600);
    item->ApplyReward();
    ASSERT_EQ(kit.Items.Awarded.size(), 1u);
    EXPECT_EQ(kit.Items.Awarded[0], std::make_tuple(QMX::Core::PremiumIds::Item::CarsSpeed, 2, 3600.0));
    EXPECT_EQ(item->DisplayShortName(), "Item CarsSpeed");
    // A number outside the known items can be cast to the enum and made into a reward; the error
    // comes when its icon is asked for.
    auto bad = kit.Factory().CreatePremiumItemReward(static_cast<QMX::Core::PremiumIds::Item>(99), 1, 60);
    EXPECT_THROW(bad->RewardIcon(), QMX::Core::ArgumentOutOfRangeError);
}

TEST(RewardLabels, AmountsDurationsAndValues)
{
    EXPECT_EQ(IGameReward::FormatAmountLabel(12500), "<size=80%>x</size>12,500");
    EXPECT_EQ(IGameReward::FormatDurationLabel(-1, nullptr), "PermanentLabel");
    // A value slightly off -1 still counts as permanent, so this is not an exact comparison.
    EXPECT_EQ(IGameReward::FormatDurationLabel(-1.005, nullptr), "PermanentLabel");
    // 36525 days of 86400 seconds are 3,155,760,000 seconds, or 100 years of 365.25 days. A
    // duration this long is labelled as infinite instead of being written out.
    EXPECT_EQ(IGameReward::FormatDurationLabel(36525.0 * 86400, nullptr), "InfiniteLabel");
    const std::string hour = QMX::Core::TimeFormatter::SecondsToShortTimeString(3600.0);
    // A percentage is given as a fraction and shown times 100, so 0.1 reads as 10%. The flat 25
    // below is shown as it is, without a percent sign.
    EXPECT_EQ(IGameReward::FormatDurationLabel(3600, nullptr, 0.1f, EffectValueType::Percentage),
              hour + " <size=80%>(<size=80%>+</size>10%)</size>");
    EXPECT_EQ(IGameReward::FormatDurationLabel(3600, nullptr, 25.0f, EffectValueType::Flat),
              hour + " <size=80%>(<size=80%>+</size>25)</size>");
    EXPECT_EQ(IGameReward::FormatDurationLabel(3600, nullptr), hour);
    // A value without its type is refused, because 0.1 could mean 10% or a flat 0.1.
    try {
        IGameReward::FormatDurationLabel(3600, nullptr, 0.1f);
        ADD_FAILURE();
    } catch (const QMX::Core::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "You need to provide a value type when providing a value to FormatDurationLabel()");
    }
}

TEST_F(Rewards, AnUnknownSaveModelIsRefused)
{
    try {
        // The cast picks the overload that takes a record pointer; CreateFromSave also accepts a
        // snapshot. With no object to inspect, the error names the base type.
        kit.Factory().CreateFromSave(static_cast<const P::RewardSaveBase*>(nullptr));
        ADD_FAILURE();
    } catch (const QMX::Core::ArgumentOutOfRangeError& e) {
        EXPECT_NE(std::string(e.what()).find("Could not determine the reward type from provided save type: "
                                             "RewardSaveBase"),
                  std::string::npos);
    }
}

} // namespace
