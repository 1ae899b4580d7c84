// The lessons of level 10 on the real game in its window, driven by the mouse on what the screen shows: a player
// whose first region is a few experience points short of level 10 (the first session's lessons behind them, the
// goods of the cities' orders in the headquarters) fills an order, confirms the level's window, and follows the
// global production's lesson and the regional deliveries': a second region opened, a plane granted and sent
// there with goods from the first.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FirstDaySteps.hpp"
#include "OrderRounds.hpp"
#include "SavedGame.hpp"
#include "SessionSteps.hpp"
#include "TutorialGuide.hpp"
#include "WindowPlayer.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/contracts/TutorialMarks.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "economy/orders/ProductOrder.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "mapobjects/cities/City.hpp"
#include "mapobjects/components/Storage.hpp"
#include "transport/vehicles/VehicleSystem.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/RegionLevelingData.hpp"
#include "world/strategic/StrategicRegion.hpp"

using apptest::TempDir;

namespace {

using namespace QMX;

constexpr int32_t FirstRegion = 1572;

/// What the cities of the region ask for, summed by product.
std::map<std::string, int64_t> AskedByTheCities(App::GameSession& game)
{
    std::map<std::string, int64_t> asked;
    for (auto* order : game.Scenes().FindObjectsOfType<Economy::ProductOrder>(true))
        if (!order->IsDiscarded() && order->GetComponent<MapObjects::City>())
            for (const auto& need : order->NeededProducts())
                asked[need->ProductDefinition().ProductId()] += need->Amount();
    return asked;
}

/// A city's order that the headquarters hold every product of.
Economy::ProductOrder* OrderHeld(apptest::WindowPlayer& player, MapObjects::Storage& storage)
{
    for (auto* order : player.All<Economy::ProductOrder>()) {
        if (order->IsDiscarded() || !order->GetComponent<MapObjects::City>() ||
            order->CurrentOrderState() == Core::ProductOrderState::ReadyToClaim || order->NeededProducts().empty())
            continue;
        const bool held = std::all_of(order->NeededProducts().begin(), order->NeededProducts().end(), [&](auto& need) {
            return storage.GetStoredProductAmount(need->ProductDefinition().ProductId()) >= need->Amount();
        });
        if (held) return order;
    }
    return nullptr;
}

/// The transporters of the world's own vehicle system, where planes fly between regions.
std::size_t Planes(apptest::WindowPlayer& player)
{
    for (auto* system : player.All<Transport::VehicleSystem>())
        if (system->Object().Name() == "GlobalVehicleSystem") return system->SpawnedTransporterVehicles().size();
    return 0;
}

} // namespace

TEST(PlaneLessonProgram, AnOrderBringsLevelTenAndItsLessonsOpenASecondRegionAndSendAPlaneThere)
{
    TempDir data, pictures;
    apptest::AcceptTerms(data.Path());
    std::string signingKey;
    std::map<std::string, int64_t> asked;
    {
        // The first region played, its lessons over (skipped as a developer skips them).
        apptest::SkipsLessons() = true;
        App::GameSession game({.DataDir = data.Path()});
        ASSERT_NE(apptest::EnterRegion(game, FirstRegion), nullptr);
        ASSERT_TRUE(apptest::RunUntil(
            game, [&] { return !AskedByTheCities(game).empty(); }, 120))
            << "the cities ask for goods";
        asked = AskedByTheCities(game);
        signingKey = apptest::QuitForAnEdit(game);
    }
    {
        // A few points short of level 10, the level-10 lessons still ahead, and the orders' goods at hand.
        Persistence::SaveWrapper saved = apptest::ReadCurrentSave(data.Path());
        Persistence::SaveModel& save = *saved.Model();
        Persistence::StrategicRegionSaveModel& region = apptest::PlayedRegion(save);
        region.LevelData->Level = 9;
        region.LevelData->CurrentExperience =
            World::RegionLevelingData::GetRequiredAccumulatedExperienceForLevel(10) - 5;
        ASSERT_TRUE(save.TutorialSystem && save.TutorialSystem->FinishedTutorials);
        auto& finished = *save.TutorialSystem->FinishedTutorials;
        const auto ahead = [](const Persistence::NullableString& id) {
            return id && (*id == "GlobalProductionTutorial" || *id == "RegionalDeliveriesTutorial");
        };
        ASSERT_EQ(std::count_if(finished.begin(), finished.end(), ahead), 2) << "the skip finished them";
        finished.erase(std::remove_if(finished.begin(), finished.end(), ahead), finished.end());
        ASSERT_TRUE(region.RegionStorage && region.RegionStorage->ProductsStorage);
        for (const auto& [product, units] : asked) {
            auto& stack = (*region.RegionStorage->ProductsStorage)[product];
            if (!stack) stack = Persistence::Box<Persistence::ProductSaveModel>::Make();
            stack->ProductId = product;
            stack->ProductAmount = std::max(stack->ProductAmount, units);
        }
        apptest::WriteCurrentSave(data.Path(), saved, signingKey);
    }

    apptest::SkipsLessons() = false; // the lessons are what this test plays
    App::GameSession game({.DataDir = data.Path(), .Pictures = true, .Window = true});
    ASSERT_TRUE(apptest::StartAndWaitUntilPlayable(game));
    apptest::WindowPlayer player(game);
    ASSERT_TRUE(player.RunUntil([&] { return apptest::CoversGone(game); })) << "the region shows";
    auto* hud = player.Find<Hud::HUDViewController>();
    ASSERT_NE(hud, nullptr);
    World::StrategicRegion* first = apptest::RegionOf(player, FirstRegion);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->LevelInformation().Level(), 9) << "the save's level";
    apptest::TutorialGuide guide(player, pictures.Path());
    EXPECT_FALSE(guide.Current()) << "no lesson runs below level 10";
    // The levels the save skipped show their unlocks first; the player reads and confirms them.
    const auto confirmTheWindows = [&] {
        for (int windows = 0; windows < 20 && guide.DismissPopups(); ++windows)
            player.RunUntil([&] { return player.ShownUnder("Confirm", "UnlockDisplayWindow") != nullptr; }, 3);
        EXPECT_EQ(player.ShownUnder("Confirm", "UnlockDisplayWindow"), nullptr) << "confirming closed the window";
    };
    player.RunUntil([&] { return player.ShownUnder("Confirm", "UnlockDisplayWindow") != nullptr; }, 10);
    confirmTheWindows();

    // One order filled by car from the headquarters and claimed: level 10, and its window.
    Economy::ProductOrder* order = nullptr;
    ASSERT_TRUE(player.RunUntil([&] { return (order = OrderHeld(player, *first->Components().Storage())) != nullptr; }))
        << "a city asks for what the headquarters hold";
    apptest::OrderDesk desk(player, *hud);
    ASSERT_NO_FATAL_FAILURE(desk.FillAndClaim(*order));
    ASSERT_TRUE(player.RunUntil([&] { return first->LevelInformation().Level() == 10; }, 20)) << "the order's points";
    ASSERT_TRUE(player.RunUntil([&] { return player.ShownUnder("Confirm", "UnlockDisplayWindow") != nullptr; }, 20))
        << "the new level shows its unlocks";
    apptest::Milestone(player, pictures.Path(), "level-10");
    confirmTheWindows();

    // The lessons: the strategic map and the global production, then a second region and a plane to it.
    ASSERT_TRUE(player.RunUntil([&] { return guide.Current().has_value(); }, 20)) << "level 10 starts a lesson";
    EXPECT_EQ(guide.Current()->Tutorial, "GlobalProductionTutorial");
    ASSERT_TRUE(guide.PlayThrough("GlobalProductionTutorial"));
    World::StrategicRegion* second = nullptr;
    for (auto* region : player.All<World::StrategicRegion>())
        if (region != first && region->State() == Core::RegionState::Inactive &&
            (!second ||
             (region->Centroid() - first->Centroid()).Length() < (second->Centroid() - first->Centroid()).Length()))
            second = region;
    ASSERT_NE(second, nullptr) << "a region to open";
    guide.ChooseRegion(second->RegionId());
    const std::size_t planes = Planes(player);
    ASSERT_TRUE(guide.PlayThrough("RegionalDeliveriesTutorial"));
    // Each part was played on its pointer, where it showed (the strategic map was open already, and the region
    // to open is the player's choice): the region's send by plane, the region just opened to send to, the plane,
    // the product the planning offers and the flight's confirmation.
    EXPECT_EQ(guide.TapsIn("RegionalDeliveriesTutorial"),
              (std::vector<std::string>{"region", "RegionActivationButton", "MainRegion", "ExtractorSendButton",
                                        "SecondRegion", "VehicleSelectorCardsArea",
                                        "StrategicRegionTargetSelectionProductSelectorFirstItem",
                                        "StrategicRegionTargetSelectionConfirmButton"}));
    EXPECT_FALSE(guide.Current()) << "the lessons are over";
    EXPECT_NE(second->State(), Core::RegionState::Inactive) << "the lesson opened the second region";
    EXPECT_GT(Planes(player), planes) << "a plane flies to it";
    apptest::Milestone(player, pictures.Path(), "level-10-plane");
    EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
}
