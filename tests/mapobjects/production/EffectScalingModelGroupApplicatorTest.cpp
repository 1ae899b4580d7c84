// Level effects applied over the game's own effect system and factory: values change in place.

#include <gtest/gtest.h>

#include "economy/effects/EffectDefinitions.hpp"
#include "economy/effects/EffectFactory.hpp"
#include "economy/effects/EffectSignals.hpp"
#include "economy/effects/EffectSystem.hpp"
#include "engine/time/Clocks.hpp"
#include "mapobjects/production/EffectScalingModelGroupApplicator.hpp"
#include "mapobjects/production/ProductionTestKit.hpp"

namespace {

using namespace QMX::MapObjects;
namespace E = QMX::Economy;
using QMX::Core::ApplicableGameProperty;
using QMX::Core::EffectTargetType;
using QMX::Core::EffectValueType;

struct Applicator : ::testing::Test
{
    // Declaration order matters: the effect system takes the bus and the clocks, and the factory
    // takes the effect system, so each must be constructed before its user.
    motest::World world;
    engine::SignalBus bus;
    engine::FrameClock frames;
    E::EffectDefinitions definitions;
    E::EffectSystem effects{bus, world.clock, frames};
    E::EffectFactory factory{effects, world.clock, frames, definitions};
    // The applicator is given this member's address, so the group has to stay in the fixture for
    // as long as the applicator uses it.
    E::EffectLevelScalingModelGroup group;
    EffectScalingModelGroupApplicator* applicator = nullptr;
    int removed = 0;

    Applicator()
    {
        bus.Declare<E::OnEffectChangedSignal>(true);
        bus.Declare<E::OnLateEffectChangedSignal>(true);
        bus.Declare<E::OnEffectSystemLoadedSignal>(true);
        bus.Declare<E::MapSpeedModifiedSignal>(true);
        // The system and the factory need each other. The factory gets the system in its
        // constructor, so the system can only receive the factory afterwards.
        effects.SetEffectFactory(factory);
        // Grows by 0.1 a level from level 1: 0.3 at level 3 and 0.4 at level 4.
        E::EffectScalingFields speed;
        speed.StartLevel = 1;
        speed.ApplicableEffect =
            E::EffectDefinition("ProductionSpeedIncreasePercentage", ApplicableGameProperty::ProductionSpeedIncrease,
                                EffectValueType::Percentage, "⚡");
        speed.EffectBaseValue = 0.1f;
        speed.AppliedTo = EffectTargetType::SpecificObjectId;
        // Starts at level 5 and sits in the unique list, so it keeps its 0.05 at higher levels
        // instead of growing.
        E::EffectScalingFields chance;
        chance.StartLevel = 5;
        chance.ApplicableEffect = E::EffectDefinition("ProcessorDoubleProductionChancePercentage",
                                                      ApplicableGameProperty::ProcessorDoubleProductionChance,
                                                      EffectValueType::Percentage, "✖");
        chance.EffectBaseValue = 0.05f;
        chance.AppliedTo = EffectTargetType::SpecificObjectId;
        group = E::EffectLevelScalingModelGroup(
            "Test", {E::UniqueEffectLevelScaling(chance)},
            {E::RepeatableEffectLevelScaling(speed, {1, false, 0, E::EffectGradeDisplay::Minor})});
        applicator = &world.Object("P").AddComponent<EffectScalingModelGroupApplicator>(factory, effects);
        applicator->Initialize(&group);
    }
    // An owner without effects may come back as no value; turning that into an empty list lets the
    // tests check the size either way.
    std::vector<E::EffectPtr> Owned() const
    {
        return effects.GetOwnedEffects("U1").value_or(std::vector<E::EffectPtr>{});
    }
};

TEST_F(Applicator, RaisingTheLevelChangesTheValueInPlace)
{
    applicator->ApplyEffects(3, "U1", "B1");
    auto owned = Owned();
    ASSERT_EQ(owned.size(), 1u);
    EXPECT_NEAR(owned[0]->EffectValue(), 0.3f, 1e-6);
    // The old list still holds the first effect while level 4 is applied, so a replacement could
    // not reuse its address and pass for the same object.
    const E::IEffect* before = owned[0].get();
    applicator->ApplyEffects(4, "U1", "B1");
    owned = Owned();
    ASSERT_EQ(owned.size(), 1u);
    EXPECT_EQ(owned[0].get(), before);
    EXPECT_NEAR(owned[0]->EffectValue(), 0.4f, 1e-6);
    // Asks the system for the total on the target. Had the level 3 value stayed beside the new
    // one, this would be 0.7 rather than 0.4.
    EXPECT_NEAR(effects.GetValueForEffect(ApplicableGameProperty::ProductionSpeedIncrease, EffectValueType::Percentage,
                                          std::string_view("B1"), world.clock.Now),
                0.4f, 1e-6);
}

TEST_F(Applicator, IncrementsLeaveOutWhatDoesNotGrow)
{
    // With false as the last argument the result is the gain over the level before, so level 4
    // gives 0.1 and not the full 0.4. Nothing has to be applied first.
    auto added = applicator->GetAppliedEffectsForLevel("U1", "B1", 4, false);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_NEAR(added[0]->EffectValue(), 0.1f, 1e-6);
    added = applicator->GetAppliedEffectsForLevel("U1", "B1", 6, false);
    ASSERT_EQ(added.size(), 1u); // the level-5 chance does not grow at 6
    EXPECT_EQ(added[0]->EffectAddress().ApplicableGameProperty(), ApplicableGameProperty::ProductionSpeedIncrease);
}

TEST_F(Applicator, LevelZeroOrNoGroupRemovesEverything)
{
    applicator->ApplyEffects(6, "U1", "B1");
    EXPECT_EQ(Owned().size(), 2u);
    applicator->ApplyEffects(0, "U1", "B1");
    EXPECT_TRUE(Owned().empty());
    // Puts an effect back first, so that the empty list at the end proves a removal. The check
    // follows both calls, so it does not tell which of them clears the effects.
    applicator->ApplyEffects(2, "U1", "B1");
    applicator->Initialize(nullptr);
    applicator->ApplyEffects(2, "U1", "B1");
    EXPECT_TRUE(Owned().empty());
}

TEST_F(Applicator, AnAddressFromLevelFiveStaysAtHigherLevels)
{
    applicator->ApplyEffects(4, "U1", "B1");
    EXPECT_EQ(Owned().size(), 1u);
    // Level 5 brings the chance in; at 6 and 9 it has no gain, yet it must remain. Going from 6
    // straight to 9 also covers skipped levels.
    for (int level : {5, 6, 9}) {
        applicator->ApplyEffects(level, "U1", "B1");
        EXPECT_EQ(Owned().size(), 2u) << level;
    }
}

} // namespace
