// The rest of a first session on the real game in its window, driven by the mouse: after the first lessons the
// player fills the cities' orders from the headquarters until the region reaches its first level; the level's
// unlocks lead on, and the lessons are followed by what they point at or cut out: a sugar factory built at the
// edge of the main city and a job run in it, then the headquarters upgraded and the upgrade claimed. Each input
// is checked for its effect.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "FirstLessons.hpp"
#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "TutorialGuide.hpp"
#include "WindowPlayer.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "economy/orders/ProductOrder.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/products/Product.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Image.hpp"
#include "guidance/tasks/PlayerGuidanceSystem.hpp"
#include "guidance/taskviews/PlayerTaskViews.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/cities/City.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/production/ProductProcessor.hpp"
#include "mapobjects/production/Upgradable.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/RegionLevelingData.hpp"
#include "world/strategic/StrategicRegion.hpp"

using apptest::TempDir;

namespace {

using Player = apptest::WindowPlayer;

constexpr int32_t FirstRegion = 1572;
const std::string Beetroot = "Beetroot";

QMX::World::StrategicRegion* RegionOf(Player& player, int32_t id)
{
    for (auto* region : player.Game().Scenes().FindObjectsOfType<QMX::World::StrategicRegion>(true))
        if (region->Id() == std::to_string(id)) return region;
    return nullptr;
}

/// The beetroots an order still asks for; -1 when it asks for anything else.
int64_t BeetrootsAskedFor(const QMX::Economy::ProductOrder& order)
{
    int64_t asked = 0;
    for (const auto& need : order.NeededProducts()) {
        if (need->ProductDefinition().ProductId() != Beetroot) return -1;
        asked += need->Amount();
    }
    return asked;
}

/// A city's order the region's beetroots can fill, the one asking for the fewest.
QMX::Economy::ProductOrder* OrderForBeetroots(Player& player)
{
    QMX::Economy::ProductOrder* best = nullptr;
    for (auto* order : player.All<QMX::Economy::ProductOrder>())
        if (!order->IsDiscarded() && order->GetComponent<QMX::MapObjects::City>() &&
            order->CurrentOrderState() != QMX::Core::ProductOrderState::ReadyToClaim && BeetrootsAskedFor(*order) > 0 &&
            (!best || BeetrootsAskedFor(*order) < BeetrootsAskedFor(*best)))
            best = order;
    return best;
}

class Session
{
public:
    Session(Player& player, QMX::Hud::HUDViewController& hud) : player_(player), hud_(hud) {}

    bool ToTheMap() { return apptest::ToTheMap(player_, hud_); }

    /// Opens the city's details from its place on the map and taps `button` on its order; a tap that opened
    /// nothing (the map was still settling) is tried again, as a person would.
    void TapOnTheOrder(QMX::MapObjects::City& city, const std::string& button)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            ASSERT_TRUE(ToTheMap());
            player_.Settle();
            ASSERT_TRUE(player_.TapWorld(city.Object().Transform().Position()));
            if (player_.TapUnder(button, "ProductOrderDetailsView", 5)) return;
            std::cout << "[player] the tap on " << city.Object().Name() << " showed no " << button << "\n";
        }
        FAIL() << "the city's details show its order with " << button;
    }

    /// Sends the order's beetroots from the headquarters by car, waits until they are there and claims it; the
    /// money counter changes.
    void FillAndClaim(QMX::Economy::ProductOrder& order)
    {
        auto* city = order.GetComponent<QMX::MapObjects::City>();
        // On a busy machine a tap can land while the details still slide in; a person taps again.
        const auto panelOpen = [&] {
            return hud_.CurrentHUDViewState() == QMX::Hud::HUDViewState::OrderFulfillmentVehicleSelectionView;
        };
        bool opened = false;
        for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
            ASSERT_NO_FATAL_FAILURE(TapOnTheOrder(*city, "Deliver"));
            opened = player_.RunUntil(panelOpen, 20);
        }
        ASSERT_TRUE(opened) << "deliver opens the order's panel";
        ASSERT_TRUE(player_.TapUnder("CarT0Car", "OrderFulfillmentViewPicker"));
        ASSERT_TRUE(player_.TapUnder("Confirm", "OrderFulfillmentView"));
        ASSERT_TRUE(player_.RunUntil([&] { return hud_.CurrentHUDViewState() == QMX::Hud::HUDViewState::MapView; }, 10))
            << "confirming sends the car";
        ASSERT_TRUE(player_.RunUntil(
            [&] { return order.CurrentOrderState() == QMX::Core::ProductOrderState::ReadyToClaim; }, 240))
            << "the car fills the order";
        const std::string money = player_.TextOf("Counters/MoneyCounter/Value");
        ASSERT_NO_FATAL_FAILURE(TapOnTheOrder(*city, "Claim"));
        ASSERT_TRUE(ToTheMap());
        EXPECT_TRUE(player_.RunUntil([&] { return player_.TextOf("Counters/MoneyCounter/Value") != money; }, 20))
            << "the order's coins land on the counter";
    }

private:
    Player& player_;
    QMX::Hud::HUDViewController& hud_;
};

} // namespace

TEST(FirstSession, OrdersLeadToTheFactoryAndTheUpgradeLessonsWhichAreFollowedByWhatTheyPointAt)
{
    apptest::SkipsLessons() = false; // the lessons are what this test plays
    TempDir data;
    TempDir pictures;
    auto session = std::make_unique<QMX::App::GameSession>(
        QMX::App::GameSessionOptions{.DataDir = data.Path(), .Pictures = true, .Window = true});
    QMX::App::GameSession& game = *session;
    game.Start();
    Player player(game);
    ASSERT_NO_FATAL_FAILURE(apptest::StartNewGame(player));
    auto* hud = player.Find<QMX::Hud::HUDViewController>();
    ASSERT_NE(hud, nullptr);
    apptest::TutorialGuide guide(player, pictures.Path());
    guide.ChooseRegion(FirstRegion);
    guide.OnSpecial(apptest::FirstLessonsHands(player, *hud));
    ASSERT_TRUE(guide.PlayThrough("ProductOrdersTutorial"));
    EXPECT_FALSE(guide.Current()) << "the first lessons end with the claimed order";

    QMX::World::StrategicRegion* first = RegionOf(player, FirstRegion);
    ASSERT_NE(first, nullptr);
    auto* buildings = player.Find<QMX::MapObjects::BuildingSystem>();
    ASSERT_NE(buildings, nullptr);
    QMX::MapObjects::Building* hq = buildings->MainRegionAccessBuilding();
    QMX::MapObjects::Building* extractor = nullptr;
    for (engine::SceneObject* o : buildings->SpawnedBuildings())
        if (auto* b = o->GetComponent<QMX::MapObjects::Building>(); b && b != hq) extractor = b;
    ASSERT_TRUE(hq && extractor);

    // Between the lessons the player plays on: beetroots collected and carried to the headquarters, then on to a
    // city that asks for them, until the region's first level opens the factories and its window leads on.
    Session play(player, *hud);
    const auto level = [&] { return first->LevelInformation().Level(); };
    const auto held = [&] { return apptest::HeldAtTheHeadquarters(first->Components().Storage(), *hq, Beetroot); };
    for (int orders = 0; orders < 8 && level() < 1; ++orders) {
        QMX::Economy::ProductOrder* order = nullptr;
        ASSERT_TRUE(player.RunUntil([&] { return (order = OrderForBeetroots(player)) != nullptr; }, 60))
            << "a city asks for beetroots";
        const int64_t asked = BeetrootsAskedFor(*order);
        for (int trips = 0; trips < 6 && held() < asked; ++trips) {
            const int64_t before = held();
            int64_t sent = 0;
            ASSERT_NO_FATAL_FAILURE(apptest::CollectAndSend(player, *hud, *extractor, Beetroot, sent));
            ASSERT_TRUE(player.RunUntil([&] { return held() > before; }, 240)) << "the car unloads at the headquarters";
        }
        ASSERT_GE(held(), asked);
        const int64_t experience = first->LevelInformation().CurrentExperience();
        ASSERT_NO_FATAL_FAILURE(play.FillAndClaim(*order));
        EXPECT_GT(first->LevelInformation().CurrentExperience(), experience) << "an order brings the region on";
        for (int windows = 0; windows < 4 && level() < 1 && guide.DismissPopups(); ++windows) {
        }
    }
    ASSERT_GE(level(), 1) << "eight orders bring the region to its first level";

    // The level's window shows what it opens; confirming it starts the factory lesson.
    ASSERT_TRUE(player.RunUntil([&] { return player.ShownUnder("Confirm", "UnlockDisplayWindow") != nullptr; }, 20))
        << "the new level shows its unlocks";
    player.Picture(pictures.Path(), "first-session-level-1");
    for (int windows = 0; windows < 4 && guide.DismissPopups(); ++windows) {
    }
    EXPECT_EQ(player.ShownUnder("Confirm", "UnlockDisplayWindow"), nullptr) << "confirming closed the window";
    ASSERT_TRUE(player.RunUntil([&] { return guide.Current().has_value(); }, 10));
    EXPECT_EQ(guide.Current()->Tutorial, "ProcessorConstructionTutorial");

    // While the factory's job runs, the arrow of its recipe fills with the job's share of its time.
    std::vector<float> arrow;
    guide.WhileWaiting([&](const QMX::Guidance::TutorialPart& part) {
        if (part.Trigger != QMX::Core::TutorialTrigger::ProcessorProductionFinished) return;
        if (engine::SceneObject* fill = player.ShownUnder("Fill", "Recipe"))
            if (fill->Parent() && fill->Parent()->Name() == "Track")
                if (const float amount = fill->GetComponent<engine::Image>()->FillAmount(); amount > 0)
                    arrow.push_back(amount);
    });
    ASSERT_TRUE(guide.PlayThrough("ProcessorProductionTutorial"));
    guide.WhileWaiting({});
    ASSERT_FALSE(arrow.empty()) << "the factory's view shows its recipe filling while the job runs";
    EXPECT_TRUE(std::is_sorted(arrow.begin(), arrow.end())) << "the arrow only fills on";
    EXPECT_GT(arrow.back(), arrow.front()) << "from " << arrow.front() << " to " << arrow.back();
    QMX::MapObjects::Building* factory = nullptr;
    for (engine::SceneObject* o : buildings->SpawnedBuildings())
        if (auto* b = o->GetComponent<QMX::MapObjects::Building>();
            b && o->GetComponent<QMX::MapObjects::ProductProcessor>())
            factory = b;
    ASSERT_NE(factory, nullptr) << "the lesson built a factory";
    EXPECT_EQ(factory->CurrentState(), QMX::MapObjects::BuildingState::Operating) << "and claimed it";

    ASSERT_TRUE(guide.PlayThrough("BuildingUpgradesTutorial"));
    EXPECT_EQ(hq->GetComponent<QMX::MapObjects::Upgradable>()->Level(), 1) << "the headquarters were upgraded";
    auto& progress = game.Scenes().GetSceneByName("MainScene")->GetContainer()->Get<QMX::Economy::IProgressSystem>();
    EXPECT_TRUE(progress.IsUnlocked(QMX::Core::ProgressUnlockType::BuildingUpgrades, 0));

    EXPECT_FALSE(guide.Current()) << "the first session's lessons end with the claimed upgrade; the plane's "
                                     "lesson waits for the level that opens a second region";

    // With no lesson running the task board fills its slots, and its panel on the map shows a card for each.
    auto& board =
        game.Scenes().GetSceneByName("MainScene")->GetContainer()->Get<QMX::Guidance::IPlayerGuidanceSystem>();
    const auto cards = [&] {
        std::size_t shown = 0;
        if (auto* list = player.Find<QMX::Guidance::PlayerTaskListUI>())
            for (const auto& card : list->SpawnedTaskUIs())
                shown += card && card->Object().ActiveInHierarchy() && !card->Object().IsDestroying();
        return shown;
    };
    ASSERT_TRUE(apptest::ToTheMap(player, *hud));
    EXPECT_TRUE(player.RunUntil([&] { return cards() == static_cast<std::size_t>(board.MaxSimultaneousTasks()); }, 10))
        << "the map's panel shows " << cards() << " of " << board.MaxSimultaneousTasks()
        << " tasks after the lessons; the board holds " << board.CurrentTasks().size();
    ASSERT_FALSE(QMX::Core::ExceptionHandler::HasCrashed());
    game.Quit();
}
