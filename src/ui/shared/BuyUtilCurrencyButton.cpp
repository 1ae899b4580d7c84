/*
 * Sells one unit of PurchasedCurrencyType for money on each click. Bind has to run first: it keeps
 * plain pointers to the button, label and services, so these must outlive the click subscription.
 * A click then checks the balance, spends, deposits and signals the icon flight, in that order.
 */
#include "ui/shared/BuyUtilCurrencyButton.hpp"

#include <memory>

#include "core/shared/CollectionSignals.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/controls/Button.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"

namespace QMX::UI {

void BuyUtilCurrencyButton::Bind(engine::Button& button, engine::Text& label, Services services)
{
    button_ = &button;
    label_ = &label;
    currencies_ = &services.Currencies;
    dialogs_ = &services.Dialogs;
    bus_ = &services.Bus;
    const Economy::CurrencyDescriptor* currency = Economy::CurrencyDescriptors::Find(PurchasedCurrencyType);
    // A currency with no descriptor leaves the icon text empty, but the button still gets its
    // label and its click. The label is built once, so changing PurchasedCurrencyType after Bind
    // changes what is bought but not what is shown.
    const std::string icon = currency ? currency->SpriteTag() : std::string();
    label.SetText(Translator::GetTranslation(Translations::BuyLabelWithWhat, {engine::LogValue::From(icon)}));
    click_ = button.OnClick.Subscribe([this] { OnClick(); });
}

void BuyUtilCurrencyButton::OnClick()
{
    if (!currencies_ || !dialogs_) return;
    using C = Core::CurrencyType;
    // Never spends without the funds: short of 1500 money the top-up dialog opens instead.
    if (currencies_->GetAbsoluteValue(C::Money, -1) < UtilCurrencyCost) {
        dialogs_->ShowTopUpDialog(static_cast<int32_t>(UtilCurrencyCost), C::Money, false);
        return;
    }
    // Spend can still refuse after the balance check, and returning here keeps an unpaid unit from
    // being deposited.
    if (!currencies_->Spend(C::Money, UtilCurrencyCost, Core::CurrencySpendingReason::TradeCenterPurchase, -1)) return;
    currencies_->Deposit(PurchasedCurrencyType, 1, Core::CurrencyDepositReason::TradeCenterPurchase, -1);
    // The icons fly only where the HUD's emitter listens.
    if (bus_ && label_) {
        const engine::Rect r = label_->Rect()->ScreenRect();
        auto flight = std::make_shared<Core::FlyFromTransformAnimation>(
            engine::Vec3{r.X + r.Width / 2, r.Y + r.Height / 2, 0}, false, engine::Vec2{150, 150}, 0.0f, 0.05f, 0.1f);
        bus_->Fire(Core::EmitCurrencyIconsSignal{PurchasedCurrencyType, 1, std::move(flight)});
    }
}

void BuyUtilCurrencyButton::OnDestroy()
{
    // The click handler captures a raw this, so the subscription is given up along with the
    // component.
    click_ = {};
}

} // namespace QMX::UI
