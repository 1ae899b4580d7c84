#pragma once
/// What a new player does at the start of a game in the window: accepts the terms, waits for the map, and, where
/// the first lessons leave the aim to them, places the building's shadow beside the road, picks a car and taps
/// the city the camera was brought to.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "CollectionMinigameHands.hpp"
#include "PhysicsMinigameHands.hpp"
#include "TutorialGuide.hpp"
#include "WindowPlayer.hpp"
#include "app/game/StartupScreens.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/geometry/geos/Geometry.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "engine/render/Screen.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "hud/construction/ConstructionPlacementView.hpp"
#include "hud/construction/ConstructionShadow.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "transport/vehicles/VehicleSystem.hpp"
#include "ui/widgets/CardPicker.hpp"
#include "ui/widgets/ProxyCanvas.hpp"
#include "world/region/ResourcePatch.hpp"
#include "world/region/ResourceSystem.hpp"
#include "world/roads/RoadNetwork.hpp"

namespace apptest {

/// A picture that shows more than a blank screen.
inline bool Pictured(const std::filesystem::path& file)
{
    return std::filesystem::exists(file) && std::filesystem::file_size(file) > 20000;
}

/// A first start: the privacy prompt accepted, then the strategic map once the loading and the device check no
/// longer cover it.
inline void StartNewGame(WindowPlayer& player)
{
    ASSERT_TRUE(player.HasWindow()) << "the game opened its window";
    auto& loading = player.Game().Project().Get<QMX::Core::LoadingScreenSystem>();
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
    // The first start's device check covers the map for a few seconds.
    ASSERT_TRUE(player.RunUntil([&] { return CoversGone(player.Game()); }));
}

/// The patch of the product that the camera shows in the middle of the screen once it has come to rest.
inline QMX::World::ResourcePatch* PatchInTheMiddle(WindowPlayer& player, const std::string& productId)
{
    player.Settle();
    auto* resources = player.Find<QMX::World::ResourceSystem>();
    if (!resources) return nullptr;
    QMX::World::ResourcePatch* best = nullptr;
    float bestOff = std::numeric_limits<float>::max();
    for (QMX::World::ResourcePatch* patch : resources->ResourcePatches())
        if (patch->ExtractableProduct() && patch->ExtractableProduct()->ProductId() == productId) {
            const engine::Vec2 a = patch->Info().WorldAnchor;
            const float off = (player.ScreenOf({a.x, a.y, 0}) - WindowPlayer::ScreenCentre()).SqrLength();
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
inline void ExpectUncovered(WindowPlayer& player, engine::Vec2 spot, const std::string& what, bool byTheHandle = true)
{
    std::vector<std::pair<std::string, engine::SceneObject*>> covers{
        {"the placement panel", player.Shown("ConstructionPlacementView/PlacementPanel")}};
    if (byTheHandle)
        covers.emplace_back("the handle", player.Shown("ConstructionPlacementView/Markers/HandleTip/Handle"));
    if (engine::SceneObject* arrows = player.Shown("LeadingArrows"))
        for (engine::SceneObject& arrow : arrows->Children())
            // A faded-out arrow (its place is in view) covers nothing.
            if (arrow.ActiveInHierarchy() && !arrow.IsDestroying() && engine::CanvasGroup::Resolve(arrow).Alpha > 0)
                covers.emplace_back("arrow " + arrow.Name(), &arrow);
    for (const auto& [name, object] : covers) {
        if (!object) continue;
        const engine::Rect r = QMX::UI::SeenRect(*object->GetComponent<engine::RectTransform>());
        EXPECT_FALSE(spot.x >= r.X && spot.x <= r.X + r.Width && spot.y >= r.Y && spot.y <= r.Y + r.Height)
            << name << " covers " << what << " at " << spot.x << "," << spot.y;
    }
}

/// Presses the ✋ handle where it is drawn and drags it so that the tip lands on a ground point; the tip follows.
inline void DragHandleTo(WindowPlayer& player, QMX::Hud::ConstructionPlacementMode& mode, engine::Vec3 ground)
{
    engine::SceneObject* handle = player.Shown("ConstructionPlacementView/Markers/HandleTip/Handle");
    engine::SceneObject* tip = player.Shown("ConstructionPlacementView/Markers/HandleTip");
    ASSERT_TRUE(handle && tip && mode.Pointer()) << "the handle shows while placing";
    const engine::Vec2 from = WindowPlayer::Middle(*handle), tipAt = WindowPlayer::Middle(*tip);
    const engine::Vec2 target = player.ScreenOf(ground);
    player.Drag(from, target + (from - tipAt));
    player.Frames(2);
    const engine::Vec2 now = player.ScreenOf(mode.Pointer()->Position());
    EXPECT_LT(std::sqrt((now - target).SqrLength()), 4)
        << "the tip followed the handle: " << now.x << "," << now.y << " for " << target.x << "," << target.y;
}

/// Drags the shadow by its handle so that the tip lands beside the road where the road crosses the patch: on one
/// side, then the other, then a little along the road, until the shadow shows that the building may stand there.
inline bool DragShadowBesideTheRoadNear(WindowPlayer& player, QMX::Hud::ConstructionPlacementMode& mode,
                                        engine::Vec2 anchor, QMX::World::ResourcePatch* patch)
{
    auto* roads = player.Find<QMX::World::RoadNetwork>();
    if (!roads || (patch && !patch->Info().GeometryLocal)) return false;
    const auto [piece, closest] = roads->FindClosestRoad(anchor.x, anchor.y);
    const auto ends = piece.Coordinates();
    engine::Vec2 along{static_cast<float>(ends.back().x - ends.front().x),
                       static_cast<float>(ends.back().y - ends.front().y)};
    along = along * (1 / std::sqrt(along.SqrLength()));
    const engine::Vec2 side{-along.y, along.x};
    const engine::Vec2 road{static_cast<float>(closest.x), static_cast<float>(closest.y)};
    if (patch) {
        EXPECT_LT(patch->Info().GeometryLocal->Distance(
                      QMX::Core::Geometry::MakePoint({road.x - anchor.x, road.y - anchor.y})),
                  0.1)
            << "a road crosses the patch";
    }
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

/// Drags the shadow round a point of the map on widening rings, as a person tries spots around a city until the
/// shadow shows that the building may stand there; true once it does.
inline bool DragShadowAround(WindowPlayer& player, QMX::Hud::ConstructionPlacementMode& mode, engine::Vec3 centre)
{
    const engine::Vec2 middle = player.ScreenOf(centre);
    for (float radius = 60; radius <= 300; radius += 40)
        for (int step = 0; step < 12; ++step) {
            const float angle = static_cast<float>(step) * 0.5236f + radius * 0.01f;
            const engine::Vec2 aim = middle + engine::Vec2{std::cos(angle), std::sin(angle)} * radius;
            if (aim.x < 120 || aim.y < 120 || aim.x > engine::Screen::Width() - 120 ||
                aim.y > engine::Screen::Height() - 120)
                continue;
            DragHandleTo(player, mode, player.GroundUnder(aim));
            QMX::Hud::ConstructionShadow* shadow = mode.Pointer() ? mode.Pointer()->Shadow() : nullptr;
            if (shadow && shadow->IsInValidPosition()) return true;
        }
    return false;
}

/// What the headquarters hold, as their details show it: the region's storage and the local buffer that
/// deliveries unload into.
inline int64_t HeldAtTheHeadquarters(QMX::MapObjects::Storage* regionStorage, QMX::MapObjects::Building& hq,
                                     const std::string& product)
{
    int64_t held = regionStorage ? regionStorage->GetStoredProductAmount(product) : 0;
    for (engine::SceneObject* o = hq.Object().Parent(); o; o = o->Parent())
        if (auto* local = o->GetComponent<QMX::MapObjects::StorageBuffer>())
            for (const auto& stack : local->CollectedProducts())
                if (stack->ProductDefinition().ProductId() == product) held += stack->Amount();
    return held;
}

/// Back to the map from whatever view is open; false when the map does not come back.
inline bool ToTheMap(WindowPlayer& player, QMX::Hud::HUDViewController& hud)
{
    if (hud.CurrentHUDViewState() != QMX::Hud::HUDViewState::MapView) player.Back();
    return player.RunUntil([&] { return hud.CurrentHUDViewState() == QMX::Hud::HUDViewState::MapView; }, 10);
}

/// The region's own vehicle system (the world's carries the planes between regions); null before a region.
inline QMX::Transport::VehicleSystem* RegionCars(WindowPlayer& player)
{
    QMX::Transport::VehicleSystem* cars = nullptr;
    for (auto* system : player.All<QMX::Transport::VehicleSystem>())
        if (system->Object().Name() != "GlobalVehicleSystem") cars = system;
    return cars;
}

/// Collects what the extractor made (playing its collection minigame) and sends it by car to the headquarters: the
/// goods leave its storage. `sent` is what the car took.
inline void CollectAndSend(WindowPlayer& player, QMX::Hud::HUDViewController& hud, QMX::MapObjects::Building& extractor,
                           const std::string& product, int64_t& sent)
{
    auto* buffer = extractor.GetComponent<QMX::MapObjects::StorageBuffer>();
    auto* own = extractor.GetComponent<QMX::MapObjects::Storage>();
    ASSERT_TRUE(buffer && own);
    ASSERT_TRUE(player.RunUntil([&] { return !buffer->IsEmpty(); }, 120)) << "the extractor produces";
    const int64_t stored = own->GetStoredProductAmount(product);
    // A tap on the map that opened nothing (something passed over the extractor, the map still settled) is tried
    // again, as a person would. Goods a car left behind are sent first: the details offer the send alone then.
    const auto offered = [&](const char* action) {
        return player.Shown(std::string("ExtractorActionDecider/") + action) != nullptr;
    };
    bool collect = false, sendFirst = false;
    for (int attempt = 0; attempt < 3 && !collect && !sendFirst; ++attempt) {
        ASSERT_TRUE(ToTheMap(player, hud));
        player.Settle();
        ASSERT_TRUE(player.TapWorld(extractor.Object().Transform().Position()));
        player.RunUntil(
            [&] { return offered("ResourceCollection/Collect") || offered("SetDestination/ReadyState/Send"); }, 10);
        collect = offered("ResourceCollection/Collect");
        sendFirst = !collect && stored > 0 && offered("SetDestination/ReadyState/Send");
    }
    ASSERT_TRUE(collect || sendFirst) << "the extractor's details offer its collection";
    if (collect) {
        ASSERT_TRUE(player.Tap("ExtractorActionDecider/ResourceCollection/Collect", 10));
        int64_t picked = 0;
        ASSERT_TRUE(PlayCollectionMinigame(player, picked)) << "the collection minigame is played to its end";
        EXPECT_GT(own->GetStoredProductAmount(product), 0);
        if (picked > 0) {
            EXPECT_GE(own->GetStoredProductAmount(product), stored + picked)
                << "what was swiped is in the extractor's storage";
        }
    }
    // The car the player sends is the first one; one still on the road is waited for, as its card counts it.
    QMX::Transport::VehicleSystem* cars = RegionCars(player);
    ASSERT_NE(cars, nullptr);
    ASSERT_TRUE(player.RunUntil([&] { return cars->GetAvailableTransportersCount("T0Car") > 0; }, 240))
        << "a car is back in its garage";
    // As with the collection, a tap that opened nothing is made again.
    for (int attempt = 0; attempt < 4 && !offered("SetDestination/ReadyState/Send"); ++attempt) {
        ASSERT_TRUE(ToTheMap(player, hud));
        player.Settle();
        ASSERT_TRUE(player.TapWorld(extractor.Object().Transform().Position()));
        player.RunUntil(
            [&] {
                return offered("SetDestination/ReadyState/Send") || offered("SetDestination/MissionState") ||
                       offered("ResourceCollection/Collect");
            },
            10);
        // The extractor's last mission may still run (its car loading at the extractor's foot): its details offer
        // only Cancel until the trips are over, and then the send.
        if (offered("SetDestination/MissionState"))
            player.RunUntil([&] { return offered("SetDestination/ReadyState/Send"); }, 240);
        // While the player waited for the car, the extractor made more: its details offer that collection first.
        if (offered("ResourceCollection/Collect")) {
            ASSERT_TRUE(player.Tap("ExtractorActionDecider/ResourceCollection/Collect", 10));
            int64_t picked = 0;
            ASSERT_TRUE(PlayCollectionMinigame(player, picked)) << "the collection minigame is played to its end";
        }
    }
    const int64_t toSend = own->GetStoredProductAmount(product);
    ASSERT_TRUE(player.Tap("ExtractorActionDecider/SetDestination/ReadyState/Send", 30));
    ASSERT_TRUE(
        player.RunUntil([&] { return hud.CurrentHUDViewState() == QMX::Hud::HUDViewState::TargetSelectionView; }, 10));
    // A card off the strip's middle (a car bought since stands there) comes to the middle at the first tap, and is
    // picked at the next. The first car is the strip's right end: beyond it, the strip is swiped until it shows.
    ASSERT_TRUE(player.RunUntil([&] { return player.Shown("TargetSelectionViewPicker/Strip/Cars/CarT0Car"); }, 30));
    engine::SceneObject* card = player.Shown("TargetSelectionViewPicker/Strip/Cars/CarT0Car");
    auto* pickable = card->GetComponent<QMX::UI::ScrollSnapPickableCardUI>();
    engine::SceneObject* display = player.ShownUnder("PickerDisplay", "TargetSelectionView");
    ASSERT_NE(display, nullptr);
    for (int swipe = 0; swipe < 6 && !ShownWithin(*card, *display); ++swipe) {
        const engine::Vec2 middle = WindowPlayer::Middle(*display);
        const float quarter = display->GetComponent<engine::RectTransform>()->ScreenRect().Width / 4;
        player.Drag(middle + engine::Vec2{quarter, 0}, middle - engine::Vec2{quarter, 0});
        player.RunUntil([&] { return ShownWithin(*card, *display); }, 3);
    }
    ASSERT_TRUE(ShownWithin(*card, *display)) << "the first car's card shows";
    for (int attempt = 0; attempt < 4 && pickable && !pickable->IsCentered(); ++attempt) {
        ASSERT_TRUE(player.TapUi(*card));
        player.RunUntil([&] { return pickable->IsCentered(); }, 5);
    }
    ASSERT_TRUE(player.TapUi(*card));
    ASSERT_TRUE(player.Tap("TargetSelectionView/Panel/Confirm"));
    ASSERT_TRUE(player.RunUntil([&] { return hud.CurrentHUDViewState() == QMX::Hud::HUDViewState::MapView; }, 10));
    sent = toSend - own->GetStoredProductAmount(product);
    EXPECT_GT(sent, 0) << "the car took the goods";
}

/// The steps of the first lessons whose pointer must lie, uncovered, on what the step asks the player to tap: the
/// region, the headquarters and their Unload, the city with the order and its Deliver and Claim.
inline std::vector<TutorialGuide::Pointed> FirstLessonsPointers()
{
    using P = QMX::Core::PointableObjectId;
    return {
        {{"RegionSelectionTutorial", 1}, P::MainRegion},
        {{"RegionSelectionTutorial", 2}, P::RegionActivationButton},
        {{"ExtractorDeliveryTutorial", 0}, P::ExtractorSendButton},
        {{"ExtractorDeliveryTutorial", 4}, P::MainHqBuilding},
        {{"ExtractorDeliveryTutorial", 5}, P::RegionAccessBuildingCollectButton},
        {{"ProductOrdersTutorial", 1}, P::MainCity},
        {{"ProductOrdersTutorial", 1}, P::ProductOrderDeliverButton},
        {{"ProductOrdersTutorial", 3}, P::OrderFullfillmentViewConfirmButton},
        {{"ProductOrdersTutorial", 5}, P::MainCity},
        {{"ProductOrdersTutorial", 5}, P::ClaimButton},
    };
}

/// The same for the factory's and the upgrade's lessons: the factory and its Make, the headquarters, their upgrades
/// tab, the upgrade and its claim.
inline std::vector<TutorialGuide::Pointed> FactoryAndUpgradePointers()
{
    using P = QMX::Core::PointableObjectId;
    return {
        {{"ProcessorProductionTutorial", 0}, P::ProcessorBuilding},
        {{"ProcessorProductionTutorial", 1}, P::ProcessorMakeButton},
        {{"BuildingUpgradesTutorial", 1}, P::MainHqBuilding},
        {{"BuildingUpgradesTutorial", 2}, P::UpgradesTab},
        {{"BuildingUpgradesTutorial", 3}, P::UpgradeButton},
        {{"BuildingUpgradesTutorial", 5}, P::UpgradeClaimButton},
    };
}

/// The player's own aim where a lesson leaves it to them: the shadow onto the patch the camera was brought to (or
/// beside a road in the middle of the screen), a car from the strip, the crates of the warehouse.
/// `placed` is called once a shadow stands where it may be built.
inline TutorialGuide::Special FirstLessonsHands(WindowPlayer& player, QMX::Hud::HUDViewController& hud,
                                                std::function<void()> placed = {})
{
    return [&player, &hud, placed](const QMX::Guidance::TutorialPart& part) {
        using T = QMX::Core::TutorialTrigger;
        using S = QMX::Guidance::TutorialScript;
        const auto runs = [&](S script) {
            return std::find(part.ScriptsToRun.begin(), part.ScriptsToRun.end(), script) != part.ScriptsToRun.end();
        };
        if (part.Trigger == T::BuildingConstructionCorrectPlacement) {
            auto* placement = player.Find<QMX::Hud::ConstructionPlacementMode>();
            if (!placement) return false;
            player.Settle();
            bool done = false;
            if (runs(S::MoveCameraToT0ResourcePatch)) {
                QMX::World::ResourcePatch* patch = PatchInTheMiddle(player, "Beetroot");
                done = patch && DragShadowBesideTheRoadNear(player, *placement, patch->Info().WorldAnchor, patch);
            } else if (runs(S::MoveCameraToMainCity)) { // a factory goes into a free spot of the city
                done = DragShadowAround(player, *placement, player.GroundUnder(WindowPlayer::ScreenCentre()));
            } else {
                const engine::Vec3 ground = player.GroundUnder(WindowPlayer::ScreenCentre());
                done = DragShadowBesideTheRoadNear(player, *placement, {ground.x, ground.y}, nullptr);
            }
            if (done && placed) placed();
            return done;
        }
        if (part.Trigger == T::VehicleSelectedForMission)
            return player.TapUnder("CarT0Car", "TargetSelectionViewPicker", 5);
        // The warehouse the lesson's Unload opened: every crate dragged into the storage.
        if (QMX::Minigames::WarehouseSystem* warehouse =
                ShownMinigame<QMX::Minigames::WarehouseSystem>(player.Game())) {
            const Haul hand = [&player](engine::Vec2 from, engine::Vec2 to) { player.Drag(from, to, 40, 20, 60, 90); };
            std::string header;
            EXPECT_TRUE(UnloadToTheEnd(player.Game(), *warehouse, hand, header));
            return true;
        }
        return false;
    };
}

} // namespace apptest
