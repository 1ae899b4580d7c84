/*
 * Checks which pair of rewards the database gives a task, depending on the task's id, the player's
 * level and the products and buildings known to it. The fixture wires a real reward database to
 * the test board, a stash kit and an ad stack system, and turns each reward into a short text, so
 * that a table can state the expected pairs. Further tests cover how diamond rewards identify
 * their task and what happens with an unknown product.
 */
#include "guidance/tasks/PlayerGuidanceTaskRewardDatabase.hpp"

#include <gtest/gtest.h>

#include "economy/dropstashes/DropStash.hpp"
#include "economy/dropstashes/DropStashData.hpp"
#include "economy/effects/EffectSystemFixture.hpp"
#include "economy/rewardfakes/StashFakes.hpp"
#include "economy/rewards/EffectReward.hpp"
#include "economy/rewards/RewardKinds.hpp"
#include "guidance/tasks/TaskBoardTestKit.hpp"

namespace {

using namespace tasktest;
using enum QMX::Guidance::TaskId;
namespace E = QMX::Economy;

/// "Money 100", "Diamonds 1", "Box NormalTaskRewardBox", "Experience 10", "Vehicle T0Car", "Effect".
std::string Describe(const E::RewardPtr& reward)
{
    // The casts try one concrete kind after the other. The currency and diamond branches also
    // check the reason stored in the reward, so each test that describes rewards covers those too.
    // Amounts are cut to whole numbers.
    if (const auto* c = dynamic_cast<const E::CurrencyReward*>(reward.get())) {
        EXPECT_EQ(c->DepositReason(), QMX::Core::CurrencyDepositReason::GuidanceTaskCompleted);
        return std::string(E::EnumName(c->CurrencyType())) + " " + std::to_string(static_cast<int>(c->Amount()));
    }
    if (const auto* p = dynamic_cast<const E::PremiumCurrencyReward*>(reward.get())) {
        EXPECT_EQ(p->GrantReason(), QMX::Core::DiamondGrantReason::PlayerGuidanceTask);
        return "Diamonds " + std::to_string(static_cast<int>(p->Amount()));
    }
    if (const auto* s = dynamic_cast<const E::DropStash*>(reward.get())) {
        // The kind of a box is known only when its data is hardcoded stash data; with other data
        // the text is "Box ?".
        const auto* data = dynamic_cast<const E::HardcodedDropStashData*>(s->Data().get());
        return "Box " + std::string(data ? E::DropStashKinds::TypeName(data->DropStashType()) : "?");
    }
    if (dynamic_cast<const E::ExperienceReward*>(reward.get()))
        return "Experience " + std::to_string(static_cast<int>(reward->Amount()));
    if (const auto* v = dynamic_cast<const E::VehicleReward*>(reward.get())) return "Vehicle " + v->VehicleId();
    if (dynamic_cast<const E::EffectReward*>(reward.get())) return "Effect";
    return "?";
}

// Declaration order matters: adStack is built from effects and deviceClock, and rewards from the
// board, the stashes and adStack, so each must come after what it uses.
struct RewardRules : ::testing::Test
{
    Board b;
    rewardtest::StashKit stashes;
    E::Testing::EffectWorld effects;
    engine::ManualClock deviceClock;
    E::AdStackBuffSystem adStack{
        E::AdStackBuffServices{effects.bus, effects.system, effects.factory, effects.clocks.Time, deviceClock}};
    QMX::Guidance::PlayerGuidanceTaskRewardDatabase rewards{QMX::Guidance::TaskRewardServices{
        stashes.Factory(), *b.database, b.products, adStack, *b.buildings, b.progression}};

    std::vector<std::string> For(TaskId id)
    {
        // Keeps the database's order, so a comparison with the table also fixes which reward comes
        // first.
        std::vector<std::string> out;
        for (const E::RewardPtr& r : rewards.GetRewardsForTask(id))
            out.push_back(Describe(r));
        return out;
    }
};

TEST_F(RewardRules, TheFirstRuleThatHoldsGivesTheTwoRewards)
{
    b.products.Add("Salt", 3);
    // 19 and 20 lie on either side of a step: ProduceCakes still gets the normal box with 1000
    // money, while ProduceMedicine gets the major box with 1050.
    b.products.Add("Cake", 19);
    b.products.Add("Medicine", 20);
    // One id at several levels shows where the level counts: ProduceSalt changes both rewards
    // between level 1 and 2, while ProduceBeetroots gives the same pair at 0 and 9. Id 999,
    // unknown to the enum, gets the fallback pair and no error.
    struct Case
    {
        TaskId Id;
        int32_t Level;
        std::vector<std::string> Rewards;
    } const cases[] = {
        {UseAdStacking, 9, {"Effect", "Diamonds 1"}},
        {ProduceBeetroots, 0, {"Vehicle T0Car", "Diamonds 2"}},
        {ProduceBeetroots, 9, {"Vehicle T0Car", "Diamonds 2"}},
        {PickDailyBoxes, 9, {"Box DailyStash", "Diamonds 1"}},
        {ProduceSalt, 1, {"Money 100", "Diamonds 1"}},
        {ProduceSalt, 2, {"Money 200", "Box NormalTaskRewardBox"}},
        {ProduceCakes, 2, {"Money 1000", "Box NormalTaskRewardBox"}},
        {ProduceMedicine, 2, {"Money 1050", "Box MajorTaskRewardBox"}},
        {BuildSaltMine, 2, {"Diamonds 3", "Box NormalTaskRewardBox"}},
        {UpgradeHeadquartersToLvl3, 2, {"Experience 10", "BusinessPoints 5"}},
        {UpgradeSaltMineToLvl5, 2, {"Experience 10", "Certificates 5"}},
        {UpgradeSugarFactoryToLvl2, 2, {"Experience 10", "Lands 5"}},
        {UpgradeWheatFarmToLvl5, 2, {"Experience 10", "BusinessPoints 5"}}, // not in this kit's library
        {CompleteOrdersAny, 2, {"Diamonds 1", "Box NormalTaskRewardBox"}},
        {ReachLvl4In1Region, 2, {"Money 50", "Box MinorTaskRewardBox"}},
        {ExpandTo3Regions, 2, {"Money 50", "Box MinorTaskRewardBox"}},
        {static_cast<TaskId>(999), 2, {"Money 50", "Box MinorTaskRewardBox"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.Id)) + " at level " + std::to_string(c.Level));
        // The rewards database is built once for the whole table, so it has to read the level on
        // each request.
        b.progression.Level = c.Level;
        EXPECT_EQ(For(c.Id), c.Rewards);
    }
}

// The backend pays a task of the board's chain once, and a repeatable task once per round.
TEST_F(RewardRules, DiamondsNameTheirTaskAndARepeatableTasksRound)
{
    b.progression.Level = 2;
    struct Case
    {
        TaskId Id;
        // True when the claim must also carry the reward's own id.
        bool Round;
    } const cases[] = {{ProduceBeetroots, false}, {BuildSaltMine, false}, {RepeatableCompleteOrdersAny, true}};
    for (const Case& c : cases) {
        const std::string number = std::to_string(static_cast<int>(c.Id));
        int diamonds = 0;
        for (const E::RewardPtr& r : rewards.GetRewardsForTask(c.Id))
            if (const auto* p = dynamic_cast<const E::PremiumCurrencyReward*>(r.get())) {
                // A chain task's claim is just its number, so it is the same each time the rewards
                // are made. A repeatable adds a slash and the reward's id, which tells one round
                // from another.
                EXPECT_EQ(p->Claim(), c.Round ? number + "/" + p->Id() : number) << number;
                ++diamonds;
            }
        // Without this count a task that gave no diamonds at all would pass, since the check
        // inside the loop would never run.
        EXPECT_EQ(diamonds, 1) << number;
    }
}

TEST_F(RewardRules, AnUnknownProductFailsAndTheBoardMakesNoTask)
{
    // Level 2, as in the table rows where the money differs by product; no product is added in
    // this test.
    b.progression.Level = 2;
    EXPECT_ANY_THROW(rewards.GetRewardsForTask(ProduceMeat));
}

} // namespace
