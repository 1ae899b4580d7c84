/*
 * Builds the wholesaler's sale views on top of the live slot and sale objects. The listing makes a
 * card for each slot, and a slot card follows its slot's state: it shows a sale card while selling
 * and opens the configuration window when a free slot's button is pressed. That window turns a
 * chosen product id and amount into a new product and passes it to a callback, which gives it to
 * the slot. The views don't spawn the sale card themselves at that point; the slot's state change
 * does. Subscriptions capture the view's pointer, so they are held as members and dropped in
 * OnDestroy.
 */
#include "hud/sales/SaleViews.hpp"

#include <algorithm>
#include <cmath>

#include "core/shared/CollectionSignals.hpp"
#include "core/util/NumbersFormat.hpp"
#include "core/util/TimeFormatter.hpp"
#include "economy/products/Product.hpp"
#include "economy/products/ProductFactory.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/controls/Slider.hpp"
#include "hud/production/PremiumPurchaseButton.hpp"
#include "hud/production/ViewParts.hpp"
#include "hud/sales/SaleTemplates.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/production/ProductSales.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/shared/SharedWidgets.hpp"
#include "ui/widgets/HoldButton.hpp"

namespace QMX::Hud {

namespace {

using UI::Translations;
using UI::Translator;
using namespace ViewParts;
std::string Money(float amount)
{
    return Core::NumbersFormat::FormatCurrencyPrice(amount, Core::CurrencyType::Money);
}

} // namespace

// --- running sale

void ProductSaleUI::Initialize(MapObjects::ProductSale& sale, const MapObjects::ProductSeller& seller)
{
    sale_ = &sale;
    (void)seller;
    // Read once and kept, so the label, the boost dialog and the icon burst at claiming all show
    // the same sum.
    moneyValue_ = sale.MoneyValue();
    if (parts_.AmountLabel)
        parts_.AmountLabel->SetText(Core::NumbersFormat::FormatNumber(static_cast<float>(sale.Product().Amount())));
    if (parts_.ValueLabel) parts_.ValueLabel->SetText(Money(moneyValue_));
    if (parts_.SoldProductIcon) parts_.SoldProductIcon->SetText(sale.Product().ProductDefinition().Icon());
    // The progress and time displays are looked up below the Progress object; a layout without
    // that object passes null for both.
    RunningJobWidgets{parts_.Progress ? parts_.Progress->GetComponentInChildren<UI::ProgressableDisplayUI>() : nullptr,
                      parts_.Progress ? parts_.Progress->GetComponentInChildren<UI::TimeableDisplayUI>() : nullptr,
                      parts_.BoostButton}
        .Bind(&sale, &sale, sale,
              Translator::GetTranslation(Translations::SaleBoostDialogMessage,
                                         {engine::LogValue::From(Money(moneyValue_))}));
    onState_ = sale.OnSaleStateChanged().Subscribe(
        [this](MapObjects::ProductSale&, MapObjects::ProductSaleState) { UpdateVisuals(); });
    if (parts_.ClaimButton) onClaim_ = parts_.ClaimButton->OnClick.Subscribe([this] { OnClaimPressed(); });
    if (parts_.CancelButton) onCancel_ = parts_.CancelButton->OnClick.Subscribe([this] { OnCancelHeld(); });
    // The subscription reports changes from now on, so the state the sale is already in has to be
    // applied by hand.
    UpdateVisuals();
}

// Cancel and boost show while the sale is in progress, claim once it is ready. In a state that is
// neither, all three are hidden.
void ProductSaleUI::UpdateVisuals()
{
    if (!sale_) return;
    const bool running = sale_->State() == MapObjects::ProductSaleState::InProgress;
    if (parts_.CancelButton) parts_.CancelButton->Object().SetActive(running);
    if (parts_.BoostButton) parts_.BoostButton->Object().SetActive(running);
    if (parts_.ClaimButton)
        parts_.ClaimButton->Object().SetActive(sale_->State() == MapObjects::ProductSaleState::ReadyToClaim);
}

void ProductSaleUI::OnClaimPressed()
{
    if (!sale_ || sale_->State() != MapObjects::ProductSaleState::ReadyToClaim) return;
    // The local copy keeps the claim below independent of sale_, which OnDestroy sets to null,
    // should handling the signal tear this card down.
    MapObjects::ProductSale* sale = sale_;
    // The burst goes out before the claim, while the button is still there to be measured:
    // claiming can change the slot's state, and the slot card destroys this card when the slot
    // returns to Unlocked. The start point is the button's centre, so X 100 with width 60 gives
    // 130.
    if (services_.Bus && parts_.ClaimButton) {
        // The burst starts at the button, in screen space.
        const engine::Rect r = parts_.ClaimButton->Object().GetComponent<engine::RectTransform>()->ScreenRect();
        services_.Bus->Fire(
            Core::EmitCurrencyIconsSignal{Core::CurrencyType::Money, moneyValue_,
                                          std::make_shared<Core::ExplodeFromPointAnimation>(
                                              engine::Vec3{r.X + r.Width / 2, r.Y + r.Height / 2, 0}, false)});
    }
    sale->ClaimSale();
}

void ProductSaleUI::OnCancelHeld()
{
    // The state is checked again here because the method is public and the sale may have finished
    // while the button was being held.
    if (sale_ && sale_->State() == MapObjects::ProductSaleState::InProgress) sale_->CancelSale();
}

void ProductSaleUI::OnDestroy()
{
    onState_ = {};
    onClaim_ = {};
    onCancel_ = {};
    sale_ = nullptr;
}

// --- configuration window

void ProductSaleConfigWindowUI::Initialize(MapObjects::Storage& sourceStorage, MoneyValue moneyValue,
                                           TimeValue timeValue, Confirmation confirmation)
{
    // Kept as a Ref and tested before each use, since the window can stay open while the storage
    // goes away.
    source_ = engine::Ref<MapObjects::Storage>(&sourceStorage);
    moneyValue_ = std::move(moneyValue);
    timeValue_ = std::move(timeValue);
    confirmation_ = std::move(confirmation);
    if (parts_.CloseButton) subscriptions_.push_back(parts_.CloseButton->OnClick.Subscribe([this] { CloseWindow(); }));
    if (parts_.ConfirmButton) subscriptions_.push_back(parts_.ConfirmButton->OnClick.Subscribe([this] { Confirm(); }));
    // The slider delivers floats and amounts are whole, so the value is rounded to the nearest:
    // 4.6 becomes 5.
    if (parts_.AmountSlider)
        subscriptions_.push_back(parts_.AmountSlider->OnValueChanged.Subscribe(
            [this](float v) { SetAmount(static_cast<int64_t>(std::lround(v))); }));
    if (parts_.ProductSelector) {
        engine::UiBuilder selector(*parts_.ProductSelector);
        for (Economy::IProduct* stored : sourceStorage.GetStoredProducts()) {
            const std::string id = stored->ProductDefinition().ProductId();
            // Taken before the push, so it is this product's own position: 0 for the first, 1 for
            // the second. The click handler captures it by value, and the item object is named
            // after the id so that Select can find it again.
            const size_t index = offered_.size();
            offered_.push_back(id);
            engine::UiBuilder item = selector.AddButton(id, "", {}, Card);
            item.LayoutSize(140, 140);
            item.Object().FindChild("Label")->GetComponent<engine::Text>()->SetText(stored->ProductDefinition().Icon());
            engine::UiBuilder amount = item.Child("Amount");
            amount.Anchors({0, 0}, {1, 0.3f})
                .Size({0, 0})
                .Label(Core::NumbersFormat::FormatNumber(static_cast<float>(stored->Amount())), 26, Ink);
            subscriptions_.push_back(item.Get<engine::Button>()->OnClick.Subscribe([this, index] { Select(index); }));
        }
    }
    // Both stay hidden until a product is selected. With an empty storage nothing gets selected,
    // and the window opens with no amount to choose.
    if (parts_.AmountSelector) parts_.AmountSelector->SetActive(false);
    if (parts_.FinalValueLabel) parts_.FinalValueLabel->Object().SetActive(false);
    // Select also ends in this check, but it isn't called when nothing is on offer; without this
    // line the confirm button would keep its layout state.
    EvaluateConfirm();
    if (!offered_.empty()) Select(0);
}

// Makes one offered product the current one, highlights its item and proposes the whole stock as
// the amount. An index past the end is ignored, which Confirm relies on when its search finds
// nothing.
void ProductSaleConfigWindowUI::Select(size_t index)
{
    if (index >= offered_.size() || !source_) return;
    selectedId_ = offered_[index];
    if (parts_.ProductSelector)
        for (size_t i = 0; i < offered_.size(); ++i)
            if (auto* item = parts_.ProductSelector->FindChild(offered_[i]))
                if (auto* image = item->GetComponent<engine::Image>())
                    image->SetColor(i == index ? engine::Color{1, 0.85f, 0.35f, 1} : Card);
    const int64_t stock = source_->GetStoredProductAmount(selectedId_);
    if (parts_.AmountSelector) parts_.AmountSelector->SetActive(true);
    if (parts_.AmountSlider) {
        parts_.AmountSlider->WholeNumbers = true;
        parts_.AmountSlider->SetRange(0, static_cast<float>(stock));
        // Set without notifying, so the slider doesn't call SetAmount as well; the call below does
        // it once, and also when the layout has no slider.
        parts_.AmountSlider->SetValueWithoutNotify(static_cast<float>(stock));
    }
    SetAmount(stock);
}

// Clamps to the stock at this moment, not the stock when the window opened: with 40 stored, 55
// becomes 40 and -3 becomes 0. Without a storage or a selection the limit is 0. The labels and the
// confirm button are then brought in line with the new amount.
void ProductSaleConfigWindowUI::SetAmount(int64_t amount)
{
    const int64_t stock = source_ && !selectedId_.empty() ? source_->GetStoredProductAmount(selectedId_) : 0;
    amount_ = std::clamp<int64_t>(amount, 0, stock);
    if (parts_.AmountLabel)
        parts_.AmountLabel->SetText(Translator::GetTranslation(Translations::SellLabel) + " " +
                                    Core::NumbersFormat::FormatNumber(static_cast<float>(amount_)));
    UpdateValueLabel();
    EvaluateConfirm();
}

void ProductSaleConfigWindowUI::UpdateValueLabel()
{
    if (!parts_.FinalValueLabel) return;
    parts_.FinalValueLabel->Object().SetActive(amount_ > 0);
    if (amount_ <= 0 || !services_.Products || selectedId_.empty()) return;
    // The value and time functions take a product, so a temporary one with the chosen amount is
    // made for them and freed on return. Nothing leaves the storage here.
    std::unique_ptr<Economy::IProduct> chosen = services_.Products->Create(selectedId_, amount_);
    parts_.FinalValueLabel->SetText(Translator::GetTranslation(
        Translations::ProductSaleValueLabel,
        {engine::LogValue::From(Money(moneyValue_ ? moneyValue_(*chosen) : 0.0f)),
         engine::LogValue::From(Core::TimeFormatter::SecondsToTimeString(timeValue_ ? timeValue_(*chosen) : 0.0))}));
}

void ProductSaleConfigWindowUI::EvaluateConfirm()
{
    if (parts_.ConfirmButton) parts_.ConfirmButton->SetInteractable(!selectedId_.empty() && amount_ > 0);
}

void ProductSaleConfigWindowUI::Confirm()
{
    if (selectedId_.empty() || amount_ <= 0 || !source_ || !services_.Products) return;
    // The stock may have left while the window stood open (a job queued, a car loaded): never ask the slot for
    // more than is there, which it would refuse with an error.
    if (source_->GetStoredProductAmount(selectedId_) < amount_) {
        // Selecting the same product again resets the amount to what is left. With 30 chosen and
        // 12 remaining, the window stays open at 12 and the player has to confirm once more.
        const auto at = std::find(offered_.begin(), offered_.end(), selectedId_);
        Select(static_cast<size_t>(at - offered_.begin()));
        return;
    }
    // Ownership of the new product moves to the callback. The window closes afterwards whatever
    // the callback did with it.
    if (confirmation_) confirmation_(services_.Products->Create(selectedId_, amount_));
    CloseWindow();
}

void ProductSaleConfigWindowUI::CloseWindow()
{
    // The check keeps a second close request from destroying an object that is already on its way
    // out.
    if (!Object().IsDestroying()) Object().Destroy();
}

void ProductSaleConfigWindowUI::OnDestroy()
{
    subscriptions_.clear();
}

// --- slot card

void ProductSaleSlotUI::Initialize(MapObjects::ProductSaleSlot& slot, MapObjects::ProductSeller& seller)
{
    slot_ = &slot;
    seller_ = engine::Ref<MapObjects::ProductSeller>(&seller);
    onSlot_ = slot.OnSlotStateChanged().Subscribe(
        [this](MapObjects::ProductSaleSlot&, MapObjects::ProductSaleSlotState state) {
            // Unlocked means no sale is left to show, Selling means a new one has begun. Both are
            // handled before the visuals are refreshed; any other state needs the refresh alone.
            if (state == MapObjects::ProductSaleSlotState::Unlocked) DestroySaleCard();
            if (state == MapObjects::ProductSaleSlotState::Selling) SpawnSaleCard();
            UpdateVisuals();
        });
    // A sale may already be running when the card is built, and no state change will announce it.
    if (slot.Sale()) SpawnSaleCard();
    if (parts_.NewSaleButton) onNewSale_ = parts_.NewSaleButton->OnClick.Subscribe([this] { OpenNewSale(); });
    if (parts_.UnlockButton)
        parts_.UnlockButton->OverrideDefaultButtonLabel(&Translations::UnlockLabelWithPrice)
            .Initialize(slot, Translator::GetTranslation(Translations::WholesalerNewSaleSlotDialogMessage));
    UpdateVisuals();
}

void ProductSaleSlotUI::UpdateVisuals()
{
    if (!slot_) return;
    const auto state = slot_->SlotState();
    if (parts_.SlotLabel)
        Translator::ApplyText(*parts_.SlotLabel, state == MapObjects::ProductSaleSlotState::Unlocked
                                                     ? Translations::SellSlotUnlockedHeader
                                                     : Translations::SellSlotLockedHeader);
    // While the slot is selling, the lock, the unlock button and the new-sale button are all
    // hidden, which leaves the place to the sale card.
    const bool locked = state == MapObjects::ProductSaleSlotState::Locked;
    if (parts_.LockIcon) parts_.LockIcon->SetActive(locked);
    if (parts_.UnlockButton) parts_.UnlockButton->Object().SetActive(locked);
    if (parts_.NewSaleButton)
        parts_.NewSaleButton->Object().SetActive(state == MapObjects::ProductSaleSlotState::Unlocked);
}

void ProductSaleSlotUI::SpawnSaleCard()
{
    // Removing the old card first keeps a slot from ever holding two, for example when Initialize
    // has already spawned one and a Selling change follows.
    DestroySaleCard();
    if (!slot_ || !slot_->Sale() || !parts_.ProductSaleHost || !seller_) return;
    ProductSaleUI& card = SaleCardTemplate(*parts_.ProductSaleHost, services_);
    card.Initialize(*slot_->Sale(), *seller_);
    saleCard_ = engine::Ref<ProductSaleUI>(&card);
}

void ProductSaleSlotUI::DestroySaleCard()
{
    if (!saleCard_) return;
    saleCard_->Object().Destroy();
    saleCard_ = {};
}

// Opens the configuration window for a free slot and returns it, or returns null if the slot isn't
// Unlocked, the seller or its source storage is gone, or there is no object to hold the popup.
// Without a popup host the card's own parent is used.
ProductSaleConfigWindowUI* ProductSaleSlotUI::OpenNewSale()
{
    if (!slot_ || !seller_ || slot_->SlotState() != MapObjects::ProductSaleSlotState::Unlocked) return nullptr;
    MapObjects::Storage* source = seller_->SourceStorage();
    engine::SceneObject* popups = services_.PopupHost ? services_.PopupHost : Object().Parent();
    if (!source || !popups) return nullptr;
    ProductSaleConfigWindowUI& window = ProductSaleConfigWindowTemplate(*popups, services_);
    // The callbacks capture these copies instead of this card, because the window hangs below
    // another object and may outlive the card.
    engine::Ref<MapObjects::ProductSeller> seller = seller_;
    MapObjects::ProductSaleSlot* slot = slot_;
    window.Initialize(
        *source, [seller](const Economy::IProduct& p) { return seller ? seller->GetMoneyValueForProduct(p) : 0.0f; },
        [seller](const Economy::IProduct& p) { return seller ? seller->GetTimeValueForProduct(p) : 0.0; },
        [seller, slot](std::unique_ptr<Economy::IProduct> product) {
            // The slot is a raw pointer, so the seller's Ref is tested before it is touched. If
            // the seller is gone, the product is freed with the parameter.
            if (seller) slot->SellProduct(std::move(product));
        });
    return &window;
}

void ProductSaleSlotUI::OnDestroy()
{
    onSlot_ = {};
    onNewSale_ = {};
}

// --- listing

void ProductSalesInventoryListingUI::Initialize(MapObjects::ProductSeller& seller)
{
    // The old cards are cleared first, so a further call rebuilds the list instead of adding to
    // it. cards_ holds plain pointers into the host's children and has to be emptied along with
    // them.
    ClearChildren(*host_);
    cards_.clear();
    for (size_t i = 0; i < seller.ProductSaleSlots().size(); ++i)
        cards_.push_back(&ProductSaleSlotTemplate(*host_, services_, i));
    // A second pass, so that all cards stand in the host before the first one is bound. Card i
    // belongs to slot i.
    for (size_t i = 0; i < cards_.size(); ++i)
        cards_[i]->Initialize(*seller.ProductSaleSlots()[i], seller);
}

} // namespace QMX::Hud
