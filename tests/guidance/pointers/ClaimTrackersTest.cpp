// The claim trackers over the real HUD, its arrows and real buildings of a regional map: which signals start
// and clear an arrow in which view, and how a HUD mode or view switch rebuilds them from what holds.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "economy/orders/ProductOrderSignals.hpp"
#include "guidance/pointers/ClaimTrackers.hpp"
#include "hud/construction/ConstructionTestKit.hpp"
#include "hud/modes/HudSignals.hpp"
#include "hud/pointers/LeadingPointerSystem.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingSignals.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/production/ProductSales.hpp"
#include "mapobjects/production/Purchasable.hpp"
#include "mapobjects/production/Upgradable.hpp"

namespace {

using namespace QMX;
using Core::MapViewState;

// Joins the HUD and building fixture with what a tracker is constructed from, and offers steps to
// spawn a building and to leave and re-enter the map mode. Trackers made in a test body are
// destroyed before this fixture, so the references they get stay valid for their whole life.
struct Trackers : hudtest::HudWithBuildings
{
    Hud::LeadingPointerSystem& arrows = container.Get<Hud::LeadingPointerSystem>();
    // Stays null in the tests here, so the tracked region they hand out has a map system but no
    // buffer of its own.
    MapObjects::StorageBuffer* localBuffer = nullptr;

    Trackers()
    {
        // Each of the four signals is declared only if the bus does not know it yet, so the
        // constructor works whichever of them the base fixture has already set up.
        if (!kit.bus.IsDeclared<MapObjects::BuildingConstructionReadyToClaimSignal>())
            kit.bus.Declare<MapObjects::BuildingConstructionReadyToClaimSignal>(true);
        if (!kit.bus.IsDeclared<MapObjects::BuildingConstructionFinishedSignal>())
            kit.bus.Declare<MapObjects::BuildingConstructionFinishedSignal>(true);
        if (!kit.bus.IsDeclared<MapObjects::UpgradableStateChangedSignal>())
            kit.bus.Declare<MapObjects::UpgradableStateChangedSignal>(true);
        if (!kit.bus.IsDeclared<MapObjects::OnProductSaleStateChanged>())
            kit.bus.Declare<MapObjects::OnProductSaleStateChanged>(true);
    }
    Guidance::TrackerServices Services()
    {
        // The two lambdas read world, system and localBuffer when a tracker calls them, not when
        // the services are built, so a later change to these members is seen by trackers that
        // already exist.
        return {[this]() -> World::IWorld* { return world.get(); },
                [this] {
                    return Guidance::TrackedRegion{system, nullptr, localBuffer};
                },
                kit.bus, arrows, *hud.Controller};
    }
    template <class T, class... A> std::unique_ptr<T> Make(A&&... args)
    {
        // Construction and Initialize are separate steps; making the tracker through this helper
        // ensures that none is used before it is initialized. Extra arguments follow the services
        // in the constructor call.
        auto tracker = std::make_unique<T>(Services(), std::forward<A>(args)...);
        tracker->Initialize();
        return tracker;
    }
    /// A building far right of the screen.
    MapObjects::Building& Spawn(const char* type, float x = 300)
    {
        // The same x goes into both positions handed to the spawn. One frame runs before the
        // Building component is fetched, so callers get a building that has been through an
        // update.
        engine::SceneObject& o = system->SpawnBuilding(Def(type), {x, 12, 0}, 0, engine::Vec3{x, 0, 0});
        Step();
        return *o.GetComponent<MapObjects::Building>();
    }
    void OtherMode()
    {
        // Opens the construction selection on its production tab, simply as a mode that is not the
        // map view. Two steps let the switch finish before the state is checked. A failing ASSERT
        // leaves only this helper, and the calling test goes on.
        kit.bus.Fire(Hud::StartConstructionSelectionViewSignal{Hud::ConstructionSelectionViewOpenIntent(
            Hud::ConstructionSelectionViewTabs::ProductionTabKey, std::nullopt)});
        Step(2);
        ASSERT_NE(hud.Controller->CurrentHUDViewState(), Hud::HUDViewState::MapView);
    }
    void BackToMap()
    {
        // Counterpart of OtherMode: it asserts that the HUD is in the map view again, so a missing
        // arrow afterwards cannot be blamed on a switch that has not finished.
        kit.bus.Fire(Core::StartMapViewSignal{});
        Step(2);
        ASSERT_EQ(hud.Controller->CurrentHUDViewState(), Hud::HUDViewState::MapView);
    }
    // Dereferences the looked-up pointer, so the id must belong to an arrow that still exists;
    // callers check that the id is not empty first.
    engine::Vec3 TargetOf(const std::string& id) { return arrows.Pointer(id)->TrackedPosition(); }
};

TEST_F(Trackers, AClaimableConstructionHasAnArrowInTheRegionalViewFoundAgainByItsStateOnEachRefresh)
{
    auto tracker = Make<Guidance::ClaimableBuildingConstructionTracker>(shared);
    MapObjects::Building& building = Spawn("BeetrootExtractor");
    const engine::Transform& at = building.Object().Transform();
    // The state has to be set before the view switches below, because the refresh on entering a
    // view looks at this state and not at signals fired earlier.
    building.PurchasableComponent()->SetState(Core::PurchasableState::PurchaseClaim);

    world->TransitionToView(MapViewState::Global);
    // Fired while the strategic view is on, so it must start nothing. The arrow that appears after
    // the next transition therefore comes from the refresh alone.
    kit.bus.Fire(MapObjects::BuildingConstructionReadyToClaimSignal{&building});
    EXPECT_EQ(tracker->PointerCount(), 0u) << "none in the strategic view";
    world->TransitionToView(MapViewState::Local);
    ASSERT_EQ(tracker->PointerCount(), 1u) << "the refresh finds it by its claim state";
    const std::string id = tracker->PointerFor(at);
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(TargetOf(id).x, at.Position().x);
    EXPECT_TRUE(arrows.Pointer(id)->HideInView()) << "tracker arrows hide in view";
    kit.bus.Fire(MapObjects::BuildingConstructionReadyToClaimSignal{&building});
    EXPECT_EQ(tracker->PointerCount(), 1u) << "a second spawn does nothing";

    OtherMode();
    EXPECT_EQ(tracker->PointerCount(), 0u);
    // Checks the arrow system as well as the tracker: a tracker that merely forgot its entry would
    // leave the arrow itself on the HUD.
    EXPECT_EQ(arrows.Count(), 0u) << "no tracker arrow outside the map view";
    BackToMap();
    EXPECT_EQ(tracker->PointerCount(), 1u) << "back in the map, the arrow whose condition holds returns";

    // The test does not move the building out of PurchaseClaim, so this removal rests on the
    // signal and not on a changed state.
    kit.bus.Fire(MapObjects::BuildingConstructionFinishedSignal{&building});
    EXPECT_EQ(tracker->PointerCount(), 0u);
    EXPECT_EQ(arrows.Count(), 0u);
    kit.bus.Fire(MapObjects::BuildingConstructionFinishedSignal{&building});
    EXPECT_EQ(tracker->PointerCount(), 0u) << "a removal without an arrow does nothing";
}

TEST_F(Trackers, ABuildingsUpgradeReadyToClaimHasAnArrowOnlyInTheRegionalView)
{
    auto tracker = Make<Guidance::ClaimableUpgradesTracker>(shared);
    MapObjects::Building& building = Spawn("BeetrootExtractor");
    auto* upgradable = building.Object().GetComponent<MapObjects::Upgradable>();
    ASSERT_NE(upgradable, nullptr);
    // The rows run in order on one building and one tracker, so each starts from the arrow count
    // the row before it left. The third row expects 1 only because the second started an arrow,
    // and the last shows that Normal clears it.
    struct Case
    {
        const char* what;
        MapViewState view;
        Core::UpgradableState state;
        size_t arrows;
    } const cases[] = {
        {"ready in the strategic view", MapViewState::Global, Core::UpgradableState::ReadyToClaimUpgrade, 0},
        {"ready in the regional view", MapViewState::Local, Core::UpgradableState::ReadyToClaimUpgrade, 1},
        {"upgrading again is ignored", MapViewState::Local, Core::UpgradableState::Upgrading, 1},
        {"claimed", MapViewState::Local, Core::UpgradableState::Normal, 0},
    };
    for (const Case& c : cases) {
        // The view changes before the state. On the way into the second row the building is still
        // claimable from the first, so the signal fired afterwards must not add a second arrow
        // beside one the switch may have brought.
        world->TransitionToView(c.view);
        upgradable->SetCurrentState(c.state);
        kit.bus.Fire(MapObjects::UpgradableStateChangedSignal{upgradable});
        EXPECT_EQ(tracker->PointerCount(), c.arrows) << c.what;
    }
    upgradable->SetCurrentState(Core::UpgradableState::ReadyToClaimUpgrade);
    // The last row left the tracker without arrows, so the one counted after this round trip
    // through another mode shows that the claimable state was picked up again.
    OtherMode();
    BackToMap();
    EXPECT_EQ(tracker->PointerCount(), 1u) << "the refresh finds a building's claimable upgrade";
}

TEST_F(Trackers, AFullBufferOfABuildingHasAnArrowAtItsObjectUntilItIsEmptied)
{
    auto tracker = Make<Guidance::ResourceCollectionsTracker>(shared, kit.world.ids);
    MapObjects::Building& building = Spawn("BeetrootExtractor");
    auto* buffer = building.Object().GetComponent<MapObjects::StorageBuffer>();
    ASSERT_NE(buffer, nullptr);
    const std::string product = "Beetroot";
    // One unit must leave room in the buffer; with a capacity of 1 the next expectation would
    // already see an arrow.
    buffer->Deposit(product, 1);
    EXPECT_EQ(tracker->PointerCount(), 0u) << "a buffer not yet full";
    // Fills by single units instead of assuming a capacity. The arrow is due with the deposit that
    // makes the buffer full, with no signal fired by the test.
    while (!buffer->IsAnyFull())
        buffer->Deposit(product, 1);
    ASSERT_EQ(tracker->PointerCount(), 1u);
    EXPECT_FALSE(tracker->PointerFor(buffer->Object().Transform()).empty());

    world->TransitionToView(MapViewState::Global);
    EXPECT_EQ(tracker->PointerCount(), 0u) << "a building's buffer belongs to the regional view";
    // The buffer is still full here, so what keeps the arrow away is the view and not the fill
    // level.
    buffer->Deposit(product, 1);
    EXPECT_EQ(tracker->PointerCount(), 0u) << "a deposit in the strategic view starts none for it";
    world->TransitionToView(MapViewState::Local);
    EXPECT_EQ(tracker->PointerCount(), 1u) << "the refresh finds the full buffer";

    // Nothing is taken out of the buffer in this test; the transfer signal alone has to clear the
    // arrow.
    kit.bus.Fire(MapObjects::StorageBufferTransferSignal{buffer});
    EXPECT_EQ(tracker->PointerCount(), 0u) << "a transfer out clears it";
}

TEST_F(Trackers, AWholesalerKeepsItsArrowUntilItsLastClaimableSaleIsClaimed)
{
    auto tracker = Make<Guidance::ClaimableProductSaleTracker>(shared);
    engine::SceneObject& object = kit.world.Object("Wholesaler");
    object.Transform().SetPosition({300, 12, 0});
    auto& stock = object.AddComponent<MapObjects::Storage>(kit.world.products, kit.world.factory, kit.world.ids);
    stock.Initialize("W");
    // Ten units of stock against two sales of three units each, 6 in all.
    stock.Deposit("A", 10);
    MapObjects::ProductionServices services = kit.Services();
    // The factory and the valuation are filled in before the seller is added, because its
    // constructor is handed these services.
    services.Products = &kit.world.factory;
    services.Valuation = &valuation;
    auto& seller = object.AddComponent<MapObjects::ProductSeller>(services);
    seller.Initialize(stock);
    // Two sales at once need two slots, and the boost opens the one at index 1. If it failed, the
    // second SellProduct below would have no open slot to use.
    ASSERT_TRUE(seller.ProductSaleSlots()[1]->BoostWithPremium()) << "a second slot";
    std::vector<MapObjects::ProductSale*> sales;
    for (int slot = 0; slot < 2; ++slot) {
        seller.ProductSaleSlots()[static_cast<size_t>(slot)]->SellProduct(kit.world.factory.Create("A", 3));
        sales.push_back(seller.ProductSaleSlots()[static_cast<size_t>(slot)]->Sale());
        ASSERT_NE(sales.back(), nullptr);
    }
    // Runs only after both sales exist, so the two are claimable together and a count of 1 shows
    // that they share the wholesaler's arrow.
    for (MapObjects::ProductSale* sale : sales)
        sale->GoToState(Core::ProductSaleState::ReadyToClaim);
    ASSERT_EQ(tracker->PointerCount(), 1u) << "one arrow per wholesaler";
    EXPECT_FALSE(tracker->PointerFor(object.Transform()).empty());
    // After this claim one of two sales is still ready. The arrow must outlast it, so a tracker
    // cannot simply clear on the first claim it hears of.
    sales[0]->ClaimSale();
    EXPECT_EQ(tracker->PointerCount(), 1u) << "one sale still waits";
    sales[1]->ClaimSale();
    EXPECT_EQ(tracker->PointerCount(), 0u) << "the last one claimed";
    Step();
}

TEST_F(Trackers, EachTrackersArrowsShowItsSharedIcon)
{
    struct Case
    {
        const char* icon;
        // Null means that no shared color is asked for; the settings are then expected to give
        // white.
        const char* color;
    } const cases[] = {{"ClaimableBuilding", "MainColorNormal"},
                       {"UpgradableSharedIcon", "MainColorNormal"},
                       {"CollectionActionSharedIcon", "MainColorNormal"},
                       {"MoneySharedIcon", nullptr}};
    for (const Case& c : cases) {
        const Hud::PointerSettings s = Guidance::SharedPointerSettings(shared, c.icon, c.color);
        EXPECT_EQ(s.PointerIcon(), shared.GetSharedSprite(c.icon).Emoji()) << c.icon;
        EXPECT_FALSE(s.PointerIcon().empty()) << c.icon;
        EXPECT_EQ(s.PointerIconColor(), c.color ? shared.GetSharedColor(c.color).Color() : engine::Color::White())
            << c.icon;
        EXPECT_FALSE(s.PointerIconBackground().has_value()) << "the background keeps its default";
    }
}

} // namespace
