#pragma once
/// What a new player does between the first lessons: fills the cities' beetroot orders from the headquarters until
/// the region's first level opens the factories, then follows the factory's and the upgrade's lessons.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "FirstLessons.hpp"
#include "TutorialGuide.hpp"
#include "WindowPlayer.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/orders/ProductOrder.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "economy/products/Product.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Image.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/cities/City.hpp"
#include "mapobjects/production/ProductProcessor.hpp"
#include "mapobjects/production/Upgradable.hpp"
#include "world/strategic/RegionComponentData.hpp"
#include "world/strategic/RegionLevelingData.hpp"
#include "world/strategic/StrategicRegion.hpp"

namespace apptest {

inline QMX::World::StrategicRegion* RegionOf(WindowPlayer& player, int32_t id)
{
    for (auto* region : player.Game().Scenes().FindObjectsOfType<QMX::World::StrategicRegion>(true))
        if (region->Id() == std::to_string(id)) return region;
    return nullptr;
}

/// The units of `product` an order still asks for; -1 when it asks for anything else.
inline int64_t AskedFor(const QMX::Economy::ProductOrder& order, const std::string& product)
{
    int64_t asked = 0;
    for (const auto& need : order.NeededProducts()) {
        if (need->ProductDefinition().ProductId() != product) return -1;
        asked += need->Amount();
    }
    return asked;
}

/// A city's order that `product` alone can fill, the one asking for the fewest; of those, the city nearest to
/// `from` (a person fills the near city's order first, whose car is back soonest).
inline QMX::Economy::ProductOrder* OrderFor(WindowPlayer& player, const std::string& product, engine::Vec3 from)
{
    QMX::Economy::ProductOrder* best = nullptr;
    const auto away = [&](const QMX::Economy::ProductOrder& order) {
        const engine::Vec3 d = order.Object().Transform().Position() - from;
        return d.x * d.x + d.y * d.y;
    };
    for (auto* order : player.All<QMX::Economy::ProductOrder>()) {
        if (order->IsDiscarded() || !order->GetComponent<QMX::MapObjects::City>() ||
            order->CurrentOrderState() == QMX::Core::ProductOrderState::ReadyToClaim || AskedFor(*order, product) <= 0)
            continue;
        if (!best || AskedFor(*order, product) < AskedFor(*best, product) ||
            (AskedFor(*order, product) == AskedFor(*best, product) && away(*order) < away(*best)))
            best = order;
    }
    return best;
}

/// The city's orders as the player meets them on the map.
class OrderDesk
{
public:
    OrderDesk(WindowPlayer& player, QMX::Hud::HUDViewController& hud) : player_(player), hud_(hud) {}

    bool ToTheMap() { return apptest::ToTheMap(player_, hud_); }

    /// Opens the city's details from its place on the map and taps `button` on its order; a tap that opened
    /// nothing (the map was still settling) is tried again, as a person would. The tap on the city may land on its
    /// plate's bubble instead, which acts at once: `done` tells that it already did what the button would.
    void TapOnTheOrder(QMX::MapObjects::City& city, const std::string& button, const std::function<bool()>& done = {})
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            ASSERT_TRUE(ToTheMap());
            player_.Settle();
            ASSERT_TRUE(player_.TapWorld(city.Object().Transform().Position()));
            if (done && player_.RunUntil(done, 2)) return;
            if (player_.TapUnder(button, "ProductOrderDetailsView", 5)) return;
            const engine::Vec2 at = player_.ScreenOf(city.Object().Transform().Position());
            const engine::SceneObject* front = FrontUiAt(player_.Game(), at);
            engine::SceneObject* details = player_.Shown("ProductOrderDetailsView");
            std::cout << "[player] the tap on " << city.Object().Name() << " at " << at.x << "," << at.y << " (under "
                      << (front ? PathOf(*front) : "nothing") << ") showed no " << button << "; the HUD is in view "
                      << static_cast<int>(hud_.CurrentHUDViewState())
                      << (details ? ", the order's details show" : ", no order's details show") << "\n";
        }
        FAIL() << "the city's details show its order with " << button;
    }

    /// Sends the order's goods from the headquarters by car, waits until they are there and claims it; the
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
        // The order may be a far city's: its car's trip alone can take six minutes.
        ASSERT_TRUE(player_.RunUntil(
            [&] { return order.CurrentOrderState() == QMX::Core::ProductOrderState::ReadyToClaim; }, 600))
            << "the car fills the order";
        const std::string money = player_.TextOf("Counters/MoneyCounter/Value");
        ASSERT_NO_FATAL_FAILURE(TapOnTheOrder(
            *city, "Claim", [&] { return order.CurrentOrderState() != QMX::Core::ProductOrderState::ReadyToClaim; }));
        ASSERT_TRUE(ToTheMap());
        EXPECT_TRUE(player_.RunUntil([&] { return player_.TextOf("Counters/MoneyCounter/Value") != money; }, 20))
            << "the order's coins land on the counter";
    }

private:
    WindowPlayer& player_;
    QMX::Hud::HUDViewController& hud_;
};

/// The first lessons played to their end, the claimed order, by a player who picks the first region and aims
/// where the lessons leave it to them.
inline void PlayTheFirstLessons(WindowPlayer& player, QMX::Hud::HUDViewController& hud, TutorialGuide& guide)
{
    guide.ChooseRegion(1572);
    guide.OnSpecial(FirstLessonsHands(player, hud));
    guide.ExpectPointing(FirstLessonsPointers());
    ASSERT_TRUE(guide.PlayThrough("ProductOrdersTutorial"));
    EXPECT_FALSE(guide.Current()) << "the first lessons end with the claimed order";
    EXPECT_EQ(guide.MilestonesNotPointedAt(), std::vector<std::string>{}) << "steps that pointed at nothing";
}

/// The region's headquarters and the extractor the first lessons built.
struct FirstBuildings
{
    QMX::MapObjects::Building* Headquarters = nullptr;
    QMX::MapObjects::Building* Extractor = nullptr;
};

inline FirstBuildings FindFirstBuildings(WindowPlayer& player)
{
    FirstBuildings found;
    auto* buildings = player.Find<QMX::MapObjects::BuildingSystem>();
    if (!buildings) return found;
    found.Headquarters = buildings->MainRegionAccessBuilding();
    for (engine::SceneObject* o : buildings->SpawnedBuildings())
        if (auto* b = o->GetComponent<QMX::MapObjects::Building>(); b && b != found.Headquarters) found.Extractor = b;
    return found;
}

/// The player plays on: beetroots collected and carried to the headquarters, then on to a city that asks for
/// them, until the region reaches `target` (at most `most` orders); the windows that come meanwhile are
/// confirmed, but not the level's own.
inline void FillOrdersUntilLevel(WindowPlayer& player, QMX::Hud::HUDViewController& hud, TutorialGuide& guide,
                                 QMX::World::StrategicRegion& first, const FirstBuildings& built, int32_t target,
                                 int most = 8)
{
    const std::string beetroot = "Beetroot";
    ASSERT_TRUE(built.Headquarters && built.Extractor);
    OrderDesk desk(player, hud);
    const auto level = [&] { return first.LevelInformation().Level(); };
    const auto held = [&] {
        return HeldAtTheHeadquarters(first.Components().Storage(), *built.Headquarters, beetroot);
    };
    for (int orders = 0; orders < most && level() < target; ++orders) {
        // The cities' next orders come by the clock, which runs fast while the player waits for them.
        auto& clock = player.Game().Scenes().GetSceneByName("MainScene")->GetContainer()->Get<QMX::Core::ITimeSystem>();
        const engine::Vec3 hq = built.Headquarters->Object().Transform().Position();
        QMX::Economy::ProductOrder* order = OrderFor(player, beetroot, hq);
        if (!order) {
            clock.SetTimeSpeed(10);
            player.RunUntil([&] { return (order = OrderFor(player, beetroot, hq)) != nullptr; }, 60);
            clock.SetTimeSpeed(1);
        }
        ASSERT_NE(order, nullptr) << "a city asks for beetroots";
        const int64_t asked = AskedFor(*order, beetroot);
        for (int trips = 0; trips < 6 && held() < asked; ++trips) {
            const int64_t before = held();
            int64_t sent = 0;
            ASSERT_NO_FATAL_FAILURE(CollectAndSend(player, hud, *built.Extractor, beetroot, sent));
            ASSERT_TRUE(player.RunUntil([&] { return held() > before; }, 240)) << "the car unloads at the headquarters";
        }
        ASSERT_GE(held(), asked);
        const int64_t experience = first.LevelInformation().CurrentExperience();
        ASSERT_NO_FATAL_FAILURE(desk.FillAndClaim(*order));
        EXPECT_GT(first.LevelInformation().CurrentExperience(), experience) << "an order brings the region on";
        for (int windows = 0; windows < 4 && level() < target && guide.DismissPopups(); ++windows) {
        }
    }
    ASSERT_GE(level(), target) << most << " orders bring the region to level " << target;
}

/// Between the lessons the player fills orders until the region's first level opens the factories and its window
/// leads on; the factory's lessons (a factory built at the edge of the main city and a job run in it) and the
/// upgrade's (the headquarters upgraded and claimed) are followed. `factory` is the factory the lesson built.
inline void PlayTheFactoryAndUpgradeLessons(WindowPlayer& player, QMX::Hud::HUDViewController& hud,
                                            TutorialGuide& guide, QMX::World::StrategicRegion& first,
                                            const FirstBuildings& built, const std::filesystem::path& pictures,
                                            QMX::MapObjects::Building*& factory)
{
    ASSERT_NO_FATAL_FAILURE(FillOrdersUntilLevel(player, hud, guide, first, built, 1));
    QMX::MapObjects::Building& hq = *built.Headquarters;

    // The level's window shows what it opens; confirming it starts the factory lesson.
    ASSERT_TRUE(player.RunUntil([&] { return player.ShownUnder("Confirm", "UnlockDisplayWindow") != nullptr; }, 20))
        << "the new level shows its unlocks";
    player.Picture(pictures, "first-session-level-1");
    EXPECT_EQ(player.CutTexts(), std::vector<std::string>{}) << "texts cut short in first-session-level-1";
    for (int windows = 0; windows < 4 && guide.DismissPopups(); ++windows) {
    }
    EXPECT_EQ(player.ShownUnder("Confirm", "UnlockDisplayWindow"), nullptr) << "confirming closed the window";
    ASSERT_TRUE(player.RunUntil([&] { return guide.Current().has_value(); }, 10));
    EXPECT_EQ(guide.Current()->Tutorial, "ProcessorConstructionTutorial");
    guide.ExpectPointing(FactoryAndUpgradePointers());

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
    factory = nullptr;
    for (engine::SceneObject* o : player.Find<QMX::MapObjects::BuildingSystem>()->SpawnedBuildings())
        if (auto* b = o->GetComponent<QMX::MapObjects::Building>();
            b && o->GetComponent<QMX::MapObjects::ProductProcessor>())
            factory = b;
    ASSERT_NE(factory, nullptr) << "the lesson built a factory";
    EXPECT_EQ(factory->CurrentState(), QMX::MapObjects::BuildingState::Operating) << "and claimed it";

    ASSERT_TRUE(guide.PlayThrough("BuildingUpgradesTutorial"));
    EXPECT_EQ(guide.MilestonesNotPointedAt(), std::vector<std::string>{}) << "steps that pointed at nothing";
    EXPECT_EQ(hq.GetComponent<QMX::MapObjects::Upgradable>()->Level(), 1) << "the headquarters were upgraded";
    auto& progress =
        player.Game().Scenes().GetSceneByName("MainScene")->GetContainer()->Get<QMX::Economy::IProgressSystem>();
    EXPECT_TRUE(progress.IsUnlocked(QMX::Core::ProgressUnlockType::BuildingUpgrades, 0));
}

} // namespace apptest
