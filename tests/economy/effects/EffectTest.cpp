/*
 * Checks single effects and the factory: default times, timed effects, value changes, the saved
 * form and the effects built from a group of level scalings. An effect is permanent when made, can
 * be given a duration, and joins the system's list only when registered. Times come from the
 * hand-set game clock, so expected starts and ends are exact numbers. Icons are looked up in the
 * fixture's definition table by property and value type.
 */
#include "economy/effects/Effect.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "economy/effects/EffectLevelScaling.hpp"
#include "economy/effects/EffectSystemFixture.hpp"
#include "engine/log/MemorySink.hpp"
#include "persistence/encoding/SaveSerializer.hpp"

namespace QMX::Economy {
namespace {

using P = ApplicableGameProperty;
using V = EffectValueType;
using Testing::EffectWorld;

TEST(Effect, NewEffectIsPermanentFromNowWithItsIcon)
{
    EffectWorld w;
    w.clocks.Time.Now = 42;
    EffectPtr e = w.Make(P::ExtractionSpeedIncrease, V::Percentage, 0.25f, "Owner");
    EXPECT_EQ(e->Id().size(), 16u);
    EXPECT_EQ(e->StartTime(), 42);
    EXPECT_EQ(e->EndTime(), IEffect::MaxEffectTime);
    // A permanent effect has the duration 0, so a duration of 0 does not mean that it ends at
    // once; IsExpirable tells the two apart.
    EXPECT_EQ(e->Duration(), 0);
    EXPECT_FALSE(e->IsExpirable());
    EXPECT_EQ(e->EffectIcon(), "⛏️");
    EXPECT_EQ(w.Make(P::JobQueueSizeIncrease, V::Flat, 1)->EffectIcon(), ""); // no definition, no icon
    EXPECT_EQ(e->ToString(),
              "Effect_ExtractionSpeedIncrease_Percentage_Global_Val_0.25_Expirable_False_IsExpired_False");
    // ObjectName is reached through the concrete Effect, hence the cast from the pointer that the
    // factory returns.
    EXPECT_EQ(std::dynamic_pointer_cast<Effect>(e)->ObjectName(), e->ToString());
}

TEST(Effect, ExpirableTimesAndAFreshStartAtRegistration)
{
    EffectWorld w;
    w.clocks.Time.Now = 100;
    EffectPtr e = w.Make(P::CarVehiclesSpeedIncrease, V::Percentage, 0.25f);
    IEffect& same = e->MakeExpirable(60);
    // MakeExpirable returns the effect itself, not a copy, which is what lets tests chain
    // RegisterEffect to it.
    EXPECT_EQ(&same, e.get());
    EXPECT_EQ(e->EndTime(), 160);
    EXPECT_EQ(e->Duration(), 60);
    w.clocks.Time.Now = 130;
    // With true the effect starts anew at registration: the start moves from 100 to 130 and the 60
    // s are kept, so the end is 190 instead of 160.
    e->RegisterEffect(true);
    EXPECT_EQ(e->StartTime(), 130);
    EXPECT_EQ(e->EndTime(), 190);
    EXPECT_EQ(w.system.RegisteredEffectsList().size(), 1u);
}

TEST(Effect, ChangeDurationKeepsTheStartAndRefusesPermanentEffects)
{
    EffectWorld w;
    w.clocks.Time.Now = 10;
    EffectPtr timed = w.Make(P::ExtractionSpeedIncrease, V::Percentage, 1);
    timed->MakeExpirable(5);
    // The new duration counts from the start, 10 + 20 = 30; it is not added to the old end at 15.
    timed->ChangeDuration(20);
    EXPECT_EQ(timed->StartTime(), 10);
    EXPECT_EQ(timed->EndTime(), 30);

    engine::ScopedMemorySink log;
    EffectPtr permanent = w.Make(P::ExtractionSpeedIncrease, V::Percentage, 1);
    // The call logs an error and leaves the effect permanent; it does not throw.
    permanent->ChangeDuration(20);
    EXPECT_EQ(permanent->EndTime(), IEffect::MaxEffectTime);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Tried to change duration of effect that is not expirable. "
                                                       "Make it expirable with MakeExpirable() first."));
}

TEST(Effect, SettingTheSameValueRaisesNothing)
{
    EffectWorld w;
    EffectPtr e = w.Make(P::ExtractionSpeedIncrease, V::Percentage, 0.5f);
    int raised = 0;
    auto sub = e->OnEffectValueChanged().Subscribe([&](const IEffect& changed) {
        ++raised;
        EXPECT_EQ(changed.EffectValue(), 0.75f); // stored before the event
    });
    engine::ScopedMemorySink log;
    e->SetEffectValue(0.5f);
    EXPECT_EQ(raised, 0);
    // Setting an equal value returns without a log line as well as without an event.
    EXPECT_EQ(log->Count(), 0u);
    e->SetEffectValue(0.75f);
    EXPECT_EQ(raised, 1);
    // An effect with an empty owner id is shown as "(no owner)" in the log.
    EXPECT_TRUE(log->Contains("owned by (no owner) changed effect value (ExtractionSpeedIncrease, Percentage) for "
                              "target: Global with new effect value of: 0.75. Previously: 0.5."));
}

// Sends one effect's saved form through the real encoding and back, so the test compares what a
// save would hold and not just the snapshot in memory.
Persistence::EffectSaveModel RoundTrip(const Persistence::EffectSaveModel& model)
{
    Persistence::EffectSaveModel copy = model;
    const std::vector<uint8_t> bytes = Persistence::SaveSerializer::Serialize(copy, {.Compress = false});
    return Persistence::SaveSerializer::Deserialize<Persistence::EffectSaveModel>(bytes, {.Compress = false});
}

TEST(Effect, SaveFormRoundTripsAndInfinityReadsAsTheMaximum)
{
    EffectWorld w;
    w.clocks.Time.Now = 7;
    EffectPtr e = w.Make(P::StorageBufferSize, V::Flat, 3, "Owner", "Building1");
    const Persistence::EffectSaveModel saved = RoundTrip(e->GetSaveSnapshot());
    // The maximum end time is stored as this finite number, 2 to the power of 63, which a double
    // holds exactly.
    EXPECT_EQ(saved.EndTime.Value, 9223372036854775808.0);
    // An effect made from a saved form keeps the saved id and owner instead of getting new ones.
    EffectPtr back = w.factory.CreateEffect(saved);
    EXPECT_EQ(back->Id(), e->Id());
    EXPECT_EQ(back->OwnerId(), "Owner");
    EXPECT_EQ(back->EffectAddress(), e->EffectAddress());
    EXPECT_EQ(back->EndTime(), IEffect::MaxEffectTime);
    EXPECT_EQ(back->EffectIcon(), "📦");

    Persistence::EffectSaveModel infinite = saved;
    infinite.EndTime = std::numeric_limits<double>::infinity();
    EXPECT_EQ(w.factory.CreateEffect(infinite)->EndTime(), IEffect::MaxEffectTime);

    Persistence::EffectSaveModel global = saved;
    // The target id in this copy is still Building1. For a global effect the factory ignores it
    // and uses "Global".
    global.EffectTargetType = EffectTargetType::Global;
    EXPECT_EQ(w.factory.CreateEffect(global)->EffectAddress().TargetId(), "Global");
}

} // namespace
} // namespace QMX::Economy

namespace QMX::Economy {
namespace {

TEST(EffectFactory, ScalingGroupEffectsAimObjectKeysAtTheReceiver)
{
    Testing::EffectWorld w;
    // Makes definitions with the property's name as id and an empty icon, so an icon found later
    // cannot have come from here.
    const auto def = [](P p, V v) { return EffectDefinition(std::string(EnumName(p)), p, v, ""); };
    EffectLevelScalingModelGroup group(
        "G", {},
        {RepeatableEffectLevelScaling(
             {1, def(P::ExtractionSpeedIncrease, V::Percentage), 0.05f, EffectTargetType::SpecificObjectId, "Effect"},
             {1, false, 0, EffectGradeDisplay::Normal}),
         RepeatableEffectLevelScaling(
             {2, def(P::VehiclesSpeedIncrease, V::Percentage), 0.1f, EffectTargetType::Global, "Effect"},
             {2, false, 0, EffectGradeDisplay::Normal})});

    // At level 0 no scaling has taken effect yet, so the list is empty rather than filled with
    // effects of value 0.
    EXPECT_TRUE(w.factory.CreateEffectsFromScalingModelGroup(0, "Owner", "Mine", group).empty());
    const auto effects = w.factory.CreateEffectsFromScalingModelGroup(4, std::nullopt, "Mine", group);
    ASSERT_EQ(effects.size(), 2u);
    // The group's own target "Effect" is replaced by the receiver's id, because this entry is
    // aimed at a specific object.
    EXPECT_EQ(effects[0]->EffectAddress(),
              EffectAddress(P::ExtractionSpeedIncrease, V::Percentage, EffectTargetType::SpecificObjectId, "Mine"));
    // At level 4 the first entry gives 4 x 0.05 = 0.2. The second also reaches 0.2, its 0.1 having
    // counted twice by then.
    EXPECT_FLOAT_EQ(effects[0]->EffectValue(), 0.2f);
    EXPECT_EQ(effects[0]->OwnerId(), "");
    EXPECT_EQ(effects[0]->EffectIcon(), "⛏️"); // from the factory's table, not the group's copy
    EXPECT_EQ(effects[1]->EffectAddress().TargetId(), "Global");
    EXPECT_FLOAT_EQ(effects[1]->EffectValue(), 0.2f);
    EXPECT_TRUE(w.system.RegisteredEffectsList().empty()); // returned unregistered
    EXPECT_EQ(w.factory.CreateEffectsFromScalingModelGroup(4, "Up", "Mine", group)[0]->OwnerId(), "Up");
    EXPECT_TRUE(w.factory.ContainsValueTypeVariant(P::StorageBufferSize, V::Flat));
    // The fixture defines this property with a flat value only, so knowing the property is not
    // enough; the value type must match too.
    EXPECT_FALSE(w.factory.ContainsValueTypeVariant(P::StorageBufferSize, V::Percentage));
}

} // namespace
} // namespace QMX::Economy
