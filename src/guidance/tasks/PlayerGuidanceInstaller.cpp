/*
 * Wires up a group of objects that need each other: the catalogue takes the board, the reward
 * rules take the catalogue, and the board takes all of its helpers. The loop is broken at the
 * board, which gets a callable in place of the objects and resolves them when it first needs them.
 * The other dependencies are resolved as each factory runs, so the order of the bindings below
 * does not follow the order of creation.
 */
#include "guidance/tasks/PlayerGuidanceInstaller.hpp"

#include <memory>

#include "core/contracts/Tutorial.hpp"
#include "economy/adstack/AdStackBuffSystem.hpp"
#include "economy/products/ProductLibrary.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "economy/rewards/RewardFactory.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "guidance/tasks/PlayerGuidanceSystem.hpp"
#include "guidance/tasks/PlayerGuidanceTaskRewardDatabase.hpp"
#include "guidance/tasks/PlayerTaskFactory.hpp"
#include "guidance/tasks/PlayerTaskStatusChangedSignal.hpp"
#include "mapobjects/buildings/BuildingLibrary.hpp"
#include "mapobjects/buildings/IBuildingLookupTools.hpp"
#include "online/analytics/QmxAnalytics.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/RegionUnlockProgressSystem.hpp"

namespace QMX::Guidance {

void PlayerGuidanceInstaller::InstallBindings(engine::Container& container)
{
    // The process's analytics queue, where the board reports spawned and claimed tasks.
    if (!container.IsBound<Online::IAnalyticsQueue>())
        container.BindInstance<Online::IAnalyticsQueue>(Online::QmxAnalytics::Queue());

    container.BindSingle<PlayerTaskFactory>([](engine::Resolver& r) { return std::make_unique<PlayerTaskFactory>(r); });
    // Has no factory of its own: the interface is served through the concrete binding above, as
    // are the two other interfaces bound further down.
    container.BindSingle<IPlayerTaskFactory, PlayerTaskFactory>();

    // Creating the catalogue with the scene also creates the board, because the factory resolves
    // PlayerGuidanceSystem for its last argument.
    container
        .BindSingle<PlayerGuidanceTaskDatabase>([](engine::Resolver& r) {
            return std::make_unique<PlayerGuidanceTaskDatabase>(
                TaskDatabaseServices{
                    .World = r.Get<World::IWorld>(),
                    .ProgressSystem = r.Get<Economy::IProgressSystem>(),
                    .BuildingLookup = r.Get<MapObjects::IBuildingLookupTools>(),
                    .RegionUnlockProgress = r.Get<World::IRegionUnlockProgress>(),
                    .PlayerProgression = r.Get<Economy::IPlayerProgression>(),
                    .Random = {},
                },
                r.Get<PlayerGuidanceSystem>());
        })
        .NonLazy();

    // This factory must not resolve the catalogue, the reward rules or the task factory directly:
    // the catalogue's own factory asks for the board, so the two would wait on each other.
    container.BindSingle<PlayerGuidanceSystem>([](engine::Resolver& r) {
        return std::make_unique<PlayerGuidanceSystem>(PlayerGuidanceServices{
            .Bus = r.Get<engine::SignalBus>(),
            .Clock = r.Get<engine::IFrameClock>(),
            .Tutorial = r.Get<Core::ITutorialState>(),
            .World = r.Get<World::IWorld>(),
            .PlayerProgression = r.Get<Economy::IPlayerProgression>(),
            .Analytics = r.Get<Online::IAnalyticsQueue>(),
            .ResolveCollaborators =
                [&r] {
                    // Runs at the board's first use and not while it is being built. The lambda
                    // holds the resolver by reference, so the resolver has to be alive at that
                    // later moment.
                    return PlayerGuidanceCollaborators{r.Get<PlayerGuidanceTaskDatabase>(),
                                                       r.Get<IPlayerGuidanceTaskRewardDatabase>(),
                                                       r.Get<IPlayerTaskFactory>()};
                },
        });
    });
    container.BindSingle<IPlayerGuidanceSystem, PlayerGuidanceSystem>();

    container.BindSingle<PlayerGuidanceTaskRewardDatabase>([](engine::Resolver& r) {
        return std::make_unique<PlayerGuidanceTaskRewardDatabase>(TaskRewardServices{
            .RewardFactory = r.Get<Economy::RewardFactory>(),
            .TaskDatabase = r.Get<PlayerGuidanceTaskDatabase>(),
            .ProductLibrary = r.Get<Economy::IProductLibrary>(),
            .AdStackBuffSystem = r.Get<Economy::AdStackBuffSystem>(),
            .BuildingLibrary = r.Get<MapObjects::BuildingLibrary>(),
            .PlayerProgression = r.Get<Economy::IPlayerProgression>(),
        });
    });
    container.BindSingle<IPlayerGuidanceTaskRewardDatabase, PlayerGuidanceTaskRewardDatabase>();

    // The bus is fetched while the bindings are still being installed, so it must already be bound
    // when this method is called.
    container.Get<engine::SignalBus>().Declare<PlayerTaskStatusChangedSignal>(true);
}

} // namespace QMX::Guidance
