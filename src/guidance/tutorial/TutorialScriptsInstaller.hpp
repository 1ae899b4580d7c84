#pragma once

/// Binds what the step scripts look the game up through, in the main scene's container.

namespace engine {
class Container;
}

namespace QMX::Guidance {

struct TutorialScriptsInstaller
{
    /// Needs the scene manager and the world's slot; the scripts' other services come from their own installers.
    static void Install(engine::Container& container);
};

} // namespace QMX::Guidance
