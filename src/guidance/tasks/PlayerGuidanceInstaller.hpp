#pragma once

/// Binds the task board into the game scene: the task factory, the catalogue, the board and the reward rules,
/// and declares the board's signal.

namespace engine {
class Container;
}

namespace QMX::Guidance {

struct PlayerGuidanceInstaller
{
    static void InstallBindings(engine::Container& container);
};

} // namespace QMX::Guidance
