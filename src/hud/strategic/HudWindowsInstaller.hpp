#pragma once

/// The HUD's windows: dialogs and toasts under the HUD's popup host, where the game has none of its own.

namespace engine {
class Container;
}

namespace QMX::Hud {

struct HudWindowsInstaller
{
    static void InstallBindings(engine::Container& container);
};

} // namespace QMX::Hud
