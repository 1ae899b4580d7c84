/*
 * Builds an explorer from the references it was given, initialises it and then toggles the debug
 * panel, in that order. The references are kept, not owned, and must outlive the button.
 */
#include "devtools/scenarios/DebugRegionExplorerButton.hpp"

#include <utility>

#include "devtools/scenarios/DebugRegionExplorer.hpp"

namespace QMX::DevTools {

DebugRegionExplorerButton::DebugRegionExplorerButton(engine::Scene& scene, engine::SignalBus& bus,
                                                     const World::IAtlas& atlas, World::IWorld& world,
                                                     std::function<void()> openCloseDebugPanel)
    : scene_(scene), bus_(bus), atlas_(atlas), world_(world), openCloseDebugPanel_(std::move(openCloseDebugPanel))
{}

DebugRegionExplorer& DebugRegionExplorerButton::EnterRegionExplorerMode()
{
    DebugRegionExplorer& explorer = DebugRegionExplorer::Create(scene_, bus_);
    explorer.Initialize(atlas_, world_);
    // This is a toggle, so it closes the panel only if the panel is open at the time. An empty
    // function is skipped.
    if (openCloseDebugPanel_) openCloseDebugPanel_();
    return explorer;
}

} // namespace QMX::DevTools
