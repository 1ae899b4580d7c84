#include "economy/progress/NewGameTutorialStandIn.hpp"

#include <memory>

#include "core/shared/SharedSignals.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"

namespace QMX::Economy {

void NewGameTutorialStandIn::Initialize()
{
    // On a loaded game too, as the tutorial gives again what its finished lessons unlocked: a save made before
    // this stand-in existed gets a map it can move.
    onGameReady_ = bus_.Subscribe<Core::GameReadySignal>([this](const Core::GameReadySignal&) {
        for (const Core::ProgressUnlockType flag : FirstTutorialUnlocks)
            progress_.SetUnlocked(flag, 0, true);
        if (progress_.IsUnlockedAnywhere(UpgradesLessonCue)) progress_.SetUnlocked(UpgradesLessonUnlock, 0, true);
    });
    onProgress_ = bus_.Subscribe<ProgressChangedEvent>([this](const ProgressChangedEvent& e) {
        if (e.UnlockType == UpgradesLessonCue && e.UnlockState) progress_.SetUnlocked(UpgradesLessonUnlock, 0, true);
    });
}

void NewGameTutorialStandIn::Install(engine::Container& container)
{
    container
        .BindSingle<NewGameTutorialStandIn>([](engine::Resolver& r) {
            return std::make_unique<NewGameTutorialStandIn>(r.Get<engine::SignalBus>(), r.Get<IProgressSystem>());
        })
        // After the progress system, whose own game-ready handler must open it for writes first.
        .InitOrder(1);
}

} // namespace QMX::Economy
