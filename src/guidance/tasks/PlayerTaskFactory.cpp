/*
 * Turns a task definition into a ready task. Create gathers the shared services from the
 * container, adds those the definition's kind needs, builds the matching class and then
 * initialises it with the definition, rewards and optional save data. The services travel in one
 * struct that is copied into the task, so it has to be filled before the task is made.
 */
#include "guidance/tasks/PlayerTaskFactory.hpp"

#include "core/resources/SharedResources.hpp"
#include "core/shared/Errors.hpp"
#include "core/shared/IdentifiableSystem.hpp"
#include "economy/adstack/AdStackBuffSystem.hpp"
#include "economy/dailyboxes/DailyBoxesSystem.hpp"
#include "economy/products/ProductLibrary.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "guidance/tasks/PlayerTaskKinds.hpp"
#include "guidance/tutorial/TutorialGameLookup.hpp"
#include "mapobjects/buildings/BuildingLibrary.hpp"
#include "mapobjects/buildings/IBuildingLookupTools.hpp"
#include "ui/dialogs/ToastSystem.hpp"
#include "world/camera/IMapCameraController.hpp"
#include "world/strategic/IWorld.hpp"

namespace QMX::Guidance {

namespace {

/// The services every kind reads its progress and pictures with, and the ones its show-me uses.
TaskKindServices Common(engine::Resolver& r)
{
    TaskKindServices s;
    s.Bus = &r.Get<engine::SignalBus>();
    s.World = &r.Get<World::IWorld>();
    s.SharedResources = &r.Get<Core::ISharedResources>();
    return s;
}

// Adds to the struct in place and must run before Make, which takes a copy. The ad-stack and
// daily-box kinds do without it, because their show-me just opens a window of their own system.
void ShowMeServices(engine::Resolver& r, TaskKindServices& s)
{
    s.Lookup = &r.Get<ITutorialGameLookup>();
    s.Toasts = &r.Get<UI::IToastSystem>();
    s.Camera = &r.Get<World::IMapCameraController>();
    s.Identifiables = &r.Get<Core::IdentifiableSystem>();
}

// Returns the base pointer, so each branch can assign to the same variable. Kind must derive from
// PlayerTask and be constructible from TaskKindServices.
template <class Kind> std::unique_ptr<PlayerTask> Make(TaskKindServices s)
{
    return std::make_unique<Kind>(s);
}

} // namespace

std::unique_ptr<PlayerTask> PlayerTaskFactory::Create(DefinitionPtr taskDefinition,
                                                      std::vector<Economy::RewardPtr> rewards,
                                                      const Persistence::GuideTaskSaveModel* saveModel)
{
    // Has to come before the casts: a null pointer would fail each of them and reach the last
    // branch, which calls RecordName on it.
    if (!taskDefinition) throw Core::InvalidOperationError("A task was asked for without a definition.");
    // Borrowed from the shared pointer for the casts below and not used after that pointer is
    // moved.
    const PlayerTaskDefinition* d = taskDefinition.get();
    TaskKindServices s = Common(resolver_);
    std::unique_ptr<PlayerTask> task;
    // The order of these tests does not matter, since the records are final and at most one cast
    // can succeed. A new kind needs a branch of its own here.
    if (dynamic_cast<const ConstructBuildingTaskDefinition*>(d)) {
        ShowMeServices(resolver_, s);
        s.Buildings = &resolver_.Get<MapObjects::BuildingLibrary>();
        s.BuildingLookup = &resolver_.Get<MapObjects::IBuildingLookupTools>();
        task = Make<ConstructBuildingTask>(s);
    } else if (dynamic_cast<const ProduceProductTaskDefinition*>(d)) {
        ShowMeServices(resolver_, s);
        s.Products = &resolver_.Get<Economy::IProductLibrary>();
        task = Make<ProduceProductTask>(s);
    } else if (dynamic_cast<const ReachLevelInRegionTaskDefinition*>(d)) {
        ShowMeServices(resolver_, s);
        task = Make<ReachLevelInRegionTask>(s);
    } else if (dynamic_cast<const CompleteOrdersTaskDefinition*>(d)) {
        ShowMeServices(resolver_, s);
        task = Make<CompleteOrdersTask>(s);
    } else if (dynamic_cast<const UpgradeBuildingTaskDefinition*>(d)) {
        ShowMeServices(resolver_, s);
        s.Buildings = &resolver_.Get<MapObjects::BuildingLibrary>();
        s.BuildingLookup = &resolver_.Get<MapObjects::IBuildingLookupTools>();
        task = Make<UpgradeBuildingTask>(s);
    } else if (dynamic_cast<const UseAdStackingTaskDefinition*>(d)) {
        s.AdStack = &resolver_.Get<Economy::AdStackBuffSystem>();
        task = Make<UseAdStackingTask>(s);
    } else if (dynamic_cast<const PickDailyBoxTaskDefinition*>(d)) {
        s.DailyBoxes = &resolver_.Get<Economy::DailyBoxesSystem>();
        task = Make<PickDailyBoxTask>(s);
    } else if (dynamic_cast<const ExpandToRegionCountTaskDefinition*>(d)) {
        ShowMeServices(resolver_, s);
        s.PlayerProgression = &resolver_.Get<Economy::IPlayerProgression>();
        task = Make<ExpandToRegionCountTask>(s);
    } else {
        // Built as std::string because RecordName returns a view, which cannot be appended to a
        // literal.
        throw Core::InvalidOperationError("Unrecognized PlayerTaskDefinitionType: " + std::string(d->RecordName()));
    }
    // Comes last because it moves the definition and rewards away. If it throws, the unique
    // pointer frees the half-prepared task and the caller gets none.
    task->Initialize(std::move(taskDefinition), std::move(rewards), saveModel);
    return task;
}

} // namespace QMX::Guidance
