#pragma once
/// The map test scene: the world's bindings alone over the project's services, the strategic map they draw and
/// the map camera over it.

#include "devtools/testscenes/TestScenes.hpp"

namespace engine {
class Container;
class Scene;
} // namespace engine

namespace QMX::DevTools {

/// The world's installer and nothing else: no economy, HUD or regional map.
struct MapTestSceneInstaller
{
    static void Install(engine::Container& container);
};

/// The world with its strategic map, whose regions only show, the map camera to drag and zoom it, and the
/// regions' pictures started as the game's loading starts them. From a container MapTestSceneInstaller filled.
BuiltTestScene BuildMapTest(engine::Scene& scene, engine::Container& container);

} // namespace QMX::DevTools
