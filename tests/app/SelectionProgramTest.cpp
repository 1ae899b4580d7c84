// Selecting on the map in the real program, headless, with the mouse: in a fresh game in Bavaria the tapped
// headquarters and main city light up while their details are open, their name plates give way and come back when
// the details close; the headquarters' upgrade, started from their details, draws its ring on the ground, which
// fills as the work goes on; while a processor is placed the cities' buildable areas show with their counts, and go
// when the placement ends (a fresh game offers no processor yet: there an extractor's placement leaves them hidden).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "MousePlayer.hpp"
#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Text.hpp"
#include "hud/construction/BuildingSelectionCard.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "hud/worldviews/WorldViews.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingLibrary.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/buildings/BuildingVisualizer.hpp"
#include "mapobjects/cities/City.hpp"
#include "mapobjects/cities/CityArea.hpp"
#include "mapobjects/cities/CityAreaVisualController.hpp"
#include "mapobjects/cities/CityVisualizer.hpp"
#include "mapobjects/definitions/BuildingDefinitions.hpp"
#include "mapobjects/production/Upgradable.hpp"

using apptest::RunUntil;
using apptest::TempDir;

namespace {

using namespace QMX;

constexpr int32_t Bavaria = 1591;

class Player : public apptest::MousePlayer
{
public:
    using MousePlayer::MousePlayer;
    /// Clear of the HUD's bars and corner buttons, where a player aims at the map.
    static bool InTheOpen(engine::Vec2 at)
    {
        return at.x > 260 && at.x < engine::Screen::Width() - 360 && at.y > 200 &&
               at.y < engine::Screen::Height() - 180;
    }
    /// Waits until the camera has stood still for a few frames (a centring plays out).
    void Settle() { apptest::SettleCamera(game_); }
    bool TapObject(engine::SceneObject& target) { return apptest::TapUi(game_, pointer_, target); }
};

bool Shown(const engine::SceneObject* o)
{
    return o && o->ActiveInHierarchy() && !o->IsDestroying();
}

/// The card of that kind the construction selection offers unlocked, if any.
template <class Kind> Hud::BuildingSelectionCardUI* UnlockedCard(App::GameSession& game)
{
    for (auto* card : game.Scenes().FindObjectsOfType<Hud::BuildingSelectionCardUI>(false)) {
        if (!card->Object().ActiveInHierarchy() || card->Object().IsDestroying()) continue;
        if (!dynamic_cast<const Kind*>(card->BuildingDefinition())) continue;
        const engine::SceneObject* locked = card->Object().FindChild("Locked");
        if (!locked || !locked->ActiveInHierarchy()) return card;
    }
    return nullptr;
}

} // namespace

TEST(SelectionProgram, TappedObjectsLightUpTheirPlatesGiveWayAndOnlyAProcessorsPlacementShowsTheCityAreas)
{
    TempDir data;
    apptest::AcceptTerms(data.Path());
    App::GameSession game({.DataDir = data.Path(), .Pictures = true});
    MapObjects::Building* hq = apptest::EnterRegion(game, Bavaria);
    ASSERT_NE(hq, nullptr);
    auto* hud = game.Scenes().FindObjectOfType<Hud::HUDViewController>();
    auto* buildings = game.Scenes().FindObjectOfType<MapObjects::BuildingSystem>();
    ASSERT_TRUE(hud && buildings);
    Player player(game);
    const auto inState = [&](Hud::HUDViewState state) {
        return RunUntil(
            game, [&] { return hud->CurrentHUDViewState() == state; }, 10);
    };

    // The headquarters, tapped: their details open, they light up and their plate gives way.
    auto* hqVisual = hq->GetComponent<MapObjects::BuildingVisualizer>();
    ASSERT_NE(hqVisual, nullptr);
    ASSERT_TRUE(Shown(hqVisual->SpawnedMapView())) << "the headquarters' plate shows on the map";
    EXPECT_EQ(hqVisual->SpawnedSelectionHighlight(), nullptr);
    const engine::Vec2 hqOnScreen = player.OnScreen(hq->Object().Transform().Position());
    ASSERT_TRUE(Player::InTheOpen(hqOnScreen)) << "the region opens with its headquarters in view";
    player.TapAt(hqOnScreen);
    ASSERT_TRUE(inState(Hud::HUDViewState::ObjectDetailsView)) << "a tap on the headquarters opens their details";
    EXPECT_TRUE(hqVisual->IsSelected());
    EXPECT_TRUE(Shown(hqVisual->SpawnedSelectionHighlight())) << "the headquarters light up";
    EXPECT_FALSE(Shown(hqVisual->SpawnedMapView())) << "their plate gives way to the details";

    // Their upgrade, started from the details: its ring shows on the ground around them and fills. Building
    // upgrades open with their tutorial, which the game does not have yet: the test opens them as it would, and
    // pays for the level as the first hours' earnings would.
    engine::Container& scene = *game.Scenes().GetSceneByName("MainScene")->GetContainer();
    scene.Get<Economy::IProgressSystem>().SetUnlocked(Core::ProgressUnlockType::BuildingUpgrades, 0, true);
    auto* upgradable = hq->GetComponent<MapObjects::Upgradable>();
    ASSERT_NE(upgradable, nullptr);
    for (const auto& [currency, amount] : upgradable->CurrencyToUpgrade())
        scene.Get<Economy::ICurrencyManipulation>().Deposit(currency, amount, Core::CurrencyDepositReason::GameEvent,
                                                            -1);
    engine::SceneObject* ground = hqVisual->SpawnedGroundView();
    auto* ring = ground ? ground->GetComponent<Hud::GroundProgressRing>() : nullptr;
    ASSERT_NE(ring, nullptr) << "an upgradable building carries its upgrade ring";
    EXPECT_FALSE(ring->Shown()) << "out of sight between upgrades";
    ASSERT_TRUE(player.Tap("UpgradeTab", "ObjectDetailsView"));
    ASSERT_TRUE(player.Tap("Upgrade", "UpgradeDetailsView"));
    ASSERT_TRUE(player.Tap("Confirm", "ConfirmDialog"));
    ASSERT_EQ(upgradable->CurrentState(), MapObjects::UpgradableState::Upgrading);
    player.Frames(2);
    EXPECT_TRUE(ring->Shown()) << "the upgrade draws its ring";
    // The level being worked on darkens its icon under its progress.
    const engine::SceneObject* working =
        apptest::FindActiveUnder(game, "Level" + std::to_string(upgradable->Level() + 1), "UpgradeDetailsView");
    ASSERT_NE(working, nullptr);
    const engine::Color icon = working->FindChild("Background/Icon")->GetComponent<engine::Text>()->GetColor();
    EXPECT_NEAR(icon.r, 0.3f, 0.01f);
    EXPECT_NEAR(icon.a, 0.3f, 0.01f);
    auto& time = scene.Get<Core::ITimeSystem>();
    time.SetTimeSpeed(std::max(1.0f, upgradable->UpgradeTime() / 10));
    EXPECT_TRUE(RunUntil(
        game, [&] { return ring->Progress() >= 0.25f; }, 30))
        << "the ring fills with the work";
    time.SetTimeSpeed(1);
    EXPECT_TRUE(hqVisual->IsSelected()) << "still selected on their upgrade tab";

    // Closed, the highlight goes and the plate is back.
    ASSERT_TRUE(player.Tap("Close", "BasicDetailsPanel"));
    ASSERT_TRUE(inState(Hud::HUDViewState::MapView));
    player.Frames(2);
    EXPECT_FALSE(hqVisual->IsSelected());
    EXPECT_EQ(hqVisual->SpawnedSelectionHighlight(), nullptr);
    EXPECT_TRUE(Shown(hqVisual->SpawnedMapView())) << "the plate is back";

    // The main city, brought to the middle by the region display's centring button and tapped: the same.
    MapObjects::City* main = nullptr;
    for (auto* city : game.Scenes().FindObjectsOfType<MapObjects::City>(false))
        if (city->Properties().Rank() == World::CityRank::Main) main = city;
    ASSERT_NE(main, nullptr);
    auto* cityVisual = main->GetComponent<MapObjects::CityVisualizer>();
    ASSERT_NE(cityVisual, nullptr);
    ASSERT_TRUE(player.Tap("Centre", "CurrentRegionDisplay"));
    player.Settle();
    const engine::Vec2 cityOnScreen = player.OnScreen(main->Object().Transform().Position());
    ASSERT_TRUE(Player::InTheOpen(cityOnScreen)) << "the centring button brings the main city into view";
    ASSERT_TRUE(Shown(cityVisual->SpawnedMapView()));
    player.TapAt(cityOnScreen);
    ASSERT_TRUE(inState(Hud::HUDViewState::ObjectDetailsView)) << "a tap on the main city opens its details";
    EXPECT_TRUE(cityVisual->IsSelected());
    EXPECT_TRUE(Shown(cityVisual->SpawnedSelectionHighlight())) << "the city lights up";
    EXPECT_FALSE(Shown(cityVisual->SpawnedMapView())) << "its plate gives way";
    EXPECT_FALSE(hqVisual->IsSelected()) << "only what the details show is selected";
    ASSERT_TRUE(player.Tap("Close", "BasicDetailsPanel"));
    ASSERT_TRUE(inState(Hud::HUDViewState::MapView));
    player.Frames(2);
    EXPECT_EQ(cityVisual->SpawnedSelectionHighlight(), nullptr);
    EXPECT_TRUE(Shown(cityVisual->SpawnedMapView()));

    // While a processor is placed the cities' buildable areas show, each with its "owned / most" count; back on
    // the map they go.
    ASSERT_TRUE(player.Tap("BuildButton", "RegionalButtons"));
    ASSERT_TRUE(inState(Hud::HUDViewState::ConstructionSelectionView));
    player.Frames(30); // the cards come one a frame
    if (Hud::BuildingSelectionCardUI* card = UnlockedCard<MapObjects::ProductProcessorBuildingDefinition>(game)) {
        ASSERT_TRUE(player.TapObject(*card->Object().FindChild("Content/IconButton")));
        ASSERT_TRUE(player.Tap("Confirm", "SelectionPanel"));
        ASSERT_TRUE(inState(Hud::HUDViewState::ConstructionPlacementView));
        player.Frames(5);
        int shown = 0;
        for (auto* area : game.Scenes().FindObjectsOfType<MapObjects::CityArea>(true)) {
            EXPECT_TRUE(Shown(area->HighlightObject())) << area->Object().Name();
            ASSERT_TRUE(Shown(area->SpawnedMapView())) << area->Object().Name() << " has its billboard";
            auto* label = area->SpawnedMapView()->GetComponentInChildren<engine::Text>(true);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->GetText(), "0 / 1") << "nothing of a fresh game owns an area";
            ++shown;
        }
        EXPECT_GT(shown, 0) << "Bavaria has cities with areas";
        ASSERT_TRUE(player.Tap("Cancel", "PlacementPanel"));
        ASSERT_TRUE(inState(Hud::HUDViewState::MapView));
        player.Frames(2);
        for (auto* area : game.Scenes().FindObjectsOfType<MapObjects::CityArea>(true)) {
            EXPECT_FALSE(Shown(area->HighlightObject()));
            EXPECT_EQ(area->SpawnedMapView(), nullptr);
        }
    } else {
        // A fresh game offers no processor yet: an extractor, which needs no city area, leaves them hidden.
        card = UnlockedCard<MapObjects::ProductExtractorBuildingDefinition>(game);
        ASSERT_NE(card, nullptr) << "a fresh game offers an extractor";
        ASSERT_TRUE(player.TapObject(*card->Object().FindChild("Content/IconButton")));
        ASSERT_TRUE(player.Tap("Confirm", "SelectionPanel"));
        ASSERT_TRUE(inState(Hud::HUDViewState::ConstructionPlacementView));
        player.Frames(5);
        for (auto* area : game.Scenes().FindObjectsOfType<MapObjects::CityArea>(true)) {
            EXPECT_FALSE(Shown(area->HighlightObject())) << area->Object().Name();
            EXPECT_EQ(area->SpawnedMapView(), nullptr);
        }
        ASSERT_TRUE(player.Tap("Cancel", "PlacementPanel"));
        ASSERT_TRUE(inState(Hud::HUDViewState::MapView));
    }

    EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
    game.Quit();
}
