/*
 * Builds and runs the window in which a player picks one package of a product and buys it. Create
 * lays out the window and binds the buy button; Initialize then fills it with one card per package
 * and selects the first. The selection group links the parts: its change signal updates the
 * picture and description, and separately tells the buy button which package is picked. Cards and
 * button hold plain pointers to packages, so the product must outlive the view. The purchase is a
 * coroutine that survives the view closing under it.
 */
#include "ui/dialogs/PackageSelectionUI.hpp"

#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/UiTweens.hpp"
#include "engine/ui/controls/Button.hpp"
#include "ui/dialogs/DialogStyle.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/widgets/EmojiSprites.hpp"
#include "ui/widgets/UiAnimations.hpp"
#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace QMX::UI {

namespace {

const engine::Color CardColour{0.18f, 0.22f, 0.33f, 1};
const engine::Color FrameColour{0.98f, 0.77f, 0.25f, 1};
const engine::Color DiscountColour{0.86f, 0.3f, 0.27f, 1};
const engine::Color StickerColour{0.3f, 0.75f, 0.4f, 1};

// Hangs a label from the card's top right corner. Anchor and pivot are both that corner, so the
// position is an offset from it. The text starts empty and is set later through SetStickerText.
engine::SceneObject& Sticker(engine::UiBuilder& card, const char* name, engine::Color colour, engine::Vec2 at)
{
    engine::UiBuilder sticker = card.Child(name);
    sticker.Anchors({1, 1}, {1, 1}).Pivot({1, 1}).Position(at).Size({220, 60}).Image(colour);
    engine::UiBuilder label = sticker.Child("Label");
    label.Stretch({8, 8, 4, 4}).Label("", 30);
    // A longer language's sticker shrinks to stay on one line.
    label.Get<engine::Text>()->SetResizeTextForBestFit(true);
    label.Get<engine::Text>()->SetResizeTextRange(18, 30);
    return sticker.Object();
}

void SetStickerText(engine::SceneObject& sticker, const std::string& text)
{
    // The true argument includes inactive objects, so the label is found even while the sticker is
    // hidden.
    if (auto* label = sticker.GetComponentInChildren<engine::Text>(true)) label->SetText(text);
}

void SetIcon(engine::Image* image, const std::string& emoji)
{
    if (!image) return;
    image->SetSprite(EmojiSprites::Get(emoji));
}

} // namespace

// ---- card ----

void PackageItemDisplayUI::Initialize(const Core::IPremiumPackage& package)
{
    // Only the address is kept. The buy button later reads it through PremiumPackage, so the
    // package has to live as long as the card.
    package_ = &package;
    // Cards start unframed, and the frame appears once the card is selected.
    ToggleSelection(false);
    SetIcon(parts_.PackageIcon, package.PackageIcon());
    parts_.NameLabel->SetText(package.Name());
    const Core::IPackagePrice& price = package.PackagePrice();
    parts_.PriceLabel->SetText(price.DisplayPrice());
    if (!price.DiscountedDisplayPrice().empty()) {
        // The sticker carries the current price; the card keeps the old one struck through.
        parts_.DiscountSticker->SetActive(true);
        // With a DisplayPrice of 50 and a DiscountedDisplayPrice of 80, the sticker reads 50 and
        // the card shows 80 struck through.
        SetStickerText(*parts_.DiscountSticker, price.DisplayPrice());
        parts_.PriceLabel->SetText("<s>" + price.DiscountedDisplayPrice() + "</s>");
        parts_.PriceLabel->SetColor(StruckPriceColour);
    } else {
        parts_.DiscountSticker->SetActive(false);
    }
    const std::string& text = package.Sticker();
    // Text made only of spaces counts as no sticker, so no blank badge appears. The lambda takes
    // unsigned char because isspace is undefined for negative char values.
    const bool sticker = std::any_of(text.begin(), text.end(), [](unsigned char c) { return !std::isspace(c); });
    parts_.GeneralSticker->SetActive(sticker);
    if (sticker) SetStickerText(*parts_.GeneralSticker, package.Sticker());
}

void PackageItemDisplayUI::ToggleSelection(bool isSelected)
{
    if (parts_.SelectionFrame) parts_.SelectionFrame->SetActive(isSelected);
}

// ---- buy button ----

void PackageSelectionConfirmButtonUI::Bind(engine::Button& purchaseButton, SelectableItemsGroupUI& group,
                                           Services services)
{
    button_ = &purchaseButton;
    services_ = services;
    // The handlers capture this, so both subscriptions are members that OnDestroy clears.
    selection_ = group.OnSelectionChanged.Subscribe(
        [this](SelectableItemsGroupUI&, const SelectedItemChangedArgs& args) { Pick(args.Item); });
    click_ = purchaseButton.OnClick.Subscribe([this] { PurchasePackage(); });
    // Takes over a selection made before the subscription. From Create the group is still empty,
    // so nothing is picked until Initialize selects a card.
    Pick(group.SelectedItem());
}

void PackageSelectionConfirmButtonUI::Pick(SelectableItemUI* item)
{
    // No item, or an item without a package card, clears the pick, and the buy button then does
    // nothing.
    const PackageItemDisplayUI* card = item ? item->GetComponent<PackageItemDisplayUI>() : nullptr;
    picked_ = card ? card->PremiumPackage() : nullptr;
}

void PackageSelectionConfirmButtonUI::PurchasePackage()
{
    // Ignores a press with nothing picked or with a purchase still running.
    if (!picked_ || purchasing_) return;
    const Core::IPackagePrice& price = picked_->PackagePrice();
    switch (price.GetPaymentCurrencyType()) {
    case Core::PaymentCurrencyType::Diamonds:
        // Diamonds are checked before the purchase starts. If the balance falls short, or there is
        // no shop to ask, the top-up window is offered instead.
        if (services_.Shop && services_.Shop->CanPurchase(price.Price())) {
            Purchase(*picked_).Forget();
            return;
        }
        // Passes the full price, not the missing part: for a package of 500 with 300 in hand, the
        // window gets 500. The false keeps its store button visible.
        if (services_.Dialogs) services_.Dialogs->ShowTopUpDialog(price.Price(), Core::CurrencyType::Premium, false);
        return;
    case Core::PaymentCurrencyType::RealMoney:
        // Real money has no balance to check here, so the purchase starts at once.
        Purchase(*picked_).Forget();
        return;
    }
    // Reached only by a value outside the cases above, since each of them returns.
    throw std::out_of_range("Unknown payment currency type " +
                            std::to_string(static_cast<int>(price.GetPaymentCurrencyType())));
}

engine::Task<> PackageSelectionConfirmButtonUI::Purchase(const Core::IPremiumPackage& package)
{
    // Without a purchase service the press ends here, before the button is locked.
    if (!services_.Purchases) co_return;
    // The view can be closed while the store answers. The Ref tells whether this component still
    // exists when the coroutine resumes.
    engine::Ref<PackageSelectionConfirmButtonUI> self(*this);
    // One purchase at a time: a second press while the store answers would buy twice.
    purchasing_ = true;
    button_->SetInteractable(false);
    // The indicator follows the purchase over the view, and says how it ended.
    engine::SceneObject& host = indicatorHost_ ? *indicatorHost_ : Object();
    engine::Task<bool> running = services_.Purchases->PurchasePackageAsync(package, host);
    // The result is not used here; success and failure alike only unlock the button.
    co_await running;
    // With the view gone there is no flag or button left to reset.
    if (!self) co_return;
    purchasing_ = false;
    button_->SetInteractable(true);
}

void PackageSelectionConfirmButtonUI::OnDestroy()
{
    click_ = {};
    selection_ = {};
}

// ---- view ----

PackageItemDisplayUI& PackageSelectionUI::CardTemplate(engine::SceneObject& host)
{
    // Builds an empty card under the host. The caller must call Initialize on it before its
    // package is read.
    engine::UiBuilder card(host.AddChild("PackageCard"));
    card.Size({300, 380}).LayoutSize(300, 380).Image(CardColour);
    card.Add<engine::Button>();
    PackageItemDisplayUI::Parts parts;
    engine::UiBuilder frame = card.Child("SelectionFrame");
    frame.Stretch({-8, -8, -8, -8}).Image(FrameColour);
    frame.Get<engine::Image>()->RaycastTarget = false;
    // First among the siblings, so the frame lies behind the icon, texts and stickers.
    frame.Object().SetSiblingIndex(0);
    parts.SelectionFrame = &frame.Object();
    engine::UiBuilder icon = card.Child("Icon");
    icon.Anchors({0.5f, 1}, {0.5f, 1})
        .Pivot({0.5f, 1})
        .Position({0, -30})
        .Size({160, 160})
        .Image(engine::Color::White());
    parts.PackageIcon = icon.Get<engine::Image>();
    engine::UiBuilder name = card.Child("Name");
    name.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Position({0, 100}).Size({-20, 80}).Label("", 34);
    parts.NameLabel = name.Get<engine::Text>();
    // A longer language's name takes two lines at a smaller size.
    parts.NameLabel->SetResizeTextForBestFit(true);
    parts.NameLabel->SetResizeTextRange(22, 34);
    engine::UiBuilder price = card.Child("Price");
    price.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Position({0, 20}).Size({-20, 70}).Label("", 38);
    parts.PriceLabel = price.Get<engine::Text>();
    // Both stickers hang from the top right corner. The first runs from 20 down to -40, being 60
    // high, and the second starts at -50, which leaves a gap of 10 when both show.
    parts.DiscountSticker = &Sticker(card, "DiscountSticker", DiscountColour, {10, 20});
    parts.GeneralSticker = &Sticker(card, "GeneralSticker", StickerColour, {10, -50});
    // Only the card's own image takes presses, so a tap on the icon or text reaches the card's
    // button. The search also returns the card itself, hence the comparison.
    for (engine::Graphic* g : card.Object().GetComponentsInChildren<engine::Graphic>(true))
        if (&g->Object() != &card.Object()) g->RaycastTarget = false;
    auto& item = card.Add<SelectableItemUI>();
    // The button added at the start is the press area through which the card is selected.
    item.SetPressArea(card.Get<engine::Button>());
    auto& display = card.Add<PackageItemDisplayUI>();
    display.SetParts(parts);
    return display;
}

PackageSelectionUI& PackageSelectionUI::Create(engine::SceneObject& parent, engine::TweenManager* tweens,
                                               PackageSelectionConfirmButtonUI::Services services)
{
    engine::UiBuilder root(parent.AddChild("PackageSelection"));
    root.Stretch().Image(DialogStyle::Dim);
    Parts parts;
    parts.Group = &root.Add<engine::CanvasGroup>();
    engine::UiBuilder panel = root.Child("Panel");
    panel.Size({1500, 1150}).Image(DialogStyle::Panel);
    UI::AnimatePopupWindow(root.Object(), panel.Object());
    engine::UiBuilder title = panel.Child("Title");
    title.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, -30}).Size({-80, 90}).Label("", 60);
    parts.TitleLabel = title.Get<engine::Text>();
    engine::UiBuilder cards = panel.Child("Cards");
    // The row spans the panel's width less 80, which is 1420 of 1500.
    cards.Anchors({0, 1}, {1, 1})
        .Pivot({0.5f, 1})
        .Position({0, -150})
        .Size({-80, 400})
        .Horizontal(24, {}, engine::TextAnchor::MiddleCenter, false, false);
    parts.SelectionGroup = &cards.Add<SelectableItemsGroupUI>();
    parts.CardHost = &cards.Object();
    engine::UiBuilder picture = panel.Child("Picture");
    picture.Anchors({0, 0}, {0, 0}).Pivot({0, 0}).Position({60, 200}).Size({300, 300}).Image(engine::Color::White());
    parts.PackagePicture = picture.Get<engine::Image>();
    engine::UiBuilder description = panel.Child("Description");
    // The text starts at 400, right of the picture that ends at 360, and is 1500 - 460 = 1040
    // wide, so it stops 60 short of the panel's right edge.
    description.Anchors({0, 0}, {1, 0})
        .Pivot({0, 0})
        .Position({400, 200})
        .Size({-460, 300})
        .Label("", 38, DialogStyle::Message, engine::TextAnchor::UpperLeft);
    parts.DescriptionLabel = description.Get<engine::Text>();
    engine::UiBuilder buy =
        panel.AddButton("Buy", Translator::GetTranslation(Translations::BuyLabel), {}, DialogStyle::Diamond);
    // Buy is centred 240 right of the middle and Close 240 left. At 420 wide each, they leave 60
    // between them.
    buy.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Position({240, 40}).Size({420, 120});
    parts.BuyButton = buy.Get<engine::Button>();
    engine::UiBuilder close =
        panel.AddButton("Close", Translator::GetTranslation(Translations::CloseLabel), {}, DialogStyle::Cancel);
    close.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Position({-240, 40}).Size({420, 120});
    parts.CloseButton = close.Get<engine::Button>();

    auto& view = root.Add<PackageSelectionUI>();
    view.parts_ = parts;
    view.tweens_ = tweens;
    // The lambda refers to the view, and the view holds the subscription, so OnDestroy can end it.
    view.close_ = parts.CloseButton->OnClick.Subscribe([&view] { view.CloseView(); });
    auto& confirm = buy.Add<PackageSelectionConfirmButtonUI>();
    confirm.Bind(*parts.BuyButton, *parts.SelectionGroup, services);
    // The indicator is hosted on the root, not on the buy button, so it can cover the whole view.
    confirm.SetIndicatorHost(root.Object());
    return view;
}

void PackageSelectionUI::Initialize(const Core::IPremiumProduct& product)
{
    parts_.TitleLabel->SetText(product.Name());
    // Removes the cards of an earlier product, so a repeated call replaces the row instead of
    // extending it.
    for (engine::SceneObject& old : parts_.CardHost->Children())
        old.Destroy();
    // Subscribed before the first card is selected, because that selection is what fills in the
    // details.
    selection_ = parts_.SelectionGroup->OnSelectionChanged.Subscribe(
        [this](SelectableItemsGroupUI&, const SelectedItemChangedArgs& args) { UpdateDetailsForPackage(args.Item); });
    SelectableItemUI* first = nullptr;
    for (const Core::IPremiumPackage* package : product.Packages()) {
        PackageItemDisplayUI& card = CardTemplate(*parts_.CardHost);
        card.Initialize(*package);
        if (!first) first = card.GetComponent<SelectableItemUI>();
    }
    // Selection waits until all cards exist. A product without packages sends no such change, so
    // the details are hidden directly.
    if (first)
        first->SelectItem();
    else
        UpdateDetailsForPackage(nullptr);
}

void PackageSelectionUI::UpdateDetailsForPackage(SelectableItemUI* item)
{
    const PackageItemDisplayUI* card = item ? item->GetComponent<PackageItemDisplayUI>() : nullptr;
    const Core::IPremiumPackage* package = card ? card->PremiumPackage() : nullptr;
    // Picture and description are shown or hidden together, so no details are left standing
    // without a package.
    parts_.PackagePicture->Object().SetActive(package != nullptr);
    parts_.DescriptionLabel->Object().SetActive(package != nullptr);
    if (!package) return;
    SetIcon(parts_.PackagePicture, package->PackageIcon());
    parts_.DescriptionLabel->SetText(package->Description());
}

void PackageSelectionUI::CloseView()
{
    // Closing happens once; further calls during the fade are ignored.
    if (closing_) return;
    closing_ = true;
    parts_.CloseButton->SetInteractable(false);
    // The tween manager is optional. Without it the view is destroyed at once, with no fade.
    if (!tweens_) {
        Object().Destroy();
        return;
    }
    // A fresh view opens per request, so the closed one goes rather than staying inactive.
    engine::Ref<PackageSelectionUI> self(*this);
    // The view is destroyed only when the fade completes, and the Ref turns the callback into a
    // no-op if the view went earlier.
    fade_ = engine::UiTweens(*tweens_).Fade(*parts_.Group, 0, CloseFadeSeconds);
    fade_.SetId("PackageSelectionUI.Close").OnComplete([self] {
        if (self) self->Object().Destroy();
    });
}

void PackageSelectionUI::OnDestroy()
{
    // The fade works on this view's canvas group and the handlers capture the view, so all are
    // dropped here.
    fade_.Kill();
    close_ = {};
    selection_ = {};
}

} // namespace QMX::UI
