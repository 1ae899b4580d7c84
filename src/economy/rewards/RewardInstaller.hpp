#pragma once

/// Binds the reward factory and the regional reward waiting room, both created when the container starts, and
/// declares the experience signal when nobody has.

namespace engine {
class Container;
}

namespace QMX::Economy {

struct RewardInstaller
{
    static void Install(engine::Container& container);
};

} // namespace QMX::Economy
