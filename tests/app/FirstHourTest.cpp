// The first hour of play on the real game in its window, with its embedded backend and a fresh data folder, driven
// only by the mouse and Escape on what the screen shows, sent as SDL events into the window's queue: the privacy
// prompt, the map moved and zoomed (the strategic one and the region's), a region's activation, the headquarters'
// storage, an extractor bought, its shadow dragged onto the patch the camera went to, built and claimed, its goods
// collected and carried to the headquarters, a city's order filled from there and claimed, a car left on the road
// and the quit question, then, after a while away, a second start that brings the region back and catches up what
// happened meanwhile.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <SDL.h>
#include <SQLiteCpp/SQLiteCpp.h>

#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "WindowPlayer.hpp"
#include "app/game/StartupScreens.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/geometry/extensions/Extensions.hpp"
#include "core/geometry/geos/Geometry.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/settings/DeviceBenchmark.hpp"
#include "core/shared/SharedSignals.hpp"
#include "economy/orders/IProductOrderRegion.hpp"
#include "economy/orders/ProductOrder.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/products/Product.hpp"
#include "engine/di/Container.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/events/EventSystem.hpp"
#include "hud/construction/BuildingSelectionCard.hpp"
#include "hud/construction/ConstructionPlacementView.hpp"
#include "hud/construction/ConstructionShadow.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/cities/City.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "mapobjects/definitions/BuildingDefinitions.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "persistence/container/SaveWrapperPacked.hpp"
#include "persistence/records/RootRecords.hpp"
#include "transport/missions/TransportManager.hpp"
#include "transport/missions/TransportMission.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "ui/widgets/ProxyCanvas.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/camera/CameraController.hpp"
#include "world/pip/PipSystem.hpp"
#include "world/pip/PipView.hpp"
#include "world/region/ResourcePatch.hpp"
#include "world/region/ResourceSystem.hpp"
#include "world/roads/RoadNetwork.hpp"
#include "world/strategic/RegionLevelingData.hpp"
#include "world/strategic/StrategicRegion.hpp"
#include "world/strategic/World.hpp"

using apptest::TempDir;

namespace {

using Player = apptest::WindowPlayer;

constexpr int32_t FirstRegion = 1572;

/// What the headquarters hold, as their details show it: the region's storage and the local buffer that
/// deliveries unload into.
int64_t HeldAtTheHeadquarters(QMX::MapObjects::Storage* regionStorage, QMX::MapObjects::Building& hq,
                              const std::string& product)
{
    int64_t held = regionStorage ? regionStorage->GetStoredProductAmount(product) : 0;
    for (engine::SceneObject* o = hq.Object().Parent(); o; o = o->Parent())
        if (auto* local = o->GetComponent<QMX::MapObjects::StorageBuffer>())
            for (const auto& stack : local->CollectedProducts())
                if (stack->ProductDefinition().ProductId() == product) held += stack->Amount();
    return held;
}

/// Units of `product` (every product when empty) in a saved storage or buffer.
int64_t Units(const QMX::Persistence::ProductStacks& stacks, const std::string& product = {})
{
    int64_t n = 0;
    if (stacks)
        for (const auto& [id, stack] : *stacks)
            if (stack && (product.empty() || id == product)) n += stack->ProductAmount;
    return n;
}

/// What the current save on disk holds of the region: the extractor's buffer, and what the headquarters hold of
/// a product (the region's storage and the local buffer deliveries unload into).
struct SavedRegion
{
    int64_t ExtractorBuffered = -1;
    int64_t HeldAtTheHeadquarters = 0;
};

SavedRegion ReadSavedRegion(const std::filesystem::path& dataDir, const std::string& extractorId,
                            const std::string& product)
{
    SQLite::Database db((dataDir / "quorblen.qsave").string(), SQLite::OPEN_READONLY);
    SQLite::Statement row(db, "SELECT SaveWrapperPackedBytes FROM SaveRecords WHERE Key = 'Current'");
    if (!row.executeStep()) throw std::runtime_error("no current save");
    const auto* bytes = static_cast<const std::uint8_t*>(row.getColumn(0).getBlob());
    QMX::Persistence::SaveWrapperPacked packed(std::vector<std::uint8_t>(bytes, bytes + row.getColumn(0).getBytes()));
    const QMX::Persistence::SaveWrapper save = packed.Unpack();
    SavedRegion out;
    const auto* strategic = save.Model()->World->StrategicRegions->Find(FirstRegion);
    if (!strategic || !*strategic) throw std::runtime_error("the save has no first region");
    if ((*strategic)->RegionStorage)
        out.HeldAtTheHeadquarters += Units((*strategic)->RegionStorage->ProductsStorage, product);
    const auto& frozen = (*strategic)->FrozenRegionSaveModel;
    if (!frozen || !frozen->RegionSaveModel) throw std::runtime_error("the save has no map of the first region");
    const auto& region = *frozen->RegionSaveModel;
    if (region.LocalRegionStorageBuffer)
        out.HeldAtTheHeadquarters += Units(region.LocalRegionStorageBuffer->BufferedProducts, product);
    for (const auto& extractor : *region.RegionalSystemsSaveModel->Buildings->ExtractorBuildings)
        if (extractor && extractor->Id == extractorId && extractor->StorageBufferComponent)
            out.ExtractorBuffered = Units(extractor->StorageBufferComponent->BufferedProducts);
    return out;
}

/// The extractor building that a construction card on screen offers, by its building id.
QMX::Hud::BuildingSelectionCardUI* Card(Player& player, const std::string& buildingId)
{
    for (auto* card : player.All<QMX::Hud::BuildingSelectionCardUI>())
        if (card->Object().ActiveInHierarchy() && !card->Object().IsDestroying() && card->BuildingDefinition() &&
            card->BuildingDefinition()->BuildingTypeId() == buildingId)
            return card;
    return nullptr;
}

std::vector<const QMX::MapObjects::ProductExtractorBuildingDefinition*> ExtractorCards(Player& player)
{
    std::vector<const QMX::MapObjects::ProductExtractorBuildingDefinition*> out;
    for (auto* card : player.All<QMX::Hud::BuildingSelectionCardUI>())
        if (auto* extractor =
                dynamic_cast<const QMX::MapObjects::ProductExtractorBuildingDefinition*>(card->BuildingDefinition()))
            if (card->Object().ActiveInHierarchy() && !card->Object().IsDestroying() &&
                !card->Object().FindChild("Locked")->ActiveInHierarchy())
                out.push_back(extractor);
    return out;
}

/// The map moves with the mouse: dragged both ways, zoomed in and out by the wheel and by ➕ and ➖.
void ExerciseTheMap(Player& player, const std::string& where)
{
    player.PanBy({300, 0}, where + ", dragged right");
    player.PanBy({-120, -200}, where + ", dragged down and left");
    player.WheelBy(2, where);
    player.WheelBy(-2, where);
    player.ZoomButton("ZoomIn", where);
    player.ZoomButton("ZoomOut", where);
}

/// The patch of the product that the camera shows in the middle of the screen once it has come to rest.
QMX::World::ResourcePatch* PatchInTheMiddle(Player& player, const std::string& productId)
{
    player.Settle();
    auto* resources = player.Find<QMX::World::ResourceSystem>();
    if (!resources) return nullptr;
    QMX::World::ResourcePatch* best = nullptr;
    float bestOff = std::numeric_limits<float>::max();
    for (QMX::World::ResourcePatch* patch : resources->ResourcePatches())
        if (patch->ExtractableProduct() && patch->ExtractableProduct()->ProductId() == productId) {
            const engine::Vec2 a = patch->Info().WorldAnchor;
            const float off = (player.ScreenOf({a.x, a.y, 0}) - Player::ScreenCentre()).SqrLength();
            if (off < bestOff) {
                bestOff = off;
                best = patch;
            }
        }
    EXPECT_LT(std::sqrt(bestOff), 20) << "the camera stands over a patch of " << productId;
    return best;
}

/// Nothing of the placement's HUD (the arrows, the panel and, once it is dragged there, the ✋ handle) is drawn
/// over a point of the screen.
void ExpectUncovered(Player& player, engine::Vec2 spot, const std::string& what, bool byTheHandle = true)
{
    std::vector<std::pair<std::string, engine::SceneObject*>> covers{
        {"the placement panel", player.Shown("ConstructionPlacementView/PlacementPanel")}};
    if (byTheHandle)
        covers.emplace_back("the handle", player.Shown("ConstructionPlacementView/Markers/HandleTip/Handle"));
    if (engine::SceneObject* arrows = player.Shown("LeadingArrows"))
        for (engine::SceneObject& arrow : arrows->Children())
            if (arrow.ActiveInHierarchy() && !arrow.IsDestroying())
                covers.emplace_back("arrow " + arrow.Name(), &arrow);
    for (const auto& [name, object] : covers) {
        if (!object) continue;
        const engine::Rect r = QMX::UI::SeenRect(*object->GetComponent<engine::RectTransform>());
        EXPECT_FALSE(spot.x >= r.X && spot.x <= r.X + r.Width && spot.y >= r.Y && spot.y <= r.Y + r.Height)
            << name << " covers " << what << " at " << spot.x << "," << spot.y;
    }
}

/// Presses the ✋ handle where it is drawn and drags it so that the tip lands on a ground point; the tip follows.
void DragHandleTo(Player& player, QMX::Hud::ConstructionPlacementMode& mode, engine::Vec3 ground)
{
    engine::SceneObject* handle = player.Shown("ConstructionPlacementView/Markers/HandleTip/Handle");
    engine::SceneObject* tip = player.Shown("ConstructionPlacementView/Markers/HandleTip");
    ASSERT_TRUE(handle && tip && mode.Pointer()) << "the handle shows while placing";
    const engine::Vec2 from = Player::Middle(*handle), tipAt = Player::Middle(*tip);
    const engine::Vec2 target = player.ScreenOf(ground);
    player.Drag(from, target + (from - tipAt));
    player.Frames(2);
    const engine::Vec2 now = player.ScreenOf(mode.Pointer()->Position());
    EXPECT_LT(std::sqrt((now - target).SqrLength()), 4)
        << "the tip followed the handle: " << now.x << "," << now.y << " for " << target.x << "," << target.y;
}

/// Drags the shadow by its handle so that the tip lands beside the road where the road crosses the patch: on one
/// side, then the other, then a little along the road, until the shadow shows that the building may stand there.
bool DragShadowOntoThePatch(Player& player, QMX::Hud::ConstructionPlacementMode& mode, QMX::World::ResourcePatch& patch)
{
    auto* roads = player.Find<QMX::World::RoadNetwork>();
    if (!roads || !patch.Info().GeometryLocal) return false;
    const engine::Vec2 anchor = patch.Info().WorldAnchor;
    const auto [piece, closest] = roads->FindClosestRoad(anchor.x, anchor.y);
    const auto ends = piece.Coordinates();
    engine::Vec2 along{static_cast<float>(ends.back().x - ends.front().x),
                       static_cast<float>(ends.back().y - ends.front().y)};
    along = along * (1 / std::sqrt(along.SqrLength()));
    const engine::Vec2 side{-along.y, along.x};
    const engine::Vec2 road{static_cast<float>(closest.x), static_cast<float>(closest.y)};
    EXPECT_LT(
        patch.Info().GeometryLocal->Distance(QMX::Core::Geometry::MakePoint({road.x - anchor.x, road.y - anchor.y})),
        0.1)
        << "a road crosses the patch";
    for (const float step : {0.0f, -2.0f, 2.0f})
        for (const float off : {1.5f, -1.5f}) {
            const engine::Vec2 aim = road + along * step + side * off;
            ExpectUncovered(player, player.ScreenOf({aim.x, aim.y, 0}), "the place aimed at", false);
            DragHandleTo(player, mode, {aim.x, aim.y, 0});
            QMX::Hud::ConstructionShadow* shadow = mode.Pointer() ? mode.Pointer()->Shadow() : nullptr;
            if (!shadow || !shadow->IsInValidPosition()) continue;
            ExpectUncovered(player, player.ScreenOf(mode.Pointer()->Position()), "the tip");
            ExpectUncovered(player, player.ScreenOf(shadow->EntranceShadow()->Transform().Position()),
                            "the entrance on the road");
            ExpectUncovered(player, player.ScreenOf(shadow->Object().Transform().Position()), "the green shadow");
            return true;
        }
    return false;
}

/// The car just sent from `extractor`: the picture-in-picture inset films it as it leaves; the extractor's
/// details show the running mission in place of a second send; tapped where it drives, the car speeds up.
void WatchTheCarLeave(Player& player, QMX::MapObjects::Building& extractor, QMX::Hud::HUDViewController& hud)
{
    engine::Container& scene = *player.Game().Scenes().GetSceneByName("MainScene")->GetContainer();
    auto* end = extractor.Object().GetComponentInChildren<QMX::MapObjects::Targetable>(true);
    ASSERT_NE(end, nullptr);
    const QMX::Transport::TransportMission* mission =
        scene.Get<QMX::Transport::TransportManager>().GetTransportMissionForOwner(end->RelatedObjectId());
    ASSERT_NE(mission, nullptr) << "the extractor owns the mission";
    ASSERT_TRUE(player.RunUntil([&] { return !mission->VehiclesOnMission().empty(); }, 10));
    QMX::Transport::TransporterVehicle& car = *mission->VehiclesOnMission().front();

    auto* pip = player.Find<QMX::World::PipSystem>();
    ASSERT_NE(pip, nullptr);
    ASSERT_TRUE(player.RunUntil(
        [&] {
            QMX::World::PipView* view = pip->view.Get();
            return pip->CurrentHandler() && view && view->Object().ActiveInHierarchy() &&
                   pip->CurrentHandler()->Priority() == QMX::World::PipPriority::VehicleLeaving;
        },
        10))
        << "the departing car pops up the inset";

    ASSERT_TRUE(player.TapWorld(extractor.Object().Transform().Position()));
    ASSERT_TRUE(
        player.RunUntil([&] { return player.ShownUnder("MissionState", "ExtractorActionDecider") != nullptr; }, 10))
        << "a second send shows the running mission";
    EXPECT_EQ(player.ShownUnder("Send", "ExtractorActionDecider"), nullptr) << "and offers no second send";
    player.Back();
    ASSERT_TRUE(player.RunUntil([&] { return hud.CurrentHUDViewState() == QMX::Hud::HUDViewState::MapView; }, 10));

    // The mouse follows the car until it rests on it in the open, then clicks.
    const auto& events = player.Game().Project().Get<engine::EventSystem>();
    const auto inTheOpen = [&] {
        const engine::Vec2 at = player.ScreenOf(car.Position());
        if (at.x < 100 || at.y < 100 || at.x > engine::Screen::Width() - 100 || at.y > engine::Screen::Height() - 100)
            return false;
        player.MoveTo(at);
        player.Frames(1);
        return !events.IsPointerOverGameObject();
    };
    ASSERT_TRUE(player.RunUntil(inTheOpen, 30)) << "the car drives where the player can tap it";
    ASSERT_FALSE(car.IsShortBoosted());
    player.Click(player.ScreenOf(car.Position()));
    EXPECT_TRUE(car.IsShortBoosted()) << "a tap on the car speeds it up";
    EXPECT_EQ(hud.CurrentHUDViewState(), QMX::Hud::HUDViewState::MapView) << "the tap opened nothing else";
}

} // namespace

TEST(FirstHour, ANewPlayerBuildsAnExtractorCarriesItsGoodsFillsAnOrderAndFindsItAllAgain)
{
    TempDir data;
    TempDir pictures;
    // A 1280x720 surface in memory, drawn when a step is pictured.
    // The game's window (SDL's dummy video driver in the tests), drawn when a step is pictured.
    auto session = std::make_unique<QMX::App::GameSession>(
        QMX::App::GameSessionOptions{.DataDir = data.Path(), .Pictures = true, .Window = true});
    QMX::App::GameSession& game = *session;
    game.Start();
    Player player(game);
    ASSERT_TRUE(player.HasWindow()) << "the game opened its window";
    auto& loading = game.Project().Get<QMX::Core::LoadingScreenSystem>();

    // 1. The privacy prompt on a first start, then the strategic map with the region plates.
    ASSERT_TRUE(player.RunUntil([&] {
        auto* prompt = player.Find<QMX::App::PrivacyPolicyWindowUI>();
        return prompt && prompt->IsShown();
    })) << "the privacy prompt shows on a first start";
    ASSERT_TRUE(player.Tap("PrivacyPolicyWindow/Panel/AcceptButton"));
    EXPECT_EQ(player.Find<QMX::App::PrivacyPolicyWindowUI>(), nullptr) << "accepting closes the prompt";
    ASSERT_TRUE(player.RunUntil(
        [&] { return !loading.ShouldShowLoadingScreen() && player.Find<QMX::Hud::HUDViewController>() != nullptr; }));
    player.Frames(30);
    ASSERT_FALSE(QMX::Core::ExceptionHandler::HasCrashed());
    const auto pictured = [](const std::filesystem::path& file) {
        return std::filesystem::exists(file) && std::filesystem::file_size(file) > 20000; // more than a blank screen
    };
    ASSERT_TRUE(player.RunUntil([&] { // the first start's device check covers the map for a few seconds
        auto* check = player.Find<QMX::Core::DeviceBenchmark>();
        return !check || !check->IsCoverShown();
    }));
    EXPECT_TRUE(pictured(player.Picture(pictures.Path(), "first-hour-1-strategic-map")));
    EXPECT_EQ(player.CutTexts(), std::vector<std::string>{}) << "texts cut short in first-hour-1-strategic-map";
    ASSERT_NO_FATAL_FAILURE(ExerciseTheMap(player, "the strategic map"));

    // 2. Tap the first region: its details; activate it and confirm; the region is built.
    QMX::World::StrategicRegion* first = nullptr;
    for (QMX::World::StrategicRegion* region : game.Scenes().FindObjectsOfType<QMX::World::StrategicRegion>(false))
        if (region->Id() == std::to_string(FirstRegion)) first = region;
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(player.TapWorld(first->Centroid()));
    auto* hud = player.Find<QMX::Hud::HUDViewController>();
    ASSERT_TRUE(
        player.RunUntil([&] { return hud->CurrentHUDViewState() == QMX::Hud::HUDViewState::ObjectDetailsView; }, 10));
    player.Settle();
    const engine::Vec2 regionOff = player.ScreenOf(first->Centroid()) - Player::ScreenCentre();
    EXPECT_LT(std::sqrt(regionOff.SqrLength()), 20) << "the region's details bring the region to the middle";
    ASSERT_TRUE(player.Tap("ActivationAction/Activate"));
    ASSERT_TRUE(player.Tap("ConfirmDialog/Panel/Confirm"));
    QMX::MapObjects::Building* hq = nullptr;
    ASSERT_TRUE(player.RunUntil([&] {
        auto* system = player.Find<QMX::MapObjects::BuildingSystem>();
        hq = system ? system->MainRegionAccessBuilding() : nullptr;
        return hq && !loading.ShouldShowLoadingScreen();
    }));
    player.Frames(120); // the camera settles on the region
    EXPECT_TRUE(pictured(player.Picture(pictures.Path(), "first-hour-2-region")));
    EXPECT_EQ(player.CutTexts(), std::vector<std::string>{}) << "texts cut short in first-hour-2-region";

    // The region's map moves the same way; 🏢 and 🎯 take the camera to the headquarters and to the biggest city.
    // On the strategic map 🎯 finds the region.
    ASSERT_NO_FATAL_FAILURE(ExerciseTheMap(player, "the region's map"));
    ASSERT_NO_FATAL_FAILURE(
        player.CentringButton("HeadquartersButton", hq->Object().Transform().Position(), "the region's map"));
    QMX::MapObjects::City* biggest = nullptr;
    for (auto* city : player.All<QMX::MapObjects::City>())
        if (city->Name() == first->Info().BiggestCity()) biggest = city;
    ASSERT_NE(biggest, nullptr);
    ASSERT_NO_FATAL_FAILURE(player.CentringButton("CurrentRegionDisplay/Content/Centre",
                                                  biggest->Object().Transform().Position(), "the region's map"));
    auto* world = player.Find<QMX::World::World>();
    ASSERT_TRUE(player.Tap("MapButtons/ViewToggle"));
    ASSERT_TRUE(player.RunUntil([&] { return world->CurrentMapViewState() == QMX::Core::MapViewState::Global; }, 10));
    player.Settle();
    ASSERT_NO_FATAL_FAILURE(player.PanBy({250, 150}, "the strategic map with a region"));
    ASSERT_NO_FATAL_FAILURE(
        player.CentringButton("CurrentRegionDisplay/Content/Centre", first->Centroid(), "the strategic map"));
    ASSERT_TRUE(player.Tap("MapButtons/ViewToggle"));
    ASSERT_TRUE(player.RunUntil([&] { return world->CurrentMapViewState() == QMX::Core::MapViewState::Local; }, 10));
    player.Frames(60);
    player.Settle();
    QMX::Economy::ProductOrder* order = nullptr; // the first city order the region posts
    for (auto* o : game.Scenes().FindObjectsOfType<QMX::Economy::ProductOrder>(true))
        if (!o->IsDiscarded() && o->GetComponent<QMX::MapObjects::City>()) order = o;
    ASSERT_TRUE(order && order->ParentRegion());
    QMX::MapObjects::Storage* stock = order->ParentRegion()->RegionStorage();
    ASSERT_NE(stock, nullptr) << "the region keeps a storage";

    // 3. Tap the headquarters: their details show the storage.
    ASSERT_TRUE(player.TapWorld(hq->Object().Transform().Position()));
    ASSERT_TRUE(
        player.RunUntil([&] { return hud->CurrentHUDViewState() == QMX::Hud::HUDViewState::ObjectDetailsView; }, 10));
    EXPECT_FALSE(player.TextOf("RegionAccessBuildingDetailsView/StorageTitle").empty());

    // The construction selection: the first extractor's card, confirmed. The camera goes to a patch of its product;
    // the shadow, dragged by its handle onto that patch beside the road through it, turns green; confirmed, the
    // price is spent and the construction runs.
    const std::string moneyBefore = player.TextOf("Counters/MoneyCounter/Value");
    const auto toTheMap = [&] {
        if (hud->CurrentHUDViewState() != QMX::Hud::HUDViewState::MapView) player.Back();
        return player.RunUntil([&] { return hud->CurrentHUDViewState() == QMX::Hud::HUDViewState::MapView; }, 10);
    };
    ASSERT_TRUE(toTheMap());
    ASSERT_TRUE(player.Tap("BuildButton"));
    ASSERT_TRUE(player.RunUntil(
        [&] { return hud->CurrentHUDViewState() == QMX::Hud::HUDViewState::ConstructionSelectionView; }, 10));
    player.Frames(30); // the cards come one a frame
    auto* buildings = player.Find<QMX::MapObjects::BuildingSystem>();
    const auto extractors = ExtractorCards(player);
    ASSERT_FALSE(extractors.empty()) << "the selection offers an extractor";
    const auto* extractorDefinition = extractors.front();
    ASSERT_NE(extractorDefinition->ProducedProduct(), nullptr);
    auto* card = Card(player, extractorDefinition->BuildingTypeId());
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(player.TapUi(*card->Object().FindChild("Content/IconButton")));
    const engine::Vec3 cameraBeforePlacing = player.CameraAt();
    ASSERT_TRUE(player.Tap("SelectionPanel/Confirm"));
    ASSERT_TRUE(player.RunUntil(
        [&] { return hud->CurrentHUDViewState() == QMX::Hud::HUDViewState::ConstructionPlacementView; }, 10));
    auto* placement = player.Find<QMX::Hud::ConstructionPlacementMode>();
    ASSERT_NE(placement, nullptr);
    QMX::World::ResourcePatch* patch = PatchInTheMiddle(player, extractorDefinition->ProducedProduct()->ProductId());
    ASSERT_NE(patch, nullptr);
    EXPECT_NE(player.CameraAt(), cameraBeforePlacing) << "starting the placement took the camera to the patch";
    ASSERT_TRUE(DragShadowOntoThePatch(player, *placement, *patch))
        << "the shadow dragged beside the road through the patch never showed a valid place";
    player.Frames(60); // confirm opens after a short warm-up
    EXPECT_TRUE(pictured(player.Picture(pictures.Path(), "first-hour-3-placement")));
    EXPECT_EQ(player.CutTexts(), std::vector<std::string>{}) << "texts cut short in first-hour-3-placement";
    ASSERT_TRUE(player.Tap("PlacementPanel/Confirm"));
    ASSERT_TRUE(player.RunUntil([&] { return hud->CurrentHUDViewState() == QMX::Hud::HUDViewState::MapView; }, 10));
    EXPECT_EQ(buildings->BuildingsInConstructionCount(), 1);
    EXPECT_NE(player.TextOf("Counters/MoneyCounter/Value"), moneyBefore) << "the price was spent";

    // The construction runs; its details show the progress, then the claim; claimed, the extractor works.
    QMX::MapObjects::Building* extractor = nullptr;
    for (engine::SceneObject* o : buildings->SpawnedBuildings())
        if (auto* b = o->GetComponent<QMX::MapObjects::Building>(); b && b != hq) extractor = b;
    ASSERT_NE(extractor, nullptr);
    ASSERT_TRUE(player.TapWorld(extractor->Object().Transform().Position()));
    ASSERT_TRUE(player.RunUntil([&] { return player.Shown("ConstructionProgress") != nullptr; }, 10))
        << "the construction's details show its progress";
    ASSERT_TRUE(player.Tap("ActionDecider/Claim", 90)) << "the claim shows when the construction is done";
    ASSERT_TRUE(
        player.RunUntil([&] { return extractor->CurrentState() == QMX::MapObjects::BuildingState::Operating; }, 10));
    EXPECT_EQ(buildings->BuildingsInConstructionCount(), 0);

    // 4. It produces into its buffer; collected, the goods go to its storage; sent, a car carries them to the
    // headquarters (preselected) and unloads there.
    auto* buffer = extractor->GetComponent<QMX::MapObjects::StorageBuffer>();
    auto* own = extractor->GetComponent<QMX::MapObjects::Storage>();
    ASSERT_TRUE(buffer && own);
    std::string product;
    const auto collectAndSend = [&](int64_t& sent) {
        ASSERT_TRUE(player.RunUntil([&] { return !buffer->IsEmpty(); }, 120)) << "the extractor produces";
        ASSERT_TRUE(toTheMap());
        ASSERT_TRUE(player.TapWorld(extractor->Object().Transform().Position()));
        ASSERT_TRUE(player.Tap("ExtractorActionDecider/ResourceCollection/Collect", 10));
        ASSERT_TRUE(player.RunUntil([&] { return buffer->IsEmpty(); }, 10)) << "collecting empties the buffer";
        product =
            own->GetStoredProducts().empty() ? "" : own->GetStoredProducts().front()->ProductDefinition().ProductId();
        ASSERT_FALSE(product.empty()) << "the collected goods are in the extractor's storage";
        sent = own->GetStoredProductAmount(product);
        EXPECT_GT(sent, 0);
        ASSERT_TRUE(toTheMap());
        ASSERT_TRUE(player.TapWorld(extractor->Object().Transform().Position()));
        ASSERT_TRUE(player.Tap("ExtractorActionDecider/SetDestination/ReadyState/Send", 10));
        ASSERT_TRUE(player.RunUntil(
            [&] { return hud->CurrentHUDViewState() == QMX::Hud::HUDViewState::TargetSelectionView; }, 10));
        ASSERT_TRUE(player.Tap("TargetSelectionViewPicker/Strip/Cars/CarT0Car"));
        ASSERT_TRUE(player.Tap("TargetSelectionView/Panel/Confirm"));
        ASSERT_TRUE(player.RunUntil([&] { return hud->CurrentHUDViewState() == QMX::Hud::HUDViewState::MapView; }, 10));
        EXPECT_EQ(own->GetStoredProductAmount(product), 0) << "the car took the goods";
    };
    int64_t collected = 0;
    ASSERT_NO_FATAL_FAILURE(collectAndSend(collected));
    const auto& clock = game.Project().Get<engine::IFrameClock>(); // game time runs ahead of the wall clock here
    const double sentAt = clock.Time();
    ASSERT_TRUE(player.RunUntil([&] { return HeldAtTheHeadquarters(stock, *hq, product) >= collected; }, 240))
        << "the car unloads at the headquarters";
    const double tripTime = clock.Time() - sentAt;

    // 5. The city with an order: its details show it; Deliver opens the order panel; a car carries what the
    // headquarters hold; once filled, Claim pays and returns to the map.
    ASSERT_TRUE(player.RunUntil(
        [&] {
            for (const auto& need : order->NeededProducts())
                if (stock->GetStoredProductAmount(need->ProductDefinition().ProductId()) < need->Amount()) return false;
            return true;
        },
        120))
        << "the unloader moves the delivery into the region's storage";
    ASSERT_TRUE(toTheMap());
    ASSERT_TRUE(player.TapWorld(order->Object().Transform().Position()));
    ASSERT_TRUE(player.TapUnder("Deliver", "ProductOrderDetailsView", 10)) << "the city's details show its order";
    ASSERT_TRUE(player.RunUntil(
        [&] { return hud->CurrentHUDViewState() == QMX::Hud::HUDViewState::OrderFulfillmentVehicleSelectionView; },
        10));
    ASSERT_TRUE(player.TapUnder("CarT0Car", "OrderFulfillmentViewPicker"));
    ASSERT_TRUE(player.TapUnder("Confirm", "OrderFulfillmentView"));
    ASSERT_TRUE(
        player.RunUntil([&] { return order->CurrentOrderState() == QMX::Core::ProductOrderState::ReadyToClaim; }, 240))
        << "the car fills the order";
    const std::string moneyBeforeClaim = player.TextOf("Counters/MoneyCounter/Value");
    const std::string experienceBeforeClaim = player.TextOf("RegionLevelingProgress/ExperienceBar/Label");
    ASSERT_TRUE(toTheMap());
    ASSERT_TRUE(player.TapWorld(order->Object().Transform().Position()));
    player.Frames(30); // the details slide in
    EXPECT_TRUE(pictured(player.Picture(pictures.Path(), "first-hour-5-order")));
    EXPECT_EQ(player.CutTexts(), std::vector<std::string>{}) << "texts cut short in first-hour-5-order";
    ASSERT_TRUE(player.TapUnder("Claim", "ProductOrderDetailsView", 10));
    ASSERT_TRUE(player.RunUntil([&] { return hud->CurrentHUDViewState() == QMX::Hud::HUDViewState::MapView; }, 10));
    ASSERT_TRUE(player.RunUntil([&] { return player.TextOf("Counters/MoneyCounter/Value") != moneyBeforeClaim; }, 20))
        << "the coins land on the money counter";
    ASSERT_TRUE(player.RunUntil(
        [&] { return player.TextOf("RegionLevelingProgress/ExperienceBar/Label") != experienceBeforeClaim; }, 20))
        << "the experience lands on the region's bar: " << experienceBeforeClaim << ", held "
        << first->LevelInformation().CurrentExperience();

    // 6. Before leaving, the buffer is collected once more and a car is on its way to the headquarters with it.
    // Escape on the map asks whether to quit; confirming saves and ends the run.
    int64_t onTheRoad = 0;
    ASSERT_NO_FATAL_FAILURE(collectAndSend(onTheRoad));
    ASSERT_NO_FATAL_FAILURE(WatchTheCarLeave(player, *extractor, *hud));
    const auto& extraction = *extractor->GetComponent<QMX::MapObjects::ProductExtractor>();
    const double cycle = extraction.Work()->FullProgressTime(); // at the running boosts' speed
    const int64_t perCycle = extraction.ProductionData()->ProductionAmount();
    const std::string extractorId = extractor->Id();
    ASSERT_TRUE(toTheMap());
    player.Back();
    ASSERT_TRUE(player.Tap("ConfirmDialog/Panel/Confirm", 10)) << "Escape on the map asks whether to quit";
    player.Frames(10);
    EXPECT_FALSE(QMX::Core::ExceptionHandler::HasCrashed());
    game.Quit();
    const auto leftAt = std::chrono::steady_clock::now();
    session.reset(); // one game per process
    const SavedRegion whenLeaving = ReadSavedRegion(data.Path(), extractorId, product);
    ASSERT_GE(whenLeaving.ExtractorBuffered, 0) << "the quit save holds the extractor";

    // Away for longer than the trip and a production cycle: the player is not there, so there is nothing to wait
    // for but the time itself (the catch-up goes by the wall clock).
    const double awaySeconds = std::max(tripTime, cycle) + 5;
    ASSERT_LT(awaySeconds, 240) << "the first chain's extractor and trip are quick: trip " << tripTime << " s, cycle "
                                << cycle << " s";
    std::this_thread::sleep_until(leftAt + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(awaySeconds)));

    // The second start is the real program. It reopens the region by itself from its snapshot, with the
    // extractor beside the headquarters and the three cars, grants no cars again, and catches up the time away:
    // the extractor's buffer filled and the car's load arrived. It quits at once, so what its save holds comes
    // from the catch-up, not from playing on.
    const auto run = apptest::RunProgram(
        QUORBLEN_EXE, {.args = {"--headless", "--console", "--data-dir", data.Path().string(), "--log-level", "debug"},
                       .input = "quit\n",
                       .inputWhen = "finished processing in",
                       .deadline = std::chrono::milliseconds(120000)});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string region = "Region " + std::to_string(FirstRegion);
    EXPECT_NE(run.output.find(region + " built from its snapshot: 24 cities, 2 buildings, "), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(region + " restored 3 vehicles"), std::string::npos);
    EXPECT_EQ(run.output.find(region + " starts with"), std::string::npos) << "no second grant of cars";
    const SavedRegion back = ReadSavedRegion(data.Path(), extractorId, product);
    EXPECT_GE(back.ExtractorBuffered, whenLeaving.ExtractorBuffered + perCycle)
        << "the extractor worked on while the player was away (cycle " << cycle << " s)";
    // The first load of `collected` took `tripTime` on the same road with the same kind of car.
    EXPECT_GE(back.HeldAtTheHeadquarters, whenLeaving.HeldAtTheHeadquarters + std::min(onTheRoad, collected))
        << "the car's load arrived meanwhile (trip " << tripTime << " s)";
}
