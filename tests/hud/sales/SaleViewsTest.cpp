// A wholesaler's sale slots over a real wholesaler building selling from the region's storage: the slot cards by
// state, the sale window's product and amount, the sale card's claim with its flying money and the held cancel,
// driven by injected taps.

#include <gtest/gtest.h>

#include "core/shared/CollectionSignals.hpp"
#include "core/util/NumbersFormat.hpp"
#include "core/util/TimeFormatter.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/controls/Slider.hpp"
#include "hud/construction/ConstructionTestKit.hpp"
#include "hud/sales/SaleViews.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/production/ProductSales.hpp"
#include "ui/localisation/Translations.hpp"

namespace {

using namespace QMX::Hud;
using QMX::MapObjects::ProductSaleSlotState;
using QMX::UI::Translator;
using T = QMX::UI::Translations;

// Sets up a wholesaler building and the services its sale views need, but shows no cards: a test
// first brings storage and slots into the state it wants and then calls Show. Emitted currency
// icons are recorded in emitted.
struct Sales : hudtest::HudWithBuildings
{
    FeatureViewServices services;
    engine::SceneObject* host = nullptr;
    QMX::MapObjects::ProductSeller* seller = nullptr;
    ProductSalesInventoryListingUI* listing = nullptr;
    std::vector<QMX::Core::EmitCurrencyIconsSignal> emitted;
    // Declared after emitted, which its handler appends to, so it is destroyed first.
    engine::Subscription onEmit;

    Sales()
    {
        services.Bus = &kit.bus;
        services.Dialogs = &dialogs;
        services.Tweens = &tweens;
        services.Products = &kit.world.factory;
        services.PopupHost = &Root().AddChild("Popups");
        engine::UiBuilder(*services.PopupHost).Stretch();
        // The shared kit may have declared this signal already, so it is declared only when
        // absent, ahead of the subscription below.
        if (!kit.bus.IsDeclared<QMX::Core::EmitCurrencyIconsSignal>())
            kit.bus.Declare<QMX::Core::EmitCurrencyIconsSignal>(true);
        onEmit = kit.bus.Subscribe<QMX::Core::EmitCurrencyIconsSignal>([this](const auto& s) { emitted.push_back(s); });
        system->SpawnMainBuilding();
        engine::SceneObject& building =
            system->SpawnBuilding(Def("WholesalerBuilding"), {60, 12, 0}, 0, engine::Vec3{60, 0, 0});
        seller = building.GetComponent<QMX::MapObjects::ProductSeller>();
    }
    QMX::MapObjects::ProductSaleSlot& Slot(size_t i) { return *seller->ProductSaleSlots()[i]; }
    // Call once the slots are prepared; the cards are made from the seller when the listing is
    // initialised, and two steps let them settle.
    void Show()
    {
        host = &Root().AddChild("Slots");
        engine::UiBuilder(*host).Stretch().Horizontal(10);
        listing = &host->AddComponent<ProductSalesInventoryListingUI>(services, *host);
        listing->Initialize(*seller);
        Step(2);
    }
    // Null when nothing stands at that path, which tests use to show that a sale card is gone.
    // Card(2, "Header") looks for SaleSlot2/Header, and an empty path gives the card itself.
    engine::SceneObject* Card(size_t i, const std::string& path = {})
    {
        return Find(*host, "SaleSlot" + std::to_string(i) + (path.empty() ? "" : "/" + path));
    }
    // With a path it searches the window's column: "Value" becomes
    // ProductSaleConfigWindow/Panel/Column/Value. Without one it gives the window root, or null
    // when no window is open.
    engine::SceneObject* Window(const std::string& path = {})
    {
        return Find(*services.PopupHost, "ProductSaleConfigWindow" + (path.empty() ? "" : "/Panel/Column/" + path));
    }
    ProductSaleConfigWindowUI& WindowUI() { return *Window()->GetComponent<ProductSaleConfigWindowUI>(); }
    /// Opens the sale window of an unlocked slot's card.
    void NewSale(size_t card)
    {
        services.PopupHost->SetAsLastSibling(); // over the cards, as the HUD's popup layer is
        Tap(*Card(card, "Actions/NewSale"));
        Step(1);
        ASSERT_NE(Window(), nullptr);
    }
    // Boosts only a locked slot, so it can be called without knowing how the slot starts out and
    // leaves an open or selling one alone.
    void Unlocked(size_t i)
    {
        if (Slot(i).SlotState() == ProductSaleSlotState::Locked) Slot(i).BoostWithPremium();
    }
};

TEST_F(Sales, EachSlotCardShowsWhatItsStateOffers)
{
    regionStorage->Deposit("Sugar", 40);
    Unlocked(1);
    Unlocked(2);
    // Slot 2 starts a sale of 10 of the 40 stored before any card exists, so its card has to come
    // up in the selling state.
    Slot(2).SellProduct(kit.world.factory.Create("Sugar", 10));
    // How many slots start locked is not assumed: slot 0 is put back to Locked if it is in another
    // state.
    if (Slot(0).SlotState() != ProductSaleSlotState::Locked) Slot(0).GoToState(ProductSaleSlotState::Locked);
    ASSERT_EQ(Slot(0).SlotState(), ProductSaleSlotState::Locked);
    Show();
    struct Case
    {
        size_t card;
        bool lock, unlock, newSale, saleCard;
        const QMX::UI::TranslationEntry& header;
    };
    // One card per state: 0 locked, 1 unlocked, 2 selling. The selling card keeps the locked
    // header though it shows no lock.
    for (const Case& c : {Case{0, true, true, false, false, T::SellSlotLockedHeader},
                          Case{1, false, false, true, false, T::SellSlotUnlockedHeader},
                          Case{2, false, false, false, true, T::SellSlotLockedHeader}}) {
        SCOPED_TRACE(c.card);
        EXPECT_EQ(Card(c.card, "Lock")->ActiveSelf(), c.lock);
        EXPECT_EQ(Card(c.card, "Actions/Unlock")->ActiveSelf(), c.unlock);
        EXPECT_EQ(Card(c.card, "Actions/NewSale")->ActiveSelf(), c.newSale);
        EXPECT_EQ(Card(c.card, "SaleHost/ProductSale") != nullptr, c.saleCard);
        EXPECT_EQ(TextOf(*Card(c.card), "Header"), Translator::GetTranslation(c.header));
    }
    EXPECT_EQ(TextOf(*Card(2), "SaleHost/ProductSale/Sold/Amount"), "10");
    // The unlock asks for the slot's 500 diamonds; without them the top-up opens.
    Tap(*Card(0, "Actions/Unlock"));
    ASSERT_EQ(dialogs.Log.size(), 1u);
    // rfind with position 0 matches only at the start, so this asks that the log entry begins with
    // the price.
    EXPECT_EQ(dialogs.Log[0].rfind("topup 500 ", 0), 0u) << dialogs.Log[0];
    // Bought: only the visuals change.
    Slot(0).BoostWithPremium();
    // The same card is looked at without another Show, so it must have followed the slot's change
    // of state.
    EXPECT_TRUE(Card(0, "Actions/NewSale")->ActiveSelf());
    EXPECT_FALSE(Card(0, "Lock")->ActiveSelf());
}

TEST_F(Sales, WithNothingStoredTheWindowOffersNothingToConfirm)
{
    Unlocked(0);
    Show();
    NewSale(0);
    EXPECT_TRUE(Window("Products")->Children().empty());
    EXPECT_FALSE(Window("AmountSelector")->ActiveSelf());
    EXPECT_FALSE(Window("Value")->ActiveSelf());
    EXPECT_FALSE(Window("Buttons/Confirm")->GetComponent<engine::Button>()->IsInteractable());
    Tap(*Window("Buttons/Close"));
    Step(1);
    EXPECT_EQ(Window(), nullptr);
}

TEST_F(Sales, TheWindowSellsTheChosenAmountForItsValue)
{
    regionStorage->Deposit("Sugar", 30);
    regionStorage->Deposit("Flour", 8);
    Unlocked(0);
    Show();
    NewSale(0);
    ProductSaleConfigWindowUI& window = WindowUI();
    // A product is selected before any tap: the first one in storage.
    EXPECT_EQ(window.SelectedProductId(), regionStorage->GetStoredProducts()[0]->ProductDefinition().ProductId());
    Tap(*Window("Products/Sugar"));
    EXPECT_EQ(window.Amount(), 30) << "the slider starts at the whole stock";
    auto* slider = Window("AmountSelector/Slider")->GetComponent<engine::Slider>();
    EXPECT_EQ(slider->MaxValue(), 30);
    struct Case
    {
        float value;
        bool shown;
    };
    // 0 hides the value and blocks the confirm, 12 brings both back. The loop ends on 12 and the
    // checks below rely on it: 12 * 15 = 180 money, and 180 / 10 = 18 minutes, or 1080 s.
    for (const Case& c : {Case{0, false}, Case{12, true}}) {
        SCOPED_TRACE(c.value);
        slider->SetValue(c.value);
        EXPECT_EQ(Window("Value")->ActiveSelf(), c.shown);
        EXPECT_EQ(Window("Buttons/Confirm")->GetComponent<engine::Button>()->IsInteractable(), c.shown);
    }
    // 25 money a unit to the player, 60 % of it rounded up: 15 a unit; a minute for every 10 money.
    EXPECT_EQ(
        TextOf(*Window(), "Panel/Column/Value"),
        Translator::GetTranslation(
            T::ProductSaleValueLabel,
            {engine::LogValue::From(QMX::Core::NumbersFormat::FormatCurrencyPrice(180, QMX::Core::CurrencyType::Money)),
             engine::LogValue::From(QMX::Core::TimeFormatter::SecondsToTimeString(1080.0))}));
    Tap(*Window("Buttons/Confirm"));
    Step(1);
    EXPECT_EQ(Window(), nullptr) << "confirming closes the window";
    ASSERT_EQ(Slot(0).SlotState(), ProductSaleSlotState::Selling);
    EXPECT_EQ(Slot(0).Sale()->Product().Amount(), 12);
    EXPECT_NE(Card(0, "SaleHost/ProductSale"), nullptr);
    EXPECT_FALSE(Card(0, "Actions/NewSale")->ActiveSelf());
}

TEST_F(Sales, StockThatLeftWhileTheWindowStoodOpenIsNotSold)
{
    regionStorage->Deposit("Sugar", 30);
    Unlocked(0);
    Show();
    NewSale(0);
    // The window still offers 30 when only 5 remain. The first confirm sells nothing and corrects
    // the amount to 5; the second then sells those 5.
    regionStorage->Withdraw("Sugar", 25);
    Tap(*Window("Buttons/Confirm"));
    Step(1);
    EXPECT_EQ(Slot(0).SlotState(), ProductSaleSlotState::Unlocked) << "nothing is sold";
    ASSERT_NE(Window(), nullptr) << "the window stays, with what is left";
    EXPECT_EQ(WindowUI().Amount(), 5);
    Tap(*Window("Buttons/Confirm"));
    Step(1);
    EXPECT_EQ(Slot(0).SlotState(), ProductSaleSlotState::Selling);
}

TEST_F(Sales, AClaimFliesTheMoneyAndFreesTheSlot)
{
    regionStorage->Deposit("Sugar", 10);
    Unlocked(0);
    Slot(0).SellProduct(kit.world.factory.Create("Sugar", 10));
    Show();
    EXPECT_FALSE(Card(0, "SaleHost/ProductSale/Buttons/Claim")->ActiveSelf());
    // One second past the sale's length, in a single frame, so the claim replaces the cancel.
    kit.Frame(Slot(0).Sale()->Duration() + 1);
    Step(2);
    ASSERT_TRUE(Card(0, "SaleHost/ProductSale/Buttons/Claim")->ActiveSelf());
    EXPECT_FALSE(Card(0, "SaleHost/ProductSale/Buttons/Cancel")->ActiveSelf());
    const double before = kit.currencies.Balance[QMX::Core::CurrencyType::Money];
    Tap(*Card(0, "SaleHost/ProductSale/Buttons/Claim"));
    ASSERT_EQ(emitted.size(), 1u);
    // 10 units at 15 money each.
    EXPECT_EQ(emitted[0].Amount, 150);
    // The money starts from a button on the screen, so its start point is not a world position.
    EXPECT_FALSE(emitted[0].AnimationSettings->IsStartPointInWorldSpace);
    EXPECT_EQ(kit.currencies.Balance[QMX::Core::CurrencyType::Money], before + 150);
    Step(2);
    EXPECT_EQ(Slot(0).SlotState(), ProductSaleSlotState::Unlocked);
    EXPECT_EQ(Card(0, "SaleHost/ProductSale"), nullptr);
    EXPECT_TRUE(Card(0, "Actions/NewSale")->ActiveSelf());
}

TEST_F(Sales, OnlyAHeldCancelEndsTheSale)
{
    regionStorage->Deposit("Sugar", 10);
    Unlocked(0);
    Slot(0).SellProduct(kit.world.factory.Create("Sugar", 10));
    Show();
    engine::SceneObject& cancel = *Card(0, "SaleHost/ProductSale/Buttons/Cancel");
    Tap(cancel);
    Step(2);
    EXPECT_EQ(Slot(0).SlotState(), ProductSaleSlotState::Selling) << "a quick tap does nothing";
    // Taken before the press because the completed hold removes the sale card and the button with
    // it; the release then uses the stored point.
    const engine::Vec2 at = Centre(*cancel.GetComponent<engine::RectTransform>());
    PointerDown(cancel);
    Seconds(2); // the hold fires while still held
    Pointer(engine::InputEvent::Kind::MouseUp, at);
    Step(2);
    EXPECT_EQ(Slot(0).SlotState(), ProductSaleSlotState::Unlocked);
    // Selling took all 10 out of storage, so 10 here means the full amount was returned once.
    EXPECT_EQ(regionStorage->GetStoredProductAmount("Sugar"), 10) << "the products come back";
    EXPECT_EQ(Card(0, "SaleHost/ProductSale"), nullptr);
}

} // namespace
