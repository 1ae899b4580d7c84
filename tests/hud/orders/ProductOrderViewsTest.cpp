// A city's order cards on a real order system: the plate's card and the details card follow the order's
// registration, the claim swaps in for the deliver action once the order is filled, and a tap on claim returns
// to the map, pays once and flies the coins to the money counter, which ends at the full balance.

#include <gtest/gtest.h>

#include <numeric>

#include "economy/orders/OrderKit.hpp"
#include "economy/rewardcollection/RewardCollectionGUIUtility.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/buildingviews/BuildingViews.hpp"
#include "hud/counters/ItemCollectionEmitter.hpp"
#include "hud/counters/ItemCollectionReceiver.hpp"
#include "hud/counters/ResourceCounters.hpp"
#include "hud/modes/HUDInstaller.hpp"
#include "hud/orders/CityOrderViews.hpp"
#include "ui/contracts/HudSignals.hpp"
#include "ui/support/UiTest.hpp"

namespace QMX::Hud {
namespace {

using Core::ProductOrderState;
using Economy::ProductOrder;

struct OrderViewsTest : UI::test::UiTest
{
    ordertest::OrderKit orders;
    engine::SignalBus& bus = orders.kit.Bus;
    engine::UiBuilder root{*canvasObject};
    OrderViewServices services;
    ItemCollectionEmitter* emitter = nullptr;
    ItemCollectionReceiver* money = nullptr;
    ItemCollectionReceiver* experience = nullptr;
    ResourceCounterViewModel* counter = nullptr;
    int mapViews = 0;
    engine::Subscription onMap;

    OrderViewsTest()
    {
        HUDInstaller::DeclareSignals(bus);
        Economy::RewardCollectionGUIUtility::DeclareSignals(bus);
        orders.MakeSystem();
        onMap = bus.Subscribe<UI::StartMapViewSignal>([this](const auto&) { ++mapViews; });
        services.Bus = &bus;
        services.Regions = &orders.kit.Regions;

        engine::UiBuilder icons = root.Child("Icons");
        icons.Stretch();
        // The world is the screen here: a city at (x, y) bursts its icons from pixel (x, y).
        emitter = &root.Add<ItemCollectionEmitter>(bus, tweens, icons.Object(), [](engine::Vec3 p) {
            return std::optional<engine::Vec2>(engine::Vec2{p.x, p.y});
        });
        engine::UiBuilder moneyCounter = root.Child("MoneyCounter");
        moneyCounter.Anchors({0, 0}, {0, 0}).Position({2200, 1350}).Size({300, 100});
        engine::UiBuilder value = moneyCounter.Child("Value");
        value.Stretch().Label("", 40);
        engine::UiBuilder topUp = moneyCounter.AddButton("TopUp", "+", {});
        money = &moneyCounter.Add<ItemCollectionReceiver>("MoneyCounter");
        counter = &moneyCounter.Add<ResourceCounterViewModel>(CounterServices{bus, tweens}, Core::CurrencyType::Money,
                                                              *value.Get<engine::Text>(), topUp.Get<engine::Button>(),
                                                              money, &orders.kit.Currencies);
        engine::UiBuilder stars = root.Child("RegionStars");
        stars.Anchors({0, 0}, {0, 0}).Position({200, 1350}).Size({300, 100});
        experience = &stars.Add<ItemCollectionReceiver>(orders.region.StrategicRegionId());
        emitter->RegisterItemCollectionReceiver(*money);
        emitter->RegisterItemCollectionReceiver(*experience);
        Step();
    }
    ~OrderViewsTest() override { scenes.UnloadAll(); }

    void Frames(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            orders.Frame();
            Step();
        }
    }
    engine::SceneObject& City(int i) { return orders.cities[static_cast<size_t>(i)]->Object(); }
    CityDetailsView& Details(int city)
    {
        engine::UiBuilder host = root.Child("DetailsHost" + std::to_string(city));
        host.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Position({0, 40}).Size({1440, 460});
        return CityOrderViews::BuildDetails(host.Object(), *orders.cities[static_cast<size_t>(city)], services);
    }
    CityMapView& Plate(int city)
    {
        engine::UiBuilder plate = root.Child("Plate" + std::to_string(city));
        plate.Anchors({0, 0}, {0, 0}).Position({600, 800}).Size({300, 50});
        engine::UiBuilder host = plate.Child("ProductOrderMapViewHost");
        host.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 1}).Size({0, 0});
        auto& view = plate.Add<CityMapView>(bus, host.Object());
        view.Initialize(*orders.cities[static_cast<size_t>(city)]);
        return view;
    }
    static std::vector<std::string> Texts(const StorageProductFulfillmentUI& needs)
    {
        std::vector<std::string> out;
        for (const auto& icon : needs.Icons())
            out.push_back(icon ? icon->GetText() : "<gone>");
        return out;
    }
};

TEST_F(OrderViewsTest, CardsFollowTheirCitysOrderOnly)
{
    CityMapView& plate0 = Plate(0);
    CityMapView& plate1 = Plate(1);
    CityDetailsView& details0 = Details(0);
    EXPECT_EQ(plate0.SpawnedProductOrderView(), nullptr);
    EXPECT_EQ(details0.SpawnedProductOrderView(), nullptr);
    EXPECT_TRUE(Find(*canvasObject, "DetailsHost0/CityDetailsView/CityLabel")->ActiveSelf())
        << "a city without an order shows its plain label";

    ProductOrder& order = orders.Custom("city0", {{"c0t0", 5}});
    Frames();
    ASSERT_NE(plate0.SpawnedProductOrderView(), nullptr);
    EXPECT_EQ(plate1.SpawnedProductOrderView(), nullptr) << "another city's order makes no card here";
    ASSERT_NE(details0.SpawnedProductOrderView(), nullptr) << "an order spawned while the details are open";
    EXPECT_FALSE(Find(*canvasObject, "DetailsHost0/CityDetailsView/CityLabel")->ActiveSelf());

    ProductOrder& other = orders.Custom("city1", {{"c0t0", 1}});
    Frames();
    other.Discard();
    Frames();
    EXPECT_NE(plate0.SpawnedProductOrderView(), nullptr) << "another city's order leaving removes nothing";

    order.Discard();
    Frames();
    EXPECT_EQ(plate0.SpawnedProductOrderView(), nullptr);
    EXPECT_EQ(details0.SpawnedProductOrderView(), nullptr);
    EXPECT_TRUE(Find(*canvasObject, "DetailsHost0/CityDetailsView/CityLabel")->ActiveSelf());
}

TEST_F(OrderViewsTest, TheDetailsShowTheRegionStockBeforeTheNeedAndTheMapCardOnlyTheNeed)
{
    orders.regionStorage->Deposit("c0t0", 12);
    orders.Custom("city0", {{"c0t0", 40}, {"c0t1", 3}});
    Frames();
    const std::string a = orders.library.GetProductDefinitionById("c0t0").Icon();
    const std::string b = orders.library.GetProductDefinitionById("c0t1").Icon();
    const auto& details = *Details(0).SpawnedProductOrderView()->OrderUI().GetParts().Fulfillment;
    const auto& map = *Plate(0).SpawnedProductOrderView()->OrderUI().GetParts().Fulfillment;
    EXPECT_EQ(Texts(details), (std::vector<std::string>{a + "\u00A012 / 40", b + "\u00A00 / 3"}));
    EXPECT_EQ(Texts(map), (std::vector<std::string>{a + "\u00A040", b + "\u00A03"}));

    orders.regionStorage->Deposit("c0t0", 8);
    orders.CityStorage("city0").Deposit("c0t1", 3); // met
    Frames();
    EXPECT_EQ(Texts(details), (std::vector<std::string>{a + "\u00A020 / 40", b + "\u00A0✅"}));
}

TEST_F(OrderViewsTest, AFilledOrderSwapsDeliverForClaim)
{
    ProductOrder& order = orders.Custom("city0", {{"c0t0", 5}});
    Frames();
    ProductOrderDetailsView& card = *Details(0).SpawnedProductOrderView();
    ProductOrderActionDeciderUI& actions = *card.OrderUI().GetParts().Actions;
    Frames();
    EXPECT_TRUE(actions.Deliver()->Object().ActiveInHierarchy());
    EXPECT_FALSE(actions.Claim()->Object().ActiveInHierarchy());

    orders.CityStorage("city0").Deposit("c0t0", 5);
    Frames();
    ASSERT_EQ(order.CurrentOrderState(), ProductOrderState::ReadyToClaim);
    EXPECT_FALSE(actions.Deliver()->Object().ActiveInHierarchy());
    EXPECT_TRUE(actions.Claim()->Object().ActiveInHierarchy());
}

TEST_F(OrderViewsTest, ClaimingReturnsToTheMapPaysOnceAndTheCoinsLandOnTheCounter)
{
    orders.cities[0]->Object().Transform().SetPosition({900, 500, 0});
    ProductOrder& order = orders.Custom("city0", {{"c0t0", 5}}, Core::ProductOrderCategory::Standard, 5, true);
    CityMapView& plate = Plate(0);
    Frames();
    ProductOrderDetailsView& card = *Details(0).SpawnedProductOrderView();
    orders.CityStorage("city0").Deposit("c0t0", 5);
    Frames(2);
    ASSERT_EQ(order.CurrentOrderState(), ProductOrderState::ReadyToClaim);
    EXPECT_DOUBLE_EQ(counter->NumericDisplayedValue(), 0);

    engine::Ref<ProductOrderClaimButtonUI> claim(card.OrderUI().GetParts().Actions->Claim());
    Tap(claim->Object());
    EXPECT_EQ(mapViews, 1) << "the HUD returns to the map";
    EXPECT_TRUE(order.IsDiscarded());
    EXPECT_FALSE(claim) << "the claimed order's details card went with it";
    const auto flying = emitter->AmountsInFlight();
    EXPECT_FLOAT_EQ(std::accumulate(flying.begin(), flying.end(), 0.0f), 50.0f + 7.0f) << "coins and experience";
    EXPECT_FLOAT_EQ(money->IncomingAmount(), 50);
    EXPECT_FLOAT_EQ(experience->IncomingAmount(), 7);
    EXPECT_DOUBLE_EQ(orders.kit.Currencies.GetAbsoluteValue(Core::CurrencyType::Money, -1), 50);
    EXPECT_LT(counter->NumericDisplayedValue(), 50) << "the counter waits for its coins";

    Frames(90);
    EXPECT_TRUE(emitter->AmountsInFlight().empty());
    EXPECT_DOUBLE_EQ(counter->NumericDisplayedValue(), 50) << "the counter ends at the full balance";
    ASSERT_EQ(orders.kit.Experience.size(), 1U);
    EXPECT_EQ(plate.SpawnedProductOrderView(), nullptr) << "the claimed order's card is gone";
}

TEST_F(OrderViewsTest, TheRewardTilesShowWhatThePackagePays)
{
    orders.Custom("city0", {{"c0t0", 5}});
    orders.Custom("city1", {{"c0t0", 5}}, Core::ProductOrderCategory::Greater, 5, true);
    Frames();
    struct Case
    {
        int city;
        std::string money;
        bool experience;
        std::string listing;
    };
    for (const Case& c : {Case{0, "💰\u00A050", false, "\u00A050"}, Case{1, "💰\u00A050", true, "⭐\u00A07"}}) {
        ProductOrderDetailsView& card = *Details(c.city).SpawnedProductOrderView();
        const std::string base = "DetailsHost" + std::to_string(c.city) +
                                 "/CityDetailsView/ProductOrderDetailsViewHost/ProductOrderDetailsView/Rewards/";
        EXPECT_EQ(TextOf(*canvasObject, base + "CurrencyReward"), c.money) << c.city;
        EXPECT_EQ(Find(*canvasObject, base + "ExperienceReward")->ActiveSelf(), c.experience) << c.city;
        EXPECT_FALSE(Find(*canvasObject, base + "StashReward")->ActiveSelf()) << "no boxes";
        (void)card;
        Plate(c.city);
        const std::string line =
            TextOf(*canvasObject, "Plate" + std::to_string(c.city) +
                                      "/ProductOrderMapViewHost/ProductOrderMapView/RewardListing/StandardRewards");
        EXPECT_NE(line.find(c.listing), std::string::npos) << line;
    }
}

TEST_F(OrderViewsTest, ASecondPressBeforeTheCardGoesPaysNothing)
{
    ProductOrder& order = orders.Custom("city0", {{"c0t0", 5}});
    Frames();
    ProductOrderClaimButtonUI& claim = *Details(0).SpawnedProductOrderView()->OrderUI().GetParts().Actions->Claim();
    claim.OnClaimClicked(); // not filled yet
    EXPECT_EQ(mapViews, 0);
    orders.CityStorage("city0").Deposit("c0t0", 5);
    Frames();
    claim.OnClaimClicked();
    claim.OnClaimClicked(); // the same frame: the card is still there
    EXPECT_EQ(mapViews, 1);
    EXPECT_DOUBLE_EQ(orders.kit.Currencies.GetAbsoluteValue(Core::CurrencyType::Money, -1), 50) << "paid once";
    EXPECT_TRUE(order.IsDiscarded());
}

} // namespace
} // namespace QMX::Hud
