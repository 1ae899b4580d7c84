#pragma once

/// Every balance of the game's own currencies, per region or once for the world; the only place that changes
/// one. Diamonds belong to the premium store and are refused here.

#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <utility>
#include <vector>

#include "core/shared/SharedEnums.hpp"
#include "core/util/InfiniteNumber.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "economy/shared/IEconomyAnalytics.hpp"
#include "economy/shared/IWorldRegions.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/signals/Subscription.hpp"
#include "persistence/store/PersistenceSignals.hpp"

namespace engine {
class Container;
}

namespace QMX::Economy {

/// A balance changed: fired for every deposit and spend.
struct CurrencyChangedSignal
{
    int32_t CurrencyRegionId = 0;
    double NewValue = 0;
    double ValueChange = 0;
    double OldValue = 0;
    Core::CurrencyDepositReason DepositReason = Core::CurrencyDepositReason::Undefined;
    Core::CurrencySpendingReason SpendingReason = Core::CurrencySpendingReason::Undefined;
    Core::CurrencyType Type = Core::CurrencyType::Money;

    /// A deposit; a negative change throws "Value change must be positive for this constructor.".
    CurrencyChangedSignal(int32_t regionId, double newValue, double oldValue, double change, Core::CurrencyType type,
                          Core::CurrencyDepositReason reason);
    /// A spend; a positive change throws "Value change must be negative for this constructor.".
    CurrencyChangedSignal(int32_t regionId, double newValue, double oldValue, double change, Core::CurrencyType type,
                          Core::CurrencySpendingReason reason);
};

class ICurrencyInformation;
using CurrencyChangedEvent = engine::Event<const ICurrencyInformation&, const CurrencyChangedSignal&>;

class ICurrencyInformation
{
public:
    virtual ~ICurrencyInformation() = default;
    virtual CurrencyChangedEvent& OnCurrencyChanged() = 0;
    /// regionScope: a region id, or -1 for the current region.
    virtual double GetAbsoluteValue(Core::CurrencyType type, int32_t regionScope) = 0;
};

class ICurrencyManipulation : public ICurrencyInformation
{
public:
    /// False (and nothing announced) when the balance is smaller than the amount.
    virtual bool Spend(Core::CurrencyType type, double amount, Core::CurrencySpendingReason spendingReason,
                       int32_t regionScope) = 0;
    virtual void Deposit(Core::CurrencyType type, double amount, Core::CurrencyDepositReason depositReason,
                         int32_t regionScope) = 0;
};

/// Shortcuts that read the current region's balance as the big-number type of the counters.
struct CurrencyExtensions
{
    static Core::InfiniteNumber GetAbsoluteMoney(ICurrencyInformation& currencies);
    static Core::InfiniteNumber GetAbsoluteMedals(ICurrencyInformation& currencies);
    static Core::InfiniteNumber GetAbsoluteBusinessPoints(ICurrencyInformation& currencies);
    static Core::InfiniteNumber GetAbsoluteLand(ICurrencyInformation& currencies);
};

class CurrencySystem final : public ICurrencyManipulation
{
public:
    /// Subscribes to the load and save signals at once.
    CurrencySystem(engine::SignalBus& bus, const IWorldRegions& world, const CurrencyDefinitions& definitions,
                   IEconomyAnalytics& analytics, const engine::Localization* localization);

    CurrencyChangedEvent& OnCurrencyChanged() override { return onCurrencyChanged_; }
    double GetAbsoluteValue(Core::CurrencyType type, int32_t regionScope) override;
    bool Spend(Core::CurrencyType type, double amount, Core::CurrencySpendingReason spendingReason,
               int32_t regionScope) override;
    void Deposit(Core::CurrencyType type, double amount, Core::CurrencyDepositReason depositReason,
                 int32_t regionScope) override;

    void OnSaveSignal(const Persistence::SaveSignal& signal);
    void OnLoadSignal(const Persistence::LoadSignal& signal);

    /// How long a read or a spend waits for the lock before it gives up.
    static constexpr int LockTimeoutMs = 10;

private:
    struct Scope
    {
        int32_t RegionKey = 0;
        std::vector<Currency> Balances;
    };

    const CurrencyDefinition& DefinitionOf(Core::CurrencyType type) const;
    /// The region key of a balance, or none when a region-scoped currency is asked for the current region and
    /// there is none.
    std::optional<int32_t> RegionKey(const CurrencyDefinition& definition, int32_t regionScope) const;
    Currency* FindBalance(int32_t regionKey, Core::CurrencyType type);
    Currency& FindOrAddBalance(int32_t regionKey, const CurrencyDefinition& definition);
    void Announce(const CurrencyChangedSignal& signal, bool spend, double amount);

    engine::SignalBus& bus_;
    const IWorldRegions& world_;
    const CurrencyDefinitions& definitions_;
    IEconomyAnalytics& analytics_;
    const engine::Localization* localization_;
    std::vector<Scope> db_;
    std::shared_timed_mutex sync_;
    CurrencyChangedEvent onCurrencyChanged_;
    engine::Subscription onSave_;
    engine::Subscription onLoad_;
};

/// The diamond price of skipping a remaining time: it grows with the time and approaches 650.
class IDiamondTimeValueConversion
{
public:
    virtual ~IDiamondTimeValueConversion() = default;
    virtual float TimeSecToDiamonds(double timeSec) const = 0;
};

class DiamondTimeValueConversion final : public IDiamondTimeValueConversion
{
public:
    float TimeSecToDiamonds(double timeSec) const override;
};

/// Binds the currency system and the diamond price, and declares CurrencyChangedSignal. Needs bound: the signal
/// bus, the world regions, the currency definitions, the economy analytics and the localisation.
struct CurrencySystemInstaller
{
    static void Install(engine::Container& container);
};

} // namespace QMX::Economy
