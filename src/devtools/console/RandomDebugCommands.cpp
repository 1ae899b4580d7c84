#include "devtools/console/RandomDebugCommands.hpp"

#include <string>
#include <typeinfo>

#include "engine/console/ConsoleRegistry.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Graphic.hpp"

namespace QMX::DevTools {

int RandomDebugCommands::DestroySoftShadows(engine::SceneManager& scenes)
{
    int destroyed = 0;
    for (engine::Shadow* shadow : scenes.FindObjectsOfType<engine::Shadow>(true)) {
        // The plain shadow only: outlines and highlights are other effects built on it.
        if (typeid(*shadow) != typeid(engine::Shadow) || shadow->IsDestroying()) continue;
        // Nothing holds a shadow's mesh copy but the shadow, so what it used is freed with it.
        shadow->DestroyImmediate();
        ++destroyed;
    }
    return destroyed;
}

void RandomDebugCommands::Start()
{
    engine::SceneManager* scenes = &scenes_;
    console_.Add("destroyts", "Destroys every soft-shadow component of the UI.",
                 [scenes] { return "Destroyed soft shadows: " + std::to_string(DestroySoftShadows(*scenes)); });
}

} // namespace QMX::DevTools
