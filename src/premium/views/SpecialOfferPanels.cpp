/*
 * Builds a special offer's page and fills it from the offer. SpecialOfferPanelTemplate makes the
 * scene objects, adds the widgets and hands them pointers to their labels and containers; the
 * texts stay empty until Initialize runs on each widget with the offer. Widgets that need services
 * take them in Inject, which has to come before Initialize. The expiration and call-to-action
 * widgets keep a bare pointer to the offer for later frames and clicks, so the offer must live as
 * long as its panel.
 */
#include "premium/views/SpecialOfferPanels.hpp"

#include <cmath>
#include <stdexcept>

#include "core/time/ServerTime.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/tween/TransformTweens.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "online/analytics/EventVocabulary.hpp"
#include "online/analytics/QmxAnalytics.hpp"
#include "premium/catalog/PremiumCatalogModel.hpp"
#include "premium/views/PremiumProductDisplays.hpp"
#include "premium/views/PremiumProductPurchaseActionButton.hpp"
#include "premium/views/PremiumViewStyle.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/tooltips/GamePayloads.hpp"
#include "ui/tooltips/TooltipSystem.hpp"

namespace QMX::Premium {

namespace {

using UI::Translations;
using UI::Translator;
constexpr Core::CurrencyType Diamonds = Core::CurrencyType::Premium;

/// The hot bonus as one more item of the offer's content.
class HotBonusItem final : public Core::IPremiumContentItem
{
public:
    // Icon and name are resolved by the caller, but the description is looked up on each call
    // through the kept reference, so the localization must outlive the item and whoever shares it.
    HotBonusItem(std::string icon, std::string name, int32_t amount, const engine::Localization& texts)
        : icon_(std::move(icon)), name_(std::move(name)), amount_(amount), texts_(texts)
    {}
    std::string ItemIcon() const override { return icon_; }
    std::string Name() const override { return name_; }
    int32_t Amount() const override { return amount_; }
    std::optional<int32_t> DurationDays() const override { return std::nullopt; }
    std::string Description() const override
    {
        return Economy::CurrencyPresentation::GetCurrencyDescription(Diamonds, texts_);
    }

private:
    std::string icon_, name_;
    int32_t amount_;
    const engine::Localization& texts_;
};

// Looks at the first package only. The result is null when the product has no package or the first
// one is not a PremiumPackage, so callers must check it.
const PremiumGrantDefinition* FirstGrant(const Core::IPremiumProduct& product)
{
    const auto packages = product.Packages();
    const auto* package = packages.empty() ? nullptr : dynamic_cast<const PremiumPackage*>(packages.front());
    return package ? package->PurchaseResult() : nullptr;
}

} // namespace

void SpecialOfferBasicDataUI::Initialize(const Core::IPremiumSpecialOffer& offer)
{
    // Each label is optional: a template that leaves one out simply does not show that part.
    if (PromoImage) PromoImage->SetText(offer.PromoImage());
    if (NameLabel) NameLabel->SetText(offer.Product().Name());
    if (DescriptionLabel) DescriptionLabel->SetText(offer.Product().Description());
}

void SpecialOfferStickerUI::Initialize(const Core::IPremiumSpecialOffer& offer)
{
    // A missing sticker text and an empty one are treated alike: both end as an empty string,
    // which switches the container off.
    const std::string text = offer.StickerText().value_or(std::string());
    if (StickerLabel) StickerLabel->SetText(text);
    if (Container) Container->SetActive(!text.empty());
}

void SpecialOfferContentUI::Inject(engine::Container& container)
{
    texts_ = &container.Get<engine::Localization>();
    currencies_ = &container.Get<Economy::CurrencyDefinitions>();
}

void SpecialOfferContentUI::Initialize(const Core::IPremiumSpecialOffer& offer)
{
    if (!ContentList) return;
    // A product without content leaves the list as it is; the hot bonus below is still added.
    if (offer.Product().ProductContent()) ContentList->Initialize(offer.Product().ProductContent());
    if (!offer.HotExtras()) return;
    // The item is shared by the list and its tooltip. The payload is built from a copy of the
    // pointer first and the item is moved only in the last call; moving it earlier would hand the
    // tooltip a null item.
    auto item = std::make_shared<HotBonusItem>(Economy::CurrencyPresentation::GetCurrencyIcon(Diamonds, *currencies_),
                                               Economy::CurrencyPresentation::GetCurrencyName(Diamonds, *texts_),
                                               offer.HotExtras()->ExtraDiamonds, *texts_);
    auto payload = std::make_shared<UI::HotSpecialOfferBonusTooltipDecorator>(
        std::make_shared<UI::PremiumContentItemTooltipPayload>(item));
    ContentList->AddSpecialItem(std::move(item), std::move(payload), true);
}

void SpecialOfferHotContentUI::Initialize(const Core::IPremiumSpecialOffer& offer)
{
    // The two lists are switched opposite to each other. SpecialOfferPanelTemplate fills only
    // HotOnly, so on its panels the second loop has nothing to do.
    const bool hot = offer.HotExtras().has_value();
    for (engine::SceneObject* o : HotOnly)
        o->SetActive(hot);
    for (engine::SceneObject* o : NotHot)
        o->SetActive(!hot);
}

void SpecialOfferHotDiamondsBonusLabelUI::Initialize(const Core::IPremiumSpecialOffer& offer)
{
    // Container and Label have to be set before this runs. The early return keeps the extras from
    // being read when the offer has none.
    Container->SetActive(offer.HotExtras().has_value());
    if (!offer.HotExtras()) return;
    // An extra of 500 gives "+500 " followed by the currency's in-text icon.
    Label->SetText("+" + std::to_string(offer.HotExtras()->ExtraDiamonds) + " " +
                   Economy::CurrencyPresentation::GetInTextIconForCurrency(Diamonds));
}

void SpecialOfferPurchaseLimitsUI::Initialize(const Core::IPremiumSpecialOffer& offer)
{
    const Core::PurchaseLimits& limits = offer.GetPurchaseLimits();
    // An unlimited offer hides the whole box, so its label needs no text.
    Container->SetActive(!limits.IsUnlimited());
    if (limits.IsUnlimited()) return;
    // A limited offer may still carry no remaining count; the translation then gets an empty
    // argument instead of a read of an empty optional.
    Label->SetText(Translator::GetTranslation(
        Translations::PurchasesLeftLabel,
        {engine::LogValue::From(limits.Remaining ? std::to_string(*limits.Remaining) : std::string())}));
}

void SpecialOfferExpirationUI::Inject(engine::Container& container)
{
    tweens_ = &container.Get<engine::TweenManager>();
}

void SpecialOfferExpirationUI::Initialize(const Core::IPremiumSpecialOffer& offer)
{
    // Stored before the early return, because Update asks the offer for its expiry on later frames
    // and does nothing for one without it. The tracker is likewise left uninitialised when there
    // is no date to count to.
    offer_ = &offer;
    const bool expires = offer.Product().ExpirationDateServerUTC().has_value();
    CounterContainer->SetActive(expires);
    HotIconContainer->SetActive(offer.HotExtras().has_value());
    if (!expires) return;
    Tracker->Initialize(offer.Product(), false);
    // Taken after the tracker has written its first text; otherwise the first Update would see a
    // change and could kick the label as soon as the page appears.
    lastText_ = Tracker->ExpirationLabel()->GetText();
}

void SpecialOfferExpirationUI::Update()
{
    if (!offer_ || !Tracker || !offer_->Product().ExpirationDateServerUTC()) return;
    // The tracker owns the countdown's wording, so a tick is noticed by comparing its label with
    // the text of the last frame. A text is remembered whether or not a kick was played, so each
    // change is tried once.
    const std::string& text = Tracker->ExpirationLabel()->GetText();
    if (text == lastText_) return;
    KickLabelSoonExhausted();
    lastText_ = text;
}

void SpecialOfferExpirationUI::KickLabelSoonExhausted()
{
    const auto expiry = offer_->Product().ExpirationDateServerUTC();
    // A running punch is left to finish, so a new one does not start from a half-scaled counter.
    if (!expiry || !tweens_ || kick_.IsActive()) return;
    // Seconds left by the server's clock. With 59.5 minutes left this is 3570 and the label kicks;
    // with 65 minutes it is 3900 and it does not. Past the expiry the value is negative and so
    // still counts as under an hour.
    const double left = std::chrono::duration<double>(*expiry - Core::ServerTime::UtcNow()).count();
    if (left >= 3600) return;
    // The handle is kept for the check above and so that OnDestroy can kill a tween that would
    // still be moving the counter's transform.
    kick_ =
        engine::TransformTweens(*tweens_).PunchScale(CounterContainer->Transform(), {0.1f, 0.1f, 0.1f}, 0.25f, 10, 1);
    kick_.SetId("SpecialOfferExpirationLabelKick");
}

void PremiumFlashSaleAdditionalContentUI::Inject(engine::Container& container)
{
    texts_ = &container.Get<engine::Localization>();
    currencies_ = &container.Get<Economy::CurrencyDefinitions>();
}

int32_t PremiumFlashSaleAdditionalContentUI::Effectiveness(int32_t diamonds)
{
    // The division is done in float and the cast drops the fraction: 4500 diamonds give 150, 3100
    // give 103.
    return static_cast<int32_t>(static_cast<float>(diamonds) / static_cast<float>(NormalDiamondsAmount) * 100.0f);
}

void PremiumFlashSaleAdditionalContentUI::Initialize(const Core::IPremiumSpecialOffer& offer)
{
    const PremiumGrantDefinition* grant = FirstGrant(offer.Product());
    // A sale without a currency grant cannot fill its labels. The logic_error is caught by the
    // showcase's SpawnContent, which then leaves out this page and keeps the others.
    if (!grant || grant->Currencies.empty())
        throw std::logic_error("The flash sale " + offer.Id() + " grants no currency");
    const int32_t bonus = offer.HotExtras() ? offer.HotExtras()->ExtraDiamonds : 0;
    // Only the first currency of the grant is counted. A grant of 4000 with a hot bonus of 500
    // shows 4500 against the usual 3000, and a value of 150%.
    const int32_t total = grant->Currencies.front().Amount + bonus;
    NormalAmountLabel->SetText(std::to_string(NormalDiamondsAmount));
    AmountLabel->SetText(std::to_string(total));
    EffectivenessLabel->SetText(Translator::GetTranslation(
        Translations::ValueSticker, {engine::LogValue::From(std::to_string(Effectiveness(total)) + "%")}));
    // Declared as the interface type so that the decorator for a hot offer can wrap the plain
    // payload and take its place in the same variable.
    std::shared_ptr<const UI::ITooltipPayload> payload =
        std::make_shared<UI::CurrencyTooltipPayload>(Diamonds, *currencies_, *texts_);
    if (offer.HotExtras())
        payload = std::make_shared<UI::HotSpecialOfferBonusCurrencyTooltipDecorator>(
            payload, bonus, Economy::CurrencyPresentation::GetInTextIconForCurrency(Diamonds));
    if (Tooltip) Tooltip->SetPayload(std::move(payload));
}

void SpecialOfferCallToActionsUI::Inject(engine::Container& container)
{
    opener_ = &container.Get<Core::IPremiumOfferOpener>();
}

void SpecialOfferCallToActionsUI::Initialize(const Core::IPremiumSpecialOffer& offer)
{
    // The click handlers and LogAction read the offer through this pointer long after the call.
    offer_ = &offer;
    BuyButton->SetProduct(&offer.Product());
    // Judged once, here; the button does not follow later changes of the offer until the panel is
    // initialised again.
    OpenInStoreButton->SetInteractable(offer.CanPurchase());
    PriceLabel->SetText(ResolvePriceLabel(offer.Product()));
    // The start of the viewing time that LogAction reports; a steady clock keeps it unaffected by
    // changes of the system time.
    initialized_ = std::chrono::steady_clock::now();
}

void SpecialOfferCallToActionsUI::Start()
{
    close_ = CloseButton->OnClick.Subscribe([this] {
        // Logged first, because destroying the window takes this widget and its panel with it.
        LogAction("dismiss");
        // The window is the panel's host's owner: the showcase that holds the page list.
        for (engine::SceneObject* o = Object().Parent(); o; o = o->Parent())
            if (o->Name() == "SpecialOfferShowcaseWindow") {
                // The window is found by the object name that SpecialOfferShowcaseWindowUI::Create
                // gives it; if the two names differ, the click closes nothing. The loop must end
                // here, since it would otherwise go on from a destroyed object.
                o->Destroy();
                return;
            }
    });
    store_ = OpenInStoreButton->OnClick.Subscribe([this] {
        LogAction("store");
        // The window is not closed here: the showcase destroys itself when
        // StartPremiumStoreViewSignal arrives.
        opener_->OpenPremiumOffer({offer_->Product().ProductId(), Core::PremiumShopOpenIntentType::SpecificProductId});
    });
    // This handler only reports the purchase; it does not start it.
    buy_ = BuyButton->OnPurchaseStarted.Subscribe([this] { LogAction("buy"); });
}

void SpecialOfferCallToActionsUI::LogAction(const char* action) const
{
    if (!offer_) return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - initialized_).count();
    // The values are positional: offer id, action, seconds shown. The trigger type is appended as
    // a fourth value for hot offers only, so the order must stay as it is.
    Online::GameEventProperties props =
        offer_->HotExtras() ? Online::MakeProperties("special_popup_action",
                                                     {offer_->Id(), action, seconds, offer_->HotExtras()->TriggerType})
                            : Online::MakeProperties("special_popup_action", {offer_->Id(), action, seconds});
    Online::QmxAnalytics::Queue().PushTelemetryEvent("special_popup_action", std::move(props));
}

void SpecialOfferCallToActionsUI::OnDestroy()
{
    // The handlers hold a bare `this`, so they are let go before the widget is gone.
    close_ = {};
    store_ = {};
    buy_ = {};
}

// ---- templates ----

namespace {

// Where the two anchors differ, the size is added to the span between them, so it may be negative:
// the name label spans the 1700 wide panel with -800 and comes out 900 wide.
engine::Text& PanelLabel(engine::UiBuilder& parent, const char* name, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                         engine::Vec2 pivot, engine::Vec2 at, engine::Vec2 size, float font,
                         engine::Color colour = ViewStyle::Ink,
                         engine::TextAnchor align = engine::TextAnchor::MiddleCenter)
{
    engine::UiBuilder b = parent.Child(name);
    b.Anchors(anchorMin, anchorMax).Pivot(pivot).Position(at).Size(size);
    return ViewStyle::FitLabel(b, font, colour, align);
}

} // namespace

engine::SceneObject& SpecialOfferPanelTemplate(engine::SceneObject& parent, Core::SpecialOfferWindowVariant variant)
{
    using V = Core::SpecialOfferWindowVariant;
    // The known variants share one layout apart from the flash sale's middle part. An unknown one
    // throws before anything is added, so the parent stays unchanged.
    switch (variant) {
    case V::StarterPack:
    case V::VehiclePack:
    case V::TarotPack:
    case V::FlashSale:
    case V::ReturningPlayerPack:
    case V::IndustrialPackage:
        break;
    default:
        throw std::out_of_range("Unknown special offer window variant " + std::to_string(static_cast<int>(variant)));
    }
    const bool flash = variant == V::FlashSale;
    engine::UiBuilder panel(parent.AddChild("SpecialOfferPanel"));
    panel.Size({1700, 1000}).LayoutSize(1700, 1000).Image(ViewStyle::Panel);

    // Widgets sit on the panel or below it, where the showcase finds them by the
    // ISpecialOfferInfoDisplay interface; a new one needs no registration beyond being added here.
    auto& basic = panel.Add<SpecialOfferBasicDataUI>();
    engine::UiBuilder promo = panel.Child("PromoImage");
    promo.Anchors({0, 1}, {0, 1}).Pivot({0, 1}).Position({50, -50}).Size({300, 300}).Label("", 220);
    basic.PromoImage = promo.Get<engine::Text>();
    basic.NameLabel = &PanelLabel(panel, "Name", {0, 1}, {1, 1}, {0, 1}, {400, -50}, {-800, 110}, 64, ViewStyle::Ink,
                                  engine::TextAnchor::MiddleLeft);
    basic.DescriptionLabel = &PanelLabel(panel, "Description", {0, 1}, {1, 1}, {0, 1}, {400, -170}, {-480, 180}, 36,
                                         ViewStyle::Muted, engine::TextAnchor::UpperLeft);

    engine::UiBuilder sticker = panel.Child("Sticker");
    sticker.Anchors({1, 1}, {1, 1}).Pivot({1, 1}).Position({-40, -40}).Size({340, 80}).Image(ViewStyle::Sticker);
    engine::UiBuilder stickerText = sticker.Child("Label");
    stickerText.Stretch({10, 10, 6, 6});
    auto& stickerUi = panel.Add<SpecialOfferStickerUI>();
    stickerUi.StickerLabel = &ViewStyle::FitLabel(stickerText, 36);
    stickerUi.Container = &sticker.Object();

    auto& expiration = panel.Add<SpecialOfferExpirationUI>();
    engine::UiBuilder counter = panel.Child("Expiration");
    counter.Anchors({0, 1}, {0, 1}).Pivot({0, 1}).Position({50, -370}).Size({300, 60});
    engine::UiBuilder counterText = counter.Child("Label");
    counterText.Stretch();
    auto& tracker = counter.Add<PremiumOfferExpirationTrackerUI>();
    tracker.Label = &ViewStyle::FitLabel(counterText, 34, ViewStyle::Hot);
    tracker.CounterContainer = &counter.Object();
    tracker.InfoSize = ExpirationTrackerInfoSize::Small;
    // The tracker and the expiration widget share this object: it is hidden for offers without a
    // date and is what the kick scales.
    expiration.CounterContainer = &counter.Object();
    expiration.Tracker = &tracker;
    engine::UiBuilder hotIcon = panel.Child("HotIcon");
    // A child of the panel and not of the counter, so a hot offer that never expires still shows
    // it. It covers the picture's top right corner: the picture ends at x 350, the icon runs from
    // 270 to 360.
    hotIcon.Anchors({0, 1}, {0, 1}).Pivot({0, 1}).Position({270, -50}).Size({90, 90}).Label("🔥", 70);
    expiration.HotIconContainer = &hotIcon.Object();

    auto& bonus = panel.Add<SpecialOfferHotDiamondsBonusLabelUI>();
    engine::UiBuilder bonusBox = panel.Child("HotBonus");
    // Placed just under the sticker, which ends 120 below the top edge; this box starts at 130.
    bonusBox.Anchors({1, 1}, {1, 1}).Pivot({1, 1}).Position({-40, -130}).Size({340, 70}).Image(ViewStyle::Hot);
    engine::UiBuilder bonusText = bonusBox.Child("Label");
    bonusText.Stretch({8, 8, 4, 4});
    bonus.Label = &ViewStyle::FitLabel(bonusText, 36);
    bonus.Container = &bonusBox.Object();

    auto& hot = panel.Add<SpecialOfferHotContentUI>();
    hot.HotOnly.push_back(
        &PanelLabel(panel, "HotHeadline", {0, 1}, {0, 1}, {0, 1}, {50, -440}, {300, 60}, 30, ViewStyle::Hot).Object());
    // Set once here, since SpecialOfferHotContentUI switches its objects on and off but writes no
    // text.
    hot.HotOnly.back()->GetComponent<engine::Text>()->SetText("🔥🔥🔥");

    auto& limits = panel.Add<SpecialOfferPurchaseLimitsUI>();
    engine::UiBuilder limitsBox = panel.Child("PurchaseLimits");
    limitsBox.Anchors({1, 0}, {1, 0}).Pivot({1, 0}).Position({-40, 200}).Size({500, 60});
    engine::UiBuilder limitsText = limitsBox.Child("Label");
    limitsText.Stretch();
    limits.Label = &ViewStyle::FitLabel(limitsText, 32, ViewStyle::Muted);
    limits.Container = &limitsBox.Object();

    engine::UiBuilder middle = panel.Child("Middle");
    middle.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Position({0, 290}).Size({-100, 300});
    if (flash) {
        auto& sale = middle.Add<PremiumFlashSaleAdditionalContentUI>();
        // The three labels share the width as 30, 35 and 35 percent. Their size is zero because
        // the anchors alone span each share: 480, 560 and 560 of the box's 1600.
        sale.NormalAmountLabel =
            &PanelLabel(middle, "NormalAmount", {0, 0}, {0.3f, 1}, {0.5f, 0.5f}, {}, {}, 60, ViewStyle::StruckPrice);
        sale.AmountLabel = &PanelLabel(middle, "Amount", {0.3f, 0}, {0.65f, 1}, {0.5f, 0.5f}, {}, {}, 110);
        sale.EffectivenessLabel =
            &PanelLabel(middle, "Effectiveness", {0.65f, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}, 60, ViewStyle::Hot);
        // On the box rather than on one label, so the tooltip belongs to the whole comparison.
        sale.Tooltip = &middle.Add<UI::TooltipHandle>();
    } else {
        // Exactly one of the two middle widgets exists on a panel, so a flash sale never lists its
        // contents and the other variants need no currency grant.
        auto& content = panel.Add<SpecialOfferContentUI>();
        content.ContentList = &PremiumContentDisplayUI::Create(middle.Object(), false, true);
    }

    auto& actions = panel.Add<SpecialOfferCallToActionsUI>();
    engine::UiBuilder close =
        panel.AddButton("Close", Translator::GetTranslation(Translations::CloseLabel), {}, ViewStyle::Close);
    // The bottom row from the left: close 50 to 430, store 460 to 620, price 680 to 1100, buy 1150
    // to 1650. Widening one means moving its neighbours.
    close.Anchors({0, 0}, {0, 0}).Pivot({0, 0}).Position({50, 50}).Size({380, 130});
    actions.CloseButton = close.Get<engine::Button>();
    engine::UiBuilder store = panel.AddButton("OpenInStore", "🛒", {}, ViewStyle::Diamond);
    store.Anchors({0, 0}, {0, 0}).Pivot({0, 0}).Position({460, 50}).Size({160, 130});
    actions.OpenInStoreButton = store.Get<engine::Button>();
    actions.PriceLabel = &PanelLabel(panel, "Price", {1, 0}, {1, 0}, {1, 0}, {-600, 50}, {420, 130}, 56, ViewStyle::Ink,
                                     engine::TextAnchor::MiddleRight);
    actions.BuyButton = &PremiumProductPurchaseActionButton::Create(panel.Object(), "Buy", 500, 130);
    // The button comes from its own template with its size already set; only its place on the
    // panel is given here.
    engine::UiBuilder(actions.BuyButton->Object()).Anchors({1, 0}, {1, 0}).Pivot({1, 0}).Position({-50, 50});
    return panel.Object();
}

} // namespace QMX::Premium
