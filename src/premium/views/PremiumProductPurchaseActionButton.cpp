/*
 * Builds the buy button and turns a click into a purchase, a package dialog or a top-up dialog.
 * Create stacks two looks, selection and checkout, in one rectangle; SetProduct shows one of them
 * and sets whether the button reacts. TryPurchasePackage works on the product set last and
 * branches on its package count, then on the payment currency. Inject has to fill the store, hosts
 * and dialogs before a click gets that far. The product is a borrowed pointer, so it must stay
 * alive until SetProduct replaces it.
 */
#include "premium/views/PremiumProductPurchaseActionButton.hpp"

#include <stdexcept>
#include <string>

#include "core/contracts/ViewHosts.hpp"
#include "engine/di/Container.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "premium/store/PlayfabPremiumStore.hpp"
#include "premium/views/PremiumViewStyle.hpp"
#include "premium/views/PurchaseHelper.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"

namespace QMX::Premium {

namespace {
const engine::Logger kLog{"PremiumStore"};
}

PremiumProductPurchaseActionButton&
PremiumProductPurchaseActionButton::Create(engine::SceneObject& parent, const char* name, float width, float height)
{
    engine::UiBuilder root(parent.AddChild(name));
    root.Size({width, height});
    Parts parts;
    engine::UiBuilder selection = root.Child("SelectionBackground");
    selection.Stretch().Image(ViewStyle::Diamond);
    parts.SelectionBackground = selection.Get<engine::Image>();
    engine::UiBuilder checkout = root.Child("CheckoutBackground");
    checkout.Stretch().Image(ViewStyle::Buy);
    parts.CheckoutBackground = checkout.Get<engine::Image>();
    engine::UiBuilder label = root.Child("Label");
    label.Stretch({110, 20, 10, 10});
    ViewStyle::FitLabel(label, 46).SetText(UI::Translator::GetTranslation(UI::Translations::BuyLabel));
    engine::UiBuilder selectIcon = root.Child("SelectionIcon");
    selectIcon.Anchors({0, 0.5f}, {0, 0.5f}).Pivot({0, 0.5f}).Position({20, 0}).Size({90, 90}).Label("📦", 60);
    parts.SelectionIcon = &selectIcon.Object();
    engine::UiBuilder checkoutIcon = root.Child("CheckoutIcon");
    checkoutIcon.Anchors({0, 0.5f}, {0, 0.5f}).Pivot({0, 0.5f}).Position({20, 0}).Size({90, 90}).Label("🛒", 60);
    parts.CheckoutIcon = &checkoutIcon.Object();
    // Runs once all texts and icons exist, so that of these graphics only the two backgrounds
    // still take raycasts.
    for (engine::Graphic* g : root.Object().GetComponentsInChildren<engine::Graphic>(true))
        if (g != parts.SelectionBackground && g != parts.CheckoutBackground) g->RaycastTarget = false;
    parts.ConfirmButton = &root.Add<engine::Button>();
    auto& button = root.Add<PremiumProductPurchaseActionButton>();
    button.parts_ = parts;
    // The handler refers to the component itself, which also owns the subscription; OnDestroy
    // drops it, so no click reaches a dead button.
    button.click_ = parts.ConfirmButton->OnClick.Subscribe([&button] { button.TryPurchasePackage(); });
    // Needs `parts_` filled; leaves the new button in the checkout look and not interactable until
    // a product arrives.
    button.SetProduct(nullptr);
    return button;
}

void PremiumProductPurchaseActionButton::Inject(engine::Container& container)
{
    store_ = &container.Get<IPremiumStore>();
    hosts_ = &container.Get<Core::IViewHosts>();
    dialogs_ = &container.Get<UI::IDialogSystem>();
}

void PremiumProductPurchaseActionButton::SetProduct(const Core::IPremiumProduct* product)
{
    product_ = product;
    // One package, or no product at all, gives the checkout look; three packages give the
    // selection look.
    const bool checkout = !product || product->Packages().size() == 1;
    engine::Image* target = checkout ? parts_.CheckoutBackground : parts_.SelectionBackground;
    parts_.ConfirmButton->SetTargetGraphic(target);
    parts_.CheckoutBackground->Object().SetActive(checkout);
    parts_.CheckoutIcon->SetActive(checkout);
    parts_.SelectionBackground->Object().SetActive(!checkout);
    parts_.SelectionIcon->SetActive(!checkout);
    parts_.ConfirmButton->SetInteractable(product != nullptr);
}

void PremiumProductPurchaseActionButton::TryPurchasePackage()
{
    if (!product_) {
        kLog.Warning("PremiumProductPurchaseActionButton tried to purchase package but the selectedProduct is set as "
                     "null. Aborting.");
        return;
    }
    // Listeners hear of the click even when only a dialog follows.
    OnPurchaseStarted.Invoke();
    const std::vector<const Core::IPremiumPackage*> packages = product_->Packages();
    if (packages.size() > 1) {
        dialogs_->ShowPremiumPackageSelectionDialog(*product_);
        return;
    }
    if (packages.empty()) return;
    const Core::IPremiumPackage& package = *packages.front();
    const Core::IPackagePrice& price = package.PackagePrice();
    switch (price.GetPaymentCurrencyType()) {
    case Core::PaymentCurrencyType::Diamonds:
        // The dialog gets the full price, not the shortfall: if the store refuses a price of 500,
        // it is opened with 500.
        if (store_->CanPurchase(price.Price()))
            Purchase(package);
        else
            dialogs_->ShowTopUpDialog(price.Price(), Core::CurrencyType::Premium, false);
        return;
    // Real money skips the CanPurchase check.
    case Core::PaymentCurrencyType::RealMoney:
        Purchase(package);
        return;
    }
    // Both cases above return, so only a value outside them gets here; the message carries its
    // number.
    throw std::out_of_range("Unknown payment currency type " +
                            std::to_string(static_cast<int>(price.GetPaymentCurrencyType())));
}

void PremiumProductPurchaseActionButton::Purchase(const Core::IPremiumPackage& package)
{
    // Starts the purchase and returns without waiting, so nothing here sees its outcome.
    PurchaseHelper::PurchasePackageAsync(package, hosts_->PopupElementsTransform(), *store_).Forget();
}

void PremiumProductPurchaseActionButton::OnDestroy()
{
    OnPurchaseStarted.Clear();
    click_ = {};
}

} // namespace QMX::Premium
