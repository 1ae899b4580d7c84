#pragma once
/// Puts the warehouse minigame into the game scene: its scene data read and checked at once, and its scene
/// registered for the host to load.

namespace engine {
class Container;
}

namespace QMX::Minigames {

struct WarehouseMinigameInstaller
{
    static void Install(engine::Container& container);
};

} // namespace QMX::Minigames
