/*
 * Runs the store screen, with category tabs above a row of product cards and a details panel with
 * the buy button below, and the separate button that opens it. A tab change goes through
 * OnHeaderChanged to RespawnContent, which replaces the cards; a card selection goes through the
 * selection group to the buy button. Build has to run before anything touches tabs or cards. Cards
 * hold raw product pointers, so the category on show and some earlier ones are kept by shared
 * pointer. A store refresh rebuilds tabs and cards and then restores the selection by id.
 */
#include "premium/views/PremiumStoreView.hpp"

#include <algorithm>

#include "core/time/ServerTime.hpp"
#include "engine/di/Container.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/controls/ScrollRect.hpp"
#include "engine/ui/layout/LayoutElement.hpp"
#include "hud/modes/HudSignals.hpp"
#include "premium/catalog/PremiumCatalogModel.hpp"
#include "premium/store/PlayfabPremiumStore.hpp"
#include "premium/views/PremiumProductDisplays.hpp"
#include "premium/views/PremiumProductPurchaseActionButton.hpp"
#include "premium/views/PremiumViewStyle.hpp"
#include "ui/shared/SharedWidgets.hpp"
#include "ui/widgets/BusyIndicators.hpp"
#include "ui/widgets/SelectableItems.hpp"
#include "ui/widgets/Tabs.hpp"
#include "ui/widgets/UiAnimations.hpp"

namespace QMX::Premium {

namespace {

const engine::Logger kLog{"PremiumStore"};
/// Categories a refresh replaced that the views may still read, newest last.
constexpr std::size_t RetiredCategoriesKept = 8;
/// Around the cards, in the list's units; the cards take the list's height inside it.
constexpr float CardListPadding = 30;

/// "1767225600.currencies" → "currencies": the header's name, by which a player's test finds it.
std::string LastSegment(const std::string& id)
{
    // Cuts at the last dot, so "a.b.c" gives "c"; an id without a dot comes back whole.
    const std::size_t dot = id.rfind('.');
    return dot == std::string::npos ? id : id.substr(dot + 1);
}

} // namespace

// ---- selection forwarding ----

void PremiumStoreConfirmationButton::Bind(UI::SelectableItemsGroupUI& group,
                                          PremiumProductPurchaseActionButton& buyButton)
{
    // The buy button is captured by reference and must outlive this subscription. A change without
    // an item, or with an item that is no product card, passes null, which makes the button not
    // interactable.
    selection_ = group.OnSelectionChanged.Subscribe(
        [&buyButton](UI::SelectableItemsGroupUI&, const UI::SelectedItemChangedArgs& args) {
            const auto* card = args.Item ? args.Item->GetComponent<PremiumProductDisplayUI>() : nullptr;
            buyButton.SetProduct(card ? card->DisplayedPremiumProduct() : nullptr);
        });
}

// ---- view ----

void PremiumStoreViewUI::Inject(engine::Container& container)
{
    store_ = &container.Get<IPremiumStore>();
    opener_ = &container.Get<Core::IPremiumOfferOpener>();
}

void PremiumStoreViewUI::Build()
{
    engine::UiBuilder view(Object());
    view.Image({0.07f, 0.09f, 0.15f, 0.97f});
    engine::UiBuilder back = view.AddButton("Back", "✖", {}, {0.1f, 0.13f, 0.2f, 0.9f});
    back.Anchors({0, 1}, {0, 1}).Pivot({0, 1}).Position({40, -190}).Size({130, 130});
    parts_.CloseButton = back.Get<engine::Button>();

    // The back button covers 40 to 170 from the left, so the strip starts at 200. Its width is the
    // view's less 590, which leaves 390 free on the right: in a view 1920 wide it runs from 200 to
    // 1530.
    engine::UiBuilder strip = view.Child("Tabs");
    // Clear of the balance in the top-right corner.
    strip.Anchors({0, 1}, {1, 1}).Pivot({0, 1}).Position({200, -200}).Size({-590, 110});
    engine::UiBuilder headers = strip.Child("Headers");
    headers.Stretch().Horizontal(0, {}, engine::TextAnchor::LowerLeft, true, true);
    parts_.Tabs = &strip.Add<UI::DorVaneTabUI>();
    parts_.Tabs->SetHeadersHost(&headers.Object());

    engine::UiBuilder cards = view.AddScrollList("Products", 30, false);
    // The list builder returns the object that holds the cards; the one two levels up carries the
    // ScrollRect, so position, size and background are set there.
    engine::SceneObject& scroll = *cards.Object().Parent()->Parent();
    engine::UiBuilder list(scroll);
    list.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, -330}).Size({-80, 620}).Image({0, 0, 0, 0.25f});
    cards.Rect().SetPivot({0, 0.5f});
    // The list is 620 high, so a padding of 30 above and below leaves 560 for the cards.
    if (auto* layout = cards.Object().GetComponent<engine::HorizontalLayoutGroup>()) {
        layout->SetPadding({CardListPadding, CardListPadding, CardListPadding, CardListPadding});
        // The cards size themselves to the list's height, so the group only places them.
        layout->SetChildControlWidth(false);
        layout->SetChildControlHeight(false);
    }
    parts_.CardHost = &cards.Object();
    parts_.Scroll = scroll.GetComponent<engine::ScrollRect>();
    // The group on the list, so that every card under the host finds it.
    parts_.SelectionGroup = &list.Add<UI::SelectableItemsGroupUI>();

    // Comes after the selection group, which both the details and the buy button's forwarding take
    // by reference.
    engine::UiBuilder details = view.Child("Details");
    details.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Position({0, 30}).Size({-80, 460});
    PremiumStoreProductDetailsUI::Create(details.Object(), *parts_.SelectionGroup);
    parts_.BuyButton = &PremiumProductPurchaseActionButton::Create(details.Object(), "Buy", 480, 150);
    engine::UiBuilder(parts_.BuyButton->Object()).Anchors({1, 0}, {1, 0}).Pivot({1, 0}).Position({-30, 30});
    details.Add<PremiumStoreConfirmationButton>().Bind(*parts_.SelectionGroup, *parts_.BuyButton);

    engine::SignalBus* bus = Bus();
    // Captures the bus rather than the view; without a bus the click does nothing.
    close_ = parts_.CloseButton->OnClick.Subscribe([bus] {
        if (bus) bus->TryFire(Core::StartMapViewSignal{});
    });
    header_ = parts_.Tabs->OnHeaderChanged.Subscribe(
        [this](UI::DorVaneTabUI&, UI::DorVaneTabHeaderUI& header) { OnHeaderChanged(header); });
}

void PremiumStoreViewUI::Start()
{
    refreshed_ = store_->OnStoreRefreshed().Subscribe([this] { OnStoreRefreshed(); });
}

void PremiumStoreViewUI::OnDestroy()
{
    Hud::PremiumStoreViewUI::OnDestroy();
    close_ = {};
    header_ = {};
    refreshed_ = {};
}

void PremiumStoreViewUI::Initialize(const Core::PremiumShopOpenIntent& intent)
{
    // When the store finds no place for the intent, the headers are rebuilt but no tab or card is
    // selected here.
    Hud::PremiumStoreViewUI::Initialize(intent);
    RefreshHeaders();
    const auto where = store_->ResolveIntent(intent);
    if (!where) return;
    SelectItem(where->first, where->second);
}

void PremiumStoreViewUI::RefreshHeaders()
{
    parts_.Tabs->ClearHeaders();
    for (const auto& category : store_->ShopCategories()) {
        // Only an empty category loses its tab; one whose products have all expired keeps it,
        // since expiry is checked later, when cards are spawned.
        if (!category || category->Products().empty()) continue;
        UI::DorVaneTabHeaderUI& header = parts_.Tabs->AddHeader(category->CategoryId(), category->Name());
        header.Object().SetName(LastSegment(category->CategoryId()) + "Tab");
    }
}

void PremiumStoreViewUI::SelectItem(const std::string& categoryId, const std::string& productId)
{
    const UI::DorVaneTabHeaderUI* selected = parts_.Tabs->SelectedHeader();
    // The tab has to change before the card lookup, because CardOf searches only the cards now
    // under the host. A tab that is already selected is left alone, and so are its cards.
    if (!selected || selected->TabValue() != categoryId) parts_.Tabs->SelectHeader(categoryId, true, true);
    if (PremiumProductDisplayUI* card = CardOf(productId)) {
        Select(*card);
        return;
    }
    // An expired product gets no card, so asking for it ends here, with the selection left as it
    // was after the tab step.
    kLog.Error("Failed to select product {ProductId} in category {CategoryId}", productId, categoryId);
}

void PremiumStoreViewUI::Select(PremiumProductDisplayUI& card)
{
    // Selecting and scrolling are independent: a card that lacks the component for one still gets
    // the other.
    if (auto* item = card.GetComponent<UI::SelectableItemUI>()) item->SelectItem();
    if (parts_.Scroll)
        if (auto* rect = card.Object().GetComponent<engine::RectTransform>())
            parts_.Scroll->BringChildHorizontallyIntoView(*rect);
}

void PremiumStoreViewUI::OnHeaderChanged(UI::DorVaneTabHeaderUI& header)
{
    // The new cards must exist before CardOf can look for the first product.
    RespawnContent(header.TabValue(), false);
    const auto category = Category(header.TabValue());
    const std::vector<const Core::IPremiumProduct*> products =
        category ? category->Products() : std::vector<const Core::IPremiumProduct*>{};
    if (products.empty()) return;
    // The first product of the category, unless it has expired and so has no card.
    if (PremiumProductDisplayUI* card = CardOf(products.front()->ProductId())) {
        Select(*card);
        // Fired only once a card has been selected; an empty category or an expired first product
        // sends nothing.
        if (Bus()) Bus()->Fire(Hud::PremiumStoreSelectionChangedSignal{});
    }
}

void PremiumStoreViewUI::RespawnContent(const std::string& categoryId, bool disableSpawnAnimation)
{
    // The group forgets the selected card before it goes.
    parts_.SelectionGroup->DeselectAll();
    // Immediate destruction lowers the child count at each step, which ends the loop and leaves no
    // old card for CardOf to find among the new ones.
    while (parts_.CardHost->ChildCount() > 0)
        parts_.CardHost->Child(parts_.CardHost->ChildCount() - 1).DestroyImmediate();
    std::shared_ptr<const PremiumCategory> category = Category(categoryId);
    // Compares objects, not ids, so both a tab switch and a refresh that brings a new object for
    // the same id retire the old one. With eight already kept, the ninth goes in and the oldest is
    // released.
    if (shown_ && shown_ != category) {
        retired_.push_back(shown_);
        if (retired_.size() > RetiredCategoriesKept) retired_.erase(retired_.begin());
    }
    shown_ = category;
    if (category)
        for (const Core::IPremiumProduct* product : category->Products()) {
            // Skipped products leave no gap, so a card's index under the host can differ from its
            // product's index in the category.
            if (!product || product->IsExpired()) continue;
            PremiumProductDisplayUI& card = PremiumProductDisplayUI::Create(*parts_.CardHost);
            card.Object().AddComponent<UI::FitTileToScrollViewHeight>().VerticalMargin = CardListPadding;
            card.Initialize(*product);
            if (!disableSpawnAnimation) card.Object().AddComponent<UI::SpawnFadeInAnimation>();
            // The false asks the countdown not to destroy the card when its time runs out while it
            // is on show.
            card.GetParts().Expiration->Initialize(*product, false);
        }
    // Positions must be final now, because callers go on to scroll a card into view.
    if (auto* rect = parts_.CardHost->GetComponent<engine::RectTransform>())
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

void PremiumStoreViewUI::OnStoreRefreshed()
{
    const UI::DorVaneTabHeaderUI* header = parts_.Tabs->SelectedHeader();
    UI::SelectableItemUI* item = parts_.SelectionGroup->SelectedItem();
    // Without a selected tab and card, or while the store is not ready, the present cards stay as
    // they are.
    if (!header || !item || !store_->IsReady()) return;
    const std::string categoryId = header->TabValue();
    const auto* card = item->GetComponent<PremiumProductDisplayUI>();
    // Both ids are copied as strings because the steps below clear the header and destroy the card
    // they come from.
    const std::string productId =
        card && card->DisplayedPremiumProduct() ? card->DisplayedPremiumProduct()->ProductId() : std::string();
    RefreshHeaders();
    const auto category = Category(categoryId);
    if (category && !category->Products().empty()) {
        parts_.Tabs->SelectHeader(categoryId, false, false);
        // Spawned without the fade-in, so a refresh does not replay it on cards the player is
        // already looking at.
        RespawnContent(categoryId, true);
        if (parts_.CardHost->ChildCount() > 0) {
            PremiumProductDisplayUI* again = CardOf(productId);
            // If the product is gone or has expired, the first card takes over: with B selected
            // among A, B and C, losing B selects A.
            if (!again) again = parts_.CardHost->Child(0).GetComponent<PremiumProductDisplayUI>();
            if (again) Select(*again);
            return;
        }
    }
    // Reached when the category is gone, is empty or has only expired products; the diamonds offer
    // is opened instead.
    opener_->OpenPremiumOffer({"", Core::PremiumShopOpenIntentType::Diamonds});
}

std::shared_ptr<const PremiumCategory> PremiumStoreViewUI::Category(const std::string& categoryId) const
{
    // Looks in the store's current list on each call, so after a refresh the same id can give
    // another object. The first match wins, and the caller shares ownership of it.
    for (const auto& category : store_->ShopCategories())
        if (category && category->CategoryId() == categoryId) return category;
    return nullptr;
}

PremiumProductDisplayUI* PremiumStoreViewUI::CardOf(const std::string& productId) const
{
    for (engine::SceneObject& child : parts_.CardHost->Children()) {
        auto* card = child.GetComponent<PremiumProductDisplayUI>();
        // Passes over cards that are being destroyed or have no product yet.
        if (card && !child.IsDestroying() && card->DisplayedPremiumProduct() &&
            card->DisplayedPremiumProduct()->ProductId() == productId)
            return card;
    }
    return nullptr;
}

// Lists cards in child order and, unlike CardOf, includes those being destroyed or still without a
// product.
std::vector<PremiumProductDisplayUI*> PremiumStoreViewUI::Cards() const
{
    std::vector<PremiumProductDisplayUI*> cards;
    for (engine::SceneObject& child : parts_.CardHost->Children())
        if (auto* card = child.GetComponent<PremiumProductDisplayUI>()) cards.push_back(card);
    return cards;
}

// ---- store button ----

void PremiumStoreButtonUI::Inject(engine::Container& container)
{
    bus_ = &container.Get<engine::SignalBus>();
    store_ = &container.Get<IPremiumStore>();
}

void PremiumStoreButtonUI::Start()
{
    click_ = OpeningButton->OnClick.Subscribe([this] { OpenDefaultPremiumStoreView(); });
    // The state is read once here, since a change reported before the subscription below would
    // otherwise be missed.
    OpeningButton->SetInteractable(store_->IsReady());
    if (BusySpinner) BusySpinner->SetIsBusy(!store_->IsReady());
    readiness_ = store_->OnReadinessChanged().Subscribe([this](bool ready) {
        OpeningButton->SetInteractable(ready);
        // Any report ends the spinner, even one of false, which leaves the button disabled but no
        // longer busy.
        if (BusySpinner) BusySpinner->SetIsBusy(false);
    });
}

void PremiumStoreButtonUI::OpenDefaultPremiumStoreView()
{
    bus_->Fire(Core::StartPremiumStoreViewSignal{});
}

void PremiumStoreButtonUI::OnDestroy()
{
    // Both handlers capture this button, so they are dropped along with it.
    click_ = {};
    readiness_ = {};
}

} // namespace QMX::Premium
