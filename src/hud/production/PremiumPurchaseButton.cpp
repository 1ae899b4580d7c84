/*
 * Builds and runs a diamond button with two modes, told apart by boundToBoostable_. With a fixed
 * price, the confirmation dialog receives the price, the spend reason and the action to run; with
 * a boostable job, it receives the job itself. Both Initialize overloads end in Bind, which
 * attaches the press handler, and return the button so that calls can be chained. Update matters
 * only in the job mode, where it keeps the label in step with the price.
 */
#include "hud/production/PremiumPurchaseButton.hpp"

#include "core/contracts/Premium.hpp"
#include "core/util/NumbersFormat.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/production/ViewParts.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/shared/SharedWidgets.hpp"

namespace QMX::Hud {

PremiumPurchaseButton& PremiumPurchaseButton::Build(engine::UiBuilder& row, const char* name,
                                                    const FeatureViewServices& services, float width, float height)
{
    engine::UiBuilder b = row.AddButton(name, "", {}, ViewParts::Premium);
    b.LayoutSize(width, height);
    // The label is looked up before the clock child is made, since the clock carries a Text of its
    // own that this search could otherwise find.
    engine::Text* label = b.Object().GetComponentInChildren<engine::Text>();
    engine::UiBuilder clock = b.Child("TimeIcon");
    clock.Anchors({0, 1}, {0, 1}).Pivot({0.5f, 0.5f}).Position({6, -6}).Size({48, 48}).Label("⏱", 34);
    // The clock overlaps the button, so it must not take the pointer from it.
    clock.Get<engine::Text>()->RaycastTarget = false;
    clock.Object().SetActive(false);
    return b.Add<PremiumPurchaseButton>(services, Parts{b.Get<engine::Button>(), label, &clock.Object()});
}

PremiumPurchaseButton& PremiumPurchaseButton::Initialize(int32_t price, Core::DiamondSpendReason spendReason,
                                                         std::function<void()> onPurchaseAction,
                                                         std::string dialogMessage)
{
    price_ = price;
    spendReason_ = spendReason;
    onPurchase_ = std::move(onPurchaseAction);
    message_ = std::move(dialogMessage);
    UpdateBoostLabelSingle(price);
    Bind();
    return *this;
}

// The first rendering is forced: lastRenderedPrice_ starts at 0, so a job whose price is 0 would
// otherwise get no label.
PremiumPurchaseButton& PremiumPurchaseButton::Initialize(Core::IPremiumBoostable& timeBoostableEntity,
                                                         std::string dialogMessage)
{
    boostable_ = &timeBoostableEntity;
    message_ = std::move(dialogMessage);
    boundToBoostable_ = true;
    RefreshBoostableLabel(true);
    Bind();
    return *this;
}

PremiumPurchaseButton&
PremiumPurchaseButton::OverrideDefaultButtonLabel(const UI::TranslationEntry* buttonLabelOverride)
{
    labelOverride_ = buttonLabelOverride;
    return *this;
}

// Call this after Initialize, because Bind hides the clock again.
PremiumPurchaseButton& PremiumPurchaseButton::SetTimeBased()
{
    if (parts_.TimeIconFrame) parts_.TimeIconFrame->SetActive(true);
    return *this;
}

void PremiumPurchaseButton::Bind()
{
    if (parts_.TimeIconFrame) parts_.TimeIconFrame->SetActive(false);
    // A view binds its button once; a second binding replaces the first rather than adding a handler.
    if (parts_.Button) onClick_ = parts_.Button->OnClick.Subscribe([this] { OnPressed(); });
}

void PremiumPurchaseButton::OnPressed()
{
    if (!services_.Dialogs) return;
    const std::string title = UI::Translator::GetTranslation(UI::Translations::PremiumPurchaseQueryTitle);
    Core::IPremiumShopSystem* shop = services_.Shop;
    if (!boundToBoostable_) {
        // Without the diamonds (or before the shop is ready) the player is offered more, never a purchase.
        if (shop && shop->CanPurchase(price_))
            services_.Dialogs->ShowPremiumPurchaseConfirmDialog(title, message_, price_, spendReason_, onPurchase_);
        else
            services_.Dialogs->ShowTopUpDialog(price_, Core::CurrencyType::Premium, false);
        return;
    }
    // The price is read at the press and may be lower or higher than when the view was bound.
    if (!boostable_) return;
    const int32_t price = boostable_->GetCurrentBoostPrice();
    // A free boost needs a shop, a job that accepts free boosts and at least one in stock. It
    // opens the confirmation even when the balance does not cover the price; with no shop at all,
    // the press ends in the top-up dialog.
    const bool free = shop && boostable_->CanUseFreeBoosts() && shop->FreeBoosts() > 0;
    if (free || (shop && shop->CanPurchase(price)))
        services_.Dialogs->ShowPremiumPurchaseConfirmDialog(title, message_, *boostable_);
    else
        services_.Dialogs->ShowTopUpDialog(price, Core::CurrencyType::Premium, false);
}

void PremiumPurchaseButton::UpdateBoostLabelSingle(int32_t price)
{
    if (!parts_.Label) return;
    const std::string text =
        Core::NumbersFormat::FormatCurrencyPrice(static_cast<float>(price), Core::CurrencyType::Premium);
    if (!labelOverride_)
        parts_.Label->SetText(text);
    else
        parts_.Label->SetText(UI::Translator::GetTranslation(*labelOverride_, {engine::LogValue::From(text)}));
}

// Runs on every Update, so it sets the price text only when the number changes: after showing 12,
// further calls at 12 return early and the first call at 11 redraws.
void PremiumPurchaseButton::RefreshBoostableLabel(bool force)
{
    if (!boostable_) return;
    if (services_.Shop && services_.Shop->FreeBoosts() > 0) {
        if (parts_.Label) parts_.Label->SetText(UI::Translator::GetTranslation(UI::Translations::FreeLabel));
        // Forgets the last price, so that when the free boosts run out any price other than 0
        // differs from it and replaces the free label.
        lastRenderedPrice_ = 0;
        return;
    }
    const int32_t price = boostable_->GetCurrentBoostPrice();
    if (!force && price == lastRenderedPrice_) return;
    UpdateBoostLabelSingle(price);
    lastRenderedPrice_ = price;
}

void PremiumPurchaseButton::Update()
{
    if (boundToBoostable_) RefreshBoostableLabel();
}

void RunningJobWidgets::Bind(Core::IProgressable* progress, Core::ITimeProgressable* time,
                             Core::IPremiumBoostable& boostable, const std::string& boostMessage) const
{
    if (Progress && progress) Progress->Initialize(*progress);
    if (Time && time) Time->Initialize(*time, "");
    if (Boost) Boost->Initialize(boostable, boostMessage).SetTimeBased();
}

} // namespace QMX::Hud
