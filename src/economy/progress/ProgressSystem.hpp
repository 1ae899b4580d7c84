#pragma once

/// The only store of unlock flags. Flags are read everywhere and set by region level-ups, the tutorial and the
/// developer god mode; once unlocked they stay unlocked.

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "economy/progress/IProgressSystem.hpp"
#include "economy/shared/IEconomyAnalytics.hpp"
#include "economy/shared/IWorldRegions.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/signals/Subscription.hpp"
#include "persistence/store/PersistenceSignals.hpp"

namespace engine {
class Container;
}

namespace QMX::Economy {

/// A flag changed state in a scope (0 = global).
struct ProgressChangedEvent
{
    Core::ProgressUnlockType UnlockType = Core::ProgressUnlockType::GameStarted;
    int32_t RegionId = 0;
    bool UnlockState = false;
};

/// One flag of the region level-up table: granted in the levelling region's scope, or globally.
struct Unlock
{
    Core::ProgressUnlockType UnlockType = Core::ProgressUnlockType::GameStarted;
    bool IsRegional = false;
    bool operator==(const Unlock&) const = default;
    std::string ToString() const;
};

class ProgressSystem final : public IProgressSystem, public engine::IInitializable
{
public:
    ProgressSystem(engine::SignalBus& bus, const IWorldRegions& world, IEconomyAnalytics& analytics);

    bool IsUnlocked(Core::ProgressUnlockType unlockType, int32_t regionScope) const override;
    bool IsUnlockedAnywhere(Core::ProgressUnlockType unlockType) const override;
    bool SetUnlocked(Core::ProgressUnlockType unlockType, int32_t regionScope, bool toBeUnlocked) override;
    void DisableGameStateChecking() override { isGameReady_ = true; }

    /// Creates the global set and subscribes to the load, save and game-ready signals.
    void Initialize() override;

    void OnLoadSignal(const Persistence::LoadSignal& signal);
    void OnSaveSignal(const Persistence::SaveSignal& signal);
    void OnGameReady();

private:
    void ChangeState(Core::ProgressUnlockType unlockType, int32_t regionScope, bool unlockState, bool isJustAcquired);
    void ReportUnlock(Core::ProgressUnlockType unlockType, int32_t regionScope);
    const std::set<Core::ProgressUnlockType>* SetOf(int32_t scope) const;

    engine::SignalBus& bus_;
    const IWorldRegions& world_;
    IEconomyAnalytics& analytics_;
    std::map<int32_t, std::set<Core::ProgressUnlockType>> unlockRepository_;
    bool isGameReady_ = false;
    engine::Subscription onLoad_;
    engine::Subscription onSave_;
    engine::Subscription onGameReady_;
};

/// The player's level (the highest region level) and the number of playable or frozen regions, cached once the
/// game is ready.
class IPlayerProgression
{
public:
    virtual ~IPlayerProgression() = default;
    virtual int32_t PlayerLevel() = 0;
    virtual int32_t PlayablePlayerRegionCount() = 0;
};

class PlayerProgression final : public IPlayerProgression, public engine::IInitializable
{
public:
    PlayerProgression(IWorldRegions& world, engine::SignalBus& bus);

    int32_t PlayerLevel() override;
    int32_t PlayablePlayerRegionCount() override;
    /// Follows region level and state changes and the game-ready signal.
    void Initialize() override;

private:
    void RefreshLevel();
    void RefreshCount();

    IWorldRegions& world_;
    engine::SignalBus& bus_;
    int32_t playerLevel_ = -1;
    int32_t playablePlayerRegionCount_ = -1;
    /// Until the game is ready a save's load sets the regions without announcing it, so nothing is cached.
    bool gameReady_ = false;
    engine::Subscription onLevel_;
    engine::Subscription onState_;
    engine::Subscription onGameReady_;
};

/// Binds the unlock flags and player progression, and declares ProgressChangedEvent and the player signals.
/// Needs bound: the signal bus, the world regions and the economy analytics.
struct ProgressSystemInstaller
{
    static void Install(engine::Container& container);
};

} // namespace QMX::Economy
