#pragma once

/// The services the building feature views (production, sales, upgrades) reach: each may be missing in a
/// composition that lacks it, and the views then leave out what needs it.

namespace engine {
class IFrameClock;
class SceneObject;
class SignalBus;
class TweenManager;
} // namespace engine
namespace QMX::Core {
class IUserModeSystem;
}
namespace QMX::Economy {
class ICurrencyInformation;
class IProductFactory;
} // namespace QMX::Economy
namespace QMX::UI {
class IDialogSystem;
}
namespace QMX::Core {
class IPremiumShopSystem;
class ITutorialState;
} // namespace QMX::Core

namespace QMX::Hud {

struct FeatureViewServices
{
    engine::SignalBus* Bus = nullptr;
    UI::IDialogSystem* Dialogs = nullptr;
    Core::IPremiumShopSystem* Shop = nullptr;
    const Core::ITutorialState* Tutorial = nullptr;
    const engine::IFrameClock* Clock = nullptr;
    engine::TweenManager* Tweens = nullptr;
    Economy::ICurrencyInformation* Currencies = nullptr;
    Economy::IProductFactory* Products = nullptr;
    const Core::IUserModeSystem* UserMode = nullptr;
    /// Where popup windows open (the HUD's popup host).
    engine::SceneObject* PopupHost = nullptr;

    bool TutorialRunning() const;
};

} // namespace QMX::Hud
