/*
 * Builds the premium store's views in code and fills them from catalog products. Each static
 * Create lays out the scene objects and stores pointers to the parts it must update later;
 * Initialize then writes a product's data into those parts, so Create comes first. Selecting a
 * card in the group drives the details panel, which refreshes its labels, its content list and its
 * expiry counter, and its button opens the content in a separate window. Products are held by
 * plain pointer or reference, so they must outlive the views that show them.
 */
#include "premium/views/PremiumProductDisplays.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>
#include <vector>

#include "core/contracts/ViewHosts.hpp"
#include "core/time/ServerTime.hpp"
#include "core/util/Cultures.hpp"
#include "core/util/NumbersFormat.hpp"
#include "core/util/TimeFormatter.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/text/NetFormat.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/modes/HudSignals.hpp"
#include "premium/catalog/PremiumCatalogModel.hpp"
#include "premium/store/PlayfabPremiumStore.hpp"
#include "premium/views/PremiumViewStyle.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/tooltips/GamePayloads.hpp"
#include "ui/tooltips/TooltipSystem.hpp"

namespace QMX::Premium {

namespace {

using UI::Translations;
using UI::Translator;

std::string Text(const UI::TranslationEntry& key, std::initializer_list<engine::LogValue> args = {})
{
    return Translator::GetTranslation(key, args);
}

/// Graphics below `root` take no taps, so the card's own button gets them.
void QuietChildren(engine::SceneObject& root)
{
    for (engine::Graphic* g : root.GetComponentsInChildren<engine::Graphic>(true))
        if (&g->Object() != &root) g->RaycastTarget = false;
}

// The sticker hangs from the card's top right corner by its own top right corner, so a positive
// offset lets it stick out over the edge.
StickerDisplayUI& Sticker(engine::UiBuilder& card, const char* name, engine::Color colour, engine::Vec2 at)
{
    engine::UiBuilder sticker = card.Child(name);
    sticker.Anchors({1, 1}, {1, 1}).Pivot({1, 1}).Position(at).Size({230, 56}).Image(colour);
    engine::UiBuilder label = sticker.Child("Label");
    label.Stretch({8, 8, 4, 4});
    auto& display = sticker.Add<StickerDisplayUI>();
    display.Label = &ViewStyle::FitLabel(label, 28);
    return display;
}

/// A tracker's counter: a clock and the time left.
PremiumOfferExpirationTrackerUI& Tracker(engine::UiBuilder& parent, ExpirationTrackerInfoSize size, float fontSize)
{
    engine::UiBuilder counter = parent.Child("ExpirationCounter");
    engine::UiBuilder label = counter.Child("Label");
    label.Stretch();
    auto& tracker = counter.Add<PremiumOfferExpirationTrackerUI>();
    tracker.Label = &ViewStyle::FitLabel(label, fontSize, ViewStyle::Hot);
    tracker.CounterContainer = &counter.Object();
    tracker.InfoSize = size;
    return tracker;
}

// A missing remaining count gives an empty argument. Callers test IsUnlimited first and hide the
// label for unlimited offers.
std::string LimitsText(const Core::PurchaseLimits& limits)
{
    return Text(Translations::PurchasesLeftLabel,
                {engine::LogValue::From(limits.Remaining ? std::to_string(*limits.Remaining) : std::string())});
}

} // namespace

// ---- stickers ----

void StickerDisplayUI::Initialize(const std::string& text)
{
    if (Label) Label->SetText(text);
}

// False for an empty text and for one of blanks only, so such a sticker is not shown as an empty
// plate. The bytes are read as unsigned because isspace is undefined for negative values, which
// UTF-8 text would otherwise produce.
bool HasStickerText(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return !std::isspace(c); });
}

// An empty discounted price means there is no discount: the sticker is hidden and the price label
// is left alone. The caller must therefore have written the normal price into the label before
// this call.
void ResolveDiscountSticker(const Core::IPackagePrice& price, StickerDisplayUI& sticker, engine::Text& priceLabel)
{
    if (price.DiscountedDisplayPrice().empty()) {
        sticker.Object().SetActive(false);
        return;
    }
    sticker.Object().SetActive(true);
    sticker.Initialize(price.DisplayPrice());
    priceLabel.SetText("<s>" + price.DiscountedDisplayPrice() + "</s>");
    priceLabel.SetColor(ViewStyle::StruckPrice);
}

// ---- expiration ----

void PremiumOfferExpirationTrackerUI::Inject(engine::Container& container)
{
    clock_ = &container.Get<engine::IFrameClock>();
}

// Can be called again for another product: the expired mark and the old throttle are cleared
// before the early return, so nothing of the previous product keeps running. A product without an
// expiry date hides the counter. Without an injected clock no throttle is made, and the label is
// then written once and not updated.
void PremiumOfferExpirationTrackerUI::Initialize(const Core::IPremiumProduct& product, bool destroyGoOnExpiration)
{
    destroyOnExpiration_ = destroyGoOnExpiration;
    expiration_ = product.ExpirationDateServerUTC();
    expired_ = false;
    if (CounterContainer) CounterContainer->SetActive(expiration_.has_value());
    throttle_.reset();
    if (!expiration_) return;
    // The first check falls somewhere in the first period, so that many counters do not check on one frame.
    if (clock_) throttle_.emplace(*clock_, CheckSeconds);
    // Checked at once as well, so the label does not stay blank until the throttle's first turn.
    CheckExpiration();
}

void PremiumOfferExpirationTrackerUI::Update()
{
    // After expiry the checks stop, and the last text stays until the next Initialize.
    if (!expiration_ || expired_ || !throttle_) return;
    throttle_->Update([this] { CheckExpiration(); });
}

// Compares the product's expiry with the server's time, so a wrong device clock does not change
// the countdown. Exactly zero seconds left already counts as expired.
void PremiumOfferExpirationTrackerUI::CheckExpiration()
{
    if (!expiration_ || !Label) return;
    const double left = std::chrono::duration<double>(*expiration_ - Core::ServerTime::UtcNow()).count();
    if (left <= 0) {
        // Marked before the object is destroyed or the final text is set, so a later Update does
        // no further check.
        expired_ = true;
        if (destroyOnExpiration_) {
            Object().Destroy();
            return;
        }
        Label->SetText(Text(InfoSize == ExpirationTrackerInfoSize::Large ? Translations::PremiumExpiresSoonLonger
                                                                         : Translations::PremiumExpiresSoon));
        return;
    }
    switch (InfoSize) {
    case ExpirationTrackerInfoSize::VerySmall:
        Label->SetText(Core::TimeFormatter::SecondsToTimeString(left));
        return;
    case ExpirationTrackerInfoSize::Small:
        Label->SetText(Core::TimeFormatter::SecondsToFullTimeString(left));
        return;
    case ExpirationTrackerInfoSize::Large:
        Label->SetText(Text(Translations::PremiumExpirationLabel,
                            {engine::LogValue::From(Core::TimeFormatter::SecondsToFullTimeString(left))}));
        return;
    }
    // Reached only by a value outside the enum, since each named size returns from its own case. A
    // newly added size needs a case above or it ends here.
    throw std::out_of_range("Unknown expiration tracker size " + std::to_string(static_cast<int>(InfoSize)));
}

// ---- product card ----

PremiumProductDisplayUI& PremiumProductDisplayUI::Create(engine::SceneObject& parent)
{
    engine::UiBuilder card(parent.AddChild("ProductCard"));
    // The card itself only takes the taps; its frame shows around the background drawn over it.
    card.Size({380, 560}).LayoutSize(380, 560).Image({0, 0, 0, 0});
    card.Add<engine::Button>();
    Parts parts;
    engine::UiBuilder frame = card.Child("SelectionFrame");
    frame.Stretch({-8, -8, -8, -8}).Image(ViewStyle::Frame);
    parts.SelectionFrame = &frame.Object();
    // Created after the selection frame so that it covers it. The frame reaches 8 units past the
    // card on each side, and only that rim is seen.
    card.Child("Background").Stretch().Image(ViewStyle::Card);
    engine::UiBuilder icon = card.Child("Icon");
    icon.Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 1}).Position({0, -70}).Size({200, 180}).Label("", 140);
    parts.ProductIcon = icon.Get<engine::Text>();
    // The lower labels are stacked from the card's bottom edge: price from 20 to 110, purchases
    // left from 120 to 170, name from 170 to 280. The icon hangs from the top and ends at 560 - 70
    // - 180 = 310, so it stays clear of the name.
    engine::UiBuilder name = card.Child("Name");
    name.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Position({0, 170}).Size({-30, 110});
    parts.NameLabel = &ViewStyle::FitLabel(name, 40);
    engine::UiBuilder limits = card.Child("PurchasesLeft");
    limits.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Position({0, 120}).Size({-30, 50});
    parts.PurchasesLeftLabel = &ViewStyle::FitLabel(limits, 28, ViewStyle::Muted);
    engine::UiBuilder price = card.Child("Price");
    price.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Position({0, 20}).Size({-30, 90}).Image(ViewStyle::Diamond);
    engine::UiBuilder priceText = price.Child("Label");
    priceText.Stretch({10, 10, 6, 6});
    parts.PriceLabel = &ViewStyle::FitLabel(priceText, 40);
    // Both stickers share the corner without touching: the first spans from 10 above the card's
    // top edge to 46 below it, the second from 60 to 116 below.
    parts.GeneralSticker = &Sticker(card, "GeneralSticker", ViewStyle::Sticker, {10, 10});
    parts.DiscountSticker = &Sticker(card, "DiscountSticker", ViewStyle::Discount, {10, -60});
    engine::UiBuilder expiryHost = card.Child("Expiration");
    expiryHost.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, -10}).Size({-260, 56});
    parts.Expiration = &Tracker(expiryHost, ExpirationTrackerInfoSize::VerySmall, 30);
    parts.Expiration->Object().GetComponent<engine::RectTransform>();
    engine::UiBuilder(parts.Expiration->Object()).Stretch();
    // Runs once the children are built; a graphic added to the card after this call would take
    // taps away from the button.
    QuietChildren(card.Object());
    auto& item = card.Add<UI::SelectableItemUI>();
    item.SetPressArea(card.Get<engine::Button>());
    auto& display = card.Add<PremiumProductDisplayUI>();
    display.parts_ = parts;
    return display;
}

void PremiumProductDisplayUI::Inject(engine::Container& container)
{
    bus_ = &container.Get<engine::SignalBus>();
    store_ = &container.Get<IPremiumStore>();
}

// A product with exactly one package is shown as that package, with its name and discount; with
// several, the product's own name is used.
void PremiumProductDisplayUI::Initialize(const Core::IPremiumProduct& product)
{
    // Null when the product is not a special offer or the store was not injected; the purchase
    // limit is then hidden.
    special_ = store_ ? store_->FindSpecialByProductId(product.ProductId()) : nullptr;
    product_ = &product;
    const std::vector<const Core::IPremiumPackage*> packages = product.Packages();
    parts_.NameLabel->SetText(packages.size() == 1 ? packages.front()->Name() : product.Name());
    parts_.ProductIcon->SetText(product.ProductIcon());
    parts_.SelectionFrame->SetActive(false);
    // Has to come before the discount is resolved, which overwrites this label when the package
    // has a discounted price. The other way round, the struck price would be lost.
    parts_.PriceLabel->SetText(ResolvePriceLabel(product));
    parts_.DiscountSticker->Object().SetActive(false);
    if (packages.size() == 1)
        ResolveDiscountSticker(packages.front()->PackagePrice(), *parts_.DiscountSticker, *parts_.PriceLabel);
    ResolveGeneralSticker();
    ResolvePurchaseLimits();
}

// Reads product_, so that must be set first. With several packages the sticker says that a
// discount is available if at least one of them has a discounted price. With one package it shows
// that package's own sticker text, and in the remaining cases it stays hidden.
void PremiumProductDisplayUI::ResolveGeneralSticker()
{
    parts_.GeneralSticker->Object().SetActive(false);
    const std::vector<const Core::IPremiumPackage*> packages = product_->Packages();
    if (packages.size() > 1) {
        const bool discounted = std::any_of(packages.begin(), packages.end(), [](const Core::IPremiumPackage* p) {
            return !p->PackagePrice().DiscountedDisplayPrice().empty();
        });
        if (!discounted) return;
        parts_.GeneralSticker->Object().SetActive(true);
        parts_.GeneralSticker->Initialize(Text(Translations::DiscountAvailableSticker));
        return;
    }
    if (packages.size() == 1 && HasStickerText(packages.front()->Sticker())) {
        parts_.GeneralSticker->Object().SetActive(true);
        parts_.GeneralSticker->Initialize(packages.front()->Sticker());
    }
}

void PremiumProductDisplayUI::ResolvePurchaseLimits()
{
    const bool limited = special_ && !special_->GetPurchaseLimits().IsUnlimited();
    parts_.PurchasesLeftLabel->Object().SetActive(limited);
    if (limited) parts_.PurchasesLeftLabel->SetText(LimitsText(special_->GetPurchaseLimits()));
}

void PremiumProductDisplayUI::ToggleSelection(bool isSelected)
{
    parts_.SelectionFrame->SetActive(isSelected);
    // Only gaining the selection is announced. When the selection moves from one card to another,
    // listeners get one signal and not two.
    if (isSelected && bus_) bus_->Fire(Hud::PremiumStoreSelectionChangedSignal{});
}

// ---- content items ----

PremiumContentItemDisplayUI& PremiumContentItemDisplayUI::Create(engine::SceneObject& parent)
{
    engine::UiBuilder row(parent.AddChild("ContentItem"));
    row.LayoutSize(200, 230).Size({200, 230}).Image({1, 1, 1, 0.06f});
    Parts parts;
    engine::UiBuilder icon = row.Child("Icon");
    icon.Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 1}).Position({0, -10}).Size({120, 110}).Label("", 80);
    parts.Icon = icon.Get<engine::Text>();
    engine::UiBuilder name = row.Child("Name");
    name.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Position({0, 50}).Size({-12, 64});
    parts.NameContainer = &name.Object();
    parts.NameLabel = &ViewStyle::FitLabel(name, 30);
    engine::UiBuilder chance = row.Child("Chance");
    chance.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Position({0, 6}).Size({-12, 40});
    parts.ChanceContainer = &chance.Object();
    parts.ChanceLabel = &ViewStyle::FitLabel(chance, 26, ViewStyle::Muted);
    engine::UiBuilder hot = row.Child("HotIcon");
    hot.Anchors({1, 1}, {1, 1}).Pivot({1, 1}).Position({-4, -4}).Size({56, 56}).Label("🔥", 40);
    parts.HotIcon = &hot.Object();
    parts.Tooltip = &row.Add<UI::TooltipHandle>();
    auto& item = row.Add<PremiumContentItemDisplayUI>();
    item.parts_ = parts;
    return item;
}

void PremiumContentItemDisplayUI::Initialize(std::shared_ptr<const Core::IPremiumContentItem> item)
{
    // The payload is made in a statement of its own, before the item is moved. Inside one call the
    // order of evaluating arguments is not fixed, and the payload could be built from an emptied
    // pointer.
    auto payload = std::make_shared<UI::PremiumContentItemTooltipPayload>(item);
    Initialize(std::move(item), std::move(payload), false);
}

// The item must not be null. The label shows the first that applies: a duration, an amount above
// one, or the name. An item of 7 days shows its duration even if its amount is 3, an item without
// duration and with amount 250 shows the number, and a single one shows its name.
void PremiumContentItemDisplayUI::Initialize(std::shared_ptr<const Core::IPremiumContentItem> item,
                                             std::shared_ptr<const UI::ITooltipPayload> tooltipPayload,
                                             bool showHotIcon)
{
    item_ = std::move(item);
    parts_.Icon->SetText(item_->ItemIcon());
    if (const std::optional<int32_t> days = item_->DurationDays())
        parts_.NameLabel->SetText(Text(Translations::PremiumItemDayDurationLabel, {engine::LogValue::From(*days)}));
    else if (item_->Amount() > 1)
        parts_.NameLabel->SetText(Core::NumbersFormat::FormatNumber(static_cast<float>(item_->Amount())));
    else
        parts_.NameLabel->SetText(item_->Name());
    parts_.HotIcon->SetActive(showHotIcon);
    // A negative chance means there is none to show. Zero is a real value and appears as 0%.
    const float chance = item_->RollChance();
    parts_.ChanceContainer->SetActive(chance >= 0);
    if (chance >= 0) {
        // At most two decimals, none when whole.
        parts_.ChanceLabel->SetText(engine::FormatFloat(chance * 100, "0.##", Core::Cultures::Current()) + "%");
    }
    parts_.Tooltip->SetPayload(std::move(tooltipPayload));
}

// ---- content list ----

PremiumContentDisplayUI& PremiumContentDisplayUI::Create(engine::SceneObject& parent, bool withTitle,
                                                         bool withDropStash)
{
    engine::UiBuilder root(parent.AddChild("ContentDisplay"));
    root.Stretch();
    auto& display = root.Add<PremiumContentDisplayUI>();
    float top = 0;
    if (withTitle) {
        engine::UiBuilder title = root.Child("Title");
        title.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 56});
        display.TitleLabel = &ViewStyle::FitLabel(title, 32, ViewStyle::Muted);
        top = 60;
    }
    float left = 0;
    // The box is centred in the space under the title, so it moves down by half the title's 60,
    // that is 30. The items then start at 190, past the box's width of 180.
    if (withDropStash) {
        engine::UiBuilder box = root.Child("DropStash");
        box.Anchors({0, 0.5f}, {0, 0.5f}).Pivot({0, 0.5f}).Position({0, -top / 2}).Size({180, 180}).Label("", 130);
        display.DropStashContainer = &box.Object();
        display.DropStashImage = box.Get<engine::Text>();
        left = 190;
    }
    engine::UiBuilder items = root.Child("Items");
    items.Stretch({left, 0, top, 0}).Horizontal(12, {}, engine::TextAnchor::MiddleCenter, false, false);
    display.ItemHost = &items.Object();
    return display;
}

// Throws on null content, so callers check the product's content first. The list is rebuilt from
// nothing on each call, which also removes rows added through AddSpecialItem.
void PremiumContentDisplayUI::Initialize(const Core::IPremiumContent* content)
{
    if (!content) throw std::logic_error("Tried to initialize PremiumContentDisplayUI without content data");
    if (DropStashContainer) {
        DropStashContainer->SetActive(content->DropStashData() != nullptr);
        if (content->DropStashData() && DropStashImage)
            DropStashImage->SetText(content->DropStashData()->DropStashNormalIcon());
    }
    for (engine::SceneObject& old : ItemHost->Children())
        old.Destroy();
    std::vector<std::shared_ptr<const Core::IPremiumContentItem>> items = content->Items();
    // The rarest items come first, after those with a negative chance, which have none to show.
    // Equal chances keep the order they were given in: 0.5, 0.05, 0.5 becomes 0.05 followed by the
    // two halves as they stood.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a->RollChance() < b->RollChance(); });
    for (const auto& item : items)
        PremiumContentItemDisplayUI::Create(*ItemHost).Initialize(item);
    if (!TitleLabel) return;
    const bool stash = content->DropStashData() != nullptr;
    const int32_t rolled = content->RolledItemsCount();
    // A rolled count of -1 stands for getting all the items and needs no number in the title. Any
    // other count is put into the text.
    if (rolled == -1)
        TitleLabel->SetText(Text(stash ? Translations::PremiumContentDisplayTitleDropStashAllItems
                                       : Translations::PremiumContentDisplayTitleNormalAllItems));
    else
        TitleLabel->SetText(Text(stash ? Translations::PremiumContentDisplayTitleDropStashSomeItems
                                       : Translations::PremiumContentDisplayTitleNormalSomeItems,
                                 {engine::LogValue::From(rolled)}));
}

// Appends one row at the end, outside the sorting, so it belongs after Initialize, which would
// clear it.
void PremiumContentDisplayUI::AddSpecialItem(std::shared_ptr<const Core::IPremiumContentItem> item,
                                             std::shared_ptr<const UI::ITooltipPayload> tooltipPayload,
                                             bool showHotIcon)
{
    PremiumContentItemDisplayUI::Create(*ItemHost).Initialize(std::move(item), std::move(tooltipPayload), showHotIcon);
}

// ---- content window ----

PremiumContentWindowDisplayUI& PremiumContentWindowDisplayUI::Create(engine::SceneObject& parent)
{
    engine::UiBuilder root(parent.AddChild("PremiumContentWindow"));
    root.Stretch().Image(ViewStyle::Dim);
    engine::UiBuilder panel = root.Child("Panel");
    panel.Size({1500, 760}).Image(ViewStyle::Panel);
    auto& window = root.Add<PremiumContentWindowDisplayUI>();
    engine::UiBuilder icon = panel.Child("Icon");
    icon.Anchors({0, 1}, {0, 1}).Pivot({0, 1}).Position({40, -30}).Size({130, 130}).Label("", 100);
    window.ProductIcon = icon.Get<engine::Text>();
    engine::UiBuilder name = panel.Child("Name");
    name.Anchors({0, 1}, {1, 1}).Pivot({0, 1}).Position({190, -30}).Size({-400, 130});
    window.ProductNameLabel = &ViewStyle::FitLabel(name, 52, ViewStyle::Ink, engine::TextAnchor::MiddleLeft);
    engine::UiBuilder close = panel.AddButton("Close", "✖", {}, ViewStyle::Close);
    close.Anchors({1, 1}, {1, 1}).Pivot({1, 1}).Position({-30, -30}).Size({120, 120});
    window.CloseButton = close.Get<engine::Button>();
    engine::UiBuilder contentHost = panel.Child("ContentHost");
    contentHost.Stretch({40, 40, 200, 40});
    window.Content = &PremiumContentDisplayUI::Create(contentHost.Object(), true, true);
    engine::SceneObject* self = &root.Object();
    // Closing destroys the whole window, including the button that was pressed. The subscription
    // is kept in the window, so it lasts no longer than the window does.
    window.close_ = window.CloseButton->OnClick.Subscribe([self] { self->Destroy(); });
    return window;
}

void PremiumContentWindowDisplayUI::Initialize(const Core::IPremiumContent& content, const std::string& productName,
                                               const std::string& productIcon)
{
    ProductNameLabel->SetText(productName);
    ProductIcon->SetText(productIcon);
    Content->Initialize(&content);
}

// ---- details ----

PremiumStoreProductDetailsUI& PremiumStoreProductDetailsUI::Create(engine::SceneObject& parent,
                                                                   UI::SelectableItemsGroupUI& group)
{
    engine::UiBuilder root(parent.AddChild("ProductDetails"));
    root.Stretch().Image(ViewStyle::Panel);
    Parts parts;
    parts.SelectionGroup = &group;
    engine::UiBuilder icon = root.Child("Icon");
    icon.Anchors({0, 1}, {0, 1}).Pivot({0, 1}).Position({30, -20}).Size({140, 140}).Label("", 110);
    parts.ProductIcon = icon.Get<engine::Text>();
    // The header's columns are measured from the panel's right edge. Name, package count and
    // description end 1600 before it, the open button covers 1480 to 1580, the content list 560 to
    // 1460, and limits and expiry the last 510. Changing one width means checking its neighbours.
    engine::UiBuilder name = root.Child("Name");
    name.Anchors({0, 1}, {1, 1}).Pivot({0, 1}).Position({190, -20}).Size({-1790, 80});
    parts.NameLabel = &ViewStyle::FitLabel(name, 48, ViewStyle::Ink, engine::TextAnchor::MiddleLeft);
    engine::UiBuilder packages = root.Child("PackageCount");
    packages.Anchors({0, 1}, {1, 1}).Pivot({0, 1}).Position({190, -100}).Size({-1790, 56});
    parts.PackageCountLabel = &ViewStyle::FitLabel(packages, 30, ViewStyle::Muted, engine::TextAnchor::MiddleLeft);
    engine::UiBuilder description = root.Child("Description");
    description.Anchors({0, 0}, {1, 1}).Stretch({30, 1600, 170, 30});
    parts.DescriptionLabel = &ViewStyle::FitLabel(description, 34, ViewStyle::Ink, engine::TextAnchor::UpperLeft);
    engine::UiBuilder limits = root.Child("PurchaseLimits");
    limits.Anchors({1, 1}, {1, 1}).Pivot({1, 1}).Position({-30, -20}).Size({480, 56});
    parts.PurchaseLimitsLabel = &ViewStyle::FitLabel(limits, 30, ViewStyle::Muted, engine::TextAnchor::MiddleRight);
    engine::UiBuilder expiry = root.Child("Expiration");
    expiry.Anchors({1, 1}, {1, 1}).Pivot({1, 1}).Position({-30, -80}).Size({480, 56});
    parts.Expiration = &Tracker(expiry, ExpirationTrackerInfoSize::Large, 30);
    engine::UiBuilder(parts.Expiration->Object()).Stretch();
    parts.ExpirationLabel = parts.Expiration->Label;
    engine::UiBuilder content = root.Child("Content");
    content.Anchors({1, 0}, {1, 1}).Pivot({1, 0.5f}).Size({900, -60}).Position({-560, 0});
    parts.ContentContainer = &content.Object();
    PremiumContentDisplayUI& list = PremiumContentDisplayUI::Create(content.Object(), true, false);
    engine::UiBuilder open = root.AddButton("OpenContent", "🔍", {}, ViewStyle::Diamond);
    open.Anchors({1, 1}, {1, 1}).Pivot({1, 1}).Position({-1480, -20}).Size({100, 100});
    parts.OpenContentButton = open.Get<engine::Button>();
    auto& details = root.Add<PremiumStoreProductDetailsUI>();
    details.parts_ = parts;
    // The group is created outside this panel and calls back into it, so the subscription is kept
    // and dropped in OnDestroy.
    details.selection_ = group.OnSelectionChanged.Subscribe(
        [&details, &list](UI::SelectableItemsGroupUI&, const UI::SelectedItemChangedArgs& args) {
            const auto* card = args.Item ? args.Item->GetComponent<PremiumProductDisplayUI>() : nullptr;
            if (card) details.selected_ = card->DisplayedPremiumProduct();
            const Core::IPremiumProduct* product = card ? card->DisplayedPremiumProduct() : nullptr;
            details.UpdateDetailsForProduct(product);
            // The list throws on null content, so it is filled only when there is some. Otherwise
            // it keeps its old rows, which are not seen because the update above has hidden their
            // container.
            if (product && product->ProductContent()) list.Initialize(product->ProductContent());
        });
    details.open_ = parts.OpenContentButton->OnClick.Subscribe([&details] { details.OpenContent(); });
    // Starts the panel empty until a card is selected. It needs parts_ to be set already.
    details.UpdateDetailsForProduct(nullptr);
    return details;
}

void PremiumStoreProductDetailsUI::Inject(engine::Container& container)
{
    hosts_ = &container.Get<Core::IViewHosts>();
    store_ = &container.Get<IPremiumStore>();
}

// Sets the visibility of each part first and returns for a null product only after that, so
// deselecting clears the panel. The package list is empty in that case, which hides the count
// label too.
void PremiumStoreProductDetailsUI::UpdateDetailsForProduct(const Core::IPremiumProduct* product)
{
    const std::vector<const Core::IPremiumPackage*> packages =
        product ? product->Packages() : std::vector<const Core::IPremiumPackage*>{};
    parts_.ProductIcon->Object().SetActive(product != nullptr);
    parts_.Expiration->Object().SetActive(product != nullptr);
    parts_.NameLabel->Object().SetActive(product != nullptr);
    parts_.PackageCountLabel->Object().SetActive(packages.size() > 1);
    const bool content = product && product->ProductContent();
    parts_.ContentContainer->SetActive(content);
    parts_.OpenContentButton->Object().SetActive(content);
    parts_.DescriptionLabel->Object().SetActive(product != nullptr);
    std::shared_ptr<const PremiumSpecialOffer> special =
        product && store_ ? store_->FindSpecialByProductId(product->ProductId()) : nullptr;
    const bool limited = special && !special->GetPurchaseLimits().IsUnlimited();
    parts_.PurchaseLimitsLabel->Object().SetActive(limited);
    if (limited) parts_.PurchaseLimitsLabel->SetText(LimitsText(special->GetPurchaseLimits()));
    if (!product) return;
    std::string name = product->Name();
    // Turns line breaks into spaces, as the name has a single line here: "A<br>B" becomes "A B".
    // The search resumes where the last match stood; the inserted space cannot form a new tag, so
    // the loop ends.
    for (std::size_t at = name.find("<br>"); at != std::string::npos; at = name.find("<br>", at))
        name.replace(at, 4, " ");
    parts_.NameLabel->SetText(name);
    parts_.DescriptionLabel->SetText(packages.size() == 1 ? packages.front()->Description() : product->Description());
    parts_.ProductIcon->SetText(product->ProductIcon());
    if (packages.size() > 1)
        parts_.PackageCountLabel->SetText(
            Text(Translations::ProductSizeLabel, {engine::LogValue::From(static_cast<int32_t>(packages.size()))}));
    // Follows the activation above, because it hides the counter again for a product without an
    // expiry. The counter is not destroyed on expiry, since the panel reuses it for the next
    // product.
    parts_.Expiration->Initialize(*product, false);
}

void PremiumStoreProductDetailsUI::OpenContent()
{
    // Without a selection, content or injected hosts a press does nothing. Otherwise each press
    // builds a new window under the popup elements.
    if (!selected_ || !selected_->ProductContent() || !hosts_) return;
    PremiumContentWindowDisplayUI::Create(hosts_->PopupElementsTransform())
        .Initialize(*selected_->ProductContent(), selected_->Name(), selected_->ProductIcon());
}

void PremiumStoreProductDetailsUI::OnDestroy()
{
    // Both callbacks hold references to this panel, and the group can outlive it. Dropping the
    // subscriptions here keeps a later selection from reaching a destroyed panel.
    selection_ = {};
    open_ = {};
}

} // namespace QMX::Premium
