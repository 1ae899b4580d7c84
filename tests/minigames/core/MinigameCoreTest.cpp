// The minigame core: the chance roll, the base's exit order and its timed exit, the floaters and the border.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../MinigameRig.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/controls/Button.hpp"
#include "minigames/core/MinigameBase.hpp"
#include "minigames/core/MinigameBorderRenderer.hpp"
#include "minigames/core/MinigameResourceCollectionFloater.hpp"
#include "minigames/core/MinigameScene.hpp"
#include "minigames/core/MinigameSceneController.hpp"
#include "minigames/core/MinigameTypes.hpp"

using namespace QMX::Minigames;

namespace {

TEST(ChanceRoller, CountsTheRollsTheChanceReaches)
{
    struct Case
    {
        const char* Name;
        float Chance;
        int Times;
        std::vector<float> Rolls;
        int Expected;
    };
    // Comparisons with not-a-number are false, so even a roll of zero must not hit.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases{
        {"certain below one", 1.0f, 3, {0.0f, 0.5f, 0.99f}, 3},
        {"zero chance hits exact zeros only", 0.0f, 4, {0.0f, 0.1f, 0.0f, 0.7f}, 2},
        {"equal counts as a hit", 0.25f, 2, {0.25f, 0.2500001f}, 1},
        {"no rolls", 0.5f, 0, {}, 0},
        {"negative count", 0.5f, -3, {}, 0},
        {"not a number never hits", nan, 2, {0.0f, 0.0f}, 0},
    };
    for (const Case& c : cases) {
        std::size_t called = 0;
        // The vector's at() throws when Roll asks for more values than the case lists, which fails
        // the test. The count checked below also catches too few, as the expected number of calls
        // is the length of the list.
        const int hits = ChanceRoller::Roll(c.Chance, c.Times, [&] { return c.Rolls.at(called++); });
        EXPECT_EQ(hits, c.Expected) << c.Name;
        EXPECT_EQ(called, c.Rolls.size()) << c.Name << ": one roll per time, never more";
    }
}

struct Result
{
    int Value = 0;
};

// The smallest game that can be built on the base. It adds nothing but the cancel result, so the
// tests see the base's own behaviour.
class CountingGame final : public MinigameBase<int, Result>
{
public:
    // -1 differs from the default 0 and from the values passed to ExitWithResult, so a test can
    // tell a cancel from no result at all.
    Result GetResultForUserCancel() override { return {-1}; }
};

// A bare minigame scene with a CountingGame on its root, past its first frame but not yet
// initialised: tests that need Init call it themselves, after subscribing.
struct Scene
{
    minigametest::MinigameRig rig;
    engine::Scene* scene = nullptr;
    MinigameSceneParts parts;
    CountingGame* game = nullptr;

    Scene()
    {
        scene = &rig.scenes.CreateScene("TestMinigame");
        parts = MinigameScene::Build(*scene, MinigameSceneServices{rig.render, rig.tweens, [] { return 0.5f; }},
                                     "CountingGame");
        game = &parts.Root->AddComponent<CountingGame>();
        rig.Frame();
    }
    void Close() { parts.Controller->CloseButton()->OnClick.Invoke(); }
};

TEST(MinigameBase, ResultComesBeforeExitOnceAndTheCameraGoesOff)
{
    Scene s;
    std::vector<std::string> order;
    // The result goes out while the camera is still on, and the camera is off by the time the exit
    // is done. Handlers may therefore still use the scene.
    auto onResult = s.game->OnResult.Subscribe([&](const Result& r) {
        order.push_back("result " + std::to_string(r.Value));
        EXPECT_TRUE(s.parts.Camera->Object().ActiveSelf()) << "the scene is whole while the result is handled";
    });
    auto onExit = s.game->OnExit.Subscribe([&] { order.push_back("exit"); });
    s.game->Init(3);
    s.game->ExitWithResult({7});
    // Both this second result and the close after it must be ignored, since the game has already
    // ended with 7.
    s.game->ExitWithResult({8});
    s.Close();
    EXPECT_EQ(order, (std::vector<std::string>{"result 7", "exit"})) << "one exit, whatever comes after";
    EXPECT_FALSE(s.parts.Camera->Object().ActiveSelf());
}

TEST(MinigameBase, CloseGivesTheCancelResult)
{
    Scene s;
    int got = 0;
    auto onResult = s.game->OnResult.Subscribe([&](const Result& r) { got = r.Value; });
    s.game->Init(3);
    s.Close();
    EXPECT_EQ(got, -1);
}

TEST(MinigameBase, CloseDuringTheExitWaitOnlyShortensIt)
{
    struct Case
    {
        const char* Name;
        bool Close;
        int FramesToEnd;
    };
    // One second is 60 frames at the rig's step. The checks below allow two frames more and one
    // less, so 59 to 62 for the full wait and 0 to 3 after a close.
    for (const Case c : {Case{"waits the second", false, 60}, Case{"close ends it at once", true, 1}}) {
        Scene s;
        int got = 0;
        auto onResult = s.game->OnResult.Subscribe([&](const Result& r) { got = r.Value; });
        s.game->Init(3);
        bool ended = false;
        // A coroutine lambda without captures: captures would live in the lambda object, which is
        // gone after this statement, while parameters are kept in the coroutine's own frame. The
        // task stays in wait so that it outlives the loop.
        engine::Task<> wait = [](Scene& sc, bool& done) -> engine::Task<> {
            co_await sc.game->WaitForExit(1.0f);
            done = true;
        }(s, ended);
        // Pressed once the wait is under way. Before it, the same button would end the game with
        // the cancel result -1.
        if (c.Close) s.Close();
        int frames = 0;
        // The limit of 200 frames makes a wait that does not end fail the test instead of hanging
        // it.
        while (!ended && frames < 200) {
            s.rig.Frame();
            ++frames;
        }
        EXPECT_TRUE(ended) << c.Name;
        EXPECT_LE(frames, c.FramesToEnd + 2) << c.Name;
        EXPECT_GE(frames, c.FramesToEnd - 1) << c.Name;
        EXPECT_EQ(got, 0) << c.Name << ": the close button no longer cancels";
    }
}

TEST(MinigameFloater, RisesShowsItsIconOrTheDefaultAndGoes)
{
    Scene s;
    s.game->SpawnFloater(MinigameScene::Origin, std::nullopt, "+12", 0.25f, 2);
    // Inactive objects are included, because the new floater is still hidden.
    auto floaters = s.rig.scenes.FindObjectsOfType<MinigameResourceCollectionFloater>(true);
    ASSERT_EQ(floaters.size(), 1u);
    engine::SceneObject& floater = floaters.front()->Object();
    EXPECT_FALSE(floater.ActiveSelf()) << "hidden during its delay";
    EXPECT_EQ(floater.GetComponentInChildren<engine::Text>(true)->GetText(), "+12");
    EXPECT_EQ(floater.GetComponent<engine::Canvas>()->SortingOrder(), MinigameScene::CanvasSortingOrder + 12);
    // 20 frames are a third of a second, past the 0.25 given to SpawnFloater.
    s.rig.Frames(20);
    EXPECT_TRUE(floater.ActiveSelf()) << "shown once it rises";
    s.rig.Frames(60);
    EXPECT_TRUE(s.rig.scenes.FindObjectsOfType<MinigameResourceCollectionFloater>(true).empty()) << "gone after";
}

TEST(MinigameBorder, BlursThePictureIntoQuarterTargetsAndCoversTheView)
{
    engine::Screen::SetSize(1280, 720);
    Scene s;
    s.game->LinkToQmx(engine::Texture::Solid(1280, 720, {1, 0, 0, 1}), {});
    // Static, so it can be read without the border at hand and be compared across scenes.
    auto pass2 = MinigameBorderRenderer::BlurPass2();
    ASSERT_TRUE(pass2);
    EXPECT_EQ(pass2->Width(), 1280 / 4);
    EXPECT_EQ(pass2->Height(), 720 / 4);
    EXPECT_EQ(s.rig.render.PendingBlurs(), 1u) << "drawn at the next render";
    engine::SceneObject* border = s.parts.Camera->Object().FindChild("Border");
    ASSERT_NE(border, nullptr);
    auto* renderer = border->GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(renderer->SharedMaterial->MainTexture, pass2);
    const float aspect = 1280.0f / 720.0f;
    // The view is 2 * ViewHalfHeight high, and multiplying by the aspect, here about 1.78, gives
    // its width. The border has to span all of it.
    EXPECT_FLOAT_EQ(border->Transform().LocalScale().x, aspect * 2 * MinigameScene::ViewHalfHeight);
    EXPECT_FLOAT_EQ(border->Transform().LocalPosition().y, -MinigameScene::ViewHalfHeight);
    // A second minigame shares the targets, made once.
    Scene again;
    // The picture is a different size on purpose. The targets made for the first scene must be
    // used again, not replaced.
    again.game->LinkToQmx(engine::Texture::Solid(8, 8, {0, 0, 1, 1}), {});
    EXPECT_EQ(MinigameBorderRenderer::BlurPass2(), pass2);
    // A resize refits within a frame; the targets keep their size.
    engine::Screen::SetSize(720, 1280);
    // The refit happens during a frame and not in SetSize itself, so one has to run before the
    // check.
    again.rig.Frame();
    engine::SceneObject* refit = again.parts.Camera->Object().FindChild("Border");
    EXPECT_FLOAT_EQ(refit->Transform().LocalScale().x, 720.0f / 1280.0f * 2 * MinigameScene::ViewHalfHeight);
    // Still 320 wide, a quarter of the 1280 at creation and not of the new 720.
    EXPECT_EQ(MinigameBorderRenderer::BlurPass2()->Width(), 1280 / 4);
    // The screen size is global to the process, so the portrait size must not stay behind for
    // later tests.
    engine::Screen::SetSize(1920, 1080);
}

} // namespace
