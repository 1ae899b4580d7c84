/*
 * Walks a list of timestamps as steps between neighbouring moments, each starting a small offset
 * after its moment. The tests move the timeline forward until it yields no more steps, then cover
 * lists too short or too dense for a normal step.
 */
#include "economy/effects/EffectChangeTimeline.hpp"

#include <gtest/gtest.h>

namespace QMX::Economy {
namespace {

// Widening the float gives slightly less than 0.01. The exact comparisons below would fail with
// the plain double 0.01.
constexpr double Offset = 0.009999999776482582; // the float 0.01 as a double

// Three moments give two steps. The first runs from 100.01 to 130, about 29.99 long.
TEST(EffectChangeTimeline, StepsBeginJustAfterEachMoment)
{
    const double stamps[] = {100.0, 130.0, 160.0};
    EffectChangeTimeline timeline(100.0, stamps);
    EXPECT_EQ(timeline.CurrentTimelinePosition(), 100.0);

    auto first = timeline.MoveToNextStep();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->TimelinePosition, 100.0 + Offset);
    EXPECT_EQ(first->TimeStep, 130.0 - (100.0 + Offset));
    EXPECT_EQ(timeline.CurrentTimelinePosition(), 100.0 + Offset);

    auto second = timeline.MoveToNextStep();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->TimelinePosition, 130.0 + Offset);
    EXPECT_EQ(second->TimeStep, 160.0 - (130.0 + Offset));

    EXPECT_FALSE(timeline.MoveToNextStep());
    EXPECT_FALSE(timeline.MoveToNextStep()); // stays used up
}

TEST(EffectChangeTimeline, EmptyAndSingleTimestampGiveNoStep)
{
    EffectChangeTimeline none(5.0, {});
    EXPECT_FALSE(none.MoveToNextStep());
    const double one[] = {5.0};
    EffectChangeTimeline single(5.0, one);
    EXPECT_FALSE(single.MoveToNextStep());
}

TEST(EffectChangeTimeline, MomentsCloserThanTheOffsetGiveNonPositiveSteps)
{
    // The first step would start at 10.01 but end at 10, so its length is about -0.01. It is still
    // returned, so callers must expect negative lengths.
    const double stamps[] = {10.0, 10.0, 20.0};
    EffectChangeTimeline timeline(10.0, stamps);
    auto step = timeline.MoveToNextStep();
    ASSERT_TRUE(step);
    EXPECT_LT(step->TimeStep, 0.0);
    EXPECT_NEAR(step->TimeStep, -0.01, 1e-9);
}

} // namespace
} // namespace QMX::Economy
