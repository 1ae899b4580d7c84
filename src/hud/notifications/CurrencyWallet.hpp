/*
 * Declares a popup window and its row component, which share one set of services. The window owns
 * the copy; rows refer into it and hold a Ref back to the window, which TopUp closes. Open is the
 * way in, and a row needs Initialize after construction before its Update has any effect.
 */
#pragma once
/// The wallet: every currency with its amount, name, description and a top-up button.

#include <array>
#include <optional>

#include "core/shared/SharedEnums.hpp"
#include "core/util/CooldownedAction.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class Button;
class IFrameClock;
class Localization;
class SceneObject;
class SignalBus;
class Text;
} // namespace engine

namespace QMX::Economy {
class CurrencyDefinitions;
class ICurrencyInformation;
} // namespace QMX::Economy

namespace QMX::Core {
class IPremiumOfferOpener;
class IPremiumShopSystem;
} // namespace QMX::Core

namespace QMX::Hud {

class CurrencyWalletWindowUI;

// Clock and Texts are references, so they are required and must outlive the window. The pointers
// may be null, each costing its part: no icon, zero amounts, "..." for diamonds, no refresh on a
// locale change, or no store on top-up.
struct WalletServices
{
    const engine::IFrameClock& Clock;
    const engine::Localization& Texts;
    engine::SignalBus* Bus = nullptr;
    Economy::ICurrencyInformation* Currencies = nullptr;
    const Economy::CurrencyDefinitions* Definitions = nullptr;
    const Core::IPremiumShopSystem* Shop = nullptr;
    Core::IPremiumOfferOpener* Offers = nullptr;
};

class CurrencyWalletItemUI final : public engine::Component
{
public:
    static constexpr float AmountCooldown = 2.5f;
    struct Parts
    {
        engine::Text* Icon = nullptr;
        engine::Text* Name = nullptr;
        engine::Text* Description = nullptr;
        engine::Text* Amount = nullptr;
        engine::Button* TopUp = nullptr;
    };

    CurrencyWalletItemUI(const WalletServices& services, Parts parts);
    void Initialize(Core::CurrencyType currencyType, CurrencyWalletWindowUI& window);
    void Update() override;
    void OnDestroy() override;
    /// "..." for diamonds until the shop's balance has arrived.
    void UpdateAmount();
    void UpdateDescriptions(Core::CurrencyType currencyType);
    void TopUp();
    Core::CurrencyType Type() const { return type_; }

private:
    // Refers to the caller's services, so those must live at least as long as the row.
    const WalletServices& services_;
    Parts parts_;
    Core::CurrencyType type_ = Core::CurrencyType::Money;
    engine::Ref<CurrencyWalletWindowUI> window_;
    // Empty until Initialize, which is how Update knows to do nothing.
    std::optional<Core::CooldownedAction> cooldownedAction_;
    engine::Subscription localeChanged_;
};

class CurrencyWalletWindowUI final : public engine::Component
{
public:
    // Sets both which rows appear and their order. The window height follows its size: six entries
    // make a list of 1100, a seventh would make it 1286.
    static constexpr std::array<Core::CurrencyType, 6> Order{
        Core::CurrencyType::Money,        Core::CurrencyType::Premium,        Core::CurrencyType::Lands,
        Core::CurrencyType::Certificates, Core::CurrencyType::BusinessPoints, Core::CurrencyType::AdTickets};

    CurrencyWalletWindowUI(WalletServices services, engine::SceneObject& listHost);
    void Start() override;
    void RespawnCurrencies();
    CurrencyWalletItemUI& SpawnItem(Core::CurrencyType currencyType);
    void CloseView();

    /// The window under the popup host.
    static CurrencyWalletWindowUI& Open(engine::SceneObject& host, WalletServices services);

private:
    WalletServices services_;
    engine::Ref<engine::SceneObject> listHost_;
};

} // namespace QMX::Hud
