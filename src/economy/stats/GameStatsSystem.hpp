#pragma once

/// The tree of game statistics, for the whole game and per region. Features increment its records directly;
/// two trackers turn currency and order signals into counts; every save gets a copy of the whole tree.

#include <cstdint>

#include "economy/currencies/CurrencySystem.hpp"
#include "economy/orders/ProductOrderSignals.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/signals/Subscription.hpp"
#include "persistence/records/StatsRecords.hpp"
#include "persistence/store/PersistenceOrdering.hpp"

namespace engine {
class Container;
}

namespace QMX::Economy {

using IGlobalStats = Persistence::GlobalStatsSaveModel;
using IRegionalStats = Persistence::RegionalStatsSaveModel;

class IGameStatsSystem : public Persistence::IOrderedPersistence
{
public:
    virtual IGlobalStats& Global() = 0;
    /// Adds an empty record for a region seen for the first time.
    virtual IRegionalStats& Regional(int32_t regionId) = 0;
};

class GameStatsSystem final : public IGameStatsSystem, public engine::IInitializable, public engine::IDisposable
{
public:
    explicit GameStatsSystem(engine::SignalBus& bus);

    /// Before a load or the game-ready signal a write is reported, not refused.
    IGlobalStats& Global() override;
    IRegionalStats& Regional(int32_t regionId) override;
    /// Called first among the ordered systems; the service does not subscribe to the signals itself.
    void OnLoadSignal(const Persistence::LoadSignal& signal) override;
    void OnSaveSignal(const Persistence::SaveSignal& signal) override;

    void Initialize() override;
    void Dispose() override;

    bool IsReady() const { return isReady_; }

private:
    void CheckReady() const;
    void MarkReady();

    engine::SignalBus& bus_;
    bool isReady_ = false;
    Persistence::GlobalStatsSaveModel globalStats_;
    Persistence::OrderedMap<int32_t, Persistence::Box<Persistence::RegionalStatsSaveModel>> regionalStats_;
    engine::Subscription onGameReady_;
};

/// For contexts without statistics: every access hands out a fresh empty record.
class VoidGameStatsSystem final : public IGameStatsSystem
{
public:
    IGlobalStats& Global() override;
    IRegionalStats& Regional(int32_t regionId) override;
    void OnLoadSignal(const Persistence::LoadSignal&) override {}
    void OnSaveSignal(const Persistence::SaveSignal&) override {}

private:
    Persistence::GlobalStatsSaveModel global_;
    Persistence::RegionalStatsSaveModel regional_;
};

/// Counts every currency deposit and spend: per region, or globally for world-scoped balances.
class CurrencyStatsTracker final : public engine::IInitializable, public engine::IDisposable
{
public:
    CurrencyStatsTracker(engine::SignalBus& bus, IGameStatsSystem& stats);
    void Initialize() override;
    void Dispose() override { onChanged_ = {}; }
    void OnCurrencyChanged(const CurrencyChangedSignal& signal);

private:
    engine::SignalBus& bus_;
    IGameStatsSystem& stats_;
    engine::Subscription onChanged_;
};

/// Counts order claims (in total and by category) and rerolls, per region.
class ProductOrderTracker final : public engine::IInitializable, public engine::IDisposable
{
public:
    ProductOrderTracker(engine::SignalBus& bus, IGameStatsSystem& stats);
    void Initialize() override;
    void Dispose() override;

private:
    engine::SignalBus& bus_;
    IGameStatsSystem& stats_;
    engine::Subscription onClaimed_;
    engine::Subscription onRerolled_;
};

/// Binds the statistics service and its two trackers, in this order, and declares the order signals they follow
/// when nothing has yet. The lead passes GameStatsSystem to PersistenceOrdering as its statistics participant.
struct GameStatsInstaller
{
    static void Install(engine::Container& container);
};

} // namespace QMX::Economy
