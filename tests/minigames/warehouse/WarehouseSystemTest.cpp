/*
 * Plays the warehouse minigame through its real scene, with physics, pointer input and buttons,
 * and checks what it returns. Each test starts the game with a list of products, runs frames so
 * that crates fall and settle, then moves crates directly or through the mouse. A crate that lands
 * in the drop zone counts as delivered, and the result adds up the delivered crates by product.
 * The result and the exit arrive through subscriptions and are stored in the fixture, where the
 * tests read them.
 */
#include "minigames/warehouse/WarehouseSystem.hpp"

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
#include "engine/render/Material.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/controls/Button.hpp"
#include "minigames/StageRig.hpp"
#include "minigames/core/MinigameSceneController.hpp"
#include "minigames/warehouse/WarehouseCrate.hpp"
#include "minigames/warehouse/WarehouseDragArch.hpp"
#include "minigames/warehouse/WarehouseDropZone.hpp"
#include "minigames/warehouse/WarehouseMinigameScene.hpp"
#include "ui/localisation/Translator.hpp"

using namespace QMX;
using namespace QMX::Minigames;

namespace {

constexpr float Frame = 1.0f / 60;

// Only x and y are used, so a point from WorldToScreenPoint can be passed in whole.
engine::InputEvent Mouse(engine::InputEvent::Kind kind, engine::Vec3 at)
{
    engine::InputEvent e;
    e.Type = kind;
    e.Position = {at.x, at.y};
    return e;
}

using Products = std::vector<std::pair<ProductTransfer, std::optional<engine::Sprite>>>;

/// The warehouse scene as the game builds it from the committed scene data, run frame by frame.
struct WarehouseTest : ::testing::Test
{
    minigametest::StageRig<WarehouseMinigameScene, WarehouseSettings> stage{3};
    // These references point into the stage, which therefore has to be declared before them.
    minigametest::MinigameRig& rig = stage.rig;
    engine::Input& input = stage.input;
    // Belongs to the built scene. Unloading that scene leaves it invalid until the next Start sets
    // it again.
    WarehouseSystem* game = nullptr;
    std::optional<WarehouseMinigameOutput> result;
    int exits = 0;
    // Declared after the result and the exit count that their callbacks write to, so they are
    // destroyed before them.
    engine::Subscription onResult, onExit;

    void Start(const Products& products)
    {
        game = &stage.Build(WarehouseSystem::SceneName);
        // Subscribed before Init, so a result raised while the game is being set up would not be
        // missed.
        onResult = game->OnResult.Subscribe([this](const WarehouseMinigameOutput& out) { result = out; });
        onExit = game->OnExit.Subscribe([this] { ++exits; });
        WarehouseMinigameInput in;
        in.ProductsToTransfer = products;
        game->Init(in);
    }
    void RunFrames(int n) { stage.RunFrames(n); }
    void Run(float seconds) { stage.Run(seconds); }
    std::string Header() const { return game->SceneController()->HeaderText(); }
    /// Puts a crate just above the middle of the drop zone and lets it fall in.
    void DropIn(WarehouseCrate& crate)
    {
        const engine::Vec3 zone = game->DropZone()->Transform().Position();
        crate.Body().SetPose(zone + engine::Vec3{0, 1, 0}, {});
        // Replaces whatever motion the crate had, so it enters the zone straight down.
        crate.Body().SetVelocity({0, -2, 0});
        // Stops as soon as the crate is delivered and gives up after 120 frames without an error,
        // so a test that depends on the delivery has to check for it.
        for (int i = 0; i < 120 && !crate.IsDelivered(); ++i)
            RunFrames(1);
    }
    // Gives a braced list a type, so expected products can be written inside EXPECT_EQ.
    static std::vector<ProductTransfer> Of(std::initializer_list<ProductTransfer> list) { return list; }
};

} // namespace

TEST_F(WarehouseTest, BuildsTheStackFromEveryProductAndLetsItSettleInsideTheDragArea)
{
    Start({{{"Wood", 10}, std::nullopt}, {{"Stone", 100}, std::nullopt}});
    // Two products share 64 crates, 32 each. 10 over 32 rounds up to 1 a crate, giving 10 crates;
    // 100 over 32 rounds up to 4, giving 25.
    EXPECT_EQ(game->CratesToDeliver(), 35) << "10 crates of 1 and 25 of 4";
    ASSERT_EQ(game->Crates().size(), 35u);
    std::map<std::string, std::vector<int64_t>> amounts;
    for (WarehouseCrate* c : game->Crates())
        amounts[c->ContainedProduct().ProductId].push_back(c->ContainedProduct().Amount);
    // Comparing whole vectors checks the number of crates as well as the amount in each.
    EXPECT_EQ(amounts["Wood"], std::vector<int64_t>(10, 1));
    EXPECT_EQ(amounts["Stone"], std::vector<int64_t>(25, 4));
    EXPECT_EQ(Header(), "Drag the crates to the drop zone");

    Run(4);
    const engine::Bounds3D area = game->DragAreaBounds();
    for (WarehouseCrate* c : game->Crates()) {
        const engine::Vec3 p = c->Transform().Position();
        EXPECT_TRUE(p.x >= area.Min.x && p.x <= area.Max.x && p.y >= area.Min.y && p.z <= area.Max.z);
        // A small speed is allowed, since simulated bodies in a stack need not stop completely.
        EXPECT_LT(c->Body().Velocity().Length(), 0.5f) << "the stack has come to rest";
        EXPECT_FALSE(c->IsDelivered());
    }
    EXPECT_FALSE(result);
}

TEST_F(WarehouseTest, DeliveredCratesCountDownAndAClosedGameReturnsOnlyTheirProducts)
{
    // Both amounts are below the 32 crates each product may use, so every crate holds one unit: 3
    // and 8 make 11.
    Start({{{"Wood", 3}, std::nullopt}, {{"Stone", 8}, std::nullopt}});
    Run(2);
    ASSERT_EQ(game->Crates().size(), 11u);
    WarehouseCrate* stone = nullptr;
    WarehouseCrate* wood = nullptr;
    for (WarehouseCrate* c : game->Crates()) {
        if (!stone && c->ContainedProduct().ProductId == "Stone") stone = c;
        if (!wood && c->ContainedProduct().ProductId == "Wood") wood = c;
    }
    // Stone goes first although Wood is first in the input, so the result can show that its order
    // follows delivery.
    DropIn(*stone);
    ASSERT_TRUE(stone->IsDelivered());
    EXPECT_EQ(Header(), "10 left");
    EXPECT_EQ(rig.sounds.Delivered, 1);
    // A delivered crate moves under another parent, apart from the crates still to be carried.
    EXPECT_EQ(stone->Object().Parent()->Name(), "DeliveredCrates");
    DropIn(*wood);
    EXPECT_EQ(game->CratesToDeliver(), 9);

    // Delivered for good: it cannot be picked up again, and stays counted when it is thrown out of the zone.
    stone->StartFollowing(*game->DragArch()->DragTarget());
    // Following is refused for a delivered crate, even when asked for directly and not through the
    // pointer.
    EXPECT_FALSE(stone->IsFollowing());
    stone->Body().SetPose(stone->Transform().Position() + engine::Vec3{-6, 2, 0}, {});
    Run(1);
    EXPECT_EQ(game->CratesToDeliver(), 9);

    // Closing during play ends the game within the click, so no frame is run before the result is
    // checked. The nine crates left are not in it.
    game->CloseButton()->OnClick.Invoke();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->TransferredProducts, Of({{"Stone", 1}, {"Wood", 1}})) << "in the order first delivered";
    EXPECT_EQ(exits, 1);
}

TEST_F(WarehouseTest, TheLastCrateFinishesTheGameAndClosingDuringTheWaitOnlyShortensIt)
{
    Start({{{"Wood", 2}, std::nullopt}});
    Run(2);
    for (WarehouseCrate* c : game->Crates())
        DropIn(*c);
    EXPECT_EQ(Header(), "You did it!");
    EXPECT_TRUE(game->DropZone()->IsFinished());
    // Half of the one-second wait, so the game is finished but has not yet reported.
    Run(0.5f);
    EXPECT_FALSE(result) << "the game ends a second after the last crate";
    game->CloseButton()->OnClick.Invoke();
    // Here the result comes through the frames after the click, unlike a close during play. It
    // holds both units, and the single exit shows that the click and the wait do not each end the
    // game.
    RunFrames(2);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->TransferredProducts, Of({{"Wood", 2}}));
    EXPECT_EQ(exits, 1);
}

TEST_F(WarehouseTest, CratesThrownOutOfTheDragAreaArePutBackInTheSameStep)
{
    Start({{{"Wood", 1}, std::nullopt}});
    Run(1);
    WarehouseCrate& crate = *game->Crates().front();
    // 40 units to the side of the stage is far outside the drag area, and the speed set next
    // carries the crate further out.
    crate.Body().SetPose(WarehouseMinigameScene::StageOrigin + engine::Vec3{40, 3, 0}, {});
    crate.Body().SetVelocity({20, 0, 0});
    // Steps the physics scene directly and only once, so the crate has to be put back within that
    // very step. Left alone, it would move another 20 / 60, about 0.33, outwards.
    game->Object().GetComponentInChildren<engine::PhysicsScene3D>(true)->Step(Frame);
    EXPECT_LE(crate.Body().Position().x, game->DragAreaBounds().Max.x + 0.5f);
    EXPECT_LT(crate.Body().Velocity().x, 20) << "and slowed";
}

TEST_F(WarehouseTest, APressOnTheStackPicksUpTheCratesAroundItAndReleasingDropsThem)
{
    // 64 units of one product give 64 crates of one, the largest stack the zone lays out.
    Start({{{"Wood", 64}, std::nullopt}});
    Run(3);
    engine::Camera& camera = *game->StageCamera();
    ASSERT_FALSE(camera.Orthographic) << "the stage is seen in perspective";
    // Aim at the crate nearest the stack's centre, the one the hint starts from.
    const engine::Vec3 aim = game->Crates().front()->Transform().Position();
    const engine::Vec3 at = camera.WorldToScreenPoint(aim);
    // The screen takes the camera's pixel size, so that the projected point and the pointer
    // position share the same coordinates.
    input.SetScreenSize(camera.PixelWidth(), camera.PixelHeight());
    // The pointer is moved over the crate before the press, and both events carry the same
    // position.
    input.Queue(Mouse(engine::InputEvent::Kind::MouseMove, at));
    input.Queue(Mouse(engine::InputEvent::Kind::MouseDown, at), 1);
    RunFrames(3);
    int following = 0;
    for (WarehouseCrate* c : game->Crates())
        following += c->IsFollowing();
    EXPECT_GE(following, 1);
    // One sound at least for each crate held. More are allowed, as only a lower limit is checked.
    EXPECT_GE(rig.sounds.Pickup, following);
    Run(1);
    int raised = 0;
    // Counts a crate only if it is both held and more than 1.2 above the stage origin, so a match
    // with the earlier count means that none was dropped or left behind.
    for (WarehouseCrate* c : game->Crates())
        raised += c->IsFollowing() && c->Transform().Position().y > WarehouseMinigameScene::StageOrigin.y + 1.2f;
    EXPECT_EQ(raised, following) << "the grabbed crates rise to the arch";

    input.Queue(Mouse(engine::InputEvent::Kind::MouseUp, at));
    RunFrames(3);
    for (WarehouseCrate* c : game->Crates())
        EXPECT_FALSE(c->IsFollowing());
}

TEST_F(WarehouseTest, ClosingAtOnceReturnsNothingAndAnEmptyInputEndsByItself)
{
    Start({{{"Wood", 5}, std::nullopt}});
    // Clicked before any frame has run: a result must still arrive, only with no products in it.
    game->CloseButton()->OnClick.Invoke();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->TransferredProducts.empty());

    // Cleared so that the check at the end cannot pass on the first game's result.
    result.reset();
    // The first scene has to go before the same scene is built again under the same name.
    rig.scenes.UnloadAll();
    // An amount of zero makes no crates, so there is no last delivery to finish the game. It has
    // to end by itself within the 1.2 seconds run below.
    Start({{{"Wood", 0}, std::nullopt}});
    EXPECT_EQ(game->CratesToDeliver(), 0);
    Run(1.2f);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->TransferredProducts.empty());
}
