/*
 * Checks how many regions a level allows, what a new region needs and which chain it gets, and
 * that the progress counter is saved. Levels are loaded through SetLevel and regions opened
 * through UnlockRegion, and the unlock system then reads both from the regions the fixture hands
 * it. ProcessNextRegion moves the counter one step per call, so the order of calls matters in the
 * tests that use it.
 */
#include "world/strategic/RegionUnlockProgressSystem.hpp"

#include "StrategicFixture.hpp"

namespace QMX::World::testing {
namespace {

TEST(RegionUnlockRules, UnlockedCountsAndRequiredLevels)
{
    struct Case
    {
        // Below 10 a single region is allowed, from 10 on it is level / 5 rounded down: 14 gives 2
        // and 35 gives 7.
        int32_t level, unlocked;
    } const unlocked[] = {{0, 1}, {9, 1}, {10, 2}, {14, 2}, {15, 3}, {19, 3}, {20, 4}, {24, 4}, {35, 7}};
    for (const Case& c : unlocked)
        EXPECT_EQ(RegionUnlockProgressSystem::UnlockedRegionCountForLevel(c.level), c.unlocked) << c.level;
    struct Owning
    {
        // The inverse: five levels per region from the second on, and 0 for none or one.
        int32_t regions, level;
    } const owning[] = {{0, 0}, {1, 0}, {2, 10}, {3, 15}, {4, 20}, {7, 35}};
    for (const Owning& c : owning)
        EXPECT_EQ(RegionUnlockProgressSystem::RequiredLevelForOwning(c.regions), c.level) << c.regions;
}

class UnlockProgress : public StrategicFixture
{
protected:
    void SetUp() override { MakeWorld(); }
    // Loads the level with the least experience that reaches it, skipping the grants in between.
    // It can also lower a level, which AddExperience does not do.
    void SetLevel(int32_t regionId, int32_t level)
    {
        Persistence::TieredExperienceLevelSaveModel m;
        m.Level = level;
        m.CurrentExperience = QMX::World::RegionLevelingData::GetRequiredAccumulatedExperienceForLevel(level);
        m.CurrentExperience = RegionLevelingData::GetRequiredAccumulatedExperienceForLevel(level);
        Region(regionId).LevelInformation().OnLoadSignal(&m);
    }
};

TEST_F(UnlockProgress, ANewGameMayUnlockAtLevelZero)
{
    EXPECT_EQ(unlock.MaxLoadedRegions(), 6);
    EXPECT_EQ(unlock.PlayerRegionCount(), 0);
    EXPECT_TRUE(unlock.IsAllowedToUnlockRegion());
    EXPECT_EQ(unlock.RequiredLevelForNextRegionUnlock(), 0);
    // -1 stands for no region handed out yet; the first ProcessNextRegion makes it 0.
    EXPECT_EQ(unlock.LastUnlockedRegionIndex(), -1);
}

TEST_F(UnlockProgress, TheHighestLevelOfAnyRegionCountsAndOpeningRegionsAreOwned)
{
    Region(1).UnlockRegion(false);
    SetLevel(1, 9);
    EXPECT_FALSE(unlock.IsAllowedToUnlockRegion());
    EXPECT_EQ(unlock.RequiredLevelForNextRegionUnlock(), 10);
    SetLevel(1, 10);
    EXPECT_TRUE(unlock.IsAllowedToUnlockRegion());
    Region(2).UnlockRegion(false);
    EXPECT_EQ(Region(2).State(), RegionState::InOpeningProcess);
    EXPECT_FALSE(unlock.IsAllowedToUnlockRegion()) << "the region in opening already counts as owned";
    EXPECT_EQ(unlock.RequiredLevelForNextRegionUnlock(), 15);
    // Region 1 drops to 0, so the permission has to come from region 2, whose 15 allows three
    // regions with two owned.
    SetLevel(1, 0);
    SetLevel(2, 15);
    EXPECT_TRUE(unlock.IsAllowedToUnlockRegion()) << "any region's level counts, not the current one's";
}

TEST_F(UnlockProgress, TheLimitIsTheNumberOfChainTiers)
{
    for (int32_t id : {1, 2, 3, 4})
        Region(id).UnlockRegion(true);
    FakeChains four(4);
    RegionUnlockProgressSystem limited(&four, &bus, [this] {
        return std::vector<const IStrategicRegion*>(world->Map->StrategicRegions().begin(),
                                                    world->Map->StrategicRegions().end());
    });
    limited.Initialize();
    // By the level rule 500 would allow 100 regions, so the refusal comes from having four chains
    // and four regions owned.
    SetLevel(1, 500);
    EXPECT_FALSE(limited.IsAllowedToUnlockRegion());
    EXPECT_TRUE(limited.IsMaxRegionLimitReached());
    EXPECT_FALSE(unlock.IsMaxRegionLimitReached());
}

TEST_F(UnlockProgress, OpenNeedsAndChains)
{
    struct Case
    {
        int32_t index;
        // Index n needs 20 of Final(n-1), 40 of Final(n-2) and 60 of Final(n-3), as far as those
        // exist; index 5 stops at three kinds.
        std::vector<std::pair<std::string, int64_t>> needs;
    } const cases[] = {{0, {}},
                       {1, {{"Final0", 20}}},
                       {2, {{"Final1", 20}, {"Final0", 40}}},
                       {5, {{"Final4", 20}, {"Final3", 40}, {"Final2", 60}}}};
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, int64_t>> got;
        for (const StoredProduct& p : unlock.GetRegionOpenNeeds(c.index))
            got.emplace_back(p.ProductId, p.Amount);
        EXPECT_EQ(got, c.needs) << c.index;
    }
    EXPECT_EQ(unlock.ProcessNextRegion(), std::make_pair(0, chains.GetProductionChainByTier(0)));
    EXPECT_EQ(unlock.ProcessNextRegion(), std::make_pair(1, chains.GetProductionChainByTier(1)));
    RegionUnlockProgressSystem::DebugRegionExplorerEnabled = true;
    EXPECT_EQ(unlock.GetRegionProductionChain(4), chains.GetProductionChainByTier(0));
    // The flag is static and would carry over into later tests if left on.
    RegionUnlockProgressSystem::DebugRegionExplorerEnabled = false;
    EXPECT_EQ(unlock.LevelToUnlockRegion(0), 0);
    EXPECT_EQ(unlock.LevelToUnlockRegion(1), 10);
    // Index 3 is the fourth region, and owning four asks for level 20.
    EXPECT_EQ(unlock.LevelToUnlockRegion(3), 20);
}

TEST_F(UnlockProgress, TheCounterIsSavedAndLoaded)
{
    unlock.ProcessNextRegion();
    unlock.ProcessNextRegion();
    Persistence::SaveModel model;
    bus.Fire(Persistence::SaveSignal{&model});
    ASSERT_TRUE(model.RegionUnlockProgressSaveModel);
    EXPECT_EQ(model.RegionUnlockProgressSaveModel->LastUnlockedRegionIndex, 1);
    // 7 differs from the live 1, so reading it back shows that the load took effect.
    model.RegionUnlockProgressSaveModel->LastUnlockedRegionIndex = 7;
    bus.Fire(Persistence::LoadSignal{&model});
    EXPECT_EQ(unlock.LastUnlockedRegionIndex(), 7);
}

} // namespace
} // namespace QMX::World::testing
