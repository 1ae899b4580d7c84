// The lessons of level 10 on the real game in its window, driven by the mouse on what the screen shows: a player
// whose first region is a few experience points short of level 10 (the first session's lessons behind them, the
// goods of the cities' orders in the headquarters) fills an order, confirms the level's window, and follows the
// global production's lesson and the regional deliveries': a second region opened, a plane granted and sent
// there with goods from the first. Quit by the quit question and back more than one cycle of the region's own
// extractor later by the backend's clock, the player collects what that extractor made meanwhile from the
// region's production tab by playing the workshop press.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FirstDaySteps.hpp"
#include "MovableBackend.hpp"
#include "OrderRounds.hpp"
#include "PhysicsMinigameHands.hpp"
#include "SavedGame.hpp"
#include "SessionSteps.hpp"
#include "TutorialGuide.hpp"
#include "WindowPlayer.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "backend/BackendService.hpp"
#include "core/contracts/TutorialMarks.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "economy/orders/ProductOrder.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "mapobjects/cities/City.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "transport/vehicles/VehicleSystem.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/RegionLevelingData.hpp"
#include "world/strategic/StrategicRegion.hpp"
#include "world/strategic/World.hpp"
#include "world/strategic/WorldInstaller.hpp"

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

/// The game in its window on the folder, on the backend, with the player at it, once the first region shows with
/// nothing over it; no game when it does not.
struct InTheWindow
{
    std::unique_ptr<App::GameSession> Game;
    std::unique_ptr<apptest::WindowPlayer> Player;
    Hud::HUDViewController* Hud = nullptr;
    World::StrategicRegion* First = nullptr;

    InTheWindow(const std::filesystem::path& data, backend::BackendService& service)
        : Game(std::make_unique<App::GameSession>(
              App::GameSessionOptions{.DataDir = data,
                                      .BackendUrl = service.BaseUrl(),
                                      .LocalStoreSecret = service.Options().LocalStoreSecret,
                                      .Pictures = true,
                                      .Window = true}))
    {
        if (!apptest::StartAndWaitUntilPlayable(*Game) ||
            !apptest::RunUntil(*Game, [&] { return apptest::CoversGone(*Game); }))
            return;
        Player = std::make_unique<apptest::WindowPlayer>(*Game);
        Hud = Player->Find<Hud::HUDViewController>();
        First = apptest::RegionOf(*Player, FirstRegion);
    }
    bool Shown() const { return Hud && First; }
    /// The player leaves before the game goes.
    void Close()
    {
        Player.reset();
        Game.reset();
    }
};

/// The map's toggle between the region and the strategic map, tapped until the map shows `to`.
void ToggleTheMap(apptest::WindowPlayer& player, World::IWorld& world, Core::MapViewState to)
{
    ASSERT_TRUE(player.TapSettledUnder("ViewToggle", "MapButtons"));
    ASSERT_TRUE(player.RunUntil([&] { return world.CurrentMapViewState() == to; }, 30)) << "the map toggles";
    player.Settle();
}

/// The region's own extractor, which level 10 switched on, has started its cycle: the strategic map the lesson
/// showed starts it, and a player who left it at once looks at the strategic map again.
void TheRegionsExtractorWorks(apptest::WindowPlayer& player, Hud::HUDViewController& hud,
                              World::StrategicRegion& region)
{
    MapObjects::ProductExtractor* extractor = region.Components().RegionExtractor();
    ASSERT_TRUE(extractor && extractor->TurnOnSwitch()) << "level 10 switched the region's extractor on";
    World::IWorld& world = *apptest::MainScene(player).Get<World::WorldSlot>().Value;
    const auto working = [&] { return extractor->CurrentState() == Persistence::ProductExtractorState::TurnedOn; };
    if (!working()) {
        ASSERT_TRUE(apptest::ToTheMap(player, hud));
        ASSERT_NO_FATAL_FAILURE(ToggleTheMap(player, world, Core::MapViewState::Global));
        ASSERT_TRUE(player.RunUntil(working, 10)) << "the extractor starts working on the strategic map";
    }
    if (world.CurrentMapViewState() != Core::MapViewState::Local) {
        ASSERT_TRUE(apptest::ToTheMap(player, hud));
        ASSERT_NO_FATAL_FAILURE(ToggleTheMap(player, world, Core::MapViewState::Local));
    }
}

/// The game started again on the folder: on the strategic map the first region's details open at a tap on it, their
/// production tab offers the extractor's buffer, and its collect button plays the workshop press through; what the
/// press counted lands in the region's storage and leaves the buffer.
void PressWhatTheRegionMade(const std::filesystem::path& data, backend::BackendService& service,
                            const std::filesystem::path& pictures)
{
    InTheWindow window(data, service);
    ASSERT_TRUE(window.Shown()) << "the region shows";
    App::GameSession& game = *window.Game;
    apptest::WindowPlayer& player = *window.Player;
    Hud::HUDViewController* hud = window.Hud;
    World::StrategicRegion* region = window.First;
    MapObjects::StorageBuffer& buffer = *region->Components().GlobalStorageBuffer;
    MapObjects::Storage& storage = *region->Components().Storage();
    const std::string product =
        region->Components().RegionExtractor()->ProductionData()->ProducedProduct()->ProductId();
    const int64_t storedBefore = storage.GetStoredProductAmount(product);
    ASSERT_NO_FATAL_FAILURE(apptest::ClearTheMap(player, *hud));

    World::IWorld& world = *apptest::MainScene(player).Get<World::WorldSlot>().Value;
    ASSERT_NO_FATAL_FAILURE(ToggleTheMap(player, world, Core::MapViewState::Global));
    ASSERT_TRUE(player.RunUntil([&] { return !buffer.IsEmpty(); }, 30)) << "the hours away made the region's goods";
    int64_t made = 0;
    for (const auto& stack : buffer.CollectedProducts())
        if (stack->ProductDefinition().ProductId() == product) made += stack->Amount();
    EXPECT_GT(made, 0);

    // A tap on the region opens its details; their production tab shows the buffer's collect button.
    const Core::Coord city = region->Info().BiggestCityPosition();
    ASSERT_TRUE(player.TapWorld({static_cast<float>(city.x), static_cast<float>(city.y), 0}));
    ASSERT_TRUE(player.RunUntil([&] { return hud->CurrentHUDViewState() == Hud::HUDViewState::ObjectDetailsView; }, 10))
        << "a tap on the region opens its details";
    ASSERT_TRUE(player.TapSettledUnder("ProductionTab", "OpenedRegionDetails"));
    ASSERT_TRUE(player.RunUntil(
        [&] { return player.ShownUnder("Collect", "StrategicRegionProductionDetailsView") != nullptr; }, 10))
        << "the production tab offers the buffer";
    apptest::Milestone(player, pictures, "workshop-production-tab");

    int64_t pressed = 0;
    const apptest::Click click = [&](engine::Vec2 at) { player.Click(at); };
    ASSERT_TRUE(apptest::PlayThePressThrough(
        game, [&] { return player.TapSettledUnder("Collect", "StrategicRegionProductionDetailsView"); }, click,
        pressed));
    EXPECT_EQ(pressed, made) << "every crate crushed";
    EXPECT_TRUE(player.RunUntil([&] { return storage.GetStoredProductAmount(product) == storedBefore + made; }, 10))
        << "what was pressed is in the region's storage";
    EXPECT_TRUE(buffer.IsEmpty()) << "and left the buffer";
    EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
    game.Quit();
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

    const apptest::KeepLessons keep; // the lessons are what this test plays
    // From here the game's backend, on the same folder's accounts, runs on a clock the test moves on.
    auto away = std::make_shared<std::atomic<int64_t>>(0);
    std::unique_ptr<backend::BackendService> service =
        apptest::StartBackendAhead(backend::EmbeddedOptions(data.Path()), away);
    InTheWindow window(data.Path(), *service);
    ASSERT_TRUE(window.Shown()) << "the region shows";
    apptest::WindowPlayer& player = *window.Player;
    auto* hud = window.Hud;
    World::StrategicRegion* first = window.First;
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
    ASSERT_NO_FATAL_FAILURE(TheRegionsExtractorWorks(player, *hud, *first));
    const double cycle = first->Components().RegionExtractor()->ProductionData()->ProductionTime();
    ASSERT_GT(cycle, 0);

    // Back ten minutes past one cycle of the region's own extractor by the backend's clock: it has made its goods,
    // and its production tab plays the workshop press.
    ASSERT_NO_FATAL_FAILURE(apptest::QuitByTheQuestion(player, *hud));
    window.Close();
    away->store(static_cast<int64_t>(cycle + 600) * 1000);
    ASSERT_NO_FATAL_FAILURE(PressWhatTheRegionMade(data.Path(), *service, pictures.Path()));
    service.reset();
}
