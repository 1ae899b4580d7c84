// A wholesaler in the real program, headless, with the mouse: its details show one open sale slot and two locked
// ones; the open slot's sell button brings the sale window, whose confirm takes the chosen stock out of the
// region's storage at once and puts a running sale on the slot; when its time is up the claim button pays the
// sale's money onto the counter and frees the slot. A quick tap on a running sale's cancel does nothing; holding
// it gives the goods back.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MousePlayer.hpp"
#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/products/Product.hpp"
#include "engine/di/Container.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/ui/Text.hpp"
#include "hud/counters/ResourceCounters.hpp"
#include "hud/modes/HUDViewController.hpp"
#include "mapobjects/buildings/Building.hpp"
#include "mapobjects/buildings/BuildingLibrary.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/production/ProductSales.hpp"

using apptest::RunUntil;
using apptest::TempDir;

namespace {

using namespace QMX;

constexpr int32_t Bavaria = 1591;
constexpr int64_t Stock = 6;

class Player final : public apptest::MousePlayer
{
public:
    using MousePlayer::MousePlayer;
    /// The mouse pressed on `target` and held there for `frames` frames.
    void Hold(engine::SceneObject& target, int frames)
    {
        const engine::Rect r = UI::SeenRect(*target.GetComponent<engine::RectTransform>());
        const engine::Vec2 at{r.X + r.Width / 2, r.Y + r.Height / 2};
        pointer_.MoveMouse(at);
        Frames(2);
        pointer_.Drag(at, at, frames);
        Frames(frames + 4);
    }
};

/// Bavaria entered, a wholesaler standing beside the headquarters in view, and the region's storage holding only
/// some beetroots (the test's set-up, as a save would bring them).
struct Wholesale
{
    TempDir data;
    std::unique_ptr<App::GameSession> game;
    std::unique_ptr<Player> player;
    MapObjects::Building* wholesaler = nullptr;
    MapObjects::ProductSeller* seller = nullptr;
    Hud::HUDViewController* hud = nullptr;
    const std::string product = "Beetroot";

    Wholesale()
    {
        apptest::AcceptTerms(data.Path());
        game = std::make_unique<App::GameSession>(App::GameSessionOptions{.DataDir = data.Path()});
        MapObjects::Building* hq = apptest::EnterRegion(*game, Bavaria);
        if (!hq) return;
        player = std::make_unique<Player>(*game);
        hud = game->Scenes().FindObjectOfType<Hud::HUDViewController>();
        auto* buildings = game->Scenes().FindObjectOfType<MapObjects::BuildingSystem>();
        const MapObjects::BuildingDefinition* kind =
            Scene().Get<MapObjects::BuildingLibrary>().GetBuildingDefinitionOfTypeId("WholesalerBuilding");
        if (!buildings || !kind) return;
        engine::SceneObject* placed =
            apptest::SpawnInView(*player, *buildings, *kind, hq->Object().Transform().Position(), InTheOpen);
        if (!placed) return;
        wholesaler = placed->GetComponent<MapObjects::Building>();
        seller = placed->GetComponentInChildren<MapObjects::ProductSeller>(true);
        if (seller && seller->SourceStorage()) {
            seller->SourceStorage()->ClearStorage();
            seller->SourceStorage()->Deposit(product, Stock);
        }
        player->Frames(10);
    }
    static bool InTheOpen(engine::Vec2 at)
    {
        return at.x > 300 && at.x < engine::Screen::Width() - 400 && at.y > 220 &&
               at.y < engine::Screen::Height() - 200;
    }
    engine::Container& Scene() { return *game->Scenes().GetSceneByName("MainScene")->GetContainer(); }
    int64_t Stored() const { return seller->SourceStorage()->GetStoredProductAmount(product); }
    double Money() { return Scene().Get<Economy::ICurrencyInformation>().GetAbsoluteValue(Core::CurrencyType::Money, -1); }
    engine::SceneObject* Shown(const std::string& name, const std::string& under)
    {
        return apptest::FindActiveUnder(*game, name, under);
    }

    /// The wholesaler tapped on the map: its details with the sale slots.
    bool Open()
    {
        player->TapAt(player->OnScreen(wholesaler->Object().Transform().Position()));
        return RunUntil(
            *game, [&] { return Shown("SaleSlots", "WholesalerBuildingDetailsView") != nullptr; }, 10);
    }
    /// The slot's sell button, then the sale window's confirm; false when the window did not come or go.
    bool Sell(const std::string& slot)
    {
        if (!player->Tap("NewSale", slot, 5)) return false;
        if (!RunUntil(
                *game, [&] { return Shown("Confirm", "ProductSaleConfigWindow") != nullptr; }, 5))
            return false;
        player->Frames(30); // the window pops in
        valueShown = TextIn(Shown("Value", "ProductSaleConfigWindow"));
        if (!player->Tap("Confirm", "ProductSaleConfigWindow", 5)) return false;
        return RunUntil(
            *game, [&] { return Shown("Confirm", "ProductSaleConfigWindow") == nullptr; }, 5);
    }
    static std::string TextIn(engine::SceneObject* o)
    {
        auto* text = o ? o->GetComponent<engine::Text>() : nullptr;
        return text ? text->GetText() : std::string();
    }
    std::string valueShown;
};

} // namespace

TEST(WholesalerProgram, ASaleTakesTheStockAtOncePaysWhenClaimedAndACancelHeldGivesItBack)
{
    Wholesale w;
    ASSERT_NE(w.wholesaler, nullptr) << "a wholesaler stands in view";
    ASSERT_NE(w.seller, nullptr) << "and sells";
    ASSERT_TRUE(w.Open()) << "a tap on it shows its sale slots";

    // One open slot with its sell button; the others locked, with their unlock button.
    ASSERT_NE(w.Shown("NewSale", "SaleSlot0"), nullptr);
    for (const char* locked : {"SaleSlot1", "SaleSlot2"}) {
        EXPECT_NE(w.Shown("Lock", locked), nullptr) << locked;
        EXPECT_NE(w.Shown("Unlock", locked), nullptr) << locked;
        EXPECT_EQ(w.Shown("NewSale", locked), nullptr) << locked;
    }

    // The sale window offers the stock at its full amount; confirming takes it out of the storage at once.
    ASSERT_EQ(w.Stored(), Stock);
    ASSERT_TRUE(w.Sell("SaleSlot0")) << "the sell button's window confirms and closes";
    MapObjects::ProductSaleSlot& slot = *w.seller->ProductSaleSlots().front();
    ASSERT_EQ(slot.SlotState(), Core::ProductSaleSlotState::Selling);
    MapObjects::ProductSale* sale = slot.Sale();
    ASSERT_NE(sale, nullptr);
    EXPECT_EQ(sale->Product().ProductDefinition().ProductId(), w.product);
    EXPECT_EQ(sale->Product().Amount(), Stock) << "the whole stock, where the slider starts";
    EXPECT_EQ(w.Stored(), 0) << "the goods leave the storage at once";
    const float value = sale->MoneyValue();
    EXPECT_GT(value, 0);
    EXPECT_FALSE(w.valueShown.empty()) << "the window showed what the sale brings and how long it takes";

    // The running sale's card: what is sold, its value, cancel and finish-now while it runs, no claim yet.
    ASSERT_TRUE(RunUntil(
        *w.game, [&] { return w.Shown("ProductSale", "SaleSlot0") != nullptr; }, 5))
        << "the slot shows the running sale";
    EXPECT_EQ(Wholesale::TextIn(w.Shown("Amount", "SaleSlot0")), std::to_string(Stock));
    EXPECT_FALSE(Wholesale::TextIn(w.Shown("Value", "SaleSlot0")).empty());
    EXPECT_NE(w.Shown("Cancel", "SaleSlot0"), nullptr);
    EXPECT_NE(w.Shown("Boost", "SaleSlot0"), nullptr);
    EXPECT_EQ(w.Shown("Claim", "SaleSlot0"), nullptr);
    EXPECT_EQ(w.Shown("NewSale", "SaleSlot0"), nullptr) << "a selling slot takes no second sale";

    // Its time runs (shortened here); then the claim pays the money and the counter ends at it.
    auto& clock = w.Scene().Get<Core::ITimeSystem>();
    clock.SetTimeSpeed(static_cast<float>(std::max(1.0, sale->Duration() / 4)));
    ASSERT_TRUE(RunUntil(
        *w.game, [&] { return w.Shown("Claim", "SaleSlot0") != nullptr; }, 20))
        << "a finished sale shows its claim button";
    clock.SetTimeSpeed(1);
    EXPECT_EQ(sale->State(), Core::ProductSaleState::ReadyToClaim);
    EXPECT_EQ(w.Shown("Cancel", "SaleSlot0"), nullptr);
    const double money = w.Money();
    ASSERT_TRUE(w.player->Tap("Claim", "SaleSlot0", 5));
    EXPECT_DOUBLE_EQ(w.Money(), money + value) << "the claim pays the sale's value";
    ASSERT_TRUE(RunUntil(
        *w.game, [&] { return w.Shown("NewSale", "SaleSlot0") != nullptr; }, 5))
        << "the slot is free again";
    EXPECT_EQ(slot.SlotState(), Core::ProductSaleSlotState::Unlocked);

    // A second sale: a quick tap on cancel leaves it running; holding cancel gives the goods back.
    w.seller->SourceStorage()->Deposit(w.product, Stock);
    ASSERT_TRUE(w.Sell("SaleSlot0"));
    ASSERT_NE(slot.Sale(), nullptr);
    EXPECT_EQ(w.Stored(), 0);
    ASSERT_TRUE(w.player->Tap("Cancel", "SaleSlot0", 5));
    w.player->Frames(10);
    ASSERT_NE(slot.Sale(), nullptr);
    EXPECT_EQ(slot.Sale()->State(), Core::ProductSaleState::InProgress) << "a quick tap does not cancel";
    engine::SceneObject* cancel = w.Shown("Cancel", "SaleSlot0");
    ASSERT_NE(cancel, nullptr);
    w.player->Hold(*cancel, 240);
    EXPECT_EQ(slot.SlotState(), Core::ProductSaleSlotState::Unlocked) << "holding cancel ends the sale";
    EXPECT_EQ(w.Stored(), Stock) << "and the goods are back";
    EXPECT_TRUE(RunUntil(
        *w.game, [&] { return w.Shown("NewSale", "SaleSlot0") != nullptr; }, 5));

    // Back on the map, the money counter shows the claimed sale.
    ASSERT_TRUE(w.player->Tap("Close", "BasicDetailsPanel", 5));
    ASSERT_TRUE(RunUntil(
        *w.game, [&] { return w.hud->CurrentHUDViewState() == Hud::HUDViewState::MapView; }, 5));
    engine::SceneObject* shown = w.Shown("MoneyCounter", "MapView");
    auto* counter = shown ? shown->GetComponentInChildren<Hud::MoneyCounterViewModel>() : nullptr;
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(RunUntil(
        *w.game, [&] { return counter->NumericDisplayedValue() == w.Money(); }, 20))
        << counter->NumericDisplayedValue() << " shown of " << w.Money();
    EXPECT_FALSE(Core::ExceptionHandler::HasCrashed());
    w.game->Quit();
}
