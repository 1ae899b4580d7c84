/*
 * Plays the workshop minigame on its built scene and checks what the player gets from it: the
 * presses needed, the shares collected, the header text and the final result. Start builds the
 * scene, subscribes to the result and initialises the game, so it comes first in a test; the other
 * helpers reach through the game pointer it sets. Taps go in as queued mouse events and time
 * passes as frames are run, so a test has to run frames between a tap and its effect.
 */
#include "minigames/workshop/WorkshopMinigame.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <random>

#include <gtest/gtest.h>

#include "engine/assets/AssetStore.hpp"
#include "engine/input/Input.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/physics3d/Body3D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/controls/Button.hpp"
#include "minigames/StageRig.hpp"
#include "minigames/core/MinigameSceneController.hpp"
#include "minigames/workshop/CameraShake.hpp"
#include "minigames/workshop/CrateInteractions.hpp"
#include "minigames/workshop/WorkshopMinigameScene.hpp"
#include "ui/localisation/Translator.hpp"

using namespace QMX;
using namespace QMX::Minigames;

namespace {

/// The workshop scene as the game builds it from the committed scene data, run frame by frame, pressed by mouse.
struct WorkshopTest : ::testing::Test
{
    minigametest::StageRig<WorkshopMinigameScene, WorkshopSettings> stage{5};
    minigametest::MinigameRig& rig = stage.rig;
    engine::Input& input = stage.input;
    WorkshopMinigame* game = nullptr;
    // Empty until the game reports its end, so tests read it for the outcome and also for whether
    // the game is over at all.
    std::optional<ResourcelikeMinigameOutput> result;
    engine::Subscription onResult;

    void Start(int64_t amount)
    {
        game = &stage.Build(WorkshopMinigame::SceneName);
        onResult = game->OnResult.Subscribe([this](const ResourcelikeMinigameOutput& out) { result = out; });
        ResourcelikeMinigameInput in;
        in.ProductToCollect = {"Planks", amount};
        // A fixed roll gives the same answer on each run, so the amounts below can be exact.
        in.ChanceRollFunction = [] { return 0.5f; };
        game->Init(in);
    }
    void RunFrames(int n) { stage.RunFrames(n); }
    void Run(float seconds) { stage.Run(seconds); }
    engine::Camera& StageCamera()
    {
        return *game->Object().FindChild("Stage/StageCamera")->GetComponent<engine::Camera>();
    }
    /// A click on the middle of the press, where the player sees it.
    void TapThePress()
    {
        engine::SceneObject* press = game->Object().FindChild("Stage/Press");
        const engine::Vec3 at = StageCamera().WorldToScreenPoint(press->Transform().Position());
        for (auto kind : {engine::InputEvent::Kind::MouseMove, engine::InputEvent::Kind::MouseDown,
                          engine::InputEvent::Kind::MouseUp}) {
            engine::InputEvent e;
            e.Type = kind;
            e.Position = {at.x, at.y};
            // The second argument is 0 for the move, 1 for the button going down (the comparison
            // converts to 1) and 2 for its release. Three frames are run afterwards for these
            // three steps.
            input.Queue(e, kind == engine::InputEvent::Kind::MouseUp ? 2 : kind == engine::InputEvent::Kind::MouseDown);
        }
        RunFrames(3);
    }
    std::string Header() const { return game->SceneController()->HeaderText(); }
    bool RunUntilCanCrush()
    {
        // Readiness is tested before each frame, so a crate already in place costs no frame. The
        // limit of 240 frames makes a crate that never lands fail the test instead of hanging it.
        for (int i = 0; i < 240 && !game->CanCrush(); ++i)
            RunFrames(1);
        return game->CanCrush();
    }
};

} // namespace

TEST_F(WorkshopTest, EachPressCrushesTheCrateUnderItAndCollectsOneShare)
{
    Start(10);
    EXPECT_EQ(game->TapsRequired(), 3);
    EXPECT_EQ(Header(), "Tap to press");
    EXPECT_EQ(game->AwaitingCrates(), 2u) << "one crate flies in, two wait";
    TapThePress();
    EXPECT_EQ(game->CollectedAmount(), 0) << "no crate is under the press before it lands";
    Run(0.6f);
    ASSERT_TRUE(game->CanCrush());
    // Kept from before the press, because the checks below look at the pieces of this same crate
    // after it is crushed.
    CrateInteractions* first = game->ActiveCrate();
    engine::Camera& camera = StageCamera();
    const engine::Vec3 rest = camera.Transform().Position();

    TapThePress();
    EXPECT_FALSE(game->CanCrush()) << "one press at a time";
    Run(0.9f);
    EXPECT_EQ(game->CollectedAmount(), 3) << "the press reached the bottom: the first share, 10 / 3";
    EXPECT_EQ(rig.sounds.Collect, 1);
    EXPECT_TRUE(first->IsCrushed());
    int flying = 0;
    // Adds 1 for a body only if it is live, dynamic and faster than 0.1, so a single moving piece
    // satisfies the check.
    for (auto* piece : first->Object().GetComponentsInChildren<engine::Body3D>())
        flying += piece->IsLive() && piece->Kind == engine::BodyKind::Dynamic && piece->Velocity().Length() > 0.1f;
    EXPECT_GT(flying, 0) << "the pieces burst apart as rigid bodies";
    Run(1);
    EXPECT_EQ(camera.Transform().Position(), rest) << "the shake is over and the camera back";

    // Two more presses, each once its crate stands under the press: 3 and 4 more, then the game ends.
    for (int64_t total : {6, 10}) {
        ASSERT_TRUE(RunUntilCanCrush());
        TapThePress();
        Run(1.2f);
        // The loop values are running totals, not shares: 3 + 3 = 6, then 6 + 4 = 10.
        EXPECT_EQ(game->CollectedAmount(), total);
    }
    EXPECT_EQ(Header(), "You did it!");
    Run(2);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->CollectedProduct, (ProductTransfer{"Planks", 10}));
}

TEST_F(WorkshopTest, ClosingEarlyKeepsTheSharesCollectedAndSmallAmountsNeedFewerPresses)
{
    Start(2);
    EXPECT_EQ(game->TapsRequired(), 2) << "two units: two presses of one";
    ASSERT_TRUE(RunUntilCanCrush());
    TapThePress();
    Run(1.2f);
    EXPECT_EQ(game->CollectedAmount(), 1);
    // No frame is run between this call and the check, so the result has to arrive within the call
    // itself.
    game->CloseButton()->OnClick.Invoke();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->CollectedProduct, (ProductTransfer{"Planks", 1})) << "what was collected so far";
    EXPECT_NO_THROW(Run(3)) << "the tweens were killed with the exit";
}

TEST_F(WorkshopTest, TapsWhileNoCrateIsReadyAreIgnoredAndNothingToPressEndsOnlyByClosing)
{
    // An amount of 0 has no shares, hence no presses and no active crate. The two seconds below
    // without a result show that the game doesn't finish by itself.
    Start(0);
    EXPECT_EQ(game->TapsRequired(), 0);
    EXPECT_EQ(game->ActiveCrate(), nullptr);
    TapThePress();
    Run(2);
    EXPECT_FALSE(result);
    game->CloseButton()->OnClick.Invoke();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->CollectedProduct.Amount, 0);
}
