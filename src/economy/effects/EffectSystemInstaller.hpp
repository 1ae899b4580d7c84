#pragma once

/// Binds the effect definitions and scaling groups, the effect system (ticked, created at installation) and
/// the effect factory, and declares the effect signals. Needs bound: the signal bus, the game clock, the frame
/// clock and the asset store.

namespace engine {
class Container;
}

namespace QMX::Economy {

struct EffectSystemInstaller
{
    static void Install(engine::Container& container);
};

} // namespace QMX::Economy
