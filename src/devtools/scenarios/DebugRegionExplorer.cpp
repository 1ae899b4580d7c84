/*
 * Keeps the atlas's regions in a sorted list with one index into it, and sends the buttons, the
 * automatic loop and the first display all through SwitchToRegion. That method opens the region if
 * needed, asks the world to enter it, moves the index, fires the change to the local map view and
 * refreshes the label. Create only builds the interface. Until Initialize has filled the list, the
 * region buttons do nothing. The automatic loop is a coroutine, and the presence of its
 * cancellation source also marks it as running.
 */
#include "devtools/scenarios/DebugRegionExplorer.hpp"

#include <exception>
#include <utility>

#include "core/shared/SharedSignals.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Delay.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/atlas/RegionInformation.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/RegionUnlockProgressSystem.hpp"
#include "world/strategic/StrategicMap.hpp"

namespace QMX::DevTools {

namespace {

const engine::Logger kLog{"RegionExplorer"};

// Over the HUD and its windows, under the loading screen.
constexpr int kCanvasOrder = 900;

} // namespace

DebugRegionExplorer& DebugRegionExplorer::Create(engine::Scene& scene, engine::SignalBus& bus)
{
    engine::UiBuilder canvas = engine::UiBuilder::NewCanvas(scene, "DebugRegionExplorer", kCanvasOrder);
    auto& explorer = canvas.Add<DebugRegionExplorer>(bus);
    engine::UiBuilder bar = canvas.Child("Bar")
                                .Anchors({0.5f, 0}, {0.5f, 0})
                                .Pivot({0.5f, 0})
                                .Position({0, 40})
                                .Size({900, 260})
                                .Image({0, 0, 0, 0.6f});
    bar.Child("Label").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({-20, 140}).Label("", 44, engine::Color::White());
    // Found again by the child name given just above, so the two strings must change together.
    explorer.SetLabel(bar.Object().FindChild("Label")->GetComponent<engine::Text>());
    engine::UiBuilder buttons = bar.Child("Buttons").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Size({-20, 110});
    buttons.Horizontal(20, {}, engine::TextAnchor::MiddleCenter, true, true);
    // The buttons hold a checked reference instead of a raw one, so a press after the explorer is
    // gone does nothing.
    engine::Ref<DebugRegionExplorer> self(&explorer);
    buttons.AddButton("PreviousRegion", "\u25C0\uFE0F", [self] {
        if (self) self->PreviousRegion();
    });
    buttons.AddButton("AutoSwitch", "\U0001F501", [self] {
        if (self) self->AutoSwitch();
    });
    buttons.AddButton("NextRegion", "\u25B6\uFE0F", [self] {
        if (self) self->NextRegion();
    });
    return explorer;
}

// The flag belongs to RegionUnlockProgressSystem. This class raises it in Initialize and does not
// lower it again.
bool DebugRegionExplorer::Enabled()
{
    return World::RegionUnlockProgressSystem::DebugRegionExplorerEnabled;
}

void DebugRegionExplorer::Initialize(const World::IAtlas& atlas, World::IWorld& world)
{
    // Raised before the first switch below, so it already holds when that switch unlocks a region.
    World::RegionUnlockProgressSystem::DebugRegionExplorerEnabled = true;
    atlas_ = &atlas;
    world_ = &world;
    // Without a strategic map every switch returns at once, and only the label is filled in.
    map_ = world.HasStrategicMap() ? &world.StrategicMap() : nullptr;
    // The map sorts by region id, so ids 7, 2 and 5 are visited as 2, 5, 7. When an id occurs
    // twice, emplace keeps the first entry.
    regions_.clear();
    for (const World::IRegionInformation* info : atlas.Regions())
        regions_.emplace(info->RegionId(), info);
    orderedRegions_.clear();
    for (const auto& [id, info] : regions_)
        orderedRegions_.push_back(info);
    if (!orderedRegions_.empty()) SwitchToRegion(0);
    // Needed for the case where SwitchToRegion returned early and did not draw the label.
    RefreshLabel();
}

void DebugRegionExplorer::SwitchToRegion(std::size_t orderedIndex)
{
    // The early returns here and below leave the index, the label and the map view as they were.
    if (!map_ || orderedIndex >= orderedRegions_.size()) return;
    World::IStrategicRegion* region = map_->GetStrategicRegionById(orderedRegions_[orderedIndex]->RegionId());
    if (!region) return;
    // The state is read again for the second check, so a region that is inactive after thawing is
    // unlocked in the same call.
    if (region->State() == Core::RegionState::Frozen) region->UnfreezeRegion();
    if (region->State() == Core::RegionState::Inactive) region->UnlockRegion(true);
    // A region still opening cannot be entered; the explorer moves on to it all the same.
    try {
        world_->SetCurrentRegion(*region, true).Forget();
    } catch (const std::exception& ex) {
        kLog.Warning(ex, "Could not enter region {RegionId}", region->Info().RegionId());
    }
    // Has to be set before RefreshLabel, which reads the index to find the region to show.
    currentlyExploredRegionIndex_ = orderedIndex;
    kLog.Information("Switching to region {RegionName}", region->Info().RegionName());
    bus_.Fire(Core::MapViewChanged{Core::MapViewState::Local});
    RefreshLabel();
}

void DebugRegionExplorer::NextRegion()
{
    if (orderedRegions_.empty()) return;
    // Wraps at the end: with five regions, index 4 leads to 0. The check for an empty list also
    // prevents a modulo by zero.
    SwitchToRegion((currentlyExploredRegionIndex_ + 1) % orderedRegions_.size());
}

void DebugRegionExplorer::PreviousRegion()
{
    if (orderedRegions_.empty()) return;
    // The index is unsigned, so stepping back from 0 needs its own case: with five regions it
    // leads to 4.
    SwitchToRegion(currentlyExploredRegionIndex_ == 0 ? orderedRegions_.size() - 1 : currentlyExploredRegionIndex_ - 1);
}

void DebugRegionExplorer::AutoSwitch()
{
    if (autoSwitcher_) {
        // Cancelled before the source is dropped, so that the loop sees the request. The empty
        // pointer then reports the switch as stopped, and the next press starts a new loop.
        autoSwitcher_->Cancel();
        autoSwitcher_.reset();
        return;
    }
    autoSwitcher_ = std::make_unique<engine::CancellationTokenSource>();
    AutoSwitchLoop(autoSwitcher_->Token()).Forget();
}

// Takes the token by value, because AutoSwitch destroys the source while the loop may still be
// waiting on it.
engine::Task<> DebugRegionExplorer::AutoSwitchLoop(engine::CancellationToken token)
{
    try {
        while (!token.IsCancellationRequested()) {
            // The first switch follows this yield directly. The two-second delay comes only after
            // each switch.
            co_await engine::Yield(token);
            NextRegion();
            co_await engine::DelaySeconds(AutoSwitchSeconds, token);
        }
    } catch (const engine::OperationCanceledException&) {
        // Stopped by the button or by the explorer going away.
    }
}

std::string DebugRegionExplorer::LabelText(std::size_t index, std::size_t count, int32_t regionId,
                                           const std::string& name)
{
    // Index 0 of 12 with id 3 and the name North gives "1/12", a line break and "[#3] North".
    return std::to_string(index + 1) + "/" + std::to_string(count) + "\n[#" + std::to_string(regionId) + "] " + name;
}

void DebugRegionExplorer::RefreshLabel()
{
    if (!label_ || orderedRegions_.empty()) return;
    const World::IRegionInformation& info = *orderedRegions_[currentlyExploredRegionIndex_];
    label_->SetText(
        LabelText(currentlyExploredRegionIndex_, orderedRegions_.size(), info.RegionId(), info.RegionName()));
}

// The loop calls NextRegion on this object, so it must be told to stop when the object is
// destroyed.
void DebugRegionExplorer::OnDestroy()
{
    if (autoSwitcher_) autoSwitcher_->Cancel();
}

} // namespace QMX::DevTools
