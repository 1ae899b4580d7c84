/*
 * Runs three popup windows whose button presses end in a callback, a diamond payment or a trip to
 * the shop. Initialize fills the labels and subscribes to the buttons, so SetParts has to come
 * first. The payment handlers are coroutines: they lock the window, copy what they need to locals,
 * wait for the shop, and then check through a Ref that the window still exists before touching a
 * member. A payment that bought nothing is handed back.
 */
#include "ui/dialogs/DialogWindows.hpp"

#include "core/util/NumbersFormat.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiTweens.hpp"
#include "engine/ui/controls/Button.hpp"
#include "ui/dialogs/ToastSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"

namespace QMX::UI {

namespace {

// The logger is a function-local static, so it is built on first use and does not depend on the
// start-up order of other globals.
const engine::Logger& Log()
{
    static const engine::Logger log{"Dialogs"};
    return log;
}

} // namespace

// ---- confirm and message dialog ----

void ConfirmDialogUI::Initialize(const std::string& title, const std::string& text, DialogAction confirmAction,
                                 DialogValidation validateConfirmAction, DialogAction cancelAction,
                                 DialogValidation validateCancelAction)
{
    confirmAction_ = std::move(confirmAction);
    validateConfirmAction_ = std::move(validateConfirmAction);
    cancelAction_ = std::move(cancelAction);
    validateCancelAction_ = std::move(validateCancelAction);
    // Tests the member because the parameter has already been moved from. This line must therefore
    // stay below the assignment of cancelAction_.
    parts_.CancelButton->Object().SetActive(static_cast<bool>(cancelAction_));
    // Both handlers capture this, so the subscriptions are kept in members and not dropped on
    // return.
    confirmClick_ = parts_.ConfirmButton->OnClick.Subscribe([this] { OnConfirm(); });
    cancelClick_ = parts_.CancelButton->OnClick.Subscribe([this] { OnCancel(); });
    parts_.TextLabel->SetText(text);
    parts_.TitleLabel->SetText(title);
}

void ConfirmDialogUI::OnConfirm()
{
    // An empty validation counts as passed. One that returns false leaves the dialog open with its
    // action unspent, so the player can press again.
    if (validateConfirmAction_ && !validateConfirmAction_()) {
        Log().Information("ConfirmDialog confirm button validation returned false.");
        return;
    }
    // The action runs first, so one that opens another dialog sees this one still standing.
    if (confirmAction_)
        confirmAction_();
    else
        Log().Error("ConfirmDialog confirm button has no action attached.");
    // Reached with or without an action; only a failed validation keeps the dialog open.
    Object().Destroy();
}

// Follows the same order as OnConfirm: validation, action, then destruction.
void ConfirmDialogUI::OnCancel()
{
    if (validateCancelAction_ && !validateCancelAction_()) {
        Log().Information("ConfirmDialog cancel button validation returned false.");
        return;
    }
    if (cancelAction_)
        cancelAction_();
    else
        Log().Error("ConfirmDialog cancel button has no action specified.");
    Object().Destroy();
}

// ---- diamond purchase confirmation ----

void PremiumPurchaseConfirmDialogUI::Common(const std::string& title, const std::string& text,
                                            const std::string& amount)
{
    parts_.TextLabel->SetText(text);
    parts_.TitleLabel->SetText(title);
    parts_.AmountLabel->SetText(amount);
    // Sets the starting state: busy indicator hidden, both buttons pressable.
    SetLocked(false);
    // Cancelling works the same for both variants, while each Initialize attaches its own confirm
    // handler.
    cancelClick_ = parts_.CancelButton->OnClick.Subscribe([this] { Close(); });
}

// Asked once for the amount label and again at the press, so the payment follows the count of free
// boosts at that moment. In the price variant premiumBoostable_ is null and the answer is false.
bool PremiumPurchaseConfirmDialogUI::FreeBoostPays() const
{
    return premiumBoostable_ && services_.PremiumShop->FreeBoosts() > 0 && premiumBoostable_->CanUseFreeBoosts();
}

void PremiumPurchaseConfirmDialogUI::Initialize(const std::string& title, const std::string& text,
                                                Core::IPremiumBoostable& premiumBoostable)
{
    // The item is borrowed, not owned. It has to outlive the window, because Close and OnDestroy
    // call back into it.
    premiumBoostable_ = &premiumBoostable;
    // This pause is paired with one resume, made by Close or by OnDestroy, whichever runs first.
    premiumBoostable.SetProgressPaused(true);
    const std::string amount =
        FreeBoostPays()
            ? Translator::GetTranslation(Translations::FreeLabel)
            : Core::NumbersFormat::FormatNumber(static_cast<float>(premiumBoostable.GetCurrentBoostPrice()));
    Common(title, text, amount);
    // Nobody awaits the coroutine, so it has to guard against the window's end itself.
    confirmClick_ = parts_.ConfirmButton->OnClick.Subscribe([this] { ConfirmBoost().Forget(); });
}

void PremiumPurchaseConfirmDialogUI::Initialize(const std::string& title, const std::string& text, int32_t price,
                                                Core::DiamondSpendReason spendReason, DialogAction onPurchaseAction)
{
    price_ = price;
    spendReason_ = spendReason;
    onPurchaseAction_ = std::move(onPurchaseAction);
    Common(title, text, Core::NumbersFormat::FormatNumber(static_cast<float>(price)));
    confirmClick_ = parts_.ConfirmButton->OnClick.Subscribe([this] { ConfirmPrice().Forget(); });
}

void PremiumPurchaseConfirmDialogUI::SetLocked(bool locked)
{
    // The flag backs up the disabled buttons: the confirm coroutines test it on entry, so a second
    // press cannot start another payment.
    locked_ = locked;
    // The busy indicator is optional; the two buttons are not.
    if (parts_.BusyIndicator) parts_.BusyIndicator->SetActive(locked);
    parts_.ConfirmButton->SetInteractable(!locked);
    parts_.CancelButton->SetInteractable(!locked);
}

// Only tells the player. The window stays open and unlocked, so the purchase can be tried again or
// cancelled.
void PremiumPurchaseConfirmDialogUI::Refused()
{
    if (services_.ToastSystem)
        services_.ToastSystem->ShowToast(Translator::GetTranslation(Translations::PremiumPurchaseFailedNotice),
                                         RefusedToastSeconds);
}

engine::Task<> PremiumPurchaseConfirmDialogUI::ConfirmBoost()
{
    if (locked_ || !premiumBoostable_) co_return;
    // The coroutine may resume after the window is gone, so it asks this Ref before using a
    // member. The shop, price, reason and free flag are locals for the same reason.
    engine::Ref<PremiumPurchaseConfirmDialogUI> self(*this);
    Core::IPremiumShopSystem& shop = *services_.PremiumShop;
    Core::IPremiumBoostable& boostable = *premiumBoostable_;
    SetLocked(true);
    // The price at the press, not the one shown when the window opened.
    const int32_t price = boostable.GetCurrentBoostPrice();
    const Core::DiamondSpendReason reason = boostable.PremiumBoostSpendReason();
    const bool free = FreeBoostPays();
    bool paid = false;
    // With 2 free boosts the count drops to 1 and no diamonds are asked for. Otherwise, at a price
    // of 30, SpendDiamonds gets 30, and a later refund uses the same 30 and the same reason.
    if (free) {
        shop.SetFreeBoosts(shop.FreeBoosts() - 1);
        paid = true;
    } else {
        paid = co_await shop.SpendDiamonds(price, reason);
    }
    // In this branch neither the members nor boostable may be touched; only the shop reference and
    // the locals are used.
    if (!self) {
        // The window went with its scene while the payment ran, and the job with it may be gone too: what was paid
        // is given back, so the player keeps it to boost again.
        if (!paid) co_return;
        if (free)
            shop.SetFreeBoosts(shop.FreeBoosts() + 1);
        else if (!co_await shop.RefundDiamonds(price, reason))
            Log().Error("Failed to give back {Amount} diamonds for {Reason}", price, static_cast<int>(reason));
        co_return;
    }
    SetLocked(false);
    if (!paid) {
        Refused();
        co_return;
    }
    // The boost is tried only after payment. A refusal returns the free boost or the diamonds and
    // closes the window without counting a purchase.
    if (!boostable.BoostWithPremium()) {
        // A job that refuses the boost keeps what was paid for it.
        Log().Warning("The boost was refused after the payment; {What} given back",
                      free ? "the free boost" : "the diamonds");
        if (free)
            shop.SetFreeBoosts(shop.FreeBoosts() + 1);
        else if (!co_await shop.RefundDiamonds(price, reason))
            Log().Error("Failed to give back {Amount} diamonds for {Reason}", price, static_cast<int>(reason));
        // Waiting for the refund may have outlasted the window, so the Ref is asked again.
        if (self) Close();
        co_return;
    }
    if (services_.Stats) ++services_.Stats->Global().Premium->BoostsPurchased;
    Close();
}

// Pays the fixed price given to Initialize and runs the purchase action only if the payment
// succeeded and the window still stands. The action returns nothing, so no refund follows once it
// has run.
engine::Task<> PremiumPurchaseConfirmDialogUI::ConfirmPrice()
{
    if (locked_) co_return;
    engine::Ref<PremiumPurchaseConfirmDialogUI> self(*this);
    Core::IPremiumShopSystem& shop = *services_.PremiumShop;
    const int32_t price = price_;
    const Core::DiamondSpendReason reason = spendReason_;
    SetLocked(true);
    const bool paid = co_await shop.SpendDiamonds(price, reason);
    if (!self) {
        // The window went while the payment ran; what it was to buy may have gone with it (a reroll's order), so
        // the diamonds are given back rather than spent on nothing.
        if (paid) {
            Log().Warning("The window closed while {Amount} diamonds were spent; they are given back", price);
            if (!co_await shop.RefundDiamonds(price, reason))
                Log().Error("Failed to give back {Amount} diamonds for {Reason}", price, static_cast<int>(reason));
        }
        co_return;
    }
    SetLocked(false);
    if (!paid) {
        Refused();
        co_return;
    }
    if (onPurchaseAction_) onPurchaseAction_();
    Close();
}

void PremiumPurchaseConfirmDialogUI::Close()
{
    // Makes a repeated call harmless. The flag is set before Destroy, so OnDestroy does not resume
    // the job a second time.
    if (closed_) return;
    closed_ = true;
    if (premiumBoostable_) premiumBoostable_->SetProgressPaused(false);
    Object().Destroy();
}

void PremiumPurchaseConfirmDialogUI::OnDestroy()
{
    // Leaving the scene with the window open resumes the job too.
    if (!closed_ && premiumBoostable_) premiumBoostable_->SetProgressPaused(false);
    closed_ = true;
}

// ---- top-up ----

void TopUpDialogUI::Initialize(bool hideSeeStoreButton, Core::CurrencyType currencyType, int32_t elementPrice)
{
    currencyType_ = currencyType;
    const std::string price = Core::NumbersFormat::FormatCurrencyPrice(static_cast<float>(elementPrice), currencyType);
    // One flag picks both the text and the button's visibility, so the message matches whether the
    // store can be opened from here. The formatted price is passed as the text's argument.
    parts_.MessageLabel->SetText(Translator::GetTranslation(
        hideSeeStoreButton ? Translations::TopUpWindowTextNoStoreVariant : Translations::TopUpWindowText,
        {engine::LogValue::From(price)}));
    closeClick_ = parts_.CloseButton->OnClick.Subscribe([this] { OnClose(); });
    parts_.OpenStoreButton->Object().SetActive(!hideSeeStoreButton);
    if (!hideSeeStoreButton) storeClick_ = parts_.OpenStoreButton->OnClick.Subscribe([this] { OnOpenStore(); });
}

void TopUpDialogUI::OnClose()
{
    // Fired only from the close button and only for diamonds; leaving through the store button
    // sends no signal.
    if (currencyType_ == Core::CurrencyType::Premium && services_.SignalBus)
        services_.SignalBus->Fire(SpecialOfferHotTriggerSignal{SpecialOfferHotTriggerType::LowDiamonds});
    Object().Destroy();
}

void TopUpDialogUI::OnOpenStore()
{
    if (services_.OfferOpener)
        services_.OfferOpener->OpenPremiumOffer(
            Economy::CurrencyPresentation::GetPremiumShopIntentForCurrency(currencyType_));
    // A second press during the fade replaces the running tween instead of adding another.
    fadeTween_.Kill();
    // The completion callback holds a Ref rather than this, so it does nothing if the window was
    // destroyed earlier.
    engine::Ref<TopUpDialogUI> self(*this);
    fadeTween_ = engine::UiTweens(*services_.Tweens).Fade(*parts_.CanvasGroup, 0, 0.25f);
    fadeTween_.SetId("TopUpDialogUI.FadeOut").OnComplete([self] {
        if (self) self->Object().Destroy();
    });
}

void TopUpDialogUI::OnDestroy()
{
    // Stops a fade still running when the window is removed some other way, since it works on this
    // window's canvas group.
    fadeTween_.Kill();
}

} // namespace QMX::UI
