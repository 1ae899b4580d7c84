// The game's lookup of the step scripts over real scenes and the world's slot.

#include <gtest/gtest.h>

#include "TutorialScriptsTestKit.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/controls/ScrollRect.hpp"
#include "guidance/tutorial/TutorialScriptsInstaller.hpp"
#include "world/mapinput/WorldMapInput.hpp"
#include "world/strategic/WorldInstaller.hpp"

namespace {

using namespace QMX;
using S = Guidance::TutorialScript;

// Two scenes live in one manager and "MainScene" is made active, so a test can put the same kind
// of object on both sides and see which side is read. The world slot is bound but never filled,
// which is the state before a world exists. Both scene references are initialised from the
// manager, so it has to stay declared above them.
struct LookupScenes : ::testing::Test
{
    engine::SceneManager scenes;
    World::WorldSlot slot;
    engine::Container container;
    engine::Scene& main = scenes.CreateScene("MainScene");
    engine::Scene& other = scenes.CreateScene("Other");

    LookupScenes()
    {
        container.BindInstance<engine::SceneManager>(scenes);
        container.BindInstance<World::WorldSlot>(slot);
        Guidance::TutorialScriptsInstaller::Install(container);
        scenes.SetActiveScene(main);
    }
    World::WorldMapInput& Input(engine::Scene& scene, const std::string& name)
    {
        return scene.CreateObject(name).AddComponent<World::WorldMapInput>(World::MapInputServices{});
    }
};

TEST_F(LookupScenes, TheInstalledLookupReadsTheActiveSceneAndAnEmptyWorld)
{
    auto& lookup = container.Get<Guidance::ITutorialGameLookup>();
    World::WorldMapInput& local = Input(main, "Local");
    engine::SceneObject& hidden = main.CreateObject("Hidden");
    // This input sits one level down, under a parent that is switched off, so the search has to go
    // through children and must not skip inactive branches.
    World::WorldMapInput& inactive =
        hidden.AddChild("Global").AddComponent<World::WorldMapInput>(World::MapInputServices{});
    hidden.SetActive(false);
    Input(other, "Elsewhere");

    // The expected order is that of creation: "Local" first, then the child of "Hidden". The input
    // in "Other" is left out because that scene is not the active one.
    EXPECT_EQ(lookup.WorldMapInputs(), (std::vector<World::WorldMapInput*>{&local, &inactive}));
    EXPECT_EQ(lookup.ActiveSceneName(), "MainScene");
    // With an empty slot the queries about the world answer null instead of throwing, so callers
    // have to test the result.
    EXPECT_EQ(lookup.World(), nullptr);
    EXPECT_EQ(lookup.CurrentRegion().Buildings, nullptr);
    EXPECT_EQ(lookup.GlobalVehicles(), nullptr);
    EXPECT_EQ(lookup.MainCamera(), nullptr);
    EXPECT_EQ(lookup.VehicleSelector(), nullptr);
    EXPECT_TRUE(lookup.ScrollViewsOf("Missing").empty());
}

TEST_F(LookupScenes, ScrollViewsOfTheMainSceneAreDisabledAndTheSurvivorsEnabledAgain)
{
    // Both scenes hold an object called "List", so only the scene can tell the two scroll views
    // apart.
    auto& kept = main.CreateObject("List").AddComponent<engine::ScrollRect>();
    engine::SceneObject& doomed = main.CreateObject("Doomed");
    doomed.AddComponent<engine::ScrollRect>();
    auto& elsewhere = other.CreateObject("List").AddComponent<engine::ScrollRect>();

    tuttest::ScriptRig rig;
    rig.lookup.Scenes = &scenes;
    auto script = rig.Start(S::DisableAllScrollViews);
    EXPECT_FALSE(kept.Enabled());
    EXPECT_FALSE(doomed.GetComponent<engine::ScrollRect>()->Enabled());
    EXPECT_TRUE(elsewhere.Enabled()) << "only the main scene's";
    // The object goes away between start and end, so OnEnd has to pass over a scroll view that no
    // longer exists and still reach the one that does.
    doomed.DestroyImmediate();
    script->OnEnd();
    EXPECT_TRUE(kept.Enabled());
}

} // namespace
