/*
 * Files trackers under their status ids and announces each newly added one; the map holds plain
 * pointers, so a registered tracker must outlive its use through the registry.
 */
#include "core/time/TimedStatusSystem.hpp"

#include "engine/di/Container.hpp"

namespace QMX::Core {

void TimedStatusSystem::RegisterTracker(StatusTracker& tracker)
{
    // The first tracker under an id stays.
    if (!trackers_.try_emplace(tracker.StatusId(), &tracker).second) return;
    trackerAdded_.Invoke(tracker);
}

void TimedStatusSystemInstaller::Install(engine::Container& container)
{
    container
        .BindSingle<TimedStatusSystem, TimedStatusSystem>(
            [](engine::Resolver&) { return std::make_unique<TimedStatusSystem>(); })
        .NonLazy();
    container.BindSingle<ITimedStatusSystem, TimedStatusSystem>().NonLazy();
}

} // namespace QMX::Core
