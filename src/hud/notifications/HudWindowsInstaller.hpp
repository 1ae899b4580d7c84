#pragma once

/// The HUD's windows under its popup host, where the game has none of its own: dialogs, toasts and the unlock
/// window.

namespace engine {
class Container;
}

namespace QMX::Hud {

struct HudWindowsInstaller
{
    static void InstallBindings(engine::Container& container);
};

} // namespace QMX::Hud
