#pragma once

/// Questions, diamond confirmations and the top-up window: each call makes a fresh window under the UI root
/// and returns at once; windows stack, the newest on top, and close themselves.

#include <cstdint>
#include <string>

#include "ui/dialogs/DialogWindows.hpp"

namespace engine {
class SceneObject;
class SignalBus;
class TweenManager;
} // namespace engine

namespace QMX::UI {

class IDialogSystem
{
public:
    virtual ~IDialogSystem() = default;
    /// One button; no action does nothing, no validation always passes.
    virtual void ShowMessageDialog(const std::string& title, const std::string& text, DialogAction action = {},
                                   DialogValidation validateAction = {}) = 0;
    /// Two buttons; without a cancel action the cancel button only closes the dialog.
    virtual void ShowConfirmDialog(const std::string& title, const std::string& text, DialogAction confirmAction,
                                   DialogAction cancelAction = {}, DialogValidation validateConfirmAction = {},
                                   DialogValidation validateCancelAction = {}) = 0;
    virtual void ShowPremiumPurchaseConfirmDialog(const std::string& title, const std::string& text,
                                                  Core::IPremiumBoostable& premiumBoostableItem) = 0;
    virtual void ShowPremiumPurchaseConfirmDialog(const std::string& title, const std::string& text, int32_t price,
                                                  Core::DiamondSpendReason spendReason,
                                                  DialogAction onPurchaseAction) = 0;
    virtual void ShowTopUpDialog(int32_t itemPrice, Core::CurrencyType currencyType, bool hideSeeStoreButton) = 0;
    /// The product's packages as cards, the first one picked.
    virtual void ShowPremiumPackageSelectionDialog(const Core::IPremiumProduct& product) = 0;
    /// A purchase to confirm, with Buy and Cancel.
    virtual void ShowStorePurchaseDialog(const std::string& title, const std::string& text, DialogAction buyAction,
                                         DialogAction cancelAction)
    {
        ShowConfirmDialog(title, text, std::move(buyAction), std::move(cancelAction));
    }
};

class DialogSystem final : public IDialogSystem
{
public:
    struct Services
    {
        Core::IPremiumShopSystem& PremiumShop;
        IToastSystem& Toasts;
        Core::IPremiumOfferOpener& OfferOpener;
        engine::SignalBus& Bus;
        engine::TweenManager& Tweens;
        Economy::IGameStatsSystem* Stats = nullptr;
        /// Buys the package a selection view picked; none refuses every purchase.
        Core::IPremiumPackagePurchase* Purchases = nullptr;
    };
    DialogSystem(engine::SceneObject& uiRoot, Services services);

    void ShowMessageDialog(const std::string& title, const std::string& text, DialogAction action,
                           DialogValidation validateAction) override;
    void ShowConfirmDialog(const std::string& title, const std::string& text, DialogAction confirmAction,
                           DialogAction cancelAction, DialogValidation validateConfirmAction,
                           DialogValidation validateCancelAction) override;
    void ShowPremiumPurchaseConfirmDialog(const std::string& title, const std::string& text,
                                          Core::IPremiumBoostable& premiumBoostableItem) override;
    void ShowPremiumPurchaseConfirmDialog(const std::string& title, const std::string& text, int32_t price,
                                          Core::DiamondSpendReason spendReason, DialogAction onPurchaseAction) override;
    void ShowTopUpDialog(int32_t itemPrice, Core::CurrencyType currencyType, bool hideSeeStoreButton) override;
    void ShowPremiumPackageSelectionDialog(const Core::IPremiumProduct& product) override;
    void ShowStorePurchaseDialog(const std::string& title, const std::string& text, DialogAction buyAction,
                                 DialogAction cancelAction) override;

    // The templates: build a window under a parent.
    static ConfirmDialogUI& ConfirmDialogTemplate(engine::SceneObject& parent);
    static PremiumPurchaseConfirmDialogUI& PremiumPurchaseDialogTemplate(engine::SceneObject& parent);
    static TopUpDialogUI& TopUpDialogTemplate(engine::SceneObject& parent);

private:
    engine::SceneObject& uiRoot_;
    Services services_;
};

} // namespace QMX::UI
