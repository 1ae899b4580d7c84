#include "guidance/tutorial/PauseScripts.hpp"

#include "engine/di/Container.hpp"
#include "engine/scene/SceneObject.hpp"
#include "guidance/tutorial/TutorialGameLookup.hpp"
#include "guidance/tutorial/TutorialScriptSupport.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/components/StorageBufferUnloader.hpp"
#include "mapobjects/components/WorkUnit.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "mapobjects/production/Purchasable.hpp"

namespace QMX::Guidance {

namespace {

/// A construction or an extractor: its timer stops once it has come `share` of the way.
template <class Timed> void PauseFrom(Timed* owner, float share)
{
    const MapObjects::WorkUnit* work = owner ? owner->Work() : nullptr;
    if (work && work->Progress() >= share) owner->SetProgressPaused(true);
}

/// The paused span is skipped, not worked off once the flag is down.
template <class Timed> void ResumeWithoutThePause(Timed* owner)
{
    if (!owner) return;
    if (MapObjects::WorkUnit* work = owner->Work()) work->AdvanceTimelineToNowWithoutProgress();
    owner->SetProgressPaused(false);
}

} // namespace

PauseBuildingConstructionBeforeFinish::PauseBuildingConstructionBeforeFinish(engine::Container& container)
    : lookup_(container.Get<ITutorialGameLookup>())
{}

void PauseBuildingConstructionBeforeFinish::OnStart()
{
    purchasable_ = FirstBuildingUnderConstruction(lookup_.CurrentRegion().Buildings);
    if (!purchasable_.Get()) WarnSkipped("PauseBuildingConstructionBeforeFinish", "building under construction");
    PauseCheck();
}

void PauseBuildingConstructionBeforeFinish::Update()
{
    PauseCheck();
}

void PauseBuildingConstructionBeforeFinish::PauseCheck()
{
    PauseFrom(purchasable_.Get(), PausePercent);
}

void PauseBuildingConstructionBeforeFinish::OnEnd()
{
    ResumeWithoutThePause(purchasable_.Get());
}

PauseExtractorBeforeFinish::PauseExtractorBeforeFinish(engine::Container& container)
    : lookup_(container.Get<ITutorialGameLookup>())
{}

void PauseExtractorBeforeFinish::OnStart()
{
    if (const MapObjects::BuildingSystem* buildings = lookup_.CurrentRegion().Buildings)
        for (engine::SceneObject* building : buildings->SpawnedBuildings())
            if (auto* extractor = building ? building->GetComponent<MapObjects::ProductExtractor>() : nullptr) {
                extractor_ = extractor;
                break;
            }
    if (!extractor_.Get()) WarnSkipped("PauseExtractorBeforeFinish", "extractor");
    PauseCheck();
}

void PauseExtractorBeforeFinish::Update()
{
    PauseCheck();
}

void PauseExtractorBeforeFinish::PauseCheck()
{
    PauseFrom(extractor_.Get(), PausePercent);
}

void PauseExtractorBeforeFinish::OnEnd()
{
    ResumeWithoutThePause(extractor_.Get());
}

PauseAutoUnloadBeforeFinish::PauseAutoUnloadBeforeFinish(engine::Container& container)
    : lookup_(container.Get<ITutorialGameLookup>())
{}

void PauseAutoUnloadBeforeFinish::OnStart()
{
    unloader_ = lookup_.CurrentRegion().LocalStorageBufferUnloader;
    if (!unloader_.Get()) WarnSkipped("PauseAutoUnloadBeforeFinish", "storage buffer unloader");
    PauseCheck();
}

void PauseAutoUnloadBeforeFinish::Update()
{
    PauseCheck();
}

void PauseAutoUnloadBeforeFinish::PauseCheck()
{
    MapObjects::StorageBufferUnloader* unloader = unloader_.Get();
    if (!unloader || unloader->RequiredAccumulatorForTick() <= 0) return;
    if (unloader->UnloadAccumulator() / unloader->RequiredAccumulatorForTick() > PausePercent)
        unloader->SetProgressPaused(true);
}

void PauseAutoUnloadBeforeFinish::OnEnd()
{
    if (MapObjects::StorageBufferUnloader* unloader = unloader_.Get()) unloader->SetProgressPaused(false);
}

} // namespace QMX::Guidance
