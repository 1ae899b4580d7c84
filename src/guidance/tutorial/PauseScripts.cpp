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
    MapObjects::Purchasable* purchasable = purchasable_.Get();
    const MapObjects::WorkUnit* work = purchasable ? purchasable->Work() : nullptr;
    if (work && work->Progress() >= PausePercent) purchasable->SetProgressPaused(true);
}

void PauseBuildingConstructionBeforeFinish::OnEnd()
{
    MapObjects::Purchasable* purchasable = purchasable_.Get();
    if (!purchasable) return;
    // The paused span is skipped, not worked off once the flag is down.
    if (MapObjects::WorkUnit* work = purchasable->Work()) work->AdvanceTimelineToNowWithoutProgress();
    purchasable->SetProgressPaused(false);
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
    MapObjects::ProductExtractor* extractor = extractor_.Get();
    const MapObjects::WorkUnit* work = extractor ? extractor->Work() : nullptr;
    if (work && work->Progress() >= PausePercent) extractor->SetProgressPaused(true);
}

void PauseExtractorBeforeFinish::OnEnd()
{
    MapObjects::ProductExtractor* extractor = extractor_.Get();
    if (!extractor) return;
    if (MapObjects::WorkUnit* work = extractor->Work()) work->AdvanceTimelineToNowWithoutProgress();
    extractor->SetProgressPaused(false);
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
