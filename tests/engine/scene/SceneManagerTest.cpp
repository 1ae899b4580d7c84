/*
 * Tests how SceneManager loads, unloads and tears down scenes, mostly by comparing the exact list
 * of callbacks that Recorder components write. Scenes are built by registered functions that
 * LoadScene runs, and an unload either happens during the load or waits for EndOfFrame when the
 * old scene is still in use by a builder or an update. The frame order used throughout is Update,
 * LateUpdate, EndOfFrame.
 */
#include "engine/scene/SceneManager.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "SceneFixture.hpp"

using engine::LoadSceneMode;
using engine::SceneManager;
using engine::SceneObject;
using scenetest::Calls;
using scenetest::Recorder;

namespace {

// Registers three scenes whose builders each make one root, such as "GameRoot", with a Recorder
// labelled with the scene's name. calls is declared before scenes so that it is destroyed after
// it, because recorders still write to it during teardown. The builders capture this, so an
// instance has to stay where it was constructed.
struct Scenes
{
    Calls calls;
    SceneManager scenes;
    Scenes()
    {
        for (const char* name : {"Loading", "Game", "Hud"})
            scenes.RegisterScene(name, [this, name](engine::Scene& s) {
                s.CreateObject(std::string(name) + "Root").AddComponent<Recorder>(calls, name);
            });
    }
    std::vector<std::string> Loaded() const
    {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < scenes.SceneCount(); ++i)
            names.push_back(scenes.SceneAt(i).Name());
        return names;
    }
};

} // namespace

TEST(SceneManager, SingleAndAdditiveLoads)
{
    Scenes s;
    s.scenes.LoadScene("Loading");
    auto& keep = s.scenes.CreateObject("Services");
    keep.AddComponent<Recorder>(s.calls, "keep");
    keep.DontDestroyOnLoad();
    // Drops the entries from setup, so the next list holds only what the second load causes.
    s.calls.clear();

    s.scenes.LoadScene("Game");
    // The old scene is torn down before the new one is built. No "keep." entry appears, so the
    // persistent object is not even disabled by the load.
    EXPECT_EQ(s.calls, (Calls{"Loading.OnDisable", "Loading.OnDestroy", "Game.Awake", "Game.OnEnable"}));
    s.scenes.LoadScene("Hud", LoadSceneMode::Additive);
    // "DontDestroyOnLoad" is missing here although it holds Services: that scene is not counted by
    // SceneCount.
    EXPECT_EQ(s.Loaded(), (std::vector<std::string>{"Game", "Hud"}));
    EXPECT_EQ(s.scenes.ActiveScene().Name(), "Game");
    ASSERT_NE(s.scenes.Find("Services"), nullptr) << "survives single loads";
    EXPECT_EQ(s.scenes.Find("Services")->Scene().Name(), "DontDestroyOnLoad");

    s.scenes.SetActiveScene(*s.scenes.GetSceneByName("Hud"));
    // New objects go to the active scene, so x lands in Hud and disappears with it below.
    EXPECT_EQ(s.scenes.CreateObject("x").Scene().Name(), "Hud");
    EXPECT_TRUE(s.scenes.UnloadScene("Hud"));
    EXPECT_FALSE(s.scenes.UnloadScene("Hud"));
    EXPECT_EQ(s.scenes.ActiveScene().Name(), "Game") << "another loaded scene takes over";
    EXPECT_EQ(s.scenes.Find("x"), nullptr);
}

TEST(SceneManager, Errors)
{
    Scenes s;
    EXPECT_THROW(s.scenes.LoadScene("Nowhere"), std::invalid_argument);
    EXPECT_FALSE(s.scenes.HasActiveScene());
    EXPECT_THROW(s.scenes.ActiveScene(), std::logic_error);
    EXPECT_THROW(s.scenes.CreateObject("x"), std::logic_error);
    // Fails halfway, with one object already created. LoadScene passes the builder's exception on,
    // and the partly built scene must not stay behind under its name.
    s.scenes.RegisterScene("Broken", [](engine::Scene& scene) {
        scene.CreateObject("half");
        throw std::runtime_error("broken builder");
    });
    EXPECT_THROW(s.scenes.LoadScene("Broken", LoadSceneMode::Additive), std::runtime_error);
    EXPECT_EQ(s.scenes.GetSceneByName("Broken"), nullptr);
}

TEST(SceneManager, ABuilderThatLoadsTheNextSceneFinishesBuildingFirst)
{
    // A boot scene whose builder goes straight on to the game: the boot scene must not vanish under its builder.
    Scenes s;
    s.scenes.RegisterScene("Boot", [&s](engine::Scene& scene) {
        // This nested load is a single one, so it dooms Boot while Boot's builder is still
        // running. The removal has to wait, or the next line would use a destroyed scene.
        s.scenes.LoadScene("Game");
        scene.CreateObject("BootRoot").AddComponent<Recorder>(s.calls, "Boot");
    });
    engine::Scene& boot = s.scenes.LoadScene("Boot");
    EXPECT_EQ(boot.Name(), "Boot");
    s.scenes.EndOfFrame();
    EXPECT_EQ(s.Loaded(), (std::vector<std::string>{"Game"}));
    EXPECT_EQ(s.scenes.ActiveScene().Name(), "Game");
    // Game comes first because the nested load completes before BootRoot is created. BootRoot
    // still gets its full set of Awake and OnEnable before it is taken down.
    EXPECT_EQ(s.calls, (Calls{"Game.Awake", "Game.OnEnable", "Boot.Awake", "Boot.OnEnable", "Boot.OnDisable",
                              "Boot.OnDestroy"}));
}

TEST(SceneManager, ReparentAcrossScenesMovesTheSubtree)
{
    Scenes s;
    auto& a = s.scenes.CreateScene("A");
    auto& b = s.scenes.CreateScene("B");
    auto& mover = a.CreateObject("mover");
    auto& child = mover.AddChild("child");
    // mover was the only root of A, so A ends with zero roots, and child changes scene without
    // being touched itself. Unloading B then destroys both, so only the scene count is read
    // afterwards.
    mover.SetParent(&b.CreateObject("target"));
    EXPECT_EQ(&child.Scene(), &b);
    EXPECT_EQ(a.RootCount(), 0u);
    s.scenes.UnloadScene("B");
    EXPECT_EQ(s.scenes.SceneCount(), 1u);
}

TEST(SceneManager, TeardownRunsDestroyCallbacks)
{
    Calls calls;
    {
        SceneManager scenes;
        scenes.CreateScene("Main").CreateObject("o").AddComponent<Recorder>(calls, "a");
    }
    EXPECT_EQ(calls, (Calls{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnDestroy"}));
}

TEST(SceneManager, TeardownFinishesEveryScenePastAThrowingOnDestroy)
{
    // Quitting with no exception handler: a failing OnDestroy in one scene must not leave the others half torn
    // down (or freed after the lists their components leave).
    Calls calls;
    {
        SceneManager scenes;
        scenes.CreateScene("Main").CreateObject("o").AddComponent<Recorder>(calls, "a");
        scenes.CreateScene("Hud").CreateObject("o").AddComponent<Recorder>(calls, "b").onDestroy = [](Recorder&) {
            throw std::runtime_error("b failed");
        };
        // Moves an object to the persistent scene, so that teardown is covered past the exception
        // too.
        scenes.CreateObject("kept").DontDestroyOnLoad();
        scenes.Find("kept")->AddComponent<Recorder>(calls, "c");
    }
    // Looks for each entry separately instead of comparing the whole list, which leaves the order
    // in which scenes are torn down open.
    for (const char* destroyed : {"a.OnDestroy", "b.OnDestroy", "c.OnDestroy"})
        EXPECT_NE(std::find(calls.begin(), calls.end(), destroyed), calls.end()) << destroyed;
}

TEST(SceneManager, Events)
{
    Scenes s;
    std::vector<std::string> events;
    // The root count tells whether the builder has already run when the event fires: one root
    // gives "built", none gives "empty".
    auto loaded = s.scenes.SceneLoaded.Subscribe([&](engine::Scene& scene, LoadSceneMode mode) {
        events.push_back("loaded " + scene.Name() + (mode == LoadSceneMode::Single ? " single" : " additive") +
                         (scene.RootCount() == 1 ? " built" : " empty"));
    });
    auto unloaded =
        s.scenes.SceneUnloaded.Subscribe([&](const std::string& name) { events.push_back("unloaded " + name); });
    auto active = s.scenes.ActiveSceneChanged.Subscribe([&](engine::Scene* from, engine::Scene* to) {
        events.push_back("active " + (from ? from->Name() : "-") + " > " + (to ? to->Name() : "-"));
    });
    s.scenes.LoadScene("Loading");
    s.scenes.LoadScene("Hud", LoadSceneMode::Additive);
    s.scenes.LoadScene("Game");
    // The additive Hud load raises no "active" event. The single load of Game removes Hud first,
    // then clears the active scene before reporting Loading as unloaded, so listeners must accept
    // a null scene on either side of the change.
    EXPECT_EQ(events, (std::vector<std::string>{"active - > Loading", "loaded Loading single built",
                                                "loaded Hud additive built", "unloaded Hud", "active Loading > -",
                                                "unloaded Loading", "active - > Game", "loaded Game single built"}));
}

TEST(SceneManager, LoadingFromInsideAnUpdateUnloadsAtTheEndOfTheFrame)
{
    Scenes s;
    s.scenes.LoadScene("Loading");
    auto& loader = s.scenes.Find("LoadingRoot")->AddComponent<Recorder>(s.calls, "loader");
    int touchedAfterLoad = 0;
    loader.onUpdate = [&](Recorder& self) {
        s.scenes.LoadScene("Game");
        self.onUpdate = nullptr; // the caller is still alive here
        ++touchedAfterLoad;
    };
    s.scenes.Update();
    EXPECT_EQ(touchedAfterLoad, 1);
    EXPECT_EQ(s.scenes.ActiveScene().Name(), "Game");
    EXPECT_EQ(s.scenes.GetSceneByName("Loading"), nullptr) << "on its way out";
    EXPECT_TRUE(loader.IsDestroying());
    s.calls.clear();
    s.scenes.LateUpdate();
    // Game's own recorder was added during this Update, and the empty list shows that it gets no
    // LateUpdate in the same frame either.
    EXPECT_EQ(s.calls, Calls{}) << "the old scene gets no more updates";
    s.scenes.EndOfFrame();
    // Both components sit on LoadingRoot. Each is disabled before the first OnDestroy runs, so the
    // calls are grouped by callback and not by component.
    EXPECT_EQ(s.calls, (Calls{"Loading.OnDisable", "loader.OnDisable", "Loading.OnDestroy", "loader.OnDestroy"}));
    EXPECT_EQ(s.Loaded(), (std::vector<std::string>{"Game"}));
}

TEST(SceneManager, ReparentingDecidesTheFateOfAPendingDestroy)
{
    Scenes s;
    auto& scene = s.scenes.CreateScene("Main");
    auto& doomed = scene.CreateObject("doomed");
    auto& rescued = doomed.AddChild("rescued");
    rescued.AddComponent<Recorder>(s.calls, "rescued");
    auto& joiner = scene.CreateObject("joiner");
    joiner.AddComponent<Recorder>(s.calls, "joiner");
    doomed.Destroy();
    EXPECT_TRUE(rescued.IsDestroying());

    // The pending destroy follows the parent chain: rescued was doomed only through its parent and
    // is freed by leaving it, while joiner becomes doomed by moving in.
    rescued.SetParent(nullptr);
    joiner.SetParent(&doomed);
    EXPECT_FALSE(rescued.IsDestroying());
    EXPECT_TRUE(joiner.IsDestroying());
    s.calls.clear();
    s.scenes.Update();
    s.scenes.LateUpdate();
    s.scenes.EndOfFrame();
    // rescued runs a normal first frame. joiner gets no Start or Update once it is doomed, only
    // its teardown at the end of the frame, and doomed itself has no recorder to write anything.
    EXPECT_EQ(s.calls,
              (Calls{"rescued.Start", "rescued.Update", "rescued.LateUpdate", "joiner.OnDisable", "joiner.OnDestroy"}));
    EXPECT_NE(scene.Find("rescued"), nullptr);
    EXPECT_EQ(scene.Find("doomed"), nullptr);
}
