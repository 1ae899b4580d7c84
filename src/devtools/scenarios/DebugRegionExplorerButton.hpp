#pragma once
/// The debug panel's way into the region explorer: makes the explorer from its template over the scene, starts
/// it on the atlas and the world, and closes the panel.

#include <functional>

namespace engine {
class Scene;
class SignalBus;
} // namespace engine

namespace QMX::World {
class IAtlas;
class IWorld;
} // namespace QMX::World

namespace QMX::DevTools {

class DebugRegionExplorer;

class DebugRegionExplorerButton
{
public:
    /// `openCloseDebugPanel` toggles the panel the button sits on.
    DebugRegionExplorerButton(engine::Scene& scene, engine::SignalBus& bus, const World::IAtlas& atlas,
                              World::IWorld& world, std::function<void()> openCloseDebugPanel);

    /// Each press makes one more explorer; the ones before stay in the scene.
    DebugRegionExplorer& EnterRegionExplorerMode();

private:
    engine::Scene& scene_;
    engine::SignalBus& bus_;
    const World::IAtlas& atlas_;
    World::IWorld& world_;
    std::function<void()> openCloseDebugPanel_;
};

} // namespace QMX::DevTools
