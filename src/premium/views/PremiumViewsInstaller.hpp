#pragma once

/// The premium shop's views in the HUD: the store mode (in the HUD's store slot), the store button and the
/// vehicle boost button on the map, and the special-offer popups; and the bindings they need in the container.

namespace engine {
class Container;
}

namespace QMX::Hud {
struct HudContext;
}

namespace QMX::Premium {

struct PremiumViewsInstaller
{
    /// Before the HUD is built: the package purchases through the helper and the special offers the HUD's
    /// notifications show.
    static void InstallBindings(engine::Container& container);
    /// In place of the HUD's own store mode.
    static void InstallStoreView(Hud::HudContext& hud);
    /// After the map's notifications: the store button, the vehicle boost button and the offer popups.
    static void InstallMapViews(Hud::HudContext& hud);
};

} // namespace QMX::Premium
