/*
 * Checks the store of unlock flags and the player level derived from the regions. Flags are held
 * per scope, where 0 is global and other numbers are region ids, and a change to them needs the
 * game ready signal first. An effective change is announced on the bus, fresh unlocks also go to
 * analytics with some exceptions, and save and load signals carry the sets. The player progression
 * reads its level and region count from the world and relies on the world's events once the game
 * is ready.
 */
#include "economy/progress/ProgressSystem.hpp"

#include <gtest/gtest.h>

#include "core/shared/Errors.hpp"
#include "economy/fakes/EconomyFakes.hpp"
#include "engine/log/MemorySink.hpp"

namespace {

using namespace econtest;
using QMX::Core::ProgressUnlockType;
using QMX::Core::RegionState;
namespace P = QMX::Persistence;

// Starts before the game is ready, so that each test chooses when to call Ready(). The listener is
// subscribed before Initialize() so that it would also hear events raised there.
class Flags : public ::testing::Test
{
protected:
    Flags()
    {
        changes = bus.Subscribe<ProgressChangedEvent>([this](const ProgressChangedEvent& e) { seen.push_back(e); });
        progress.Initialize();
    }
    // Opens the system for writes. In a game that was not loaded it also unlocks GameStarted,
    // which shows up in both seen and the analytics events.
    void Ready() { bus.Fire(QMX::Core::GameReadySignal{}); }

    Bus<ProgressChangedEvent> bus;
    FakeWorld world;
    FakeAnalytics analytics;
    // Has to stay below bus, world and analytics: members are constructed in declaration order,
    // and this one is given all three.
    ProgressSystem progress{bus, world, analytics};
    std::vector<ProgressChangedEvent> seen;
    engine::Subscription changes;
};

// SetUnlocked returns whether the state changed. A flag set for region 7 is invisible to the
// global scope and to region 8, while a flag held globally answers for every region and cannot be
// changed through one.
TEST_F(Flags, GlobalFlagsCountEverywhereRegionalOnesOnlyAtHome)
{
    Ready();
    EXPECT_TRUE(progress.SetUnlocked(ProgressUnlockType::T2Buildings, 7, true));
    EXPECT_FALSE(progress.IsUnlocked(ProgressUnlockType::T2Buildings, 0));
    EXPECT_TRUE(progress.IsUnlocked(ProgressUnlockType::T2Buildings, 7));
    EXPECT_FALSE(progress.IsUnlocked(ProgressUnlockType::T2Buildings, 8));
    EXPECT_TRUE(progress.IsUnlockedAnywhere(ProgressUnlockType::T2Buildings));

    progress.SetUnlocked(ProgressUnlockType::CameraZoom, 0, true);
    // Drops the records of the setup above, so that the empty checks below speak only for the two
    // calls that change nothing.
    seen.clear();
    analytics.Events.clear();
    EXPECT_FALSE(progress.SetUnlocked(ProgressUnlockType::CameraZoom, 7, true));  // already global
    EXPECT_FALSE(progress.SetUnlocked(ProgressUnlockType::CameraZoom, 7, false)); // held globally: nothing to lock
    EXPECT_TRUE(progress.IsUnlocked(ProgressUnlockType::CameraZoom, 7));
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(analytics.Events.empty());

    EXPECT_TRUE(progress.SetUnlocked(ProgressUnlockType::T2Buildings, 7, false)); // held by the region: locked
    EXPECT_FALSE(progress.IsUnlocked(ProgressUnlockType::T2Buildings, 7));
    ASSERT_EQ(seen.size(), 1u);
    // Locking raises the same event type as unlocking; listeners have to read UnlockState to tell
    // them apart.
    EXPECT_FALSE(seen[0].UnlockState);
}

// With the god flag held, reads answer true for flags and scopes that were never set. Unlocking
// them then counts as no change: it returns false and raises no event.
TEST_F(Flags, TheGodFlagUnlocksEverything)
{
    Ready();
    progress.SetUnlocked(ProgressUnlockType::DebugGodUnlock, 0, true);
    seen.clear();
    for (auto flag : {ProgressUnlockType::T6Buildings, ProgressUnlockType::DailyBoxes})
        for (int32_t scope : {0, 3, 99}) {
            EXPECT_TRUE(progress.IsUnlocked(flag, scope));
            EXPECT_FALSE(progress.SetUnlocked(flag, scope, true));
        }
    EXPECT_TRUE(progress.IsUnlockedAnywhere(ProgressUnlockType::T9Cars));
    EXPECT_TRUE(seen.empty());
}

// A write that would change something before the game is ready throws and leaves the flag as it
// was. The comparison with the current state comes first, so locking an already locked flag just
// returns false.
TEST_F(Flags, WritesWaitForTheGame)
{
    try {
        progress.SetUnlocked(ProgressUnlockType::T1Buildings, 0, true);
        ADD_FAILURE();
    } catch (const QMX::Core::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "T1Buildings cannot be set to True in 0 because the game hasn't finished loading.");
    }
    EXPECT_FALSE(progress.IsUnlocked(ProgressUnlockType::T1Buildings, 0));
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(progress.SetUnlocked(ProgressUnlockType::T1Buildings, 0, false)); // already so: no check

    Ready(); // a fresh game starts here
    // The single event is GameStarted, raised by the ready signal itself, which also shows that
    // the rejected write announced nothing.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].UnlockType, ProgressUnlockType::GameStarted);
    EXPECT_TRUE(progress.SetUnlocked(ProgressUnlockType::T1Buildings, 0, true));
}

TEST_F(Flags, ReportsFreshUnlocksToAnalytics)
{
    Ready();
    progress.SetUnlocked(ProgressUnlockType::T1Buildings, 0, true);
    progress.SetUnlocked(ProgressUnlockType::GameStarted, 5, true); // already global: nothing new
    // This one does change the state, yet the count of two below shows that the debug flag is kept
    // out of analytics.
    progress.SetUnlocked(ProgressUnlockType::DebugGodUnlock, 0, true);
    ASSERT_EQ(analytics.Events.size(), 2u); // GameStarted at game ready, then T1Buildings
    const auto& unlock = analytics.Events[1];
    EXPECT_TRUE(unlock.Actionable);
    EXPECT_EQ(unlock.Name, "unlock");
    // The comparison covers order as well as content: scope, then id, then the flag's name in
    // snake case.
    EXPECT_EQ(unlock.Properties,
              (std::vector<AnalyticsProperty>{{"scope", int64_t{0}, AnalyticsPrivacy::Marketing},
                                              {"id", int64_t{2}, AnalyticsPrivacy::Marketing},
                                              {"type", std::string("t1_buildings"), AnalyticsPrivacy::Marketing}}));

    Bus<ProgressChangedEvent> otherBus;
    FakeAnalytics otherAnalytics;
    // A second system is needed because the first already holds GameStarted globally, which would
    // turn a regional unlock into no change. It never gets the ready signal, so its state check is
    // switched off to permit the write.
    ProgressSystem fresh(otherBus, world, otherAnalytics);
    fresh.Initialize();
    fresh.DisableGameStateChecking();
    EXPECT_TRUE(fresh.SetUnlocked(ProgressUnlockType::GameStarted, 5, true));
    EXPECT_TRUE(otherAnalytics.Events.empty()); // GameStarted in a region is not reported
}

TEST_F(Flags, SavesPlayingRegionsThenTheGlobalSetAndLoadsThemQuietly)
{
    world.Regions = {{3, RegionState::Playable, 1, "A", nullptr},
                     {9, RegionState::Inactive, 0, "B", nullptr},
                     {4, RegionState::Frozen, 1, "C", nullptr}};
    Ready();
    progress.SetUnlocked(ProgressUnlockType::T3Buildings, 4, true);
    // The write is accepted although region 9 is inactive; only saving leaves it out.
    progress.SetUnlocked(ProgressUnlockType::T3Buildings, 9, true);
    P::SaveModel save;
    bus.Fire(P::SaveSignal{&save});
    std::vector<int32_t> scopes;
    for (const auto& set : *save.ProgressSystem->UnlockSets)
        scopes.push_back(set->RegionId);
    // Playing regions come first in world order, with Playable and Frozen both counting, and the
    // global scope 0 comes last. Region 3 has no unlocks but still gets a set, an empty one.
    EXPECT_EQ(scopes, (std::vector<int32_t>{3, 4, 0}));
    EXPECT_TRUE((*save.ProgressSystem->UnlockSets)[0]->Unlocks->empty());

    auto read = RoundTrip(save);
    Bus<ProgressChangedEvent> otherBus;
    FakeAnalytics otherAnalytics;
    ProgressSystem loaded(otherBus, world, otherAnalytics);
    loaded.Initialize();
    int fired = 0;
    auto sub = otherBus.Subscribe<ProgressChangedEvent>([&](const auto&) { ++fired; });
    // Loading has to precede the ready signal. The loaded set already holds GameStarted, so the
    // signal finds nothing to unlock and the listener stays at zero events.
    otherBus.Fire(P::LoadSignal{read.get()});
    otherBus.Fire(QMX::Core::GameReadySignal{});
    EXPECT_TRUE(loaded.IsUnlocked(ProgressUnlockType::T3Buildings, 4));
    EXPECT_FALSE(loaded.IsUnlocked(ProgressUnlockType::T3Buildings, 9)); // inactive: not saved
    EXPECT_TRUE(loaded.IsUnlocked(ProgressUnlockType::GameStarted, 0));
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(otherAnalytics.Events.empty());
    EXPECT_EQ((Unlock{ProgressUnlockType::T1Buildings, true}).ToString(),
              "Unlock { UnlockType = T1Buildings, IsRegional = True }");
}

// The level is the maximum over the regions, here 12 out of 3, 0 and 12. The count takes Playable
// and Frozen regions, so it starts at 2.
TEST(PlayerProgression, LevelIsTheHighestRegionLevelAndCountTakesPlayingRegions)
{
    Bus<> bus;
    FakeWorld world;
    world.Regions = {{1, RegionState::Playable, 3, "A", nullptr},
                     {2, RegionState::Inactive, 0, "B", nullptr},
                     {3, RegionState::Frozen, 12, "C", nullptr}};
    PlayerProgression player(world, bus);
    player.Initialize();
    EXPECT_EQ(player.PlayerLevel(), 12); // before game ready: worked out from the regions as they are
    EXPECT_EQ(player.PlayablePlayerRegionCount(), 2);

    // The fake's region is edited directly, so the event has to be raised by hand. A region in its
    // opening process does not count yet; the count reaches 3 only once it is Playable.
    world.Regions[1].RegionState = RegionState::InOpeningProcess;
    world.OnStrategicRegionStateChanged.Invoke(2, RegionState::InOpeningProcess);
    EXPECT_EQ(player.PlayablePlayerRegionCount(), 2);
    world.Regions[1].RegionState = RegionState::Playable;
    world.OnStrategicRegionStateChanged.Invoke(2, RegionState::Playable);
    EXPECT_EQ(player.PlayablePlayerRegionCount(), 3);

    // A save's load sets the regions before the game is ready, without announcing each one: they are read as
    // they are, so that what the load reads next (the task board) sees the loaded levels.
    world.Regions[0].Level = 13;
    world.Regions[2].RegionState = RegionState::Inactive;
    EXPECT_EQ(player.PlayerLevel(), 13);
    EXPECT_EQ(player.PlayablePlayerRegionCount(), 2);
    // Puts the regions back before the ready signal, so that the level cached from then on is 12
    // and can be told apart from the 14 set next.
    world.Regions[0].Level = 3;
    world.Regions[2].RegionState = RegionState::Frozen;
    bus.Fire(QMX::Core::GameReadySignal{});

    world.Regions[0].Level = 14;
    EXPECT_EQ(player.PlayerLevel(), 12); // cached until a level changes
    world.OnRegionLevelChanged.Invoke(1);
    EXPECT_EQ(player.PlayerLevel(), 14);
}

} // namespace
