/*
 * Builds a region for each entry of the atlas, answers lookups and saves over them, prepares their
 * visualizers in time slices and shows them only in the global map view. LoadWorldIntoMemory has
 * to come first, since the other steps walk the lists it fills. Those lists hold plain pointers,
 * so the regions must outlive their use here.
 */
#include "world/strategic/StrategicMap.hpp"

#include <chrono>

#include "core/loading/LoadingScreenSystem.hpp"
#include "core/shared/SharedSignals.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Delay.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/RegionGraphColoring.hpp"
#include "world/strategic/StrategicRegion.hpp"
#include "world/strategic/StrategicRegionVisualizer.hpp"

namespace QMX::World {

StrategicMap::StrategicMap(const IAtlas& atlas, IWorld& world, Factory factory, engine::SignalBus* bus,
                           Core::LoadingScreenSystem* loadingScreen)
    : atlas_(atlas), world_(world), factory_(std::move(factory)), bus_(bus), loadingScreen_(loadingScreen)
{}

void StrategicMap::LoadWorldIntoMemory()
{
    for (const IRegionInformation* info : atlas_.Regions()) {
        // The same region goes into both lists, once as the interface for lookups and saves and
        // once as the concrete type whose scene object ApplyView needs. Each call appends, so a
        // second one would add the regions again.
        StrategicRegion& region = factory_(*info);
        region.Initialize();
        region.Object().SetParent(&Object(), true);
        regions_.push_back(&region);
        objects_.push_back(&region);
    }
}

IStrategicRegion* StrategicMap::GetStrategicRegionById(int32_t regionId) const
{
    for (IStrategicRegion* r : regions_)
        if (r->Info().RegionId() == regionId) return r;
    return nullptr;
}

IStrategicRegion* StrategicMap::GetStrategicRegionByProductionChainTier(int32_t tier) const
{
    // Regions without a chain are passed over; among equal tiers the first in atlas order wins.
    for (IStrategicRegion* r : regions_)
        if (r->RegionProductionChain() && r->RegionProductionChain()->ChainTier() == tier) return r;
    return nullptr;
}

Persistence::OrderedMap<int32_t, Persistence::Box<Persistence::StrategicRegionSaveModel>>
StrategicMap::GetStrategicMapSave() const
{
    Persistence::OrderedMap<int32_t, Persistence::Box<Persistence::StrategicRegionSaveModel>> out;
    out.reserve(regions_.size());
    for (IStrategicRegion* r : regions_)
        out.Set(r->Info().RegionId(),
                Persistence::Box<Persistence::StrategicRegionSaveModel>::Make(r->GetSaveSnapshot()));
    return out;
}

// Works through the regions until a slice exceeds `timeSliceMs`, then waits for the next frame.
// The time is checked after a whole region, so a slice can overrun: with a limit of 8 ms and 5 ms
// per region, it pauses after the second, at 10 ms.
engine::Task<> StrategicMap::InitializeVisualizersAsync(int timeSliceMs)
{
    if (loadingScreen_)
        loadingScreen_->AddLoadingJob(std::make_shared<Core::LoadingJob>(
            Core::LoadingJobType::StrategicMap,
            Core::LoadingTimeTokens{static_cast<int32_t>(regions_.size()) * TokensPerRegion}));
    using Clock = std::chrono::steady_clock;
    auto sliceStart = Clock::now();
    longestSliceMs_ = 0;
    std::vector<StrategicRegionVisualizer*> visualizers;
    RegionGraphColoring::Graph graph;
    for (IStrategicRegion* region : regions_) {
        // A null visualizer is stored as well, to keep this list in step with the graph.
        visualizers.push_back(region->InitializeVisualizer());
        if (loadingScreen_)
            if (auto job = loadingScreen_->FindJob(Core::LoadingJobType::StrategicMap))
                job->TimeTokens().Progress(Core::LoadingTimeTokens{TokensPerRegion});
        graph.emplace_back(region->Info().RegionId(), region->Info().ConnectedRegions());
        const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - sliceStart).count();
        // Updated for each region and not only at a pause, so that the last slice counts even if
        // it stays within the limit.
        longestSliceMs_ = std::max(longestSliceMs_, elapsed);
        if (elapsed > timeSliceMs) {
            engine::Task<> frame = lifetime_.Guard(engine::NextFrame());
            co_await frame;
            // Restarted after the wait, so that the time between frames isn't charged to the new
            // slice.
            sliceStart = Clock::now();
        }
    }
    // Colouring needs the whole graph, so the queue offsets can only be set after the loop.
    colors_ = RegionGraphColoring::FindColors(graph);
    // Colours are paired with visualizers by position and not by region id, which relies on
    // FindColors keeping the graph's order.
    for (size_t i = 0; i < visualizers.size() && i < colors_.size(); ++i)
        if (visualizers[i]) visualizers[i]->UpdateQueueOffset(colors_[i].second);
}

void StrategicMap::Start()
{
    if (bus_) onView_ = bus_->Subscribe<Core::MapViewChanged>([this](const Core::MapViewChanged&) { ApplyView(); });
    // The signal only tells of later changes, so the current view is applied once here. Regions
    // loaded afterwards are not switched until the next signal.
    ApplyView();
}

void StrategicMap::ApplyView()
{
    const bool global = world_.CurrentMapViewState() == MapViewState::Global;
    for (StrategicRegion* r : objects_)
        r->Object().SetActive(global);
}

} // namespace QMX::World
