#include "devtools/console/RandomDebugCommands.hpp"

#include <string>

#include "engine/console/ConsoleRegistry.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/effects/SoftShadow.hpp"

namespace QMX::DevTools {

int RandomDebugCommands::DestroySoftShadows(engine::SceneManager& scenes)
{
    int destroyed = 0;
    for (engine::SoftShadow* shadow : scenes.FindObjectsOfType<engine::SoftShadow>(true)) {
        if (shadow->IsDestroying()) continue;
        // Nothing holds a shadow's mesh but its graphic, which builds its mesh again without it.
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
