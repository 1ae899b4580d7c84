/*
 * Keeps the unlock flags as one set per scope and derives the player's level and region count from
 * the world. SetUnlocked is the way in for changes during play: it drops calls that change
 * nothing, updates the set, reports new unlocks to analytics and then fires ProgressChangedEvent.
 * Loading writes to the sets directly. Writes through SetUnlocked need the ready mark, which the
 * load signal or the game-ready signal sets. PlayerProgression is separate: it caches two numbers
 * and refreshes them from region events.
 */
#include "economy/progress/ProgressSystem.hpp"

#include <algorithm>

#include "core/shared/Errors.hpp"
#include "core/shared/SharedSignals.hpp"
#include "economy/shared/EnumNames.hpp"
#include "engine/di/Container.hpp"
#include "engine/log/Log.hpp"

namespace QMX::Economy {

namespace {

using Core::ProgressUnlockType;

// Flags the analytics report leaves out: in a region scope only, or always.
bool AnalyticsIgnoreRegional(ProgressUnlockType type)
{
    // The start of the game counts once, in the global scope.
    return type == ProgressUnlockType::GameStarted;
}
bool AnalyticsIgnoreAlways(ProgressUnlockType type)
{
    return type == ProgressUnlockType::DebugGodUnlock;
}

std::string FlagName(ProgressUnlockType type)
{
    const std::string_view name = EnumName(type);
    // A value without a name is shown as its number, so logs and errors stay readable for it.
    return name.empty() ? std::to_string(static_cast<int>(type)) : std::string(name);
}

} // namespace

std::string Unlock::ToString() const
{
    return "Unlock { UnlockType = " + FlagName(UnlockType) + ", IsRegional = " + (IsRegional ? "True" : "False") + " }";
}

ProgressSystem::ProgressSystem(engine::SignalBus& bus, const IWorldRegions& world, IEconomyAnalytics& analytics)
    : bus_(bus), world_(world), analytics_(analytics)
{}

void ProgressSystem::Initialize()
{
    // Creates the global set up front; try_emplace leaves one that is already there untouched.
    unlockRepository_.try_emplace(0);
    onSave_ = bus_.Subscribe<Persistence::SaveSignal>([this](const auto& s) { OnSaveSignal(s); });
    onLoad_ = bus_.Subscribe<Persistence::LoadSignal>([this](const auto& s) { OnLoadSignal(s); });
    onGameReady_ = bus_.Subscribe<Core::GameReadySignal>([this](const auto&) { OnGameReady(); });
}

// Uses find, so asking about a scope never creates an empty set for it. Null means nothing was
// ever written for that scope.
const std::set<ProgressUnlockType>* ProgressSystem::SetOf(int32_t scope) const
{
    auto it = unlockRepository_.find(scope);
    return it == unlockRepository_.end() ? nullptr : &it->second;
}

bool ProgressSystem::IsUnlocked(ProgressUnlockType unlockType, int32_t regionScope) const
{
    if (const auto* global = SetOf(0)) {
        // The god flag counts only in the global set; held by a region, it's an ordinary flag
        // there.
        if (global->contains(ProgressUnlockType::DebugGodUnlock)) return true;
        if (global->contains(unlockType)) return true;
    }
    const auto* scope = SetOf(regionScope);
    return scope && scope->contains(unlockType);
}

bool ProgressSystem::IsUnlockedAnywhere(ProgressUnlockType unlockType) const
{
    if (const auto* global = SetOf(0); global && global->contains(ProgressUnlockType::DebugGodUnlock)) return true;
    return std::any_of(unlockRepository_.begin(), unlockRepository_.end(),
                       [&](const auto& entry) { return entry.second.contains(unlockType); });
}

// The steps run in a fixed order: compare, change the set, then tell others.
bool ProgressSystem::SetUnlocked(ProgressUnlockType unlockType, int32_t regionScope, bool toBeUnlocked)
{
    // Compares the effective state, not the scope's own set. A flag held globally already reads as
    // unlocked in region 3, so unlocking it there stores nothing and returns false. While the god
    // flag is held, the same goes for each unlock.
    if (IsUnlocked(unlockType, regionScope) == toBeUnlocked) return false;
    // Locking in a region a flag that only the global set holds would change nothing: say so.
    if (!toBeUnlocked) {
        // With a flag in the global set only, locking it for region 3 passes the test above, as it
        // reads as unlocked there. Region 3's own set lacks it, so the call ends here without an
        // event.
        const auto* scope = SetOf(regionScope);
        if (!scope || !scope->contains(unlockType)) return false;
    }
    // The set changes before the event goes out, so a listener that queries the flags finds the
    // change already made.
    ChangeState(unlockType, regionScope, toBeUnlocked, true);
    bus_.Fire(ProgressChangedEvent{unlockType, regionScope, toBeUnlocked});
    engine::Log::Verbose("Progress item changed: {0} for region {1} is now {2}", FlagName(unlockType), regionScope,
                         toBeUnlocked ? "unlocked" : "locked");
    return true;
}

void ProgressSystem::ChangeState(ProgressUnlockType unlockType, int32_t regionScope, bool unlockState,
                                 bool isJustAcquired)
{
    // Tested before the set is touched, so a refused write leaves no trace. Calls that change
    // nothing have already returned from SetUnlocked, so they don't throw even before the game is
    // ready.
    if (!isGameReady_)
        throw Core::InvalidOperationError(FlagName(unlockType) + " cannot be set to " +
                                          (unlockState ? "True" : "False") + " in " + std::to_string(regionScope) +
                                          " because the game hasn't finished loading.");
    // The first write to a scope creates its set here.
    auto& set = unlockRepository_[regionScope];
    if (unlockState) {
        if (isJustAcquired) ReportUnlock(unlockType, regionScope);
        set.insert(unlockType);
    } else {
        set.erase(unlockType);
    }
}

void ProgressSystem::ReportUnlock(ProgressUnlockType unlockType, int32_t regionScope)
{
    // Scope 0 is global, so a flag of the first kind is left out for a region and still reported
    // globally. The second kind is left out in both.
    if (regionScope != 0 && AnalyticsIgnoreRegional(unlockType)) {
        engine::Log::Verbose("Regional unlock ignored for analytics: {Flag}", FlagName(unlockType));
        return;
    }
    if (AnalyticsIgnoreAlways(unlockType)) {
        engine::Log::Verbose("Unlock ignored for analytics: {Flag}", FlagName(unlockType));
        return;
    }
    analytics_.PushActionableEvent("unlock",
                                   {{"scope", int64_t{regionScope}, AnalyticsPrivacy::Marketing},
                                    {"id", int64_t{static_cast<int32_t>(unlockType)}, AnalyticsPrivacy::Marketing},
                                    {"type", AnalyticsName(unlockType), AnalyticsPrivacy::Marketing}});
}

// Writes one collection for each region that isn't inactive, even when it has no flags, and the
// global one last.
void ProgressSystem::OnSaveSignal(const Persistence::SaveSignal& signal)
{
    Persistence::SaveModel* save = signal.Model();
    if (!save) return;
    Persistence::ProgressSystemModel model;
    auto collection = [&](int32_t scope) {
        std::vector<ProgressUnlockType> flags;
        // The flags come from a std::set, so they are written in enum order and without
        // duplicates.
        if (const auto* set = SetOf(scope)) flags.assign(set->begin(), set->end());
        model.UnlockSets->push_back(Persistence::Box<Persistence::UnlockCollection>::Make(scope, flags));
    };
    // Flags held in the scope of an inactive region don't go into the save.
    for (const StrategicRegionInfo& region : world_.StrategicRegions())
        if (region.RegionState != Core::RegionState::Inactive) collection(region.RegionId);
    // The global scope is no region, so the loop above can't reach it.
    collection(0);
    save->ProgressSystem = Persistence::Box<Persistence::ProgressSystemModel>(std::move(model));
}

void ProgressSystem::OnLoadSignal(const Persistence::LoadSignal& signal)
{
    // Set before the checks below, so that a save without progress data also opens the system for
    // writes.
    isGameReady_ = true;
    const Persistence::SaveModel* save = signal.Model();
    if (!save || !save->ProgressSystem || !save->ProgressSystem->UnlockSets) return;
    for (const auto& collection : *save->ProgressSystem->UnlockSets) {
        if (!collection) continue;
        for (ProgressUnlockType flag : collection->GetUnlocks()) {
            // Bypasses SetUnlocked, so restored flags raise no event and aren't reported as new
            // unlocks. They are added to what the scope already holds.
            unlockRepository_[collection->RegionId].insert(flag);
            engine::Log::Verbose("Loaded progress unlock: {0} for region {1}", FlagName(flag), collection->RegionId);
        }
    }
}

void ProgressSystem::OnGameReady()
{
    // Must come before SetUnlocked, which would otherwise throw in a game that got no load signal.
    isGameReady_ = true;
    // Has an effect once per game: when the flag came back with the save, SetUnlocked returns
    // false and nothing is reported again.
    SetUnlocked(ProgressUnlockType::GameStarted, 0, true);
}

PlayerProgression::PlayerProgression(IWorldRegions& world, engine::SignalBus& bus) : world_(world), bus_(bus) {}

void PlayerProgression::Initialize()
{
    onLevel_ = world_.OnRegionLevelChanged.Subscribe([this](int32_t) { RefreshLevel(); });
    // Just a change to one of the two states that RefreshCount counts leads to a recount.
    onState_ = world_.OnStrategicRegionStateChanged.Subscribe([this](int32_t, Core::RegionState state) {
        if (state == Core::RegionState::Playable || state == Core::RegionState::Frozen) RefreshCount();
    });
    // Both numbers are taken afresh once the regions are ready, replacing what was read during
    // loading.
    onGameReady_ = bus_.Subscribe<Core::GameReadySignal>([this](const auto&) {
        gameReady_ = true;
        RefreshLevel();
        RefreshCount();
    });
}

int32_t PlayerProgression::PlayerLevel()
{
    // Until the game is ready the cached value isn't relied on and each call computes it again.
    // Afterwards the level event keeps it current; -1 means not computed yet.
    if (!gameReady_ || playerLevel_ == -1) RefreshLevel();
    return playerLevel_;
}

int32_t PlayerProgression::PlayablePlayerRegionCount()
{
    if (!gameReady_ || playablePlayerRegionCount_ == -1) RefreshCount();
    return playablePlayerRegionCount_;
}

// The player's level is that of the highest region: levels 2, 5 and 3 give 5. Without regions it
// is 0.
void PlayerProgression::RefreshLevel()
{
    int32_t level = 0;
    for (const StrategicRegionInfo& region : world_.StrategicRegions())
        level = std::max(level, region.Level);
    playerLevel_ = level;
}

// Frozen regions count as well as playable ones.
void PlayerProgression::RefreshCount()
{
    int32_t count = 0;
    for (const StrategicRegionInfo& region : world_.StrategicRegions())
        if (region.RegionState == Core::RegionState::Playable || region.RegionState == Core::RegionState::Frozen)
            ++count;
    playablePlayerRegionCount_ = count;
}

void ProgressSystemInstaller::Install(engine::Container& container)
{
    // Fetched during installation, so the signal bus must be bound before this runs.
    auto& bus = container.Get<engine::SignalBus>();
    bus.Declare<ProgressChangedEvent>(true);
    bus.Declare<Core::PlayerExperienceChangedSignal>(true);
    bus.Declare<Core::PlayerLevelChangedSignal>(true);
    container.BindSingle<ProgressSystem>([](engine::Resolver& r) {
        return std::make_unique<ProgressSystem>(r.Get<engine::SignalBus>(), r.Get<IWorldRegions>(),
                                                r.Get<IEconomyAnalytics>());
    });
    container.BindSingle<IProgressSystem, ProgressSystem>().NonLazy();
    container.BindSingle<PlayerProgression>([](engine::Resolver& r) {
        return std::make_unique<PlayerProgression>(r.Get<IWorldRegions>(), r.Get<engine::SignalBus>());
    });
    container.BindSingle<IPlayerProgression, PlayerProgression>().NonLazy();
}

} // namespace QMX::Economy
