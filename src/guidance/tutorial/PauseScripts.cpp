/*
 * Holds three kinds of timer short of their end while a part of the lesson runs: a construction,
 * an extractor and the storage buffer's unloader. The shared template fixes the course: OnStart
 * looks the timer up once, Update checks it again and again, and OnEnd lets it go. The subclasses
 * supply the lookup, the share at which to hold and the way to release. The timer is kept as a
 * reference, so one destroyed in the meantime is passed over.
 */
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
template <class Timed> void PauseFrom(Timed& owner, float share)
{
    // An owner without work is left alone. With a share of 0.9, progress of 0.89 runs on and 0.9
    // or anything beyond it stops.
    const MapObjects::WorkUnit* work = owner.Work();
    if (work && work->Progress() >= share) owner.SetProgressPaused(true);
}

/// The paused span is skipped, not worked off once the flag is down.
template <class Timed> void ResumeWithoutThePause(Timed& owner)
{
    // The flag comes down even when the work has gone meanwhile, so the owner does not stay
    // paused.
    if (MapObjects::WorkUnit* work = owner.Work()) work->AdvanceTimelineToNowWithoutProgress();
    owner.SetProgressPaused(false);
}

} // namespace

// The template's bodies stand in this source file, where the three scripts below instantiate them;
// a script for another timer type has to be defined here too. The two texts are kept as pointers,
// not copied, so pass string literals.
template <class Timed>
PauseBeforeFinishScript<Timed>::PauseBeforeFinishScript(engine::Container& container, const char* name,
                                                        const char* what)
    : lookup_(container.Get<ITutorialGameLookup>()), name_(name), what_(what)
{}

template <class Timed> void PauseBeforeFinishScript<Timed>::OnStart()
{
    timed_ = Find();
    // The search is not repeated in Update: without a timer at the start, the script does nothing
    // for the rest of the part.
    if (!timed_.Get()) WarnSkipped(name_, what_);
    // Checks at once, so a timer already past its share does not run on until the next update.
    Update();
}

template <class Timed> void PauseBeforeFinishScript<Timed>::Update()
{
    if (Timed* timed = timed_.Get()) Hold(*timed);
}

// Releases the timer whether or not Hold ever paused it, so Release must cope with one that never
// stopped.
template <class Timed> void PauseBeforeFinishScript<Timed>::OnEnd()
{
    if (Timed* timed = timed_.Get()) Release(*timed);
}

PauseBuildingConstructionBeforeFinish::PauseBuildingConstructionBeforeFinish(engine::Container& container)
    : PauseBeforeFinishScript(container, "PauseBuildingConstructionBeforeFinish", "building under construction")
{}

MapObjects::Purchasable* PauseBuildingConstructionBeforeFinish::Find()
{
    return FirstBuildingUnderConstruction(lookup_.CurrentRegion().Buildings);
}

void PauseBuildingConstructionBeforeFinish::Hold(MapObjects::Purchasable& construction)
{
    PauseFrom(construction, PausePercent);
}

void PauseBuildingConstructionBeforeFinish::Release(MapObjects::Purchasable& construction)
{
    ResumeWithoutThePause(construction);
}

PauseExtractorBeforeFinish::PauseExtractorBeforeFinish(engine::Container& container)
    : PauseBeforeFinishScript(container, "PauseExtractorBeforeFinish", "extractor")
{}

MapObjects::ProductExtractor* PauseExtractorBeforeFinish::Find()
{
    // Takes the first extractor in the order of the spawned buildings; the list may hold null
    // entries.
    if (const MapObjects::BuildingSystem* buildings = lookup_.CurrentRegion().Buildings)
        for (engine::SceneObject* building : buildings->SpawnedBuildings())
            if (auto* extractor = building ? building->GetComponent<MapObjects::ProductExtractor>() : nullptr)
                return extractor;
    return nullptr;
}

void PauseExtractorBeforeFinish::Hold(MapObjects::ProductExtractor& extractor)
{
    PauseFrom(extractor, PausePercent);
}

void PauseExtractorBeforeFinish::Release(MapObjects::ProductExtractor& extractor)
{
    ResumeWithoutThePause(extractor);
}

PauseAutoUnloadBeforeFinish::PauseAutoUnloadBeforeFinish(engine::Container& container)
    : PauseBeforeFinishScript(container, "PauseAutoUnloadBeforeFinish", "storage buffer unloader")
{}

MapObjects::StorageBufferUnloader* PauseAutoUnloadBeforeFinish::Find()
{
    return lookup_.CurrentRegion().LocalStorageBufferUnloader;
}

void PauseAutoUnloadBeforeFinish::Hold(MapObjects::StorageBufferUnloader& unloader)
{
    // Without a positive requirement there is no share to work out, and this keeps a zero out of
    // the division.
    if (unloader.RequiredAccumulatorForTick() <= 0) return;
    if (unloader.UnloadAccumulator() / unloader.RequiredAccumulatorForTick() > PausePercent)
        unloader.SetProgressPaused(true);
}

// The share here comes from an accumulator rather than a work timeline, so lowering the flag is
// all there is to do.
void PauseAutoUnloadBeforeFinish::Release(MapObjects::StorageBufferUnloader& unloader)
{
    unloader.SetProgressPaused(false);
}

} // namespace QMX::Guidance
