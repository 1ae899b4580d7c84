#pragma once

/// The dialog windows: a question with one or two buttons, the diamond purchase confirmation, and the window
/// that says a currency is short. Each destroys itself when it closes.

#include <cstdint>
#include <functional>
#include <string>

#include "core/contracts/Premium.hpp"
#include "core/shared/SharedEnums.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"

namespace engine {
class Button;
class CanvasGroup;
class SignalBus;
class Text;
} // namespace engine

namespace QMX::Economy {
class IGameStatsSystem;
}

namespace QMX::UI {

class IToastSystem;

using DialogAction = std::function<void()>;
using DialogValidation = std::function<bool()>;

/// Fired when the top-up window for diamonds is closed, so the shop may consider a hot offer.
enum class SpecialOfferHotTriggerType : int32_t
{
    LowDiamonds = 0,
    NoVehicles = 1,
    RealMoneyPurchaseCompleted = 2,
};
struct SpecialOfferHotTriggerSignal
{
    SpecialOfferHotTriggerType Type = SpecialOfferHotTriggerType::LowDiamonds;
};

class ConfirmDialogUI final : public engine::Component
{
public:
    struct Parts
    {
        engine::Text* TitleLabel = nullptr;
        engine::Text* TextLabel = nullptr;
        engine::Button* ConfirmButton = nullptr;
        engine::Button* CancelButton = nullptr;
    };
    void SetParts(Parts parts) { parts_ = parts; }
    const Parts& GetParts() const { return parts_; }

    /// No cancel action hides the cancel button.
    void Initialize(const std::string& title, const std::string& text, DialogAction confirmAction,
                    DialogValidation validateConfirmAction, DialogAction cancelAction,
                    DialogValidation validateCancelAction);

private:
    void OnConfirm();
    void OnCancel();

    Parts parts_;
    DialogAction confirmAction_, cancelAction_;
    DialogValidation validateConfirmAction_, validateCancelAction_;
    engine::Subscription confirmClick_, cancelClick_;
};

class PremiumPurchaseConfirmDialogUI final : public engine::Component
{
public:
    /// How long a refused payment says so.
    static constexpr float RefusedToastSeconds = 3.5f;
    struct Parts
    {
        engine::Text* TitleLabel = nullptr;
        engine::Text* TextLabel = nullptr;
        engine::Text* AmountLabel = nullptr;
        engine::Button* ConfirmButton = nullptr;
        engine::Button* CancelButton = nullptr;
        engine::SceneObject* BusyIndicator = nullptr;
    };
    struct Services
    {
        Core::IPremiumShopSystem* PremiumShop = nullptr;
        Economy::IGameStatsSystem* Stats = nullptr;
        IToastSystem* ToastSystem = nullptr;
    };
    void SetParts(Parts parts, Services services)
    {
        parts_ = parts;
        services_ = services;
    }
    const Parts& GetParts() const { return parts_; }

    /// Boost variant: pauses the job while the window is open.
    void Initialize(const std::string& title, const std::string& text, Core::IPremiumBoostable& premiumBoostable);
    /// Price variant.
    void Initialize(const std::string& title, const std::string& text, int32_t price,
                    Core::DiamondSpendReason spendReason, DialogAction onPurchaseAction);

    bool IsLocked() const { return locked_; }
    /// Resumes a held job and destroys the window.
    void Close();

protected:
    void OnDestroy() override;

private:
    void Common(const std::string& title, const std::string& text, const std::string& amount);
    /// A free boost pays only when the player holds one and the job takes free boosts.
    bool FreeBoostPays() const;
    engine::Task<> ConfirmBoost();
    engine::Task<> ConfirmPrice();
    void SetLocked(bool locked);
    void Refused();

    Parts parts_;
    Services services_;
    Core::IPremiumBoostable* premiumBoostable_ = nullptr;
    int32_t price_ = 0;
    Core::DiamondSpendReason spendReason_{};
    DialogAction onPurchaseAction_;
    bool locked_ = false;
    bool closed_ = false;
    engine::Subscription confirmClick_, cancelClick_;
};

class TopUpDialogUI final : public engine::Component
{
public:
    struct Parts
    {
        engine::Button* CloseButton = nullptr;
        engine::Button* OpenStoreButton = nullptr;
        engine::CanvasGroup* CanvasGroup = nullptr;
        engine::Text* MessageLabel = nullptr;
    };
    struct Services
    {
        Core::IPremiumOfferOpener* OfferOpener = nullptr;
        engine::SignalBus* SignalBus = nullptr;
        engine::TweenManager* Tweens = nullptr;
    };
    void SetParts(Parts parts, Services services)
    {
        parts_ = parts;
        services_ = services;
    }
    const Parts& GetParts() const { return parts_; }

    void Initialize(bool hideSeeStoreButton, Core::CurrencyType currencyType, int32_t elementPrice);

protected:
    void OnDestroy() override;

private:
    void OnClose();
    void OnOpenStore();

    Parts parts_;
    Services services_;
    Core::CurrencyType currencyType_ = Core::CurrencyType::Premium;
    engine::TweenHandle fadeTween_;
    engine::Subscription closeClick_, storeClick_;
};

} // namespace QMX::UI
