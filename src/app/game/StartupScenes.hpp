#pragma once
/// The two scenes of the start-up: the bootstrap scene's start-up objects (it already holds the loading and
/// crash screens) and the main scene, registered to load additively with its own context.

#include <string>

namespace engine {
class Container;
class Scene;
} // namespace engine

namespace QMX::App {

class GameInstaller;

struct StartupSceneOptions
{
    /// In the editor only: the login fails as if there were no internet.
    bool DebugNoInternet = false;
    /// Filming: the game scene also installs the marketing capture mode and its keys.
    bool CaptureMode = false;
    /// Development: the in-game test scene whose objects go over the game scene; empty for none.
    std::string TestScene = {};
    /// The developer's debug panel on the HUD, with the button that opens it.
    bool DebugPanel = false;
    /// The build has the developer tools; without them no development object of the bootstrap scene outlives
    /// the start.
    bool DevTools = true;
};

/// Adds the popup host, the start-up handler, the scene-order guard, the lifecycle handler and the input
/// probe to the bootstrap scene, and registers "MainScene". The project context must be initialised and
/// hold ApplicationEvents.
void BuildStartupScenes(engine::Container& project, engine::Scene& bootstrap, StartupSceneOptions options = {});

/// The main scene's services: the installer's steps, then the sounds, the production adapters and the level
/// progression, which ask for what the steps bound.
void InstallMainSceneServices(engine::Container& context, const GameInstaller& installer);

/// Builds "MainScene" in `scene`: its context from the installer's steps, then its objects. A binding or a
/// signal declaration missing from the composition stops the start there: the error, naming what is missing
/// and who asked for it, is logged and the crash screen shows without a restart.
void BuildMainScene(engine::Container& project, engine::Scene& scene, const GameInstaller& installer,
                    const StartupSceneOptions& options = {});

} // namespace QMX::App
