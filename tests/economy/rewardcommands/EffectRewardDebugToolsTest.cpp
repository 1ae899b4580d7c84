/*
 * Drives the two console commands, effectgift and effectbox, through a real console registry and
 * checks what they leave in the effect system and the box queue. The gift registers its effect at
 * once, while the box holds it back until it is opened. The last test skips the console and takes
 * an effect reward through a save and back. Effect times follow the clock in the effect world, so
 * the tests move that one and not the kit's own clock.
 */
#include "economy/rewardcommands/EffectRewardDebugTools.hpp"

#include <gtest/gtest.h>

#include "core/util/TimeFormatter.hpp"
#include "economy/effects/EffectSystemFixture.hpp"
#include "economy/rewardfakes/StashFakes.hpp"
#include "economy/rewards/EffectReward.hpp"
#include "engine/console/ConsoleRegistry.hpp"

namespace {

using namespace rewardtest;
using QMX::Core::ApplicableGameProperty;
using QMX::Core::EffectValueType;
namespace P = QMX::Persistence;

/// The commands over the real effect system, reward factory and box queue.
struct Commands
{
    QMX::Economy::Testing::EffectWorld effects;
    // Built after effects and before tools, because it takes pointers into the first and gives its
    // services to the last. Members are constructed in the order they are declared, so this order
    // must stay.
    StashKit kit{true, &effects.system, &effects.factory};
    engine::ConsoleRegistry console;
    EffectRewardDebugTools tools{effects.factory, kit.Factory(), kit.Stashes(), kit.System(), console};

    Commands()
    {
        // Set before any command runs, so a five second effect granted now covers 500 to 505.
        effects.clocks.Time.Now = 500;
        tools.Initialize();
    }
    // A failed command is recorded as a test failure but does not stop the test, and its message
    // is still returned for the caller to compare.
    std::string Run(std::string_view line)
    {
        const engine::ConsoleResult result = console.Execute(line);
        EXPECT_TRUE(result.Ok) << line << ": " << result.Message;
        return result.Message;
    }
    // Sums the percentage effects that name no object, at the current fake time. The result is a
    // fraction: 1.0 means +100%.
    float ExtractionSpeed() const
    {
        return effects.system.GetValueForEffect(ApplicableGameProperty::ExtractionSpeedIncrease,
                                                EffectValueType::Percentage, std::nullopt, effects.clocks.Time.Now);
    }
};

TEST(EffectRewardDebugTools, GiftRegistersAFiveSecondBoostThroughTheRewards)
{
    Commands c;
    EXPECT_EQ(c.Run("effectgift"), "Applied the effect using reward system.");
    const auto& registered = c.effects.system.RegisteredEffectsList();
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_TRUE(registered[0]->IsExpirable());
    EXPECT_EQ(registered[0]->StartTime(), 500);
    EXPECT_EQ(registered[0]->EndTime(), 505);
    EXPECT_EQ(registered[0]->OwnerId(), "");
    EXPECT_FLOAT_EQ(c.ExtractionSpeed(), 1.0f);
}

TEST(EffectRewardDebugTools, BoxQueuesTheEffectUntilOpened)
{
    Commands c;
    EXPECT_EQ(c.Run("effectbox"), "Granted a box containing an expirable effect.");
    EXPECT_TRUE(c.effects.system.RegisteredEffectsList().empty());
    // Granting only queues the box: the effect list is still empty here, and the reward sits
    // inside the box as an item.
    const auto& queue = c.kit.System().UnopenedDropStashes();
    ASSERT_EQ(queue.size(), 1u);
    auto* data = dynamic_cast<const HardcodedDropStashData*>(queue[0]->Data().get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->DropStashType(), QMX::Core::DropStashType::GreaterProductOrderStash);
    ASSERT_EQ(queue[0]->Items().size(), 1u);
    EXPECT_NE(dynamic_cast<EffectReward*>(queue[0]->Items()[0].get()), nullptr);

    c.effects.clocks.Time.Now = 900; // opened later: the boost starts when it is opened
    c.kit.System().OpenDropStash(*queue[0]);
    ASSERT_EQ(c.effects.system.RegisteredEffectsList().size(), 1u);
    EXPECT_EQ(c.effects.system.RegisteredEffectsList()[0]->StartTime(), 900);
    EXPECT_EQ(c.effects.system.RegisteredEffectsList()[0]->EndTime(), 905);
}

TEST(EffectRewardDebugTools, AnEffectRewardSurvivesTheSaveUnregistered)
{
    Commands c;
    auto effect = c.effects.Make(ApplicableGameProperty::ExtractionSpeedIncrease, EffectValueType::Percentage, 0.1f);
    effect->MakeExpirable(3600);
    auto reward = c.kit.Factory().CreateEffectReward(effect);
    reward->SetRarity(QMX::Core::Rarity::Bonus);
    P::DropStashSaveModel holder;
    // The item list is optional in the save model and has to be created before anything is pushed
    // into it.
    holder.Items.emplace();
    holder.Items->push_back(reward->GetSaveSnapshot());
    auto back = P::SaveSerializer::Deserialize<P::DropStashSaveModel>(P::SaveSerializer::Serialize(holder));
    auto restored = std::dynamic_pointer_cast<EffectReward>(c.kit.Factory().CreateFromSave((*back.Items)[0]));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->Id(), reward->Id());
    EXPECT_EQ(restored->Amount(), 1);
    EXPECT_EQ(restored->Rarity(), QMX::Core::Rarity::Bonus);
    EXPECT_EQ(restored->Effect()->Id(), effect->Id());
    EXPECT_EQ(restored->Effect()->Duration(), 3600);
    EXPECT_EQ(restored->DisplayValue(), reward->DisplayValue());
    EXPECT_EQ(reward->RewardIcon(), "⛏️");
    // No texts loaded: the table and the key.
    EXPECT_EQ(reward->DisplayShortName(), "Effects/EffectShortNameExtractionSpeedIncrease");
    EXPECT_EQ(reward->Description(), "Effects/ExtractionSpeedIncreaseGeneric");
    EXPECT_EQ(reward->DisplayValue(),
              QMX::Core::TimeFormatter::SecondsToShortTimeString(3600.0) + " <size=80%>(<size=80%>+</size>10%)</size>");
    // Neither making, saving nor restoring the reward registers its effect.
    EXPECT_TRUE(c.effects.system.RegisteredEffectsList().empty());
}

} // namespace
