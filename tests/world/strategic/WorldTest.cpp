/*
 * Checks how the world switches between regions and views, and how it saves and loads that state.
 * A switch shows its loading job first, changes region and view some frames later and then lets
 * the job drain, while an init switch does it all inside the call. The tests therefore step frames
 * by hand and look at the world between them. One fixture records the events the world sends so
 * that whole sequences can be compared; the other works with save models and rebuilds the world
 * between saving and loading.
 */
#include "world/strategic/World.hpp"

#include "StrategicFixture.hpp"
#include "core/loading/LoadingJob.hpp"
#include "core/shared/Errors.hpp"
#include "engine/console/ConsoleRegistry.hpp"

namespace QMX::World::testing {
namespace {

class WorldSwitch : public StrategicFixture
{
protected:
    // The two arguments fix the random draws: 149 is what the integer draw returns and 0.66 what
    // the float draw returns. Subscribing comes after the world is made, so the recorders hold
    // only what happens from then on.
    void SetUp() override
    {
        MakeWorld(149, 0.66f);
        subs.push_back(world->OnCurrentRegionChanged.Subscribe(
            [this](IStrategicRegion* r) { entered.push_back(r->Info().RegionId()); }));
        subs.push_back(bus.Subscribe<Core::FireTutorialTriggerSignal>(
            [this](const Core::FireTutorialTriggerSignal& s) { triggers.push_back(static_cast<int>(s.Trigger)); }));
        subs.push_back(bus.Subscribe<Core::MapViewChanged>(
            [this](const Core::MapViewChanged& v) { views.push_back(v.MapViewState); }));
    }

    /// The game scene goes between the wait's frames (a save reloaded under the loading screen, a start going on
    /// to a new game): whoever awaited the world is never resumed into it.
    void ExpectNobodyResumedOnceTheSceneGoes(engine::Task<> wait)
    {
        bool resumed = false;
        // The lambda captures nothing on purpose: a coroutine outlives the temporary lambda that
        // started it, and captures would die with that temporary, while parameters are kept in the
        // coroutine's frame. The flag is passed by reference and lives in this function, past the
        // last frame stepped here.
        engine::Task<> asking = [](engine::Task<> wait, bool& resumed) -> engine::Task<> {
            co_await wait;
            resumed = true;
        }(std::move(wait), resumed);
        // The wait must still be pending after one frame. Otherwise the scene would go too late
        // and the test would show nothing.
        Frame();
        ASSERT_FALSE(resumed);
        scenes.UnloadAll();
        // The world went with its scene, so the pointer is cleared before anything can use it.
        world = nullptr;
        // A switch left alone is done four frames after the call, so six more are enough for a
        // wrong resume to show.
        Frame(6);
        EXPECT_FALSE(resumed);
        EXPECT_FALSE(asking.IsCompleted());
        asking.Forget(); // parked for good with the world it belonged to
    }

    // The recorders append in order of arrival, so comparing a whole vector also catches repeated
    // and missing events.
    std::vector<int32_t> entered;
    std::vector<int> triggers;
    std::vector<MapViewState> views;
    // Declared last and therefore destroyed first, so the subscriptions are gone before the
    // vectors their callbacks write to.
    std::vector<engine::Subscription> subs;
};

TEST_F(WorldSwitch, TheWorldStartsOnTheStrategicMapWithAllRegions)
{
    EXPECT_EQ(world->CurrentMapViewState(), MapViewState::Global);
    EXPECT_EQ(world->CurrentRegion(), nullptr);
    EXPECT_EQ(world->Map->StrategicRegions().size(), 4u);
    EXPECT_EQ(world->Map->GetStrategicRegionById(77), nullptr);
    EXPECT_EQ(world->Seed(), 42);
}

TEST_F(WorldSwitch, ASwitchHoldsTheLoadingJobWhileTheMapsChange)
{
    Region(1).UnlockRegion(false);
    engine::Task<> t = world->SetCurrentRegion(Region(1), false);
    // The job exists as soon as the call returns, before any frame has run.
    ASSERT_TRUE(world->SwitchJob());
    const auto job = world->SwitchJob();
    // The upper bound is exclusive, which is why 250 stands for a longest wait of 249.
    EXPECT_EQ(drawnInt, std::make_pair(100, 250)) << "100 to 249 ms";
    EXPECT_EQ(job->TimeTokens().TokenCount, 149);
    EXPECT_TRUE(job->IsProgressPaused());
    EXPECT_EQ(world->CurrentRegion(), nullptr) << "the screen shows before anything changes";
    Frame();
    EXPECT_EQ(drawnFloat, std::make_pair(0.35f, 0.66f));
    // 149 * 0.66 is 98.34, cut to 98, so 51 tokens remain after the first frame.
    EXPECT_EQ(job->TimeTokens().TokenCount, 149 - static_cast<int>(149 * 0.66f)) << "a truncated share is consumed";
    Frame();
    EXPECT_EQ(world->CurrentRegion(), &Region(1));
    EXPECT_EQ(world->CurrentMapViewState(), MapViewState::Local);
    // Region and view have changed by the second frame, but progress stays paused for two more
    // frames, so the screen does not drain in the frame of the change.
    EXPECT_TRUE(job->IsProgressPaused());
    Frame(2);
    EXPECT_TRUE(t.IsCompletedSuccessfully());
    EXPECT_FALSE(job->IsProgressPaused()) << "two frames later the screen may drain";
    EXPECT_EQ(entered, (std::vector<int32_t>{1}));
    EXPECT_EQ(triggers, (std::vector<int>{2}));
}

TEST_F(WorldSwitch, ASwitchWhoseSceneWentResumesNobody)
{
    // Unlocked first, since a closed region is refused by the call and there would be no wait to
    // interrupt.
    Region(1).UnlockRegion(false);
    ExpectNobodyResumedOnceTheSceneGoes(world->SetCurrentRegion(Region(1), false));
}

TEST_F(WorldSwitch, TheMapDrawnInSlicesWhoseSceneWentResumesNobody)
{
    ExpectNobodyResumedOnceTheSceneGoes(world->InitializeVisualizersAsync(-1)); // a frame after every region
}

TEST_F(WorldSwitch, SwitchingFreezesTheRegionLeftAndUnfreezesTheOneEntered)
{
    Region(1).UnlockRegion(true);
    Region(2).UnlockRegion(true);
    engine::Task<> first = world->SetCurrentRegion(Region(1), true);
    EXPECT_TRUE(first.IsCompletedSuccessfully()) << "an init switch finishes inside the call";
    // Region 2 is frozen by hand so that its Playable state at the end can only come from the
    // switch. Region 1 is frozen by being left.
    Region(2).FreezeRegion();
    engine::Task<> second = world->SetCurrentRegion(Region(2), true);
    EXPECT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_EQ(Region(1).State(), RegionState::Frozen);
    EXPECT_EQ(Region(2).State(), RegionState::Playable);
    EXPECT_EQ(entered, (std::vector<int32_t>{1, 2}));
}

TEST_F(WorldSwitch, EnteringTheCurrentRegionAgainRebuildsNothing)
{
    Region(1).UnlockRegion(true);
    engine::Task<> first = world->SetCurrentRegion(Region(1), true);
    world->TransitionToView(MapViewState::Global);
    // A copy taken after the first entry, to compare with the live log later. Its name hides the
    // fixture's own log inside this test.
    const auto log = regions.log;
    engine::Task<> again = world->SetCurrentRegion(Region(1), false);
    Frame(4);
    EXPECT_TRUE(again.IsCompletedSuccessfully());
    EXPECT_EQ(regions.log, log) << "nothing frozen or rebuilt";
    EXPECT_EQ(entered, (std::vector<int32_t>{1}));
    EXPECT_EQ(world->CurrentMapViewState(), MapViewState::Local);
    // The trigger fires on both entries, although the region change was announced only for the
    // first.
    EXPECT_EQ(triggers, (std::vector<int>{2, 2}));
    EXPECT_TRUE(world->SwitchJob()) << "the loading job still runs";
}

TEST_F(WorldSwitch, ClosedRegionsCannotBeEntered)
{
    engine::Task<> t;
    // The refusal is thrown by the call itself, not stored in the task, so the assignment stands
    // inside the check.
    EXPECT_THROW(t = world->SetCurrentRegion(Region(1), true), Core::InvalidOperationError);
    Region(1).UnlockRegion(false);
    Persistence::TieredExperienceLevelSaveModel m;
    m.Level = 30;
    m.CurrentExperience = QMX::World::RegionLevelingData::GetRequiredAccumulatedExperienceForLevel(30);
    Region(1).LevelInformation().OnLoadSignal(&m);
    Region(2).UnlockRegion(false);
    // A try block instead of the throw macro because the text matters too: a region still in
    // opening gets its own message, unlike the inactive one above.
    try {
        t = world->SetCurrentRegion(Region(2), true);
        FAIL();
    } catch (const Core::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "Region is Active but it is not opened yet. Not opened regions cannot be entered.");
    }
}

TEST_F(WorldSwitch, AFailingFreezeLetsTheLoadingJobDrain)
{
    Region(1).UnlockRegion(true);
    Region(2).UnlockRegion(true);
    engine::Task<> first = world->SetCurrentRegion(Region(1), true);
    Region(1).FreezeRegion(); // the current region is no longer playable: freezing it again refuses
    // A frozen region may be entered, so the only step that can fail is freezing region 1 again.
    Region(2).FreezeRegion();
    engine::Task<> t = world->SetCurrentRegion(Region(2), false);
    Frame(3);
    // This failure comes after the loading screen is up, so it ends in the task and Result throws
    // it again. The job must be released all the same, or the loading screen would stay paused.
    ASSERT_TRUE(t.IsFaulted());
    EXPECT_THROW(t.Result(), Core::InvalidOperationError);
    EXPECT_FALSE(world->SwitchJob()->IsProgressPaused());
}

TEST_F(WorldSwitch, ViewChangesAreAnnouncedOnce)
{
    // The world already starts in the global view, so this is no change and announces nothing.
    world->TransitionToView(MapViewState::Global);
    EXPECT_TRUE(views.empty());
    world->TransitionToView(MapViewState::Local);
    world->TransitionToView(MapViewState::Local);
    EXPECT_EQ(views, (std::vector<MapViewState>{MapViewState::Local}));
    EXPECT_FALSE(Region(1).Object().ActiveSelf()) << "region objects rest in the local view";
    world->TransitionToView(MapViewState::Global);
    EXPECT_TRUE(Region(1).Object().ActiveSelf());
}

TEST_F(WorldSwitch, ActivationIndicesAreCachedOnlyOnHits)
{
    // Indices follow the order of unlocking, not the region ids: region 3 is unlocked first and
    // gets index 0. Had the null result been cached, the second lookup would still return it.
    EXPECT_EQ(world->GetRegionWithActivationIndex(0), nullptr);
    Region(3).UnlockRegion(true);
    EXPECT_EQ(world->GetRegionWithActivationIndex(0), &Region(3)) << "a miss was not cached";
    EXPECT_EQ(world->GetAllPlayableRegionsData().size(), 1u);
}

TEST_F(WorldSwitch, TheRegionCommand)
{
    const engine::ConsoleResult unknown = console.Execute("region 99999");
    EXPECT_NE(unknown.Message.find("No region with id 99999."), std::string::npos) << unknown.Message;

    EXPECT_TRUE(console.Execute("region 2").Ok);
    EXPECT_EQ(Region(2).State(), RegionState::Playable) << "an inactive region is first opened with force";
    // No frame is stepped after the command, so the switch has to finish inside it.
    EXPECT_EQ(world->CurrentRegion(), &Region(2));
    Region(2).FreezeRegion();
    Region(2).UnfreezeRegion();
    Persistence::TieredExperienceLevelSaveModel m;
    m.Level = 30;
    m.CurrentExperience = QMX::World::RegionLevelingData::GetRequiredAccumulatedExperienceForLevel(30);
    Region(2).LevelInformation().OnLoadSignal(&m);
    // With region 2 at level 30, unlocking region 3 without force leaves it in opening, where it
    // cannot be entered.
    Region(3).UnlockRegion(false);
    world->RegionCommand(3); // in opening: refused, and the refusal is logged, not lost
    EXPECT_TRUE(log->Contains("Switching to region 3 failed"));
    EXPECT_EQ(world->CurrentRegion(), &Region(2));
}

// Uses the default world and records no events, as these tests compare the state before and after
// a load.
class WorldLoad : public StrategicFixture
{
protected:
    void SetUp() override { MakeWorld(); }
};

TEST_F(WorldLoad, LoadingEntersThePlayableRegionAndRestoresTheSavedView)
{
    Region(1).UnlockRegion(true);
    Region(2).UnlockRegion(true);
    // Entering 1 and then 2 leaves region 1 frozen and region 2 playable, so the save holds
    // exactly one region to enter on loading.
    engine::Task<> first = world->SetCurrentRegion(Region(1), true);
    engine::Task<> second = world->SetCurrentRegion(Region(2), true);
    // Entering a region ends in the local view. Saving from the global one shows that loading
    // restores the view after it has entered the region.
    world->TransitionToView(MapViewState::Global);
    Persistence::SaveModel save;
    world->OnSaveSignal(Persistence::SaveSignal{&save});
    ASSERT_TRUE(save.World);
    EXPECT_EQ(save.World->MapViewState, MapViewState::Global);
    ASSERT_EQ(save.World->StrategicRegions->size(), 4u);

    // A fresh world over the same atlas, as the next start makes it.
    regions.log.clear();
    // The old world is destroyed before the new one is made, so the two never exist side by side.
    scene.Find("World")->DestroyImmediate();
    world = nullptr;
    MakeWorld();
    world->OnLoadSignal(Persistence::LoadSignal{&save});
    EXPECT_EQ(world->CurrentRegion(), &Region(2));
    EXPECT_EQ(world->CurrentMapViewState(), MapViewState::Global) << "a game saved on the strategic map reopens there";
    EXPECT_EQ(Region(1).State(), RegionState::Frozen);
    EXPECT_EQ(regions.log, (std::vector<std::string>{"snapshot 2 gen2"})) << "only the playable map is rebuilt";
}

TEST_F(WorldLoad, ARebuiltWorldsRegionsAreTheOnesItsIdsFind)
{
    Persistence::SaveModel save;
    world->OnSaveSignal(Persistence::SaveSignal{&save});
    const size_t registered = identifiables.Count();
    // The ids are copied as strings because the regions that own them are about to be destroyed.
    std::vector<std::string> ids;
    for (int32_t id : {1, 2, 3, 4})
        ids.push_back(Region(id).Id());
    scene.Find("World")->DestroyImmediate();
    world = nullptr;
    for (const std::string& id : ids)
        EXPECT_EQ(identifiables.TryGetIdentifiableById(id), nullptr)
            << "a destroyed region is no longer found by " << id;
    MakeWorld();
    // A region left behind in the registry would clash with its successor and leave this message.
    EXPECT_FALSE(log->Contains("Object is already registered"));
    world->OnLoadSignal(Persistence::LoadSignal{&save});
    for (int32_t id : {1, 2, 3, 4})
        EXPECT_EQ(&identifiables.GetIdentifiableById(Region(id).Id()), static_cast<Core::IIdentifiable*>(&Region(id)));
    EXPECT_EQ(identifiables.Count(), registered);
}

TEST_F(WorldLoad, WithoutAWorldBranchOrAPlayableRegionNothingIsEntered)
{
    Persistence::SaveModel empty;
    world->OnLoadSignal(Persistence::LoadSignal{&empty});
    EXPECT_EQ(world->CurrentMapViewState(), MapViewState::Global);
    Persistence::SaveModel local;
    // The save has a view but no regions. The view is applied on its own, so the world can be
    // local without a current region.
    local.World.Emplace().MapViewState = MapViewState::Local;
    world->OnLoadSignal(Persistence::LoadSignal{&local});
    EXPECT_EQ(world->CurrentRegion(), nullptr);
    EXPECT_EQ(world->CurrentMapViewState(), MapViewState::Local);
}

TEST_F(WorldLoad, ARegionTheAtlasLacksIsSkippedAndWrittenBackUnchanged)
{
    Persistence::SaveModel save;
    auto& world_ = save.World.Emplace();
    world_.StrategicRegions.emplace();
    // The save model is keyed by 9999, an id the atlas does not know. Tier 4 is there to be
    // recognised when the entry is written back.
    Persistence::StrategicRegionSaveModel lost(9999, 4);
    lost.Id = "9999";
    lost.RegionState = RegionState::Frozen;
    world_.StrategicRegions->Set(9999, Persistence::Box<Persistence::StrategicRegionSaveModel>::Make(lost));
    world->OnLoadSignal(Persistence::LoadSignal{&save});
    EXPECT_TRUE(log->Contains("region 9999"));
    Persistence::SaveModel again;
    // Saving has to merge the skipped entry with the atlas's own regions, or a save would lose
    // regions that are missing from the current atlas.
    world->OnSaveSignal(Persistence::SaveSignal{&again});
    const auto* kept = again.World->StrategicRegions->Find(9999);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ((*kept)->Id, "9999");
    EXPECT_EQ((*kept)->ProductionChainTier, 4);
}

} // namespace
} // namespace QMX::World::testing
