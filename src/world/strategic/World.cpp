/*
 * Holds which region is current and which view the map shows, and carries both through play,
 * saving and loading. A switch freezes the old region, unfreezes the new one, announces it and
 * moves to the local view, behind a loading screen unless it is part of initialisation. The
 * console command and the load handler use that same path, so the entry checks apply to them as
 * well. Saving collects the map's records and adds those of regions this world doesn't have. The
 * map must be set before the start, save and load steps, which use it unchecked.
 */
#include "world/strategic/World.hpp"

#include <cmath>

#include "core/contracts/Tutorial.hpp"
#include "core/loading/LoadingScreenSystem.hpp"
#include "core/shared/Errors.hpp"
#include "core/shared/SharedSignals.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/log/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Delay.hpp"
#include "persistence/store/PersistenceSignals.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/RegionLevelingData.hpp"
#include "world/strategic/StrategicMap.hpp"
#include "world/strategic/StrategicRegion.hpp"
#include "world/strategic/StrategicSignals.hpp"

namespace QMX::World {
namespace {

const engine::Logger kLog{"World"};

} // namespace

World::World(WorldServices services) : services_(std::move(services)) {}

void World::Start()
{
    Map->LoadWorldIntoMemory();
    TransitionToView(MapViewState::Global);
    if (services_.Console) {
        services_.Console->RegisterInt(
            "region",
            "region <regionId> - activates region with provided id and sets it as current (previous current gets "
            "frozen)",
            [this](int id) { RegionCommand(id); });
        services_.Console->Register("regen_decor", "Regenerates decor elements in current region.", [this] {
            if (services_.Bus) services_.Bus->Fire(Core::RegionDecorRebuildRequired{});
        });
    }
}

void World::Update()
{
    // Runs on each update only until some region has an activation index; after that the search is
    // skipped for good.
    if (!firstPicked_) SuggestTheFirstPick();
    if (!services_.WriteAnalyticsContext) return;
    if (!current_) {
        // Three empty values clear the context, so analytics doesn't go on reporting a region when
        // none is current.
        services_.WriteAnalyticsContext(std::nullopt, std::nullopt, std::nullopt);
        return;
    }
    services_.WriteAnalyticsContext(current_->Info().RegionId(), current_->RegionActivationOrderIndex(),
                                    current_->LevelInformation().Level());
}

// Marks the first inactive region in map order as the suggestion, as long as no region was ever
// activated. The loop can't stop at that candidate, since an activated region may come later: with
// A inactive and B holding an index, A is found first, then B resets it to null and the mark is
// taken off A.
void World::SuggestTheFirstPick()
{
    if (!Map) return;
    StrategicRegion* first = nullptr;
    for (IStrategicRegion* region : Map->StrategicRegions()) {
        if (region->RegionActivationOrderIndex()) {
            firstPicked_ = true;
            first = nullptr;
            break;
        }
        if (!first && region->State() == RegionState::Inactive) first = dynamic_cast<StrategicRegion*>(region);
    }
    // Without a change nothing is called, so the region isn't told the same thing on each update.
    if (first == suggested_) return;
    if (suggested_) suggested_->SuggestAsFirstPick(false);
    suggested_ = first;
    if (suggested_) suggested_->SuggestAsFirstPick(true);
}

void World::TransitionToView(MapViewState toView)
{
    // Comes before the equality check, so asking for the view already shown still stops a
    // centering animation.
    if (services_.Camera) services_.Camera->CancelCenteringAnimation();
    if (toView == view_) return;
    // Stored before the signal fires, so a handler that asks for another transition is compared
    // with the new view.
    view_ = toView;
    if (services_.Bus) services_.Bus->Fire(Core::MapViewChanged{toView});
}

// Not a coroutine itself: a region in the wrong state throws at the call, before any task exists.
// Only Playable and Frozen regions get through.
engine::Task<> World::SetCurrentRegion(IStrategicRegion& region, bool isInit)
{
    if (region.State() == RegionState::Inactive)
        throw Core::InvalidOperationError("Inactive region cannot be entered. Make sure to activate it first.");
    if (region.State() == RegionState::InOpeningProcess)
        throw Core::InvalidOperationError(
            "Region is Active but it is not opened yet. Not opened regions cannot be entered.");
    return ChangeCurrentRegion(region, isInit);
}

// The region is held by reference across the waits, so it must outlive the task. With `isInit`
// there is no loading job and no wait at all, which the load handler relies on.
engine::Task<> World::ChangeCurrentRegion(IStrategicRegion& region, bool isInit)
{
    std::shared_ptr<Core::TimedLoadingJob> job;
    if (!isInit) {
        const int ms = services_.RandomInt ? services_.RandomInt(100, 250) : 175;
        job = std::make_shared<Core::TimedLoadingJob>(Core::LoadingJobType::RegionSwitch, std::chrono::milliseconds(ms),
                                                      true);
        // Paused so that its time can't run out while the switch is still going on; each way out
        // below has to resume it.
        job->SetProgressPaused(true);
        switchJob_ = job;
        if (services_.LoadingScreen) services_.LoadingScreen->AddLoadingJob(job);
        engine::Task<> shown = lifetime_.Guard(engine::NextFrame());
        co_await shown;
        const float share = services_.RandomFloat ? services_.RandomFloat(0.35f, 0.66f) : 0.5f;
        // Jumps the bar to a share of its tokens, with the fraction cut off: 175 tokens at 0.5
        // give 87. The frame waited for after it lets the bar be seen there before the switch.
        job->TimeTokens().Progress(
            Core::LoadingTimeTokens{static_cast<int32_t>(static_cast<float>(job->TimeTokens().TokenCount) * share)});
        engine::Task<> progressed = lifetime_.Guard(engine::NextFrame());
        co_await progressed;
    }
    try {
        // Entering the region that is already current skips the freeze and the event, but still
        // goes on to the local view and the tutorial trigger.
        const bool same = current_ && current_->Info().RegionId() == region.Info().RegionId();
        if (!same) {
            if (current_) current_->FreezeRegion();
            if (region.State() == RegionState::Frozen) region.UnfreezeRegion();
            // Set before the event, so listeners that ask the world for its current region get the
            // new one.
            current_ = &region;
            OnCurrentRegionChanged.Invoke(&region);
        }
    } catch (...) {
        // A paused job never drains: let the loading screen go before the error goes on.
        if (job) job->SetProgressPaused(false);
        throw;
    }
    TransitionToView(MapViewState::Local);
    if (job) {
        // The loading screen stays two more frames, so the new view can be drawn behind it before
        // the job resumes.
        engine::Task<> drawn = lifetime_.Guard(engine::DelayFrames(2));
        co_await drawn;
        job->SetProgressPaused(false);
    }
    if (services_.Bus) services_.Bus->Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::RegionActivation});
}

void World::RegionCommand(int regionId)
{
    IStrategicRegion* region = Map ? Map->GetStrategicRegionById(regionId) : nullptr;
    if (!region) {
        if (services_.Console) services_.Console->Print("No region with id " + std::to_string(regionId) + ".");
        kLog.Warning("No region with id {RegionId}.", regionId);
        return;
    }
    // The console callback can't wait for a task, so it is let go; the coroutine logs its own
    // exceptions, as nobody looks at its result.
    RunRegionCommand(*region).Forget();
}

engine::Task<> World::RunRegionCommand(IStrategicRegion& region)
{
    try {
        // As the region explorer does: an inactive region is opened with force, then entered.
        if (region.State() == RegionState::Inactive) region.UnlockRegion(true);
        co_await SetCurrentRegion(region, true);
    } catch (const std::exception& e) {
        kLog.Error(e, "Switching to region {RegionId} failed", region.Info().RegionId());
    }
}

const IRegionInformation* World::FindRegionByPosition(float x, float y, float) const
{
    return services_.Atlas ? services_.Atlas->FindRegionByPosition(x, y) : nullptr;
}

engine::Task<> World::InitializeVisualizersAsync(int timeSliceMs)
{
    if (services_.StartTrace) services_.StartTrace("strategic_map");
    try {
        co_await Map->InitializeVisualizersAsync(timeSliceMs);
    } catch (...) {
        // Ends the trace on failure too, otherwise it would stay open; the error then goes on to
        // the caller.
        if (services_.FinishTrace) services_.FinishTrace("strategic_map");
        throw;
    }
    if (services_.FinishTrace) services_.FinishTrace("strategic_map");
}

std::vector<Persistence::StrategicRegionSaveModel> World::GetAllPlayableRegionsData() const
{
    std::vector<Persistence::StrategicRegionSaveModel> out;
    for (IStrategicRegion* r : Map->StrategicRegions())
        if (r->State() == RegionState::Playable || r->State() == RegionState::Frozen)
            out.push_back(r->GetSaveSnapshot());
    return out;
}

IStrategicRegion* World::GetRegionWithActivationIndex(int32_t activationIndex)
{
    // Only hits are cached, because a region without an index now may get it later. A cached entry
    // isn't checked again, so an index has to stay with its region.
    if (const auto it = byActivationIndex_.find(activationIndex); it != byActivationIndex_.end()) return it->second;
    for (IStrategicRegion* r : Map->StrategicRegions())
        if (r->RegionActivationOrderIndex() == activationIndex) {
            byActivationIndex_.emplace(activationIndex, r);
            return r;
        }
    return nullptr;
}

void World::OnSaveSignal(const Persistence::SaveSignal& signal)
{
    Persistence::SaveModel* model = signal.Model();
    if (!model) return;
    Persistence::WorldModel world;
    world.MapViewState = view_;
    world.StrategicRegions = Map->GetStrategicMapSave();
    // Regions this atlas does not have keep their saved records, unchanged.
    for (const auto& [id, kept] : keptRegions_)
        if (!world.StrategicRegions->Find(id)) world.StrategicRegions->Set(id, kept);
    model->World = Persistence::Box<Persistence::WorldModel>::Make(std::move(world));
}

void World::OnLoadSignal(const Persistence::LoadSignal& signal)
{
    const Persistence::SaveModel* model = signal.Model();
    if (!model || !model->World) return;
    const Persistence::WorldModel& world = *model->World;
    // Emptied first, so records kept from an earlier load don't get into the next save.
    keptRegions_.clear();
    if (world.StrategicRegions)
        for (const auto& [id, save] : *world.StrategicRegions) {
            IStrategicRegion* region = Map->GetStrategicRegionById(id);
            if (!region) {
                kLog.Warning("The save holds region {RegionId}, which the world does not have: kept as it is", id);
                keptRegions_.Set(id, save);
                continue;
            }
            if (save) region->LoadSignal(*save);
        }
    const MapViewState saved = world.MapViewState;
    // Needs the states restored by the loop above. Only the first Playable region is entered, as
    // the others are expected to be Frozen.
    for (IStrategicRegion* r : Map->StrategicRegions())
        if (r->State() == RegionState::Playable) {
            // The result is taken without waiting, so a wait added to the `isInit` path would
            // break this call.
            engine::Task<> entering = SetCurrentRegion(*r, true);
            // With isInit the switch finishes inside the call.
            entering.Result();
            break;
        }
    // Entering a region ends in the local view, so the saved view is put back last: a save made on
    // the global map goes to Local and then returns to Global.
    TransitionToView(saved);
}

} // namespace QMX::World
