#pragma once
/// The player's own actions on the map: declares the signal of every batch of products collected by hand.

namespace engine {
class Container;
class SignalBus;
} // namespace engine

namespace QMX::Hud {

struct PlayerActionsInstaller
{
    static void DeclareSignals(engine::SignalBus& bus);
    static void Install(engine::Container& container);
};

} // namespace QMX::Hud
