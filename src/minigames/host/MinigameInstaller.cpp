/*
 * Declares the state signal on the bus first and then binds the single minigame host that fires
 * it, so the signal is known before a start can announce a stage.
 */
#include "minigames/host/MinigameInstaller.hpp"

#include <memory>

#include "engine/di/Container.hpp"
#include "engine/render/ScreenCapture.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "minigames/host/MinigameSystem.hpp"

namespace QMX::Minigames {

void MinigameInstaller::Install(engine::Container& container)
{
    container.Get<engine::SignalBus>().Declare<Core::MinigameStateChangedSignal>(true);
    // The host keeps these four services as references, so they must outlive it.
    container.BindSingle<MinigameSystem>([](engine::Resolver& r) {
        return std::make_unique<MinigameSystem>(r.Get<engine::SignalBus>(), r.Get<Core::IMinigameAudioSystem>(),
                                                r.Get<engine::SceneManager>(), r.Get<engine::IScreenCapture>());
    });
}

} // namespace QMX::Minigames
