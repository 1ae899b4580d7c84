#pragma once

/// What the strategic map's nameplates and region details use of the game, each optional where the game
/// runs without it.

#include <functional>
#include <string>

namespace engine {
class Container;
class SignalBus;
class TweenManager;
} // namespace engine

namespace QMX::Core {
class IMapViewUIConfig;
class ISharedResources;
class IUserModeSystem;
} // namespace QMX::Core

namespace QMX::Economy {
class IEffectFactory;
class IEffectSystem;
class IProductLibrary;
class IStrategicRegionLevelProgressionSystem;
} // namespace QMX::Economy

namespace QMX::Transport {
class VehicleLibrary;
}

namespace QMX::UI {
class IDialogSystem;
}
namespace QMX::Core {
class IViewHosts;
}

namespace QMX::World {
class CameraLibrary;
class IRegionUnlockProgress;
class IWorld;
class StrategicCurvatureHandler;
} // namespace QMX::World

namespace QMX::Hud {

struct StrategicViewServices
{
    engine::SignalBus* Bus = nullptr;
    World::IWorld* World = nullptr;
    World::IRegionUnlockProgress* UnlockProgress = nullptr;
    const Core::IUserModeSystem* UserMode = nullptr;
    UI::IDialogSystem* Dialogs = nullptr;
    Core::IViewHosts* Hosts = nullptr;
    Core::ISharedResources* Shared = nullptr;
    const Economy::IProductLibrary* Products = nullptr;
    Economy::IStrategicRegionLevelProgressionSystem* Levels = nullptr;
    /// The transporters a level's unlocks make available.
    const Transport::VehicleLibrary* Vehicles = nullptr;
    /// What describes a level's region effects.
    Economy::IEffectFactory* EffectFactory = nullptr;
    Economy::IEffectSystem* Effects = nullptr;
    const Core::IMapViewUIConfig* MapViewConfig = nullptr;
    const World::CameraLibrary* Cameras = nullptr;
    const World::StrategicCurvatureHandler* Curvature = nullptr;
    /// Shows another tab of the region's details (its production); none where the details have no other tabs.
    std::function<void(const std::string&)> OpenTab;

    /// Everything the context holds of the above (the cameras and the lens come from the scene).
    static StrategicViewServices From(engine::Container& context);
};

} // namespace QMX::Hud
