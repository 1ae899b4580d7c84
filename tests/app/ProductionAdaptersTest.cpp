// Production's faces of the world, the texts, the product values, the reward boxes and the road graph, over the
// real systems of the game scene, run headless in this process.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/contracts/Minigames.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/shared/SharedSignals.hpp"
#include "economy/dropstashes/DropStash.hpp"
#include "economy/dropstashes/DropStashSystem.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/rewards/EffectReward.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"
#include "mapobjects/production/ProductionServices.hpp"
#include "world/roads/RoadNetwork.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/World.hpp"
#include "world/strategic/WorldInstaller.hpp"

using apptest::TempDir;
using QMX::Core::MapViewState;

using apptest::RunUntil;

namespace {

constexpr int32_t kRegion = 1591;

/// One started game on the strategic map, shared by the cases (a start costs about a second).
class ProductionAdapters : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The directory comes first and the terms are accepted in it before the session starts on
        // the same path. Both objects live on the heap because gtest builds a new fixture object
        // for each case, and only static members carry over.
        data_ = new TempDir();
        apptest::AcceptTerms(data_->Path());
        game_ = new QMX::App::GameSession({.DataDir = data_->Path()});
        game_->Start();
        bool ready = false;
        // The handler sets a local flag by reference, so it may only run while this function is on
        // the stack. The wait below reads the same flag.
        engine::Subscription onReady = game_->Project().Get<engine::SignalBus>().Subscribe<QMX::Core::GameReadySignal>(
            [&](const QMX::Core::GameReadySignal&) { ready = true; });
        auto& loading = game_->Project().Get<QMX::Core::LoadingScreenSystem>();
        // The flag stays set once the signal has come, while the loading screen is asked anew at
        // each check, so a ready game still behind its loading screen keeps waiting.
        ASSERT_TRUE(RunUntil(*game_, [&] { return ready && !loading.ShouldShowLoadingScreen(); }));
        ASSERT_FALSE(QMX::Core::ExceptionHandler::HasCrashed());
    }
    static void TearDownTestSuite()
    {
        // The game goes before the directory it was started on, since the TempDir destructor
        // removes the whole tree.
        delete game_;
        delete data_;
    }

    static engine::Container& Scene() { return *game_->Scenes().GetSceneByName("MainScene")->GetContainer(); }
    static QMX::MapObjects::ProductionServices& Services()
    {
        return Scene().Get<QMX::MapObjects::ProductionServices>();
    }
    // Puts the shared game into the test region through the console command "region 1591". Cases
    // call it in any order, because it returns at once when an earlier case has already entered.
    static void EnterRegion()
    {
        auto& world = Services();
        if (world.World->CurrentRegionId() == kRegion) return;
        game_->Project().Get<engine::ConsoleRegistry>().Execute("region " + std::to_string(kRegion));
        // The region id alone is not enough. The road case reads the current network right after
        // this returns, so the wait also needs the network and its graph to exist.
        ASSERT_TRUE(RunUntil(*game_, [&] {
            return world.World->CurrentRegionId() == kRegion && QMX::World::RoadNetwork::Current() &&
                   QMX::World::RoadNetwork::Current()->Graph();
        }));
    }

    static TempDir* data_;
    static QMX::App::GameSession* game_;
};

TempDir* ProductionAdapters::data_ = nullptr;
QMX::App::GameSession* ProductionAdapters::game_ = nullptr;

TEST_F(ProductionAdapters, TheWorldFaceFollowsTheCurrentRegionItsViewAndMinigames)
{
    QMX::MapObjects::IProductionWorld& world = *Services().World;
    auto& bus = Scene().Get<engine::SignalBus>();
    // Another case may have entered the region already, as the game is shared. The strategic map
    // is therefore checked only when this case finds the game outside the region.
    if (world.CurrentRegionId() != kRegion) {
        EXPECT_EQ(world.CurrentRegionId(), std::nullopt) << "a new game starts on the strategic map";
        EXPECT_EQ(world.CurrentStrategicRegionId(), "");
    }
    EnterRegion();
    // Read after the region is entered. This world is the reference against which the answers of
    // the production face are compared.
    QMX::World::World* scene = Scene().Get<QMX::World::WorldSlot>().Value;
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(world.CurrentRegionId(), kRegion);
    EXPECT_EQ(world.CurrentStrategicRegionId(), scene->CurrentRegion()->Id());
    EXPECT_EQ(world.CurrentMapViewState(), scene->CurrentMapViewState());
    EXPECT_EQ(world.FindMapObject("no such object"), nullptr);

    EXPECT_FALSE(world.IsMinigameInProgress());
    // No minigame is played: the signals are fired by hand on the scene's bus. The closing
    // MinigameEnds also leaves the shared game with the flag down for later cases.
    bus.Fire(QMX::Core::MinigameStateChangedSignal{QMX::Core::MinigameState::MinigameStarts});
    EXPECT_TRUE(world.IsMinigameInProgress());
    bus.Fire(QMX::Core::MinigameStateChangedSignal{QMX::Core::MinigameState::GameScreenshot});
    EXPECT_TRUE(world.IsMinigameInProgress()) << "a screenshot does not end it";
    bus.Fire(QMX::Core::MinigameStateChangedSignal{QMX::Core::MinigameState::MinigameEnds});
    EXPECT_FALSE(world.IsMinigameInProgress());
}

TEST_F(ProductionAdapters, FlyingTextsAreTheEnglishTextsInTheSharedRarityColours)
{
    const QMX::MapObjects::IFlyingTextStyle& texts = *Services().Texts;
    EXPECT_EQ(texts.Translate("AutoCollectedLabel", "12"), "+12 collected");
    const engine::Color rare = texts.RarityColor(QMX::Core::Rarity::Rare);
    EXPECT_FLOAT_EQ(rare.r, 0.25f); // assets/Definitions/SharedColors/RarityRare
    EXPECT_FLOAT_EQ(rare.g, 0.55f);
    EXPECT_FLOAT_EQ(rare.b, 0.95f);
    // Only the red channel is compared, so the Bonus colour has to differ from Rare in red, not
    // just in green or blue.
    EXPECT_NE(texts.RarityColor(QMX::Core::Rarity::Bonus).r, rare.r);
}

TEST_F(ProductionAdapters, EveryProductOfTheChainsHasAMoneyValue)
{
    auto& definitions = Scene().Get<QMX::Economy::IProductDefinitionSource>();
    const QMX::MapObjects::IProductMoneyValuation& valuation = *Services().Valuation;
    // Counts the products visited, because the loops would pass without a single check if there
    // were no chains. A product in two chains counts twice, which does no harm to a test for more
    // than zero.
    int products = 0;
    for (const QMX::Economy::IProductionChainDefinition* chain : definitions.ProductionChains())
        for (const QMX::Economy::IProductDefinition* product : chain->ProductsInChain()) {
            EXPECT_GT(valuation.GetMoneyValuationForPlayer(product->ProductId()), 0) << product->ProductId();
            ++products;
        }
    EXPECT_GT(products, 0);
}

TEST_F(ProductionAdapters, AProcessingBoxWaitsUnopenedAtTheEndWithItsBonusEffect)
{
    auto& stashes = Scene().Get<QMX::Economy::DropStashSystem>();
    // The shared game may already hold stashes, so the checks are relative to this count. With 3
    // before, the size must be 5, the common box is at index 3 and the rare one at index 4.
    const std::size_t before = stashes.UnopenedDropStashes().size();
    QMX::MapObjects::IProcessingBoxDrops& drops = *Services().BoxDrops;

    // An empty second argument asks for no bonus, while the rare box below passes 0.35 and must
    // get one.
    const QMX::MapObjects::GrantedBox common =
        drops.GrantBox(QMX::Core::DropStashType::ResourceCollectionCommonStash, std::nullopt, 900);
    const QMX::MapObjects::GrantedBox rare =
        drops.GrantBox(QMX::Core::DropStashType::ResourceCollectionRareStash, 0.35f, 1800);
    EXPECT_FALSE(common.Title.empty());
    EXPECT_FALSE(rare.Icon.empty());
    EXPECT_NE(common.Icon, rare.Icon);

    const auto& queue = stashes.UnopenedDropStashes();
    // Fatal on a mismatch, because back() and queue[before] below rely on both boxes having been
    // added at the end.
    ASSERT_EQ(queue.size(), before + 2);
    const auto& last = queue.back();
    int bonuses = 0;
    // The cast gives null for other kinds of reward, so ordinary contents are passed over and only
    // effects are counted.
    for (const auto& item : last->Items())
        if (auto* effect = dynamic_cast<const QMX::Economy::EffectReward*>(item.get())) {
            ++bonuses;
            EXPECT_EQ(item->Rarity(), QMX::Core::Rarity::Bonus);
            EXPECT_NE(effect->RewardIcon(), "");
        }
    EXPECT_EQ(bonuses, 1) << "the rare box carries the production-speed bonus";
    for (const auto& item : queue[before]->Items())
        EXPECT_EQ(dynamic_cast<const QMX::Economy::EffectReward*>(item.get()), nullptr) << "no bonus asked for";
}

TEST_F(ProductionAdapters, TheRoadPathRunsAlongTheCurrentRegionsRoadGraph)
{
    // The search is fetched before the region is entered. If this case runs first, it has to use
    // the network that is current when FindPath is called, not one from when it was created.
    auto& search = Scene().Get<QMX::MapObjects::IRoadPathSearch>();
    EnterRegion();
    const QMX::World::RoadNetwork* roads = QMX::World::RoadNetwork::Current();
    ASSERT_NE(roads, nullptr);
    auto* region = Scene().Get<QMX::World::WorldSlot>().Value->CurrentRegion();
    const engine::Vec3 centre = region->Centroid();
    // The two places lie on opposite sides of the region's centre, 45 apart in x and 25 in y.
    const engine::Vec3 a = centre + engine::Vec3{-20, -10, 0};
    const engine::Vec3 b = centre + engine::Vec3{25, 15, 0};
    // The outer optional tells whether the callback ran, the inner one whether a path was found. A
    // callback given nullopt leaves the outer one filled and the inner one empty, so the two
    // failures are reported apart.
    std::optional<std::optional<std::vector<engine::Vec3>>> answer;
    search.FindPath(a, b, [&](std::optional<std::vector<engine::Vec3>> path) { answer = std::move(path); });
    // No frames are run between the call and this check, so the callback has to come before
    // FindPath returns.
    ASSERT_TRUE(answer.has_value()) << "answered";
    ASSERT_TRUE(answer->has_value()) << "the region's roads join the two places";
    const std::vector<engine::Vec3>& path = **answer;
    ASSERT_GE(path.size(), 2u);
    // The places need not lie on a road, so the ends of the path are compared with the graph nodes
    // nearest to them, in x and y only.
    const engine::Vec3 first = roads->FindClosestNode(a.x, a.y);
    const engine::Vec3 last = roads->FindClosestNode(b.x, b.y);
    EXPECT_NEAR(path.front().x, first.x, 1e-3);
    EXPECT_NEAR(path.front().y, first.y, 1e-3);
    EXPECT_NEAR(path.back().x, last.x, 1e-3);
    EXPECT_NEAR(path.back().y, last.y, 1e-3);
}

} // namespace
