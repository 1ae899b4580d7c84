// A city's order cards on a real order system: the plate's card and the details card follow the order's
// registration, the claim swaps in for the deliver action once the order is filled, and a tap on claim returns
// to the map, pays once and flies the coins to the money counter, which ends at the full balance.

#include <gtest/gtest.h>

#include <numeric>

#include "core/contracts/HudSignals.hpp"
#include "core/contracts/Premium.hpp"
#include "core/shared/SharedSignals.hpp"
#include "economy/orders/OrderKit.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "economy/rewardcollection/RewardCollectionGUIUtility.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/buildingviews/BuildingViews.hpp"
#include "hud/counters/ItemCollectionEmitter.hpp"
#include "hud/counters/ItemCollectionReceiver.hpp"
#include "hud/counters/ResourceCounters.hpp"
#include "hud/modes/HUDInstaller.hpp"
#include "hud/orders/CityOrderViews.hpp"
#include "hud/templates/HudStandIns.hpp"
#include "support/fakes/FakeClock.hpp"
#include "support/fakes/FakePremiumShop.hpp"
#include "support/fakes/FakeProgress.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/dialogs/ToastSystem.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/support/UiTest.hpp"

namespace QMX::Hud {
namespace {

using Core::ProductOrderState;
using Economy::ProductOrder;

// Fixture with a real order system, a money counter and an experience target that collected icons
// can fly to. Tests build cards with Details and Plate, change orders or storages, and run Frames
// to let the views follow.
struct OrderViewsTest : UI::test::UiTest
{
    ordertest::OrderKit orders;
    engine::SignalBus& bus = orders.kit.Bus;
    qmxtest::FakeClock gameClock{1000};
    Testing::HudStandIns standIns{bus, clock};
    engine::UiBuilder root{*canvasObject};
    OrderViewServices services;
    // These point to components owned by the scene, so they are valid only until the scenes are
    // unloaded.
    ItemCollectionEmitter* emitter = nullptr;
    ItemCollectionReceiver* money = nullptr;
    ItemCollectionReceiver* experience = nullptr;
    ResourceCounterViewModel* counter = nullptr;
    int mapViews = 0;
    engine::Subscription onMap;

    OrderViewsTest()
    {
        HUDInstaller::DeclareSignals(bus);
        orders.MakeSystem();
        // Counts returns to the map, which lets the claim tests check that one claim asks for it
        // once.
        onMap = bus.Subscribe<Core::StartMapViewSignal>([this](const auto&) { ++mapViews; });
        services.Bus = &bus;
        services.Regions = &orders.kit.Regions;
        // What the cards' send panels read: the bus and the clocks; no missions.
        container.BindInstance<engine::SignalBus>(bus);
        container.BindInstance<engine::IFrameClock>(clock);
        container.BindInstance<Core::ITimeSystem>(gameClock);
        standIns.BindMissing(container);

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
        // The counter gets both the currencies and the receiver: the balance is paid at once,
        // while the shown value stays behind as long as the receiver still expects coins.
        counter = &moneyCounter.Add<ResourceCounterViewModel>(CounterServices{bus, tweens}, Core::CurrencyType::Money,
                                                              *value.Get<engine::Text>(), topUp.Get<engine::Button>(),
                                                              money, &orders.kit.Currencies);
        engine::UiBuilder stars = root.Child("RegionStars");
        stars.Anchors({0, 0}, {0, 0}).Position({200, 1350}).Size({300, 100});
        // This receiver is made for the region's id, so the region's experience flies here and not
        // to the money counter.
        experience = &stars.Add<ItemCollectionReceiver>(orders.region.StrategicRegionId());
        // Both receivers are registered before any test claims an order, so that the emitter has
        // targets for its icons.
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
        // The host's name carries the city's number, and the tests build their lookup paths from
        // it. A second call for the same city adds another host with the same name, which a path
        // can't tell from the first.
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
        // The plate gets the address of services, not a value, so entries a test needs, such as
        // the progress flags, are filled in before this is called.
        auto& view = plate.Add<CityMapView>(bus, host.Object(), &services);
        view.Initialize(*orders.cities[static_cast<size_t>(city)]);
        return view;
    }
    static std::vector<std::string> Texts(const StorageProductFulfillmentUI& needs)
    {
        std::vector<std::string> out;
        // An icon may be gone by the time it is read; the placeholder keeps the list's length, so
        // the other needs stay at their positions.
        for (const auto& icon : needs.Icons())
            out.push_back(icon ? icon->GetText() : "<gone>");
        return out;
    }
};

// The views are built before any order exists, so the cards have to appear and vanish through the
// orders' own comings and goings rather than through Initialize.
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

    // The second order comes and goes while the first card is up: a view that reacts to any order
    // without comparing cities would lose its card here.
    ProductOrder& other = orders.Custom("city1", {{"c0t0", 1}});
    Frames();
    other.Discard();
    Frames();
    EXPECT_NE(plate0.SpawnedProductOrderView(), nullptr) << "another city's order leaving removes nothing";

    order.Discard();
    Frames();
    EXPECT_EQ(plate0.SpawnedProductOrderView(), nullptr);
    EXPECT_EQ(details0.SpawnedProductOrderView(), nullptr);
    // The plain label is the card's counterpart: it hides while an order's card is shown and
    // returns once the order is gone.
    EXPECT_TRUE(Find(*canvasObject, "DetailsHost0/CityDetailsView/CityLabel")->ActiveSelf());
}

TEST_F(OrderViewsTest, TheDetailsShowTheRegionStockBeforeTheNeedAndTheMapCardOnlyTheNeed)
{
    orders.regionStorage->Deposit("c0t0", 12);
    orders.Custom("city0", {{"c0t0", 40}, {"c0t1", 3}});
    Frames();
    const std::string a = orders.library.GetProductDefinitionById("c0t0").Icon();
    const std::string b = orders.library.GetProductDefinitionById("c0t1").Icon();
    // The reference is kept across the deposits below, so the same list has to update in place.
    const auto& details = *Details(0).SpawnedProductOrderView()->OrderUI().GetParts().Fulfillment;
    const auto& map = *Plate(0).SpawnedProductOrderView()->OrderUI().GetParts().Fulfillment;
    // The icon and the numbers are joined by a no-break space, which the expected texts must
    // contain. With 12 in the region's storage the first need reads 12 / 40; nothing is stocked
    // for the second, hence 0 / 3.
    EXPECT_EQ(Texts(details), (std::vector<std::string>{a + "\u00A012 / 40", b + "\u00A00 / 3"}));
    EXPECT_EQ(Texts(map), (std::vector<std::string>{a + "\u00A040", b + "\u00A03"}));

    // The region's stock grows to 12 + 8 = 20. The second need is met from the city's storage
    // instead, 3 of 3, and its numbers give way to the check mark.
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
    // ActiveInHierarchy also counts a button as hidden when one of its parents is switched off, so
    // the check doesn't depend on which level of the tree is swapped.
    EXPECT_TRUE(actions.Deliver()->Object().ActiveInHierarchy());
    EXPECT_FALSE(actions.Claim()->Object().ActiveInHierarchy());

    // Goods count towards the order once they are in the city's own storage; region stock alone
    // doesn't fill it.
    orders.CityStorage("city0").Deposit("c0t0", 5);
    Frames();
    ASSERT_EQ(order.CurrentOrderState(), ProductOrderState::ReadyToClaim);
    EXPECT_FALSE(actions.Deliver()->Object().ActiveInHierarchy());
    EXPECT_TRUE(actions.Claim()->Object().ActiveInHierarchy());
}

TEST_F(OrderViewsTest, ClaimingReturnsToTheMapPaysOnceAndTheCoinsLandOnTheCounter)
{
    // The city sits well away from the counter's corner at (2200, 1350), so the coins have a way
    // to fly and the checks after the tap can find them in flight.
    orders.cities[0]->Object().Transform().SetPosition({900, 500, 0});
    // With these arguments the order pays 50 money and 7 experience, the amounts the checks below
    // expect.
    ProductOrder& order = orders.Custom("city0", {{"c0t0", 5}}, Core::ProductOrderCategory::Standard, 5, true);
    CityMapView& plate = Plate(0);
    Frames();
    ProductOrderDetailsView& card = *Details(0).SpawnedProductOrderView();
    orders.CityStorage("city0").Deposit("c0t0", 5);
    Frames(2);
    ASSERT_EQ(order.CurrentOrderState(), ProductOrderState::ReadyToClaim);
    EXPECT_DOUBLE_EQ(counter->NumericDisplayedValue(), 0);

    // The tap destroys the card together with its button, so the button is held by a Ref, which
    // turns false then; a plain pointer would dangle.
    engine::Ref<ProductOrderClaimButtonUI> claim(card.OrderUI().GetParts().Actions->Claim());
    Tap(claim->Object());
    EXPECT_EQ(mapViews, 1) << "the HUD returns to the map";
    EXPECT_TRUE(order.IsDiscarded());
    EXPECT_FALSE(claim) << "the claimed order's details card went with it";
    const auto flying = emitter->AmountsInFlight();
    // The amounts are summed because a reward may be split over several icons: 50 + 7 = 57 in the
    // air, whatever their number.
    EXPECT_FLOAT_EQ(std::accumulate(flying.begin(), flying.end(), 0.0f), 50.0f + 7.0f) << "coins and experience";
    EXPECT_FLOAT_EQ(money->IncomingAmount(), 50);
    EXPECT_FLOAT_EQ(experience->IncomingAmount(), 7);
    // The balance is complete right after the claim, before any coin lands; only the counter's
    // display lags behind.
    EXPECT_DOUBLE_EQ(orders.kit.Currencies.GetAbsoluteValue(Core::CurrencyType::Money, -1), 50);
    EXPECT_LT(counter->NumericDisplayedValue(), 50) << "the counter waits for its coins";

    // Long enough for the icons to land and the counter to finish, after which the shown value
    // must equal the balance.
    Frames(90);
    EXPECT_TRUE(emitter->AmountsInFlight().empty());
    EXPECT_DOUBLE_EQ(counter->NumericDisplayedValue(), 50) << "the counter ends at the full balance";
    // A single entry shows that experience, too, was paid once.
    ASSERT_EQ(orders.kit.Experience.size(), 1U);
    EXPECT_EQ(plate.SpawnedProductOrderView(), nullptr) << "the claimed order's card is gone";
}

TEST_F(OrderViewsTest, TheRewardTilesShowWhatThePackagePays)
{
    orders.Custom("city0", {{"c0t0", 5}});
    orders.Custom("city1", {{"c0t0", 5}}, Core::ProductOrderCategory::Greater, 5, true);
    Frames();
    // The money text is compared whole, while listing is just a fragment searched for in the map
    // card's reward line.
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
        // The order is already registered when the plate is built, and no frame follows, so
        // Initialize itself has to make the card with its rewards.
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
    // Calling the handler directly skips the check whether the button can be tapped, so the
    // handler alone must refuse an unfilled order.
    claim.OnClaimClicked(); // not filled yet
    EXPECT_EQ(mapViews, 0);
    orders.CityStorage("city0").Deposit("c0t0", 5);
    Frames();
    claim.OnClaimClicked();
    // No frame may run between the two calls: the claim takes the card down, and the reference to
    // its button would then dangle.
    claim.OnClaimClicked(); // the same frame: the card is still there
    EXPECT_EQ(mapViews, 1);
    EXPECT_DOUBLE_EQ(orders.kit.Currencies.GetAbsoluteValue(Core::CurrencyType::Money, -1), 50) << "paid once";
    EXPECT_TRUE(order.IsDiscarded());
}

TEST_F(OrderViewsTest, ACustomOrdersMapCardWaitsForItsUnlockThenFadesIn)
{
    qmxtest::FakeProgress flags;
    // The services are filled in before the plates are built, so both views know the flags and the
    // tweens; the order's category alone makes the difference.
    services.Progress = &flags;
    services.Tweens = &tweens;
    // The declarations are guarded so that a signal the kit or the installer has already declared
    // isn't declared again.
    if (!bus.IsDeclared<Economy::ProgressChangedEvent>()) bus.Declare<Economy::ProgressChangedEvent>(true);
    if (!bus.IsDeclared<Core::GameReadySignal>()) bus.Declare<Core::GameReadySignal>(true);
    CityMapView& custom = Plate(0);
    CityMapView& standard = Plate(1);
    orders.Custom("city0", {{"c0t0", 5}}, Core::ProductOrderCategory::Custom);
    orders.Custom("city1", {{"c0t0", 5}});
    Frames();
    ASSERT_NE(standard.SpawnedProductOrderView(), nullptr);
    EXPECT_EQ(standard.SpawnedProductOrderView()->Object().GetComponent<engine::CanvasGroup>(), nullptr)
        << "other categories show at once";
    ASSERT_NE(custom.SpawnedProductOrderView(), nullptr);
    auto* group = custom.SpawnedProductOrderView()->Object().GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->Alpha(), 0);
    // While the card is invisible it must not catch taps meant for what lies under it.
    EXPECT_FALSE(group->BlocksRaycasts);

    // The flag is set before the event is fired, so a listener that looks the flag up on the event
    // already finds it unlocked.
    flags.SetUnlocked(Core::ProgressUnlockType::CustomOrderMapView, 0, true);
    bus.Fire(Economy::ProgressChangedEvent{Core::ProgressUnlockType::CustomOrderMapView, 0, true});
    // The bounds are wide because the test only needs to land somewhere inside the fade, not at an
    // exact alpha; thirty more frames take it to the end.
    Frames(20);
    EXPECT_GT(group->Alpha(), 0.1f);
    EXPECT_LT(group->Alpha(), 0.95f) << "fading in over three quarters of a second";
    Frames(30);
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    EXPECT_TRUE(group->Interactable);
}

// The dialog system requires a toast service, but these tests don't read toasts, so calls are
// dropped.
struct NoToasts final : UI::IToastSystem
{
    void ShowToast(const std::string&, float) override {}
};

// Fills the dialogs' slot for premium offers in the same way: a request to open one does nothing.
struct NoOffers final : Core::IPremiumOfferOpener
{
    void OpenPremiumOffer(const Core::PremiumShopOpenIntent&) override {}
};

/// The details card's reroll button with the real dialogs over it.
struct RerollTest : OrderViewsTest
{
    engine::AssetStore store{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::Localization texts;
    qmxtest::FakePremiumShop shop{100};
    NoToasts toasts;
    NoOffers offers;
    // The dialogs take shop, toasts and offers, so those members have to be declared above this
    // one. Their windows are put on the canvas, where Window looks for them.
    UI::DialogSystem dialogs{*canvasObject, UI::DialogSystem::Services{shop, toasts, offers, bus, tweens, nullptr}};
    std::vector<std::string> missionsFor;
    int rerolls = 0;
    engine::Subscription onRerolled;

    RerollTest()
    {
        texts.LoadFromAssets(store);
        UI::Translator::SetStringDatabase(&texts);
        services.Reroll = &orders.reroll;
        services.Dialogs = &dialogs;
        services.Shop = &shop;
        // Plays the part of the mission system: a city has a delivery under way as long as its id
        // is in missionsFor, and the list is searched at each call, so tests can change it at any
        // time.
        services.MissionUnderWayFor = [this](const std::string& city) {
            return std::find(missionsFor.begin(), missionsFor.end(), city) != missionsFor.end();
        };
        onRerolled = bus.Subscribe<Economy::ProductOrderRerolledSignal>([this](const auto&) { ++rerolls; });
    }
    ~RerollTest() override
    {
        // The base destructor unloads the scenes too, but by then the dialogs, the shop and the
        // texts of this fixture are gone, so it has to happen here first.
        scenes.UnloadAll();
        UI::Translator::SetStringDatabase(nullptr);
    }
    std::string CardPath(int city) const
    {
        return "DetailsHost" + std::to_string(city) +
               "/CityDetailsView/ProductOrderDetailsViewHost/ProductOrderDetailsView/OrderTitle/Reroll";
    }
    engine::SceneObject* Window(const char* name)
    {
        // A closed window can remain among the children until its destruction is carried out, so
        // windows on their way out are passed over and null means none is open.
        for (engine::SceneObject& c : canvasObject->Children())
            if (c.Name() == name && !c.IsDestroying()) return &c;
        return nullptr;
    }
    /// Spends the free reroll on another city's order, so the next one costs diamonds.
    void UseTheFreeReroll()
    {
        // Goes straight to the reroll system without a dialog, and on city2, so that city0 stays
        // free for the test's own order.
        orders.reroll.RerollOrder(orders.Custom("city2", {{"c0t0", 1}}));
        Frames();
        // The region replaces the rerolled order somewhere: clear the board for the order under test.
        for (int i = 0; i < 3; ++i)
            if (ProductOrder* replacement = ActiveOrderOf(City(i))) replacement->Discard();
        // The free reroll was counted by the subscription, so the count starts again from zero for
        // the test.
        rerolls = 0;
        Frames();
    }
};

TEST_F(RerollTest, TheButtonShowsForBigOrdersOnlyAndNotWhileADeliveryRunsOrOnceFilled)
{
    // Each row changes one condition of the button: the order's power, its category, a delivery on
    // its way, or being filled. The two rows at power 5 and 3 mark the limit: 5 shows the button,
    // 3 doesn't.
    struct Case
    {
        Core::ProductOrderCategory category;
        int power;
        bool deliveryUnderWay, filled, shown;
        const char* why;
    } const cases[] = {
        {Core::ProductOrderCategory::Standard, 5, false, false, true, "power above 3"},
        {Core::ProductOrderCategory::Standard, 3, false, false, false, "power 3"},
        {Core::ProductOrderCategory::Greater, 2, false, false, true, "a greater order of any power"},
        {Core::ProductOrderCategory::Standard, 5, true, false, false, "a delivery to the city is under way"},
        {Core::ProductOrderCategory::Standard, 5, false, true, false, "ready to claim"},
    };
    int city = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string id = "city" + std::to_string(city);
        ProductOrder& order = orders.Custom(id, {{"c0t0", 5}}, c.category, c.power);
        // The mission is listed before the card is built, whereas filling happens afterwards, so
        // the last row also checks that an open card hides its button.
        if (c.deliveryUnderWay) missionsFor.push_back(id);
        Frames();
        Details(city);
        if (c.filled) orders.CityStorage(id).Deposit("c0t0", 5);
        Frames(2);
        EXPECT_EQ(Find(*canvasObject, CardPath(city))->ActiveSelf(), c.shown);
        if (c.shown) {
            // No reroll has been made in this test, so the label carries neither a price nor a
            // countdown.
            EXPECT_EQ(TextOf(*canvasObject, CardPath(city) + "/Label"), "New order") << "free at first";
        }
        // The order and the mission are removed before the next row, which would otherwise start
        // with their leftovers. The rows run on cities 0, 1, 2, 0 and 1.
        order.Discard();
        missionsFor.clear();
        Frames();
        city = (city + 1) % 3;
    }
}

TEST_F(RerollTest, AFreeRerollReplacesTheOrderAfterTheQuestion)
{
    ProductOrder& order = orders.Custom("city0", {{"c0t0", 5}});
    Frames();
    Details(0);
    Frames();
    Tap(*Find(*canvasObject, CardPath(0)));
    engine::SceneObject* question = Window("ConfirmDialog");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(TextOf(*question, "Panel/Title"), "New order");
    // The tap on the button only asks; the order is replaced by the Confirm in the dialog.
    EXPECT_FALSE(order.IsDiscarded()) << "nothing happens before the answer";
    Tap(*Find(*question, "Panel/Confirm"));
    EXPECT_TRUE(order.IsDiscarded());
    EXPECT_EQ(rerolls, 1);
    EXPECT_EQ(shop.Balance, 100) << "free";
    // The confirmed reroll used up the free one, so a further reroll would have to be paid for.
    EXPECT_FALSE(orders.reroll.IsFreeRerollAvailable());
}

TEST_F(RerollTest, OnCooldownItCosts15DiamondsOrOpensTheTopUpFor15)
{
    // Without this the reroll would be free and the card would show no price.
    UseTheFreeReroll();
    ProductOrder& order = orders.Custom("city0", {{"c0t0", 5}});
    Frames();
    Details(0);
    Frames();
    const std::string label = TextOf(*canvasObject, CardPath(0) + "/Label");
    EXPECT_NE(label.find("15"), std::string::npos) << label;
    // Only the beginning of the countdown is matched, so the frames already run don't upset the
    // check.
    EXPECT_NE(label.find("free in 14"), std::string::npos) << "counts down to the next free one: " << label;

    // One diamond short of the price of 15 leads to the top-up; the balance of exactly 15 further
    // down is enough for the purchase.
    shop.Balance = 14;
    Tap(*Find(*canvasObject, CardPath(0)));
    engine::SceneObject* topUp = Window("TopUpDialog");
    ASSERT_NE(topUp, nullptr) << "fewer diamonds than the price";
    EXPECT_EQ(Window("PremiumPurchaseDialog"), nullptr);
    EXPECT_NE(TextOf(*topUp, "Panel/Text").find("15"), std::string::npos) << TextOf(*topUp, "Panel/Text");
    // The top-up window is removed at once so that it doesn't lie over the card when the button is
    // tapped again.
    topUp->DestroyImmediate();

    shop.Balance = 15;
    Tap(*Find(*canvasObject, CardPath(0)));
    engine::SceneObject* purchase = Window("PremiumPurchaseDialog");
    ASSERT_NE(purchase, nullptr);
    Tap(*Find(*purchase, "Panel/Confirm"));
    Frames();
    // 15 - 15 = 0: the price is taken once, and a single reroll follows.
    EXPECT_EQ(shop.Balance, 0);
    EXPECT_TRUE(order.IsDiscarded());
    EXPECT_EQ(rerolls, 1);
}

TEST_F(RerollTest, AConfirmationAfterTheOrderWentRerollsNothingAndGivesThePriceBack)
{
    // The rows pair free and paid with filled and claimed. The free ones come first because
    // spending the free reroll can't be undone within the test.
    struct Case
    {
        bool paid;
        bool claimed; // else filled and still shown
    } const cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.paid ? "paid" : "free") + (c.claimed ? ", claimed" : ", filled"));
        // Only the first paid row still has a free reroll to spend; the second finds it used. The
        // second free row in turn relies on the first having left it unspent, or the wrong dialog
        // would open.
        if (c.paid && orders.reroll.IsFreeRerollAvailable()) UseTheFreeReroll();
        shop.Balance = 100;
        shop.Refunds.clear();
        ProductOrder& order = orders.Custom("city0", {{"c0t0", 5}});
        // Claiming destroys the order's component, after which the plain reference must not be
        // touched; the Ref can still be asked.
        engine::Ref<ProductOrder> watched(&order);
        Frames();
        Details(0);
        Frames();
        Tap(*Find(*canvasObject, CardPath(0)));
        engine::SceneObject* dialog = Window(c.paid ? "PremiumPurchaseDialog" : "ConfirmDialog");
        ASSERT_NE(dialog, nullptr);
        // The order is filled while the dialog is already open, so the answer arrives for an order
        // that can no longer be rerolled.
        orders.CityStorage("city0").Deposit("c0t0", 5);
        Frames();
        if (c.claimed) {
            order.ClaimOrderRewards();
            Frames();
            EXPECT_FALSE(watched) << "the order's component is gone";
        }
        // The dialog hangs on the canvas and not on the order's card, so it is still there to be
        // confirmed after the card has gone.
        Tap(*Find(*dialog, "Panel/Confirm"));
        Frames();
        EXPECT_EQ(rerolls, 0);
        EXPECT_EQ(shop.Balance, 100) << "nothing spent for good";
        // In the paid rows the balance goes 100 - 15 + 15 = 100, so it alone can't tell a refund
        // from no charge; the list must hold one refund of 15. The free rows must refund nothing.
        EXPECT_EQ(shop.RefundAmounts(), c.paid ? std::vector<int32_t>{15} : std::vector<int32_t>{});
        // In the filled rows the order lives on and has to be discarded here, or the next row
        // would start with it still on city0.
        if (watched) {
            EXPECT_FALSE(watched->IsDiscarded());
            watched->Discard();
        }
        // Whatever dialogs are left are found by their names and marked for destruction; the
        // frames after the loop clear them away before the next row looks for its own.
        for (engine::SceneObject& w : canvasObject->Children())
            if (w.Name().find("Dialog") != std::string::npos) w.Destroy();
        Frames();
    }
}

} // namespace
} // namespace QMX::Hud
