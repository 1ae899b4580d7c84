#pragma once
/// Binds the capture mode's service into a game scene's container, made as the container starts. The game's own
/// installers leave it out: only the developer's capture run installs it.

namespace engine {
class Container;
}

namespace QMX::DevTools {

struct MarketingToolsSystemInstaller
{
    static void Install(engine::Container& container);
};

} // namespace QMX::DevTools
