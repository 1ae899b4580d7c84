#pragma once
/// The two scenes of the start-up: the bootstrap scene's start-up objects (it already holds the loading and
/// crash screens) and the main scene, registered to load additively with its own context.

namespace engine {
class Container;
class Scene;
} // namespace engine

namespace QMX::App {

struct StartupSceneOptions
{
    /// In the editor only: the login fails as if there were no internet.
    bool DebugNoInternet = false;
};

/// Adds the popup host, the start-up handler, the scene-order guard, the lifecycle handler and the input
/// probe to the bootstrap scene, and registers "MainScene". The project context must be initialised and
/// hold ApplicationEvents.
void BuildStartupScenes(engine::Container& project, engine::Scene& bootstrap, StartupSceneOptions options = {});

} // namespace QMX::App
