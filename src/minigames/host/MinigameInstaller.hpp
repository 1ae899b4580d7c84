#pragma once
/// The minigame host in the game scene: the state signal, declared with optional subscribers, and the host.

namespace engine {
class Container;
}

namespace QMX::Minigames {

struct MinigameInstaller
{
    static void Install(engine::Container& container);
};

} // namespace QMX::Minigames
