// A region's own extractor in the real program, headless, with the mouse: level 10 switches it on and the unlock
// window names it; back four hours later (the save last played that long ago), the strategic map shows what it
// made, the region's production tab offers its buffer, and the collect button plays the workshop press, whose
// taps move the goods into the region's storage (closing early keeps what was pressed), where the next save
// keeps them.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CollectionMinigameHands.hpp"
#include "FirstLessons.hpp"
#include "MousePlayer.hpp"
#include "PhysicsMinigameHands.hpp"
#include "ProgramRunner.hpp"
#include "SavedGame.hpp"
#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/shared/SharedSignals.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Text.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "hud/planning/StrategicTargetSelectionMode.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/definitions/VehicleDefinitions.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "minigames/core/MinigameSceneController.hpp"
#include "minigames/host/MinigameSystem.hpp"
#include "transport/vehicles/VehicleLibrary.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/RegionLevelingData.hpp"
#include "world/strategic/StrategicMap.hpp"
#include "world/strategic/StrategicRegion.hpp"
#include "world/strategic/World.hpp"
#include "world/strategic/WorldInstaller.hpp"

using apptest::RegionUnder;
using apptest::RunUntil;
using apptest::TempDir;

namespace {

using namespace QMX;

constexpr int32_t Bavaria = 1591;
constexpr double Cycle = 14400;

using Player = apptest::MousePlayer;

engine::Container& SceneContext(App::GameSession& game)
{
    return *game.Scenes().GetSceneByName("MainScene")->GetContainer();
}

World::StrategicRegion& Region(App::GameSession& game, int32_t id)
{
    World::IWorld& world = *SceneContext(game).Get<World::WorldSlot>().Value;
    return dynamic_cast<World::StrategicRegion&>(*world.StrategicMap().GetStrategicRegionById(id));
}

int64_t Buffered(const MapObjects::StorageBuffer& buffer, const std::string& product)
{
    int64_t n = 0;
    for (const auto& stack : buffer.CollectedProducts())
        if (stack->ProductDefinition().ProductId() == product) n += stack->Amount();
    return n;
}

bool ShowsText(App::GameSession& game, const std::string& under, const std::string& part)
{
    for (engine::Text* text : game.Scenes().FindObjectsOfType<engine::Text>(false))
        if (text->Object().ActiveInHierarchy() && text->GetText().find(part) != std::string::npos)
            for (const engine::SceneObject* o = &text->Object(); o; o = o->Parent())
                if (o->Name() == under) return true;
    return false;
}

/// Starts the session on its save and waits until nothing covers the map.
bool StartOnTheSave(App::GameSession& game)
{
    game.Start();
    auto& loading = game.Project().Get<Core::LoadingScreenSystem>();
    bool ready = false;
    const engine::Subscription onReady = game.Project().Get<engine::SignalBus>().Subscribe<Core::GameReadySignal>(
        [&](const Core::GameReadySignal&) { ready = true; });
    return RunUntil(game, [&] { return ready && !loading.ShouldShowLoadingScreen() && apptest::CoversGone(game); });
}

} // namespace

TEST(RegionExtractorProgram, LevelTenSwitchesItOnAndTheGoodsItMadeAreCollectedFromTheProductionTab)
{
    TempDir data;
    apptest::AcceptTerms(data.Path());
    std::string signingKey;
    std::string product;
    {
        App::GameSession game({.DataDir = data.Path()});
        ASSERT_NE(apptest::EnterRegion(game, Bavaria), nullptr);
        World::StrategicRegion& region = Region(game, Bavaria);
        MapObjects::ProductExtractor* extractor = region.Components().RegionExtractor();
        ASSERT_TRUE(extractor && extractor->ProductionData()) << "the opened region's extractor has its chain";
        EXPECT_FALSE(extractor->TurnOnSwitch()) << "off below level 10";
        product = extractor->ProductionData()->ProducedProduct()->ProductId();
        EXPECT_EQ(product, region.RegionProductionChain()->FinalProduct()->ProductId());

        // Level 10: its unlock switches the extractor on and the unlock window names it.
        World::RegionLevelingData& levels = region.LevelInformation();
        levels.AddExperience(World::RegionLevelingData::GetRequiredAccumulatedExperienceForLevel(10) -
                             levels.CurrentExperience());
        ASSERT_EQ(levels.Level(), 10);
        EXPECT_TRUE(extractor->TurnOnSwitch());
        Player player(game);
        bool named = false;
        // The transporters the ten levels make available are announced with them.
        const auto& progress = SceneContext(game).Get<Economy::IProgressSystem>();
        std::vector<std::string> vehicles, vehiclesNamed;
        for (const MapObjects::TransporterDefinition* kind :
             SceneContext(game).Get<Transport::VehicleLibrary>().TransporterVehicles())
            if (kind->UnlockedWith() != Core::ProgressUnlockType::GameStarted &&
                progress.IsUnlockedAnywhere(kind->UnlockedWith()))
                vehicles.push_back(kind->TranslatedName());
        ASSERT_FALSE(vehicles.empty()) << "ten levels unlock some vehicle";
        for (int i = 0;
             i < 20 &&
             RunUntil(
                 game,
                 [&] { return apptest::FindActiveUnder(game, "UnlockDisplayWindow", "PopupElements") != nullptr; }, 15);
             ++i) {
            named =
                named || ShowsText(game, "UnlockDisplayWindow", "Global extractor in " + region.Info().RegionName());
            for (const std::string& vehicle : vehicles)
                if (ShowsText(game, "UnlockDisplayWindow", vehicle) &&
                    std::find(vehiclesNamed.begin(), vehiclesNamed.end(), vehicle) == vehiclesNamed.end())
                    vehiclesNamed.push_back(vehicle);
            ASSERT_TRUE(player.Tap("Confirm", "UnlockDisplayWindow"));
        }
        EXPECT_TRUE(named) << "the unlock window announces the region's extractor";
        EXPECT_EQ(vehiclesNamed.size(), vehicles.size()) << "and every vehicle the levels unlocked";
        // The regions' own work runs on the strategic map: a look at it starts the extractor's first cycle.
        World::IWorld& world = *SceneContext(game).Get<World::WorldSlot>().Value;
        ASSERT_TRUE(player.Tap("ViewToggle", "MapButtons"));
        ASSERT_TRUE(RunUntil(
            game, [&] { return world.CurrentMapViewState() == Core::MapViewState::Global; }, 20));
        ASSERT_TRUE(RunUntil(
            game, [&] { return extractor->CurrentState() == Persistence::ProductExtractorState::TurnedOn; }, 5))
            << "the extractor starts working on the strategic map";
        ASSERT_TRUE(player.Tap("ViewToggle", "MapButtons"));
        ASSERT_TRUE(RunUntil(
            game, [&] { return world.CurrentMapViewState() == Core::MapViewState::Local; }, 20));
        signingKey = apptest::QuitForAnEdit(game);
    }

    // The game stays closed for four hours: the save says it was last played that long ago.
    {
        Persistence::SaveWrapper saved = apptest::ReadCurrentSave(data.Path());
        Persistence::SaveModel& save = *saved.Model();
        auto* strategic = save.World->StrategicRegions->Find(Bavaria);
        ASSERT_TRUE(strategic && *strategic && (*strategic)->ProductExtractor);
        EXPECT_TRUE((*strategic)->ProductExtractor->TurnOnSwitch) << "the switch was saved";
        ASSERT_TRUE(save.Time);
        save.Time->LastUpdatedServerUTC.Ticks -=
            static_cast<int64_t>(Cycle + 60) * Persistence::DateTimeOffset::TicksPerSecond;
        apptest::WriteCurrentSave(data.Path(), saved, signingKey);
    }

    App::GameSession game({.DataDir = data.Path(), .Pictures = true});
    ASSERT_TRUE(StartOnTheSave(game));
    World::StrategicRegion& region = Region(game, Bavaria);
    MapObjects::StorageBuffer& buffer = *region.Components().GlobalStorageBuffer;
    MapObjects::Storage& storage = *region.Components().Storage();
    ASSERT_TRUE(region.Components().RegionExtractor()->TurnOnSwitch()) << "loaded switched on";
    const int64_t storedBefore = storage.GetStoredProductAmount(product);

    // The strategic map, where the region's extractor works.
    Player player(game);
    World::IWorld& world = *SceneContext(game).Get<World::WorldSlot>().Value;
    ASSERT_TRUE(player.Tap("ViewToggle", "MapButtons"));
    ASSERT_TRUE(RunUntil(
        game, [&] { return world.CurrentMapViewState() == Core::MapViewState::Global && region.CanBeOpened(); }, 20));
    ASSERT_TRUE(RunUntil(
        game, [&] { return Buffered(buffer, product) >= 20; }, 10))
        << "the cycle of four hours came to an end";
    EXPECT_EQ(Buffered(buffer, product), 20);
    player.Frames(60);

    // A tap on the region opens its details; their production tab shows the extractor and its buffer.
    engine::Camera* camera = apptest::MainCamera(game);
    ASSERT_NE(camera, nullptr);
    const Core::Coord city = region.Info().BiggestCityPosition();
    const engine::Vec3 at = camera->WorldToScreenPoint({static_cast<float>(city.x), static_cast<float>(city.y), 0});
    ASSERT_EQ(RegionUnder(*camera, {at.x, at.y}), &region) << "the region shows at its biggest city";
    auto* hud = game.Scenes().FindObjectOfType<Hud::HUDViewController>();
    ASSERT_NE(hud, nullptr);
    player.TapAt({at.x, at.y});
    ASSERT_TRUE(RunUntil(
        game, [&] { return hud->CurrentHUDViewState() == Hud::HUDViewState::ObjectDetailsView; }, 10));
    ASSERT_TRUE(player.Tap("ProductionTab", "OpenedRegionDetails"));
    ASSERT_TRUE(RunUntil(
        game,
        [&] { return apptest::FindActiveUnder(game, "Collect", "StrategicRegionProductionDetailsView") != nullptr; },
        10))
        << "the buffer's collect button";
    EXPECT_NE(apptest::FindActiveUnder(game, "ExtractionProgress", "StrategicRegionProductionDetailsView"), nullptr)
        << "the extractor's cycle";

    // Collecting plays the workshop press: each tap on the press crushes the crate under it and collects one
    // share of the twenty (6, 7, 7). Two taps and ✖: the two shares are in, the rest waits in the buffer.
    ASSERT_TRUE(player.Tap("Collect", "StrategicRegionProductionDetailsView"));
    Minigames::WorkshopMinigame* press = nullptr;
    ASSERT_TRUE(RunUntil(
        game, [&] { return (press = apptest::ShownMinigame<Minigames::WorkshopMinigame>(game)) != nullptr; }, 5))
        << "the collect button opens the workshop press";
    EXPECT_EQ(press->SceneController()->HeaderText(), "Tap to press");
    EXPECT_EQ(press->TapsRequired(), 3);
    const auto runUntil = [&](const std::function<bool()>& c) { return RunUntil(game, c, 10); };
    const apptest::Click click = [&](engine::Vec2 at) { player.TapAt(at); };
    ASSERT_TRUE(apptest::PressTheWorkshop(*press, click, runUntil, 1));
    player.Frames(10);
    EXPECT_TRUE(
        apptest::Pictured(apptest::MinigamePicture(game, std::filesystem::temp_directory_path(), "minigame-workshop")));
    ASSERT_TRUE(apptest::PressTheWorkshop(*press, click, runUntil, 1));
    EXPECT_EQ(press->CollectedAmount(), 13);
    player.TapAt(apptest::MinigameCloseButton(*press));
    auto& host = SceneContext(game).Get<Minigames::MinigameSystem>();
    ASSERT_TRUE(RunUntil(
        game, [&] { return !host.IsMinigameInProgress(); }, 5));
    EXPECT_EQ(storage.GetStoredProductAmount(product), storedBefore + 13) << "what was pressed is in the storage";
    EXPECT_EQ(Buffered(buffer, product), 7) << "and nothing was lost";

    // The rest in three taps of 2, 2 and 3, to the end.
    int64_t pressed = 0;
    ASSERT_TRUE(apptest::PlayThePressThrough(
        game, [&] { return player.Tap("Collect", "StrategicRegionProductionDetailsView"); }, click, pressed));
    EXPECT_EQ(pressed, 7);
    ASSERT_TRUE(RunUntil(
        game, [&] { return buffer.IsEmpty(); }, 10))
        << "collected";
    EXPECT_EQ(storage.GetStoredProductAmount(product), storedBefore + 20) << "into the region's storage";
    // Nothing left to collect: the send panel takes the collect button's place.
    ASSERT_TRUE(RunUntil(
        game,
        [&] { return apptest::FindActiveUnder(game, "Collect", "StrategicRegionProductionDetailsView") == nullptr; },
        5));
    EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
    game.Quit();
}
