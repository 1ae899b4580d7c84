// Bavaria's main city in the real program, headless, driven by taps: its plate carries its order's card, its
// details show the order, the deliver button opens the order panel, and once the order is filled the claim
// button returns to the map while the coins fly: the money counter rises as they land and ends at the balance,
// the claim's drop progress drops a utility currency unit onto its counter, and the order's experience fills the
// map's region stars and moves its experience bar and the player's level plate.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <filesystem>
#include <fstream>
#include <functional>

#include "MousePlayer.hpp"
#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/contracts/HudSignals.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/shared/SharedSignals.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/currencies/UtilityCurrencyDrops.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "economy/orders/IProductOrderRegion.hpp"
#include "economy/orders/ProductOrder.hpp"
#include "economy/products/Product.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/events/EventSystem.hpp"
#include "hud/buildingviews/BuildingViews.hpp"
#include "hud/counters/ItemCollectionEmitter.hpp"
#include "hud/counters/ResourceCounters.hpp"
#include "hud/leveling/ExperienceViews.hpp"
#include "hud/leveling/LevelingStars.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "hud/orders/CityOrderViews.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/cities/City.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/Targetable.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/RegionLevelingData.hpp"

using apptest::TempDir;

using apptest::RunUntil;
using apptest::TapUi;

namespace {

constexpr QMX::Core::CurrencyType UtilityCurrencies[] = {
    QMX::Core::CurrencyType::BusinessPoints, QMX::Core::CurrencyType::Lands, QMX::Core::CurrencyType::Certificates};

std::string CounterOf(QMX::Core::CurrencyType type)
{
    switch (type) {
    case QMX::Core::CurrencyType::BusinessPoints: return "BusinessPointsCounter";
    case QMX::Core::CurrencyType::Lands: return "LandsCounter";
    default: return "CertificatesCounter";
    }
}

/// How far the map's row of region stars is filled, in stars.
float StarsFill(QMX::App::GameSession& game)
{
    engine::SceneObject* row = apptest::FindActiveUnder(game, "LevelingStars", "RegionLevelingProgress");
    auto* stars = row ? row->GetComponent<QMX::Hud::LevelingStarsUI>() : nullptr;
    float fill = 0;
    if (stars)
        for (const auto& star : stars->Stars())
            if (star) fill += star->Progress();
    return fill;
}

/// The numbers on the map's experience bar.
std::string BarLabel(QMX::App::GameSession& game)
{
    engine::SceneObject* bar = apptest::FindActiveUnder(game, "ExperienceBar", "RegionLevelingProgress");
    engine::SceneObject* label = bar ? bar->FindChild("Label") : nullptr;
    return label ? label->GetComponent<engine::Text>()->GetText() : std::string();
}

/// The experience the player's level plate shows.
std::string PlateExperience(QMX::App::GameSession& game)
{
    engine::SceneObject* text = apptest::FindActiveUnder(game, "Experience", "PlayerLevel");
    return text ? text->GetComponent<engine::Text>()->GetText() : std::string();
}

} // namespace

TEST(OrderClaim, TheMainCitysOrderIsDeliveredFilledAndClaimedWhileTheCoinsFlyToTheCounter)
{
    using namespace QMX;
    TempDir data;
    apptest::AcceptTerms(data.Path());
    App::GameSession game({.DataDir = data.Path()});
    MapObjects::Building* hq = apptest::EnterRegion(game, 1591);
    ASSERT_NE(hq, nullptr);
    // The main city's order: the first one the region posts.
    Economy::ProductOrder* order = nullptr;
    MapObjects::City* city = nullptr;
    ASSERT_TRUE(RunUntil(game, [&] {
        for (auto* o : game.Scenes().FindObjectsOfType<Economy::ProductOrder>(true))
            if (!o->IsDiscarded() && o->GetComponent<MapObjects::City>()) {
                order = o;
                city = o->GetComponent<MapObjects::City>();
            }
        return order != nullptr;
    }));
    ASSERT_FALSE(Core::ExceptionHandler::HasCrashed());

    bool plateCard = false;
    for (Hud::CityMapView* view : game.Scenes().FindObjectsOfType<Hud::CityMapView>(true))
        plateCard |= view->SpawnedProductOrderView() != nullptr;
    EXPECT_TRUE(plateCard) << "a city's plate carries its order's card";

    // The headquarters hold what the order lacks, so the deliver button can send it (wherever the region keeps
    // its stock on this branch).
    MapObjects::Storage* regionStorage = order->ParentRegion() ? order->ParentRegion()->RegionStorage() : nullptr;
    if (auto* targetable = hq->Object().GetComponentInChildren<MapObjects::Targetable>(true); !regionStorage)
        regionStorage = targetable ? targetable->AttachedStorage() : nullptr;
    if (regionStorage)
        for (const auto& need : order->NeededProducts())
            regionStorage->Deposit(need->ProductDefinition().ProductId(), need->Amount());

    // A headless run has no mouse of its own; this player has one.
    game.Project().Get<engine::Input>().SetMousePresent(true);
    engine::InputInjector pointer(game.Project().Get<engine::Input>());
    auto* hud = game.Scenes().FindObjectOfType<Hud::HUDViewController>();
    ASSERT_NE(hud, nullptr);
    auto openDetails = [&] {
        return apptest::TapOnTheMap(game, pointer, city->Object()) && RunUntil(game, [&] {
            return apptest::FindActiveUnder(game, "Deliver", "ProductOrderDetailsView") ||
                   apptest::FindActiveUnder(game, "Claim", "ProductOrderDetailsView");
        });
    };
    ASSERT_TRUE(openDetails()) << "the city's details show its order";
    for (int i = 0; i < 5; ++i)
        game.RunFrame();
    EXPECT_NE(apptest::FindActiveUnder(game, "LevelingStarsContainer", "ObjectDetailsView"), nullptr)
        << "a city's details show its region's stars";
    engine::SceneObject* deliver = apptest::FindActiveUnder(game, "Deliver", "ProductOrderDetailsView");
    ASSERT_NE(deliver, nullptr);
    TapUi(game, pointer, *deliver);
    EXPECT_TRUE(RunUntil(
        game, [&] { return hud->CurrentHUDViewState() == Hud::HUDViewState::OrderFulfillmentVehicleSelectionView; },
        10))
        << "deliver opens the order panel";
    ASSERT_TRUE(apptest::BackToTheMap(game, pointer));

    // Filled as if the delivery had arrived.
    MapObjects::Storage* cityStorage = city->CityStorage();
    ASSERT_NE(cityStorage, nullptr);
    for (const auto& need : order->NeededProducts())
        cityStorage->Deposit(need->ProductDefinition().ProductId(), need->Amount());
    ASSERT_TRUE(RunUntil(game, [&] { return order->CurrentOrderState() == Core::ProductOrderState::ReadyToClaim; }));

    engine::Container& scene = *game.Scenes().GetSceneByName("MainScene")->GetContainer();
    auto& currencies = scene.Get<Economy::ICurrencyInformation>();
    const double before = currencies.GetAbsoluteValue(Core::CurrencyType::Money, -1);
    const float reward = order->Rewards().StandardCurrencyReward()->Amount();

    // Upgrades are open and earlier work has nearly filled the drop progress, so this claim drops one utility
    // currency unit.
    scene.Get<Economy::IProgressSystem>().SetUnlocked(Core::ProgressUnlockType::BuildingUpgrades, 0, true);
    auto& drops = scene.Get<Economy::IUtilityCurrencyDropProgress>();
    ASSERT_TRUE(drops.PushProgress(0.5f).empty());
    std::map<Core::CurrencyType, double> utility;
    for (Core::CurrencyType type : UtilityCurrencies)
        utility[type] = currencies.GetAbsoluteValue(type, -1);

    // The map's stars and experience bar show the region's experience as it stands.
    auto* display = game.Scenes().FindObjectOfType<Hud::RegionLevelingProgressUI>();
    ASSERT_TRUE(display && display->Region()) << "the map shows the region's levels";
    World::RegionLevelingData& level = display->Region()->LevelInformation();
    const int64_t experienceBefore = level.CurrentExperience();
    ASSERT_NE(apptest::FindActiveUnder(game, "LevelingStars", "RegionLevelingProgress"), nullptr);
    ASSERT_NEAR(StarsFill(game), level.TierProgress() * 5, 1e-3) << "the stars show the region's progress";
    const float starsBefore = StarsFill(game);
    const std::string barBefore = BarLabel(game);
    ASSERT_FALSE(barBefore.empty());
    const std::string plateBefore = PlateExperience(game);
    ASSERT_FALSE(plateBefore.empty()) << "the player's plate shows the region's experience";
    ASSERT_TRUE(openDetails());
    for (int i = 0; i < 5; ++i)
        game.RunFrame();
    engine::SceneObject* claim = apptest::FindActiveUnder(game, "Claim", "ProductOrderDetailsView");
    ASSERT_NE(claim, nullptr) << "a filled order shows its claim button";
    TapUi(game, pointer, *claim);
    ASSERT_TRUE(RunUntil(game, [&] { return hud->CurrentHUDViewState() == Hud::HUDViewState::MapView; }));
    ASSERT_FALSE(Core::ExceptionHandler::HasCrashed()) << "a claim never ends the game";

    engine::SceneObject* moneyCounter = apptest::FindActiveUnder(game, "MoneyCounter", "MapView");
    ASSERT_NE(moneyCounter, nullptr);
    auto* money = moneyCounter->GetComponentInChildren<Hud::MoneyCounterViewModel>();
    ASSERT_NE(money, nullptr);
    const double balance = currencies.GetAbsoluteValue(Core::CurrencyType::Money, -1);
    EXPECT_DOUBLE_EQ(balance, before + reward) << "the reward is paid at once";
    bool rose = false;
    ASSERT_TRUE(RunUntil(game, [&] {
        const double shown = money->NumericDisplayedValue();
        rose |= shown > before && shown < balance;
        return shown == balance;
    })) << "the counter ends at the full balance";
    EXPECT_TRUE(rose) << "the counter rises as the coins land";

    // One unit of one utility currency dropped, and its counter ends at the new balance.
    double dropped = 0;
    for (Core::CurrencyType type : UtilityCurrencies) {
        const double now = currencies.GetAbsoluteValue(type, -1);
        dropped += now - utility[type];
        if (now == utility[type]) continue;
        EXPECT_EQ(now, utility[type] + 1) << "one unit drops";
        engine::SceneObject* counter = apptest::FindActiveUnder(game, CounterOf(type), "MapView");
        ASSERT_NE(counter, nullptr) << CounterOf(type);
        auto* shown = counter->GetComponentInChildren<Hud::ResourceCounterUIBase>();
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(RunUntil(game, [&] { return shown->NumericDisplayedValue() == now; }, 20))
            << CounterOf(type) << " shows the dropped unit";
    }
    EXPECT_EQ(dropped, 1) << "the claim's push carried the progress past a whole unit";
    EXPECT_LT(drops.CurrentProgress(), 1);

    // The order's experience flies to the stars: they fill as it lands, to the region's new progress, and the
    // bar's numbers follow.
    EXPECT_GT(level.CurrentExperience(), experienceBefore) << "the claim paid experience";
    EXPECT_TRUE(RunUntil(game, [&] { return std::abs(StarsFill(game) - level.TierProgress() * 5) < 1e-3; }, 20))
        << "the stars end at the region's progress: " << StarsFill(game) << " of " << level.TierProgress() * 5;
    EXPECT_GT(StarsFill(game), starsBefore) << "they filled up";
    EXPECT_TRUE(RunUntil(game, [&] { return BarLabel(game) != barBefore; }, 10))
        << "the experience bar moved on from " << barBefore;
    EXPECT_TRUE(RunUntil(game, [&] { return PlateExperience(game) != plateBefore; }, 10))
        << "and so did the player's plate, from " << plateBefore;
    EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
    game.Quit();
}
