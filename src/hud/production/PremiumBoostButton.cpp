/*
 * Runs a button that sells the finish of a job for diamonds, and ties it to the job's bar and time
 * display. Initialize stores the job and draws its price; a press asks the job for its price
 * again, then opens either the purchase confirmation or the top-up dialog. The confirmation gets
 * the job itself, so no payment is made here. Once switched to time based, Update redraws the
 * label on every call.
 */
#include "hud/production/PremiumBoostButton.hpp"

#include "core/contracts/Premium.hpp"
#include "core/util/NumbersFormat.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/controls/Button.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/shared/SharedWidgets.hpp"

namespace QMX::Hud {

// The job is kept as a plain pointer, so it must stay alive while the button can still be pressed
// or updated. RefreshLabel comes last because it reads both boostable_ and labelOverride_.
void PremiumBoostButton::Initialize(Core::IPremiumBoostable& boostable, std::string confirmationMessage,
                                    const UI::TranslationEntry* labelOverride)
{
    boostable_ = &boostable;
    message_ = std::move(confirmationMessage);
    labelOverride_ = labelOverride;
    if (parts_.Button) onClick_ = parts_.Button->OnClick.Subscribe([this] { OnPressed(); });
    RefreshLabel();
}

void PremiumBoostButton::OnPressed()
{
    if (!boostable_ || !services_.Dialogs) return;
    const int32_t price = boostable_->GetCurrentBoostPrice();
    // Without the diamonds (or before the shop is ready) the player is offered more, never a purchase.
    if (!services_.Shop || !services_.Shop->CanPurchase(price)) {
        services_.Dialogs->ShowTopUpDialog(price, Core::CurrencyType::Premium, false);
        return;
    }
    services_.Dialogs->ShowPremiumPurchaseConfirmDialog(
        UI::Translator::GetTranslation(UI::Translations::PremiumPurchaseQueryTitle), message_, *boostable_);
}

void PremiumBoostButton::RefreshLabel()
{
    if (!parts_.Label || !boostable_) return;
    const std::string price = Core::NumbersFormat::FormatCurrencyPrice(
        static_cast<float>(boostable_->GetCurrentBoostPrice()), Core::CurrencyType::Premium);
    if (!labelOverride_)
        parts_.Label->SetText(price);
    else
        parts_.Label->SetText(UI::Translator::GetTranslation(*labelOverride_, {engine::LogValue::From(price)}));
}

void PremiumBoostButton::Update()
{
    if (timeBased_) RefreshLabel();
}

// A null progress or time leaves its widget unbound; the finish button depends on the boostable
// alone.
void RunningJobWidgets::Bind(Core::IProgressable* progress, Core::ITimeProgressable* time,
                             Core::IPremiumBoostable& boostable, const std::string& boostMessage) const
{
    if (Progress && progress) Progress->Initialize(*progress);
    if (Time && time) Time->Initialize(*time, "");
    if (Boost) {
        Boost->Initialize(boostable, boostMessage);
        Boost->SwitchToTimeBased();
    }
}

} // namespace QMX::Hud
