#pragma once
/// The collection minigames in the game scene: their scenes, and the launcher behind every collect button.

namespace engine {
class Container;
}

namespace QMX::Minigames {

struct CollectionMinigamesInstaller
{
    /// After the host's installer.
    static void Install(engine::Container& container);
};

} // namespace QMX::Minigames
