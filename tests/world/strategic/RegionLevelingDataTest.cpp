/*
 * Checks the experience curve and what granting experience sets off in a region. Leveling records
 * the region's own events and the bus signal in one list, so the tests can compare the order
 * across both. A grant comes in through AddExperience or a bus signal and shows up in events,
 * statistics, analytics and level calls, whereas OnLoadSignal sets level and experience directly
 * to give a starting point.
 */
#include "world/strategic/RegionLevelingData.hpp"

#include <limits>

#include "StrategicFixture.hpp"

namespace QMX::World::testing {
namespace {

TEST(RegionLevelingMath, RequiredExperienceAndItsInverse)
{
    struct Case
    {
        // The table follows 10 * level * level + 10 above level 0: level 5 needs 260, and 259
        // still means level 4.
        int64_t level, experience;
    } const cases[] = {{0, 0}, {1, 20}, {2, 50}, {3, 100}, {4, 170}, {5, 260}, {10, 1010}};
    for (const Case& c : cases) {
        EXPECT_EQ(RegionLevelingData::GetRequiredAccumulatedExperienceForLevel(c.level), c.experience) << c.level;
        EXPECT_EQ(RegionLevelingData::LevelForExperience(c.experience), c.level) << c.experience;
        if (c.experience > 0) {
            EXPECT_EQ(RegionLevelingData::LevelForExperience(c.experience - 1), c.level - 1);
        }
    }
    // The closed form agrees with counting levels one by one.
    int32_t level = 0;
    // Experience only grows here, so the counter never has to go back; the loop ends at level 141,
    // which needs 198820.
    for (int64_t xp = 0; xp < 200000; xp += 7) {
        while (RegionLevelingData::GetRequiredAccumulatedExperienceForLevel(level + 1) <= xp)
            ++level;
        ASSERT_EQ(RegionLevelingData::LevelForExperience(xp), level) << xp;
    }
    const int64_t max = std::numeric_limits<int64_t>::max();
    EXPECT_EQ(RegionLevelingData::GetRequiredAccumulatedExperienceForLevel(2147483647), max) << "held at the maximum";
    // The highest level whose requirement still fits in 64 bits, so a level found from experience
    // stays within int32.
    EXPECT_EQ(RegionLevelingData::LevelForExperience(max), 960'383'883);
    // Five levels make a tier: 13 is tier 2 and 3 levels into it.
    EXPECT_EQ(RegionLevelingData::DeconstructLevel(13), std::make_tuple(13, 2, 3));
}

class Leveling : public StrategicFixture
{
protected:
    void SetUp() override
    {
        MakeWorld();
        data = &Region(1).LevelInformation();
        subs.push_back(data->OnExperienceChanged.Subscribe([this](Core::ValueChangedArgs<int64_t> a) {
            events.push_back("xp " + std::to_string(a.PreviousValue) + "->" + std::to_string(a.CurrentValue));
        }));
        subs.push_back(data->OnLevelChanged.Subscribe([this](Core::ValueChangedArgs<int32_t> a) {
            events.push_back("level " + std::to_string(a.PreviousValue) + "->" + std::to_string(a.CurrentValue));
        }));
        subs.push_back(data->OnTierChanged.Subscribe([this] { events.push_back("tier"); }));
        signals =
            bus.Subscribe<OnRegionLevelChanged>([this](const OnRegionLevelChanged&) { events.push_back("signal"); });
    }

    RegionLevelingData* data = nullptr;
    // Shared by the handlers of both kinds and declared before the subscriptions, so it is
    // destroyed after them.
    std::vector<std::string> events;
    engine::Subscription signals;
    std::vector<engine::Subscription> subs;
};

TEST_F(Leveling, OneGrantOfAHundredReachesLevelThreeInOneStep)
{
    data->AddExperience(100);
    EXPECT_EQ(data->Level(), 3);
    EXPECT_EQ(events, (std::vector<std::string>{"xp 0->100", "level 0->3", "signal"}));
    ASSERT_EQ(analytics.levelUps.size(), 1u);
    EXPECT_EQ(analytics.levelUps[0], (std::vector<int64_t>{0, 3, 0, 100}));
    // Each level passed gets a call of its own, as (level, region), although the event and the
    // analytics report the jump from 0 to 3 once.
    EXPECT_EQ(levels.calls, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {2, 1}, {3, 1}}));
    EXPECT_EQ(stats.regional[1].Leveling->TotalXP, 100);
}

TEST_F(Leveling, ThresholdsClampingAndNoEventsForNothing)
{
    data->AddExperience(19);
    EXPECT_EQ(data->Level(), 0);
    data->AddExperience(1);
    EXPECT_EQ(data->Level(), 1) << "exactly 20 reaches level 1";
    events.clear();
    data->AddExperience(0);
    EXPECT_TRUE(events.empty()) << "granting 0 raises nothing";

    Persistence::TieredExperienceLevelSaveModel saved;
    saved.CurrentExperience = 30;
    saved.Level = 1;
    // Loading adds nothing to events: the check after the -50 grant finds just that one change.
    data->OnLoadSignal(&saved);
    const double before = stats.regional[1].Leveling->TotalXP;
    data->AddExperience(-50);
    EXPECT_EQ(data->CurrentExperience(), 0);
    EXPECT_EQ(data->Level(), 1) << "experience that falls never lowers the level";
    EXPECT_EQ(events, (std::vector<std::string>{"xp 30->0"}));
    EXPECT_EQ(stats.regional[1].Leveling->TotalXP, before - 50) << "the grant itself is counted, not the clamp";
    EXPECT_TRUE(log->Contains("Tried to change the StrategicRegion: City1 experience below 0. Setting the "
                              "CurrentExperience value to 0."));

    events.clear();
    data->AddExperience(-5);
    EXPECT_TRUE(events.empty()) << "a negative grant at 0 raises nothing";
    EXPECT_EQ(stats.regional[1].Leveling->TotalXP, before - 55);
}

TEST_F(Leveling, TheTierMovesBeforeTheLevelIsAnnounced)
{
    data->AddExperience(260);
    EXPECT_EQ(data->Tier(), 1);
    // 260 is exactly level 5, the first of tier 1, so both positions inside the tier start from 0.
    EXPECT_EQ(events, (std::vector<std::string>{"xp 0->260", "tier", "level 0->5", "signal"}));
    EXPECT_EQ(data->LevelWithinTier(), 0);
    EXPECT_FLOAT_EQ(data->TierProgress(), 0.0f);
}

TEST_F(Leveling, SumsSaturateAtTheLargestExperience)
{
    Persistence::TieredExperienceLevelSaveModel high;
    high.Level = 960'383'883;
    high.CurrentExperience = std::numeric_limits<int64_t>::max() - 5;
    data->OnLoadSignal(&high);
    // Adding 100 to a value 5 short of the maximum would overflow; the sum is held at the maximum
    // instead.
    data->AddExperience(100);
    EXPECT_EQ(data->CurrentExperience(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(data->Level(), 960'383'883);
}

TEST_F(Leveling, GrantsAndUnlocksForOtherRegionsAreIgnored)
{
    // What the economy's experience rewards fire (an order's claim): the region's own signal must be this one.
    bus.Fire(Economy::ExperienceGrantedSignal{50, "0002"});
    EXPECT_EQ(data->CurrentExperience(), 0);
    // Both grants are 50, so a final 50 shows that one of them was counted, not both.
    bus.Fire(Economy::ExperienceGrantedSignal{50, "0001"});
    EXPECT_EQ(data->CurrentExperience(), 50);
}

TEST_F(Leveling, ProgressValues)
{
    data->AddExperience(75); // level 2 (50), next 100
    // 25 of the 50 experience between levels 2 and 3.
    EXPECT_FLOAT_EQ(data->LevelProgress(), 0.5f);
    EXPECT_FLOAT_EQ(data->TierProgress(), 2.0f / 5 + 0.5f / 5);
    EXPECT_EQ(data->RequiredExperienceForNextTier(), 260);
    const auto [tier, progress] = data->GetTierProgressFromExperienceShift(-40);
    EXPECT_EQ(tier, 0);
    // 75 - 40 = 35 meets level 1, which spans 20 to 50: 1/5 + 0.5/5 = 0.3.
    EXPECT_FLOAT_EQ(progress, 1.0f / 5 + (35.0f - 20) / 30 / 5) << "shown at the level the shifted experience meets";
}

} // namespace
} // namespace QMX::World::testing
