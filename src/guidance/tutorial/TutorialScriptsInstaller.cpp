#include "guidance/tutorial/TutorialScriptsInstaller.hpp"

#include <memory>

#include "engine/di/Container.hpp"
#include "engine/scene/SceneManager.hpp"
#include "guidance/tutorial/TutorialGameLookup.hpp"
#include "world/strategic/WorldInstaller.hpp"

namespace QMX::Guidance {

void TutorialScriptsInstaller::Install(engine::Container& container)
{
    container.BindSingle<ITutorialGameLookup, SceneTutorialGameLookup>([](engine::Resolver& r) {
        return std::make_unique<SceneTutorialGameLookup>(r.Get<engine::SceneManager>(), r.Get<World::WorldSlot>());
    });
}

} // namespace QMX::Guidance
