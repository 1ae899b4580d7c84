/*
 * Checks how effects tied to levels add up to one value per effect address. A group holds unique
 * scalings, which apply at one level, and repeatable ones, which return at a fixed step; it
 * answers either with the scalings valid at a single level or with the totals of all levels up to
 * it. The two answers must agree, and one test proves that by adding up 400 levels by hand. The
 * last test covers validation, which returns a verdict, keeps its text in the group and logs the
 * details of some errors.
 */
#include "economy/effects/EffectLevelScaling.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine/log/MemorySink.hpp"

namespace QMX::Economy {
namespace {

using P = ApplicableGameProperty;
using V = EffectValueType;
using T = EffectTargetType;
using G = EffectGradeDisplay;

// The id is joined from both enum names, so definitions that differ in property or value type get
// different ids.
EffectDefinition Def(P property, V type)
{
    return EffectDefinition(std::string(EnumName(property)) + std::string(EnumName(type)), property, type, "⚡");
}

// Always a percentage, and valid at the level `start` only.
UniqueEffectLevelScaling Unique(int start, P property, float value, T target = T::Global)
{
    return UniqueEffectLevelScaling({start, Def(property, V::Percentage), value, target, "Effect"});
}

// Applies at `start` and then each `every` levels, so Repeat(3, 4, ...) falls on 3, 7, 11 and so
// on. `ticks` matters only when `limited` is true; with the defaults the scaling never runs out.
RepeatableEffectLevelScaling Repeat(int start, int every, P property, float value, G grade = G::Normal,
                                    bool limited = false, int ticks = 0, T target = T::Global, V type = V::Percentage)
{
    return RepeatableEffectLevelScaling({start, Def(property, type), value, target, "Effect"},
                                        {every, limited, ticks, grade});
}

// Returns -1 for a missing key. The sums expected in these tests are positive, so an absent key
// cannot pass for a real total.
float SumAt(const EffectCombinedData& data, const EffectAddress& key)
{
    for (const auto& [k, v] : data)
        if (k == key) return v;
    return -1;
}

const EffectAddress GlobalExtraction(P::ExtractionSpeedIncrease, V::Percentage, T::Global, "Global");

TEST(EffectLevelScaling, RepeatableEveryLevelSumsLinearly)
{
    // Three levels of 0.05 make 0.15 under one key: equal addresses are merged into a single entry
    // instead of being listed once per level.
    EffectLevelScalingModelGroup group("G", {}, {Repeat(1, 1, P::ExtractionSpeedIncrease, 0.05f)});
    const EffectCombinedData level3 = group.GetCombinedEffectsDataForLevel(3);
    ASSERT_EQ(level3.size(), 1u);
    EXPECT_EQ(level3[0].first.TargetId(), "Global");
    EXPECT_FLOAT_EQ(SumAt(level3, GlobalExtraction), 0.15f);
    // Level zero and negative levels give an empty result rather than an error.
    EXPECT_TRUE(group.GetCombinedEffectsDataForLevel(0).empty());
    EXPECT_TRUE(group.GetCombinedEffectsDataForLevel(-3).empty());
}

// A region's level may be as high as its experience goes (near a billion): its effects are summed without
// walking each level, and come out as the walk level by level would add them up.
TEST(EffectLevelScaling, AnyLevelSumsAsTheLevelsAddUpWithoutWalkingThem)
{
    // The steps are chosen to collide. Level 5 is shared by two Major scalings, level 11 by two
    // others, and level 10 would be the second tick of the capped one but belongs to the unique.
    // The Minor scaling gets only the levels that no higher grade claims, so a closed formula has
    // to subtract all of these.
    EffectLevelScalingModelGroup group("G", {Unique(10, P::JobQueueSizeIncrease, 1.0f)},
                                       {Repeat(1, 1, P::ExtractionSpeedIncrease, 0.05f, G::Minor),
                                        Repeat(3, 4, P::StorageBufferSize, 2.0f, G::Major),
                                        Repeat(2, 3, P::ExtractionSpeedIncrease, 0.5f, G::Major),
                                        Repeat(5, 5, P::JobQueueSizeIncrease, 3.0f, G::Major, true, 4)});
    // Kept across the loop, so each round adds just its own level and the comparison covers all
    // 400 running totals, not only the last.
    EffectCombinedData walked;
    for (int level = 1; level <= 400; ++level) {
        for (const EffectScaling* scaling : group.GetEffectScalingForLevel(level)) {
            // An empty target id is enough for a Global target: the address must still equal the
            // group's key, although that one reports "Global".
            const EffectAddress key(scaling->ApplicableEffect()->ApplicableGameProperty(),
                                    scaling->ApplicableEffect()->EffectValueType(), scaling->AppliedTo(), "");
            // A linear search in a vector, not a map, because the order in which keys first appear
            // is compared below.
            auto it = std::find_if(walked.begin(), walked.end(), [&](const auto& e) { return e.first == key; });
            if (it == walked.end())
                walked.emplace_back(key, scaling->EffectBaseValue());
            else
                it->second += scaling->EffectBaseValue();
        }
        const EffectCombinedData summed = group.GetCombinedEffectsDataForLevel(level);
        ASSERT_EQ(summed.size(), walked.size()) << "level " << level;
        for (std::size_t i = 0; i < walked.size(); ++i) {
            EXPECT_TRUE(summed[i].first == walked[i].first) << "level " << level << ": the order keys first came in";
            // The margin is 0.1% of the sum, and at least 0.001, since hundreds of float additions
            // drift from a total computed in one go.
            EXPECT_NEAR(summed[i].second, walked[i].second, 1e-3f * std::max(1.0f, walked[i].second))
                << "level " << level;
        }
    }
    // The highest level there is sums at once.
    EffectLevelScalingModelGroup every("G", {}, {Repeat(1, 1, P::ExtractionSpeedIncrease, 0.05f)});
    // A walk would need over two billion steps here. The expected total is about 107 million, more
    // than a float holds exactly, hence the relative margin.
    const EffectCombinedData top = every.GetCombinedEffectsDataForLevel(std::numeric_limits<int>::max());
    ASSERT_EQ(top.size(), 1u);
    EXPECT_NEAR(top[0].second, 0.05 * std::numeric_limits<int>::max(), 1e-3 * 0.05 * std::numeric_limits<int>::max());
}

TEST(EffectLevelScaling, UniqueTakesItsLevelAlone)
{
    EffectLevelScalingModelGroup group("G", {Unique(4, P::JobQueueSizeIncrease, 1.0f)},
                                       {Repeat(1, 1, P::ExtractionSpeedIncrease, 0.05f)});
    // The repeatable is valid at level 4 as well, but a unique pushes every lower grade out of its
    // level.
    const auto at4 = group.GetEffectScalingForLevel(4);
    ASSERT_EQ(at4.size(), 1u);
    EXPECT_EQ(at4[0]->EffectGrade(), G::Unique);
    const EffectCombinedData level4 = group.GetCombinedEffectsDataForLevel(4);
    ASSERT_EQ(level4.size(), 2u);
    EXPECT_FLOAT_EQ(SumAt(level4, GlobalExtraction), 0.15f); // levels 1 to 3
    EXPECT_FLOAT_EQ(SumAt(level4, EffectAddress(P::JobQueueSizeIncrease, V::Percentage, T::Global, "")), 1.0f);
    EXPECT_EQ(level4[1].first.ApplicableGameProperty(), P::JobQueueSizeIncrease); // new keys go last
}

TEST(EffectLevelScaling, OnlyTheHighestGradeCountsAtALevel)
{
    // The Minor scaling fits every level, the first Major falls on 6, 16 and so on, the second on
    // even levels. At 6 both Majors apply, in the order the group lists them, and the Minor is
    // dropped.
    EffectLevelScalingModelGroup group("G", {},
                                       {Repeat(1, 1, P::ExtractionSpeedIncrease, 0.01f, G::Minor),
                                        Repeat(6, 10, P::ProductionSpeedIncrease, 0.2f, G::Major),
                                        Repeat(2, 2, P::StorageBufferSize, 5.0f, G::Major)});
    const auto at6 = group.GetEffectScalingForLevel(6);
    ASSERT_EQ(at6.size(), 2u);
    EXPECT_EQ(at6[0]->ApplicableEffect()->ApplicableGameProperty(), P::ProductionSpeedIncrease);
    EXPECT_EQ(at6[1]->ApplicableEffect()->ApplicableGameProperty(), P::StorageBufferSize);
    // Neither Major falls on 5, so the Minor is the highest grade present and counts again.
    const auto at5 = group.GetEffectScalingForLevel(5);
    ASSERT_EQ(at5.size(), 1u);
    EXPECT_EQ(at5[0]->EffectGrade(), G::Minor);
}

TEST(EffectLevelScaling, TwoUniquesAtOneLevelKeepTheFirst)
{
    EffectLevelScalingModelGroup group(
        "G", {Unique(3, P::JobQueueSizeIncrease, 1.0f), Unique(3, P::StorageBufferSize, 9.0f)},
        {Repeat(1, 1, P::ExtractionSpeedIncrease, 0.05f)});
    const auto at3 = group.GetEffectScalingForLevel(3);
    ASSERT_EQ(at3.size(), 1u);
    EXPECT_EQ(at3[0]->ApplicableEffect()->ApplicableGameProperty(), P::JobQueueSizeIncrease);
    // Two keys, extraction speed and queue size: the second unique is lost in the totals too, not
    // just in the answer for its own level.
    EXPECT_EQ(group.GetCombinedEffectsDataForLevel(10).size(), 2u);
}

TEST(EffectLevelScaling, CappedRepeatableStopsAfterItsTicks)
{
    // Starting at 2 with a step of 3 and a cap of 2 leaves levels 2 and 5; 8 and 11 would follow
    // without the cap.
    const RepeatableEffectLevelScaling capped = Repeat(2, 3, P::ExtractionSpeedIncrease, 0.1f, G::Normal, true, 2);
    std::vector<int> valid;
    for (int level = 1; level <= 12; ++level)
        if (capped.IsValidForLevel(level)) valid.push_back(level);
    EXPECT_EQ(valid, (std::vector<int>{2, 5}));

    // Set to true first, so the next check proves that the call writes the flag even when there is
    // nothing to limit.
    bool limited = true;
    EXPECT_EQ(capped.GetEffectLevel(1, limited), 0);
    EXPECT_FALSE(limited);
    // Level 5 is the second and last tick, 1 + (5 - 2) / 3 = 2. Reaching the cap does not set the
    // flag.
    EXPECT_EQ(capped.GetEffectLevel(5, limited), 2);
    EXPECT_FALSE(limited);
    // Uncapped, level 11 would count 1 + (11 - 2) / 3 = 4 ticks. Only now is something cut off, so
    // the flag turns true.
    EXPECT_EQ(capped.GetEffectLevel(11, limited), 2);
    EXPECT_TRUE(limited);
}

TEST(EffectLevelScaling, ALevelWithNothingValidAddsNothing)
{
    // Valid at 1, 4, 7 and so on. Levels 2 and 3 add nothing but keep the 0.1 of level 1, and
    // level 4 brings the second 0.1.
    EffectLevelScalingModelGroup group("G", {}, {Repeat(1, 3, P::ExtractionSpeedIncrease, 0.1f)});
    EXPECT_TRUE(group.GetEffectScalingForLevel(2).empty());
    EXPECT_FLOAT_EQ(SumAt(group.GetCombinedEffectsDataForLevel(3), GlobalExtraction), 0.1f);
    EXPECT_FLOAT_EQ(SumAt(group.GetCombinedEffectsDataForLevel(4), GlobalExtraction), 0.2f);
}

TEST(EffectLevelScaling, ObjectKeysKeepAnEmptyTargetId)
{
    // Unlike a Global target, which gets the id "Global", a target of one object stays without an
    // id in the totals. The value is 2.0 for each of two levels.
    EffectLevelScalingModelGroup group(
        "G", {}, {Repeat(1, 1, P::StorageBufferSize, 2.0f, G::Normal, false, 0, T::SpecificObjectId, V::Flat)});
    const EffectCombinedData data = group.GetCombinedEffectsDataForLevel(2);
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].first, EffectAddress(P::StorageBufferSize, V::Flat, T::SpecificObjectId, ""));
    EXPECT_FLOAT_EQ(data[0].second, 4.0f);
}

TEST(EffectLevelScaling, ValidationVerdicts)
{
    struct Case
    {
        const char* name;
        EffectLevelScalingModelGroup group;
        const char* verdict;
        // Null means that the log is not looked at, not that it must be empty.
        const char* loggedError;
    };
    std::vector<Case> cases;
    // The unique is there to show that it cannot stand in: an empty repeatable list fails the
    // group by itself.
    cases.push_back({"empty", EffectLevelScalingModelGroup("G", {Unique(2, P::JobQueueSizeIncrease, 1)}, {}),
                     "Repeatable effect list is empty.", nullptr});
    // Faults in a single scaling share one general verdict, and only the logged error tells which
    // rule was broken.
    cases.push_back({"unique grade on repeatable",
                     EffectLevelScalingModelGroup("G", {}, {Repeat(1, 1, P::ExtractionSpeedIncrease, 0.1f, G::Unique)}),
                     "Somethings wrong with the definition. Check errors.",
                     "Do not use EffectGradeDisplay.Unique for repeatable effect scaling."});
    cases.push_back({"repeatable without value",
                     EffectLevelScalingModelGroup("G", {}, {Repeat(1, 1, P::ExtractionSpeedIncrease, 0.0f)}),
                     "Somethings wrong with the definition. Check errors.",
                     "RepeatableEffectScaling has no base value."});
    // -1 counts as no value, just as 0 does for the repeatable above.
    cases.push_back({"unique without value",
                     EffectLevelScalingModelGroup("G", {Unique(2, P::JobQueueSizeIncrease, -1)},
                                                  {Repeat(1, 1, P::ExtractionSpeedIncrease, 0.1f)}),
                     "Somethings wrong with the definition. Check errors.", "UniqueEffectScaling has no base value."});
    // The displayed level is one higher than the level, so a gap at level 1 is reported as 2.
    cases.push_back(
        {"nothing at level 1", EffectLevelScalingModelGroup("G", {}, {Repeat(2, 1, P::ExtractionSpeedIncrease, 0.1f)}),
         "Scaling model provides nothing at level 1 (DisplayedLevel: 2)\nor one of effect scaling model has "
         "no applicable effect reference.",
         nullptr});
    // A step of 2 covers 1 and 3, so level 2 is the first gap.
    cases.push_back({"gap at level 2",
                     EffectLevelScalingModelGroup("G", {}, {Repeat(1, 2, P::ExtractionSpeedIncrease, 0.1f)}),
                     "Scaling model provides nothing at level 2 (DisplayedLevel: 3).", nullptr});
    // Five ticks cover levels 1 to 5, and the search must go on past them to find the gap at 6.
    cases.push_back(
        {"capped runs out",
         EffectLevelScalingModelGroup("G", {}, {Repeat(1, 1, P::ExtractionSpeedIncrease, 0.1f, G::Normal, true, 5)}),
         "Scaling model provides nothing at level 6 (DisplayedLevel: 7).", nullptr});
    // The unique displaces the repeatable at level 5, which is no gap, because the level still
    // provides something.
    cases.push_back({"good",
                     EffectLevelScalingModelGroup("G", {Unique(5, P::JobQueueSizeIncrease, 1)},
                                                  {Repeat(1, 1, P::ExtractionSpeedIncrease, 0.1f)}),
                     "All good.", nullptr});
    for (Case& c : cases) {
        // A fresh sink for each case, so an error logged by an earlier one cannot satisfy a later
        // check.
        engine::ScopedMemorySink log;
        // Must run before the verdict is read, as the text is kept in the group by this call.
        const bool passed = c.group.Validate();
        EXPECT_EQ(c.group.ValidationInfo(), c.verdict) << c.name;
        EXPECT_EQ(passed, std::string(c.verdict) == "All good.") << c.name;
        if (c.loggedError) {
            EXPECT_TRUE(log->Contains(engine::LogLevel::Error, c.loggedError)) << c.name;
        }
    }
}

} // namespace
} // namespace QMX::Economy
