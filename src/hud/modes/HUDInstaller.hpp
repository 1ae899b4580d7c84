#pragma once

/// The HUD's composition unit: declares the HUD signals. The controller, views and hosts are scene objects
/// bound where they stand (see HudTemplates).

namespace engine {
class Container;
class SignalBus;
} // namespace engine

namespace QMX::Hud {

struct HUDInstaller
{
    static void InstallBindings(engine::Container& container);
    /// The HUD signals, each an optional-subscriber signal; ones already declared are left as they are.
    static void DeclareSignals(engine::SignalBus& bus);
};

} // namespace QMX::Hud
