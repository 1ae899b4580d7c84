// The host: one minigame at a time over the game, its stages announced, its scene loaded and unloaded, and the
// main scene's parts hidden around it.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../MinigameRig.hpp"
#include "engine/scene/Scene.hpp"
#include "minigames/core/MinigameBase.hpp"
#include "minigames/core/MinigameScene.hpp"
#include "minigames/host/MinigameStateHandler.hpp"
#include "minigames/host/MinigameSystem.hpp"

using namespace QMX::Minigames;
using QMX::Core::MinigameState;

namespace {

// The result type of the test game. Its default of zero units is also what a cancelled game
// returns.
struct Output
{
    int Units = 0;
};

class TestGame final : public MinigameBase<int, Output>
{
public:
    Output GetResultForUserCancel() override { return {}; }
    // A non-null audio system shows that the host has passed the engine context to the game it
    // found.
    bool Linked() const { return GetEngineContext().AudioSystem != nullptr; }
};

struct Host
{
    // Declared before the host, which is built from its members. Members are destroyed in reverse
    // order, so the host goes while the rig still exists.
    minigametest::MinigameRig rig;
    MinigameSystem host{rig.bus, rig.sounds, rig.scenes, rig.capture};

    Host()
    {
        // The main scene has to exist first, as it is the one that becomes active again when a
        // minigame exits.
        rig.scenes.CreateScene(MinigameSystem::MainSceneName);
        // Two roots carry the game: the later one in root order is the one returned.
        rig.scenes.RegisterScene("TwoGames", [this](engine::Scene& scene) {
            auto parts = MinigameScene::Build(scene, {rig.render, rig.tweens, [] { return 0.5f; }}, "First");
            parts.Root->AddComponent<TestGame>();
            // Created inactive so that a test can tell whether the host activates the game it
            // returns.
            scene.CreateObject("Second").AddComponent<TestGame>().Object().SetActive(false);
        });
        // Loads normally but holds no TestGame, which leads to the failure path after loading.
        rig.scenes.RegisterScene("NoGame", [](engine::Scene& scene) { scene.CreateObject("Empty"); });
    }
    // An accepted start completes only after frames have run. A refused one comes back already
    // completed with null.
    engine::Task<TestGame*> Start(const std::string& scene) { return host.StartGame<TestGame>(scene); }
};

TEST(MinigameSystem, StartsOverThePictureAndUnloadsOnExit)
{
    Host h;
    engine::Task<TestGame*> start = h.Start("TwoGames");
    // The host counts as busy from the call itself, before any frame has run. That is what lets it
    // refuse a second start made in the same frame.
    EXPECT_TRUE(h.host.IsMinigameInProgress());
    EXPECT_EQ(h.rig.states, std::vector<MinigameState>{MinigameState::GameScreenshot});
    // Two frames cover both the picture and the scene load; the task is not expected to be
    // complete before them.
    h.rig.Frames(2);
    ASSERT_TRUE(start.IsCompleted());
    TestGame* game = start.Result();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->Object().Name(), "Second");
    EXPECT_TRUE(game->Object().ActiveSelf()) << "activated when found";
    EXPECT_TRUE(game->Linked());
    EXPECT_EQ(h.rig.capture.Captures, 1);
    EXPECT_EQ(h.rig.scenes.ActiveScene().Name(), "TwoGames");
    EXPECT_EQ(h.rig.states, (std::vector<MinigameState>{MinigameState::GameScreenshot, MinigameState::MinigameStarts}));

    // Exit takes effect inside this call: the host is idle, the end is announced, the main scene
    // is active and the snapshot is released before another frame runs. Only the unloading of the
    // scene needs the next frame.
    game->ExitWithResult({5});
    EXPECT_FALSE(h.host.IsMinigameInProgress());
    EXPECT_EQ(h.rig.states.back(), MinigameState::MinigameEnds);
    EXPECT_EQ(h.rig.scenes.ActiveScene().Name(), MinigameSystem::MainSceneName);
    EXPECT_EQ(h.host.GameSnapshot(), nullptr);
    h.rig.Frame();
    EXPECT_EQ(h.rig.scenes.GetSceneByName("TwoGames"), nullptr) << "unloaded";
}

TEST(MinigameSystem, RefusesASecondStartWhileBusyAndAcceptsOneAfterExit)
{
    Host h;
    engine::Task<TestGame*> first = h.Start("TwoGames");
    engine::Task<TestGame*> second = h.Start("TwoGames");
    // No frame has run yet, so the refusal must have been decided within the call.
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_EQ(second.Result(), nullptr);
    EXPECT_EQ(h.rig.states.size(), 1u) << "the refused start fires nothing";
    h.rig.Frames(2);
    // Finishing the first game frees the host at once, and the third start follows without a frame
    // between them.
    first.Result()->ExitWithResult({});
    // The first scene may still be unloading: a new start is accepted.
    engine::Task<TestGame*> third = h.Start("TwoGames");
    h.rig.Frames(2);
    ASSERT_TRUE(third.IsCompleted());
    EXPECT_NE(third.Result(), nullptr);
}

TEST(MinigameSystem, ASceneWithoutTheGameFailsAndLeavesTheHostIdle)
{
    Host h;
    engine::Task<TestGame*> start = h.Start("NoGame");
    h.rig.Frames(2);
    ASSERT_TRUE(start.IsCompleted());
    // The failure is kept in the completed task and thrown when its result is read, not from
    // StartGame or from the frame loop.
    EXPECT_THROW(start.Result(), std::logic_error);
    EXPECT_FALSE(h.host.IsMinigameInProgress());
    EXPECT_EQ(h.rig.states.back(), MinigameState::MinigameEnds) << "what hid itself comes back";
    // The failed scene is unloaded as after a normal exit, so it does not stay beside the main
    // scene.
    h.rig.Frame();
    EXPECT_EQ(h.rig.scenes.GetSceneByName("NoGame"), nullptr);
    // A start that works after the failure proves that no busy state was left behind.
    engine::Task<TestGame*> next = h.Start("TwoGames");
    h.rig.Frames(2);
    EXPECT_NE(next.Result(), nullptr);
}

TEST(MinigameSystem, AStartWhoseHostWentBeforeItsFrameResumesNothing)
{
    minigametest::MinigameRig rig;
    rig.scenes.CreateScene(MinigameSystem::MainSceneName);
    rig.scenes.RegisterScene("TwoGames", [&rig](engine::Scene& scene) {
        auto parts = MinigameScene::Build(scene, {rig.render, rig.tweens, [] { return 0.5f; }}, "First");
        parts.Root->AddComponent<TestGame>();
    });
    // Held by pointer so that the test can destroy the host while the rig keeps running frames and
    // the pending start is still waiting.
    auto host = std::make_unique<MinigameSystem>(rig.bus, rig.sounds, rig.scenes, rig.capture);
    engine::Task<TestGame*> start = host->StartGame<TestGame>("TwoGames");
    host.reset(); // the game scene went with its host before the picture's frame
    rig.Frames(3);
    // The task stays incomplete, so its result must not be read here.
    EXPECT_FALSE(start.IsCompleted());
    EXPECT_EQ(rig.capture.Captures, 0) << "no picture taken for a gone host";
    EXPECT_EQ(rig.scenes.GetSceneByName("TwoGames"), nullptr) << "no minigame loaded over a gone game";
    start.Forget(); // parked for good with the host it belonged to
}

// Has no behaviour of its own, so its enabled flag changes only through the test or the handler.
struct Dummy final : engine::Component
{};

// One object with two plain components and a handler. By default a is listed for the screenshot
// stage and b for the minigame stage; bInBoth adds b to the screenshot list as well.
struct Handled
{
    minigametest::MinigameRig rig;
    engine::SceneObject* object = nullptr;
    engine::Component* a = nullptr;
    engine::Component* b = nullptr;
    MinigameStateHandler* handler = nullptr;

    explicit Handled(bool everything, bool bInBoth = false)
    {
        rig.scenes.CreateScene("MainScene");
        object = &rig.scenes.CreateObject("Part");
        a = &object->AddComponent<Dummy>();
        b = &object->AddComponent<Dummy>();
        MinigameStateHandler::Settings settings;
        settings.DisableEverything = everything;
        settings.DisableDuringScreenshot = {engine::Ref<engine::Component>(a)};
        settings.DisableDuringMinigame = {engine::Ref<engine::Component>(b)};
        if (bInBoth) settings.DisableDuringScreenshot.emplace_back(b);
        handler = &object->AddComponent<MinigameStateHandler>(rig.bus, std::move(settings));
        rig.Frame();
    }
    // Puts the stage straight on the bus, so the handler is tested without a MinigameSystem.
    void Fire(MinigameState s) { rig.bus.Fire(QMX::Core::MinigameStateChangedSignal{s}); }
};

TEST(MinigameStateHandler, SwitchesOffItsListsAndBringsBackOnlyWhatItSwitchedOff)
{
    Handled h(false);
    h.b->SetEnabled(false); // off before the minigame: stays off after it
    h.Fire(MinigameState::GameScreenshot);
    EXPECT_FALSE(h.a->Enabled());
    h.Fire(MinigameState::MinigameStarts);
    // Only a is recorded. b was already off when its stage came, and recording it would switch it
    // on at the end.
    EXPECT_EQ(h.handler->DisabledCount(), 1u);
    h.Fire(MinigameState::MinigameEnds);
    EXPECT_TRUE(h.a->Enabled());
    EXPECT_FALSE(h.b->Enabled());
    EXPECT_EQ(h.handler->DisabledCount(), 0u);
}

TEST(MinigameStateHandler, AComponentInBothListsIsRecordedOnce)
{
    Handled h(false, true);
    h.Fire(MinigameState::GameScreenshot);
    h.Fire(MinigameState::MinigameStarts);
    // Both go off at the screenshot. When the minigame starts, b is found already off and is not
    // added again, so the count is 2 and not 3.
    EXPECT_EQ(h.handler->DisabledCount(), 2u);
    h.Fire(MinigameState::MinigameEnds);
    EXPECT_TRUE(h.a->Enabled());
    EXPECT_TRUE(h.b->Enabled());
}

TEST(MinigameStateHandler, TheWholeObjectGoesAndComesBackOnlyWhenItHidIt)
{
    Handled h(true);
    h.object->SetActive(false);
    h.Fire(MinigameState::GameScreenshot);
    h.object->SetActive(true); // active again before the minigame starts
    // Nothing was hidden at the screenshot, as the object was already inactive. The handler tries
    // again at this stage and now has something to hide and later restore.
    h.Fire(MinigameState::MinigameStarts);
    EXPECT_FALSE(h.object->ActiveSelf());
    // The signal has to reach the handler while its own object is inactive, otherwise the object
    // could never come back.
    h.Fire(MinigameState::MinigameEnds);
    EXPECT_TRUE(h.object->ActiveSelf());
    // Hidden on purpose later: the next minigame leaves it hidden.
    h.object->SetActive(false);
    // The record of having hidden the object must have been cleared by the earlier end, or this
    // round would show it again.
    h.Fire(MinigameState::GameScreenshot);
    h.Fire(MinigameState::MinigameEnds);
    EXPECT_FALSE(h.object->ActiveSelf());
}

} // namespace
