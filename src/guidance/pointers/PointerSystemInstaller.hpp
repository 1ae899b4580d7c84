#pragma once

/// Binds the five claim trackers in the game scene, each created with the scene and alive until it ends.

namespace engine {
class Container;
}

namespace QMX::Guidance {

struct PointerSystemInstaller
{
    static void Install(engine::Container& container);
};

} // namespace QMX::Guidance
