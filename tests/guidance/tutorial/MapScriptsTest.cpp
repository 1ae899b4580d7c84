// Step scripts on a real strategic map: the main and second region, their storages, the current region, and the
// world-map inputs of the scene.

#include <gtest/gtest.h>

#include "TutorialScriptsTestKit.hpp"
#include "guidance/tutorial/WaitScripts.hpp"
#include "mapobjects/components/Storage.hpp"
#include "world/strategic/RegionLevelingData.hpp"
#include "world/mapinput/WorldMapInput.hpp"
#include "world/strategic/StrategicFixture.hpp"

namespace {

using namespace QMX;
using namespace QMX::World::testing;
using Guidance::TutorialScript;
using S = Guidance::TutorialScript;

/// What a tap finds on an object that can show details.
struct TappedDetails final : engine::Component, World::IObjectDetails
{
    std::string ObjectId;
    explicit TappedDetails(std::string id) : ObjectId(std::move(id)) {}
    bool CanBeOpened() const override { return true; }
    std::string Id() const override { return ObjectId; }
};

// The rig is built on the fixture's own bus, so a trigger a script fires there is what `rig.Fired`
// counts. The scripts reach the world and the scenes through `rig.lookup`, not through the
// fixture.
class MapScripts : public StrategicFixture
{
protected:
    void SetUp() override
    {
        // Beetroot goes into the product list before the world is made, and the lookup gets its
        // world pointer only after `MakeWorld` has filled it.
        products.Add(beetroot);
        MakeWorld();
        rig.lookup.WorldValue = world;
        rig.lookup.Scenes = &scenes;
    }

    /// Region 1 is the main region, region 2 the second, still opening.
    void OpenTwoRegions()
    {
        // Region 1 is raised to level 30 before region 2 is unlocked. The level arrives the way a
        // save would bring it, and the accumulated experience is computed for the same level, so
        // the two values agree.
        Region(1).UnlockRegion(false);
        Persistence::TieredExperienceLevelSaveModel level;
        level.Level = 30;
        level.CurrentExperience = World::RegionLevelingData::GetRequiredAccumulatedExperienceForLevel(30);
        Region(1).LevelInformation().OnLoadSignal(&level);
        Region(2).UnlockRegion(false);
    }

    void MakeCurrent(int32_t id)
    {
        // The switch is a task that needs frames to finish, so four are run before it is checked.
        // A failed ASSERT here leaves only this helper; the calling test runs on.
        engine::Task<> switched = world->SetCurrentRegion(Region(id), false);
        Frame(4);
        ASSERT_TRUE(switched.IsCompletedSuccessfully());
    }

    World::WorldMapInput& AddInput(const std::string& name)
    {
        // Each input sits on an object of its own, so a test can destroy one without touching the
        // others and can name it in a failure message.
        return scene.CreateObject(name).AddComponent<World::WorldMapInput>(World::MapInputServices{});
    }

    FakeProduct beetroot{"Beetroot"};
    tuttest::ScriptRig rig{&bus};
};

TEST_F(MapScripts, TheRegionLimitersTellTheMainRegionFromEveryOtherObject)
{
    OpenTwoRegions();
    const auto& main = Region(1).Object().AddComponent<TappedDetails>("region-1");
    const auto& second = Region(2).Object().AddComponent<TappedDetails>("region-2");
    // Region 4 is never unlocked here, yet it counts as a region other than the main one.
    const auto& far = Region(4).Object().AddComponent<TappedDetails>("region-4");
    // An object of the main region that is not the region itself.
    const auto& building = scene.CreateObject("Building").AddComponent<TappedDetails>("building");
    World::WorldMapInput& input = AddInput("Input");

    struct Case
    {
        S Script;
        bool Main, Second, Far, Building;
    };
    // The building is refused in both rows. The second limiter is therefore not the plain opposite
    // of the first: it asks for a region and then for one that is not the main region.
    for (const Case& c : {Case{S::LimitSelectionToMainRegion, true, false, false, false},
                          Case{S::LimitSelectionToOtherThanMainRegion, false, true, true, false}}) {
        auto script = rig.Start(c.Script);
        // An ASSERT, because the calls below need a limiter to be set.
        ASSERT_TRUE(input.ObjectDetailsSelectionLimiter) << EnumName(c.Script);
        EXPECT_EQ(input.ObjectDetailsSelectionLimiter(main), c.Main) << EnumName(c.Script);
        EXPECT_EQ(input.ObjectDetailsSelectionLimiter(second), c.Second) << EnumName(c.Script);
        EXPECT_EQ(input.ObjectDetailsSelectionLimiter(far), c.Far) << EnumName(c.Script);
        EXPECT_EQ(input.ObjectDetailsSelectionLimiter(building), c.Building) << EnumName(c.Script);
        // The same input serves both rows, so the end of the first script has to clear the limiter
        // before the second one starts.
        script->OnEnd();
        EXPECT_FALSE(input.ObjectDetailsSelectionLimiter);
    }
}

TEST_F(MapScripts, OfTwoLimitersInOnePartTheLaterDecidesAndTheEndLeavesNone)
{
    OpenTwoRegions();
    const auto& main = Region(1).Object().AddComponent<TappedDetails>("region-1");
    World::WorldMapInput& first = AddInput("Local");
    World::WorldMapInput& other = AddInput("Global");

    // The vehicle limiter refuses the main region and the next script accepts it. The answer
    // turning from false to true on the same input shows that a later limiter replaces the earlier
    // one; if both had to agree it would stay false.
    auto nothing = rig.Start(S::AllowOnlyVehicleTaps);
    EXPECT_FALSE(first.ObjectDetailsSelectionLimiter(main));
    auto mainOnly = rig.Start(S::LimitSelectionToMainRegion);
    // Scripts set the limiter on the inputs that exist when they start, so this one, added after
    // both starts, keeps none.
    World::WorldMapInput& late = AddInput("Late");
    for (World::WorldMapInput* input : {&first, &other})
        EXPECT_TRUE(input->ObjectDetailsSelectionLimiter(main)) << input->Object().Name();
    EXPECT_FALSE(late.ObjectDetailsSelectionLimiter) << "made after the start: untouched";

    nothing->OnEnd(); // the engine ends them first to last
    mainOnly->OnEnd();
    // Checked only after both ends, so the test fixes the final state and not what the inputs hold
    // between the two calls.
    for (World::WorldMapInput* input : {&first, &other})
        EXPECT_FALSE(input->ObjectDetailsSelectionLimiter) << input->Object().Name();
}

TEST_F(MapScripts, BlockingTheInputsRestoresThemEnabledAtTheEndSkippingOnesDestroyedMeanwhile)
{
    World::WorldMapInput& input = AddInput("Local");
    World::WorldMapInput& doomed = AddInput("Doomed");
    // Two scripts run over the same inputs, so both ends have to cope with the destroyed one: the
    // first restores `InputEnabled`, the second clears the limiter.
    auto script = rig.Start(S::BlockWorldMapInputTutorialScript);
    auto limiter = rig.Start(S::LimitSelectionToExtractor);
    EXPECT_FALSE(input.InputEnabled);
    EXPECT_FALSE(doomed.InputEnabled);
    // Destroyed at once, so the object is already gone when the ends run and a script that kept a
    // plain pointer to it would touch freed memory.
    doomed.Object().DestroyImmediate();
    script->OnEnd();
    limiter->OnEnd();
    EXPECT_TRUE(input.InputEnabled);
    EXPECT_FALSE(input.ObjectDetailsSelectionLimiter);
}

TEST_F(MapScripts, TheSecondRegionsNeedsAreToppedUpInTheMainStorageOnlyWhereMissing)
{
    OpenTwoRegions();
    ASSERT_NE(Region(2).OpeningTracker(), nullptr);
    ASSERT_EQ(Region(2).OpeningTracker()->Needs().size(), 1u);
    // A copy, so the expected amounts stay fixed whatever the script does to the tracker.
    const World::StoredProduct need = Region(2).OpeningTracker()->Needs().front();
    MapObjects::Storage& mainStorage = *Region(1).Components().Storage();

    struct Case
    {
        int64_t Held, After;
    };
    // With a need of N the script adds N, then 5, then nothing, and in the last row the surplus
    // stays at N + 7 instead of being cut back to N.
    for (const Case& c : {Case{0, need.Amount}, Case{need.Amount - 5, need.Amount}, Case{need.Amount, need.Amount},
                          Case{need.Amount + 7, need.Amount + 7}}) {
        // The storage is emptied first, so each row starts from exactly `Held` and not from what
        // the row before left.
        mainStorage.Withdraw(need.ProductId, mainStorage.GetStoredProductAmount(need.ProductId));
        mainStorage.Deposit(need.ProductId, c.Held);
        rig.Start(S::AddProductsForSecondRegionUnlock)->OnEnd();
        EXPECT_EQ(mainStorage.GetStoredProductAmount(need.ProductId), c.After) << c.Held;
    }
    EXPECT_EQ(Region(2).Components().Storage()->GetStoredProductAmount(need.ProductId), 0) << "the second's own";
}

TEST_F(MapScripts, TheRegionMovesCentreOnTheirCentroidsFarOut)
{
    OpenTwoRegions();
    // Each move is ended before the next starts and records one centring, so entry 0 belongs to
    // region 1 and entry 1 to region 2.
    rig.Start(S::MoveCameraToMainRegion)->OnEnd();
    rig.Start(S::MoveCameraToSecondRegion)->OnEnd();
    ASSERT_EQ(rig.camera.Centres.size(), 2u);
    const std::vector<World::IStrategicRegion*> order = {&Region(1), &Region(2)};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(rig.camera.Centres[i].Target.x, order[i]->Centroid().x);
        EXPECT_FLOAT_EQ(rig.camera.Centres[i].Target.y, order[i]->Centroid().y);
        EXPECT_EQ(rig.camera.Centres[i].Zoom, 0.3f);
        EXPECT_EQ(rig.camera.Centres[i].Speed, 1.0f);
        EXPECT_TRUE(rig.camera.Centres[i].Animate);
    }
    // The moves leave the camera unlocked once they have ended.
    EXPECT_FALSE(rig.camera.Lock);
}

TEST_F(MapScripts, StockingBeetsFinishesAtThreeAndShowsTheCount)
{
    auto script = rig.Start(S::MissionStockBeets);
    auto& mission = dynamic_cast<Guidance::MissionStockBeets&>(*script);
    // Without a current region there is no storage to count, so the text is empty and the mission
    // stays unfinished instead of failing.
    EXPECT_EQ(mission.InstructionText(), "") << "no current region yet";
    EXPECT_FALSE(mission.IsMissionFinished());
    script->OnEnd();

    Region(1).UnlockRegion(false);
    MakeCurrent(1);
    // The dialog shows only while the active scene is this one and the HUD is in the map view. The
    // steps below break one condition at a time.
    engine::Scene& mainScene = scenes.CreateScene("MainScene");
    scenes.SetActiveScene(mainScene);
    MapObjects::Storage& storage = *Region(1).Components().Storage();
    // Cleared before the start, because the start itself writes the 0/3 line expected below; the
    // 2/3 line and the show come later.
    rig.dialog.Log.clear();
    script = rig.Start(S::MissionStockBeets);

    storage.Deposit("Beetroot", 2);
    script->Update();
    EXPECT_EQ(rig.dialog.Log, (std::vector<std::string>{"instruction Stock up beetroots: 0/3",
                                                        "instruction Stock up beetroots: 2/3", "show 1"}));
    EXPECT_EQ(rig.Fired(Core::TutorialTrigger::BeetsStockpilingMissionDone), 0) << "2 is not enough";

    // 2 + 1 reaches the goal of 3. The trigger fires although the dialog is hidden, so finishing
    // does not depend on visibility.
    storage.Deposit("Beetroot", 1);
    rig.hud.State = Hud::HUDViewState::ObjectDetailsView;
    rig.dialog.Log.clear();
    script->Update();
    EXPECT_EQ(rig.Fired(Core::TutorialTrigger::BeetsStockpilingMissionDone), 1);
    EXPECT_EQ(rig.dialog.Log, (std::vector<std::string>{"instruction Stock up beetroots: 3/3", "show 0"}))
        << "hidden outside the map view";

    // The map view is restored so that the scene is the only reason left for hiding.
    rig.hud.State = Hud::HUDViewState::MapView;
    scenes.SetActiveScene(scene);
    rig.dialog.Log.clear();
    script->Update();
    EXPECT_EQ(rig.dialog.Log.back(), "show 0") << "hidden outside the main scene";
    // The second update fires again because the stock is still 3; the mission does not remember
    // that it has already reported.
    EXPECT_EQ(rig.Fired(Core::TutorialTrigger::BeetsStockpilingMissionDone), 2) << "fires while it holds";
    script->OnEnd();
}

TEST_F(MapScripts, TheBeetMissionLetsTapsOpenOnlyTheHeadquartersAndExtractors)
{
    World::WorldMapInput& input = AddInput("Local");
    const auto& city = scene.CreateObject("City").AddComponent<TappedDetails>("city");
    // No region is open in this test, so the limiter is set at the start whether or not there is a
    // storage to count.
    auto script = rig.Start(S::MissionStockBeets);
    ASSERT_TRUE(input.ObjectDetailsSelectionLimiter);
    EXPECT_FALSE(input.ObjectDetailsSelectionLimiter(city));
    script->OnEnd();
    EXPECT_FALSE(input.ObjectDetailsSelectionLimiter);
}

TEST_F(MapScripts, WaitingForTheGlobalViewFiresOnceItShowsEvenAtTheStart)
{
    Region(1).UnlockRegion(false);
    MakeCurrent(1);
    ASSERT_EQ(world->CurrentMapViewState(), World::MapViewState::Local);
    auto waiting = rig.Start(S::WaitForGlobalViewTutorialScript);
    waiting->Update();
    EXPECT_EQ(rig.Fired(Core::TutorialTrigger::SwitchedToGlobalView), 0);
    // The change of view takes frames, so the state is asserted after them and before the script
    // is asked again.
    world->TransitionToView(World::MapViewState::Global);
    Frame(3);
    ASSERT_EQ(world->CurrentMapViewState(), World::MapViewState::Global);
    waiting->Update();
    EXPECT_EQ(rig.Fired(Core::TutorialTrigger::SwitchedToGlobalView), 1);
    // No update follows, and the first script is not updated again either, so the second firing
    // can only come from this start.
    rig.Start(S::WaitForGlobalViewTutorialScript);
    EXPECT_EQ(rig.Fired(Core::TutorialTrigger::SwitchedToGlobalView), 2) << "already global at the start";
}

} // namespace
