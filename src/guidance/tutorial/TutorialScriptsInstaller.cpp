#include "guidance/tutorial/TutorialScriptsInstaller.hpp"

#include <memory>

#include "engine/di/Container.hpp"
#include "engine/scene/SceneManager.hpp"
#include "guidance/tutorial/TutorialGameLookup.hpp"
#include "guidance/tutorial/TutorialScripts.hpp"
#include "world/strategic/WorldInstaller.hpp"

namespace QMX::Guidance {

void TutorialScriptsInstaller::Install(engine::Container& container)
{
    container.BindSingle<ITutorialGameLookup, SceneTutorialGameLookup>([](engine::Resolver& r) {
        return std::make_unique<SceneTutorialGameLookup>(r.Get<engine::SceneManager>(), r.Get<World::WorldSlot>());
    });
    // Each script resolves its services from the scene's container when a part makes it.
    container.BindSingle<ITutorialScriptFactory>(
        [](engine::Resolver& r) { return std::make_unique<TutorialScriptsLibrary>(r); });
}

} // namespace QMX::Guidance
