/*
 * Holds the balances of the currencies other than Premium, grouped by region key, and changes them
 * for spending, deposits and loads. A request is checked, its definition turns the caller's region
 * into a key, and the balance is found or created with the definition's starting amount. Reads of
 * existing balances share the lock, and changes take it exclusively. Spend and Deposit release it
 * before Announce tells the bus, the event subscribers and analytics, so a listener can call back
 * into the system. Saving copies the balances out; loading replaces them as a whole.
 */
#include "economy/currencies/CurrencySystem.hpp"

#include <chrono>
#include <cmath>
#include <mutex>

#include "core/shared/Errors.hpp"
#include "economy/shared/EnumNames.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/Log.hpp"
#include "engine/text/NetFormat.hpp"
#include "persistence/records/LoadRepairs.hpp"

namespace QMX::Economy {

namespace {

// Limits the wait of GetAbsoluteValue and Spend, which throw when it runs out. Deposit, saving and
// loading wait without a limit, so a busy lock does not make them fail.
constexpr auto LockTimeout = std::chrono::milliseconds(CurrencySystem::LockTimeoutMs);

void RefusePremium(Core::CurrencyType type, const char* interfaceName)
{
    if (type == Core::CurrencyType::Premium)
        throw Core::InvalidOperationError(
            std::string("Premium currency should be handled with IOnlineService instead of ") + interfaceName + ".");
}

// A negative or NaN amount would create money before any signal could refuse it.
void CheckAmount(double amount)
{
    // NaN makes both this amount < 0 and the later comparison with the balance false, so isfinite
    // has to catch it. Zero is allowed.
    if (!std::isfinite(amount) || amount < 0)
        throw Core::ArgumentError(
            "The amount must be a finite number of zero or more, not " + engine::FormatNumber(amount) + ".", "amount");
}

[[noreturn]] void Deadlocked()
{
    throw Core::InvalidOperationError("Currency system deadlocked.");
}

} // namespace

// The type of the reason picks the overload, and the sign of the change must agree with it. Zero
// passes in both.
CurrencyChangedSignal::CurrencyChangedSignal(int32_t regionId, double newValue, double oldValue, double change,
                                             Core::CurrencyType type, Core::CurrencyDepositReason reason)
    : CurrencyRegionId(regionId), NewValue(newValue), ValueChange(change), OldValue(oldValue), DepositReason(reason),
      Type(type)
{
    if (change < 0) throw Core::ArgumentError("Value change must be positive for this constructor.");
}

CurrencyChangedSignal::CurrencyChangedSignal(int32_t regionId, double newValue, double oldValue, double change,
                                             Core::CurrencyType type, Core::CurrencySpendingReason reason)
    : CurrencyRegionId(regionId), NewValue(newValue), ValueChange(change), OldValue(oldValue), SpendingReason(reason),
      Type(type)
{
    if (change > 0) throw Core::ArgumentError("Value change must be negative for this constructor.");
}

// The -1 asks for the current region when the currency is kept per region; for one kept world-wide
// it is ignored.
Core::InfiniteNumber CurrencyExtensions::GetAbsoluteMoney(ICurrencyInformation& currencies)
{
    return currencies.GetAbsoluteValue(Core::CurrencyType::Money, -1);
}

Core::InfiniteNumber CurrencyExtensions::GetAbsoluteMedals(ICurrencyInformation& currencies)
{
    return currencies.GetAbsoluteValue(Core::CurrencyType::Medals, -1);
}

Core::InfiniteNumber CurrencyExtensions::GetAbsoluteBusinessPoints(ICurrencyInformation& currencies)
{
    return currencies.GetAbsoluteValue(Core::CurrencyType::BusinessPoints, -1);
}

Core::InfiniteNumber CurrencyExtensions::GetAbsoluteLand(ICurrencyInformation& currencies)
{
    return currencies.GetAbsoluteValue(Core::CurrencyType::Lands, -1);
}

CurrencySystem::CurrencySystem(engine::SignalBus& bus, const IWorldRegions& world,
                               const CurrencyDefinitions& definitions, IEconomyAnalytics& analytics,
                               const engine::Localization* localization)
    : bus_(bus), world_(world), definitions_(definitions), analytics_(analytics), localization_(localization)
{
    onSave_ = bus_.Subscribe<Persistence::SaveSignal>([this](const auto& s) { OnSaveSignal(s); });
    onLoad_ = bus_.Subscribe<Persistence::LoadSignal>([this](const auto& s) { OnLoadSignal(s); });
}

const CurrencyDefinition& CurrencySystem::DefinitionOf(Core::CurrencyType type) const
{
    return definitions_.Get(type);
}

// World currencies use key 0 whatever region is passed. A Region currency with -1 takes the
// current region, and the result is empty when there is none. Any other number, and whatever is
// passed for an Account currency, is used as it stands.
std::optional<int32_t> CurrencySystem::RegionKey(const CurrencyDefinition& definition, int32_t regionScope) const
{
    if (definition.Scope == CurrencyScope::World) return 0;
    if (definition.Scope == CurrencyScope::Region && regionScope == -1) return world_.CurrentRegionId();
    return regionScope;
}

// The caller must hold sync_ and use the pointer only while holding it, since a load or a new
// balance can move the entries. A region key occurs once in db_, so the search stops at the first
// match.
Currency* CurrencySystem::FindBalance(int32_t regionKey, Core::CurrencyType type)
{
    for (Scope& scope : db_) {
        if (scope.RegionKey != regionKey) continue;
        for (Currency& currency : scope.Balances)
            if (currency.Type() == type) return &currency;
        return nullptr;
    }
    return nullptr;
}

// Needs sync_ held exclusively because it may add to db_. It looks again before adding, so a
// balance that another thread created between two locks is found and not doubled. The starting
// amount is credited on first use.
Currency& CurrencySystem::FindOrAddBalance(int32_t regionKey, const CurrencyDefinition& definition)
{
    if (Currency* found = FindBalance(regionKey, definition.Type)) return *found;
    auto scope = std::find_if(db_.begin(), db_.end(), [&](const Scope& s) { return s.RegionKey == regionKey; });
    if (scope == db_.end()) scope = db_.insert(db_.end(), Scope{regionKey, {}});
    return scope->Balances.emplace_back(definition, localization_, definition.StartingAmount);
}

double CurrencySystem::GetAbsoluteValue(Core::CurrencyType type, int32_t regionScope)
{
    RefusePremium(type, "ICurrencyInformation");
    const CurrencyDefinition& definition = DefinitionOf(type);
    const std::optional<int32_t> key = RegionKey(definition, regionScope);
    if (!key) return definition.StartingAmount; // no current region: nothing to store it under
    {
        // An existing balance is read alongside other readers. The inner block frees the shared
        // lock before the exclusive one is requested; a thread holding the first would block
        // itself on the second.
        std::shared_lock read(sync_, std::defer_lock);
        if (!read.try_lock_for(LockTimeout)) Deadlocked();
        if (const Currency* found = FindBalance(*key, type)) return found->Count();
    }
    // A missing balance is added under the exclusive lock, never under a shared one.
    std::unique_lock write(sync_, std::defer_lock);
    if (!write.try_lock_for(LockTimeout)) Deadlocked();
    return FindOrAddBalance(*key, definition).Count();
}

// Returns false, with nothing announced, when there is no current region to use or the balance is
// too small. Spending the exact balance is allowed and leaves 0.
bool CurrencySystem::Spend(Core::CurrencyType type, double amount, Core::CurrencySpendingReason spendingReason,
                           int32_t regionScope)
{
    RefusePremium(type, "ICurrencyManipulation");
    CheckAmount(amount);
    const CurrencyDefinition& definition = DefinitionOf(type);
    const std::optional<int32_t> key = RegionKey(definition, regionScope);
    if (!key) return false;
    double oldValue = 0;
    double newValue = 0;
    {
        std::unique_lock write(sync_, std::defer_lock);
        if (!write.try_lock_for(LockTimeout)) Deadlocked();
        Currency& balance = FindOrAddBalance(*key, definition);
        // Test and removal happen under one exclusive lock, so two spends of 60 from a balance of
        // 100 cannot both succeed.
        if (amount > balance.Count()) return false;
        oldValue = balance.Count();
        balance.Remove(amount);
        newValue = balance.Count();
    }
    // Called after the block has released the lock: a listener that reads a balance would
    // otherwise wait on the lock its own caller holds. The old and new values were taken under the
    // lock, so they describe this change alone.
    Announce(CurrencyChangedSignal(*key, newValue, oldValue, -amount, type, spendingReason), true, amount);
    return true;
}

void CurrencySystem::Deposit(Core::CurrencyType type, double amount, Core::CurrencyDepositReason depositReason,
                             int32_t regionScope)
{
    RefusePremium(type, "ICurrencyManipulation");
    CheckAmount(amount);
    const CurrencyDefinition& definition = DefinitionOf(type);
    const std::optional<int32_t> key = RegionKey(definition, regionScope);
    if (!key)
        throw Core::InvalidOperationError("Cannot deposit " + std::string(EnumName(type)) +
                                          ": there is no current region to hold the balance.");
    double oldValue = 0;
    double newValue = 0;
    {
        std::unique_lock write(sync_); // a deposit waits as long as it takes
        Currency& balance = FindOrAddBalance(*key, definition);
        oldValue = balance.Count();
        balance.Add(amount);
        newValue = balance.Count();
    }
    Announce(CurrencyChangedSignal(*key, newValue, oldValue, amount, type, depositReason), false, amount);
}

// The amount is the positive size of the change, while signal.ValueChange is negative for a spend.
// The spend flag also decides which reason field is read, as each signal constructor sets only
// one.
void CurrencySystem::Announce(const CurrencyChangedSignal& signal, bool spend, double amount)
{
    bus_.Fire(signal);
    onCurrencyChanged_.Invoke(*this, signal);
    analytics_.PushTelemetryEvent(
        spend ? "currency_spend" : "currency_deposit",
        {{"type", AnalyticsName(signal.Type)},
         {"amount", engine::FormatNumber(amount)},
         {"reason", spend ? AnalyticsName(signal.SpendingReason) : AnalyticsName(signal.DepositReason)}});
}

void CurrencySystem::OnSaveSignal(const Persistence::SaveSignal& signal)
{
    Persistence::SaveModel* save = signal.Model();
    if (!save) return;
    // The shared lock holds off changes until the scopes are copied, so the save shows one moment.
    // Only balances already in db_ are written; one not used so far gets its starting amount on
    // first use after a load.
    std::shared_lock read(sync_);
    Persistence::CurrencySystemSaveModel model;
    for (const Scope& scope : db_) {
        Persistence::OrderedMap<int32_t, double> balances;
        for (const Currency& currency : scope.Balances)
            balances.Set(static_cast<int32_t>(currency.Type()), currency.Count());
        model.CurrencySets->push_back(
            Persistence::Box<Persistence::CurrencyCollection>::Make(scope.RegionKey, std::move(balances)));
    }
    save->CurrencySystem = Persistence::Box<Persistence::CurrencySystemSaveModel>(std::move(model));
}

void CurrencySystem::OnLoadSignal(const Persistence::LoadSignal& signal)
{
    const Persistence::SaveModel* save = signal.Model();
    // Collected apart from db_, so readers keep the old balances until the finished list is moved
    // in. With no currency data the list stays empty, and each balance begins again at its
    // starting amount.
    std::vector<Scope> loaded;
    if (save && save->CurrencySystem && save->CurrencySystem->CurrencySets) {
        for (const auto& set : *save->CurrencySystem->CurrencySets) {
            if (!set) continue;
            Scope scope{set->RegionId, {}};
            if (set->Currencies)
                for (const auto& [typeValue, count] : *set->Currencies) {
                    const auto type = static_cast<Core::CurrencyType>(typeValue);
                    const CurrencyDefinition* definition = definitions_.Find(type);
                    if (!definition || type == Core::CurrencyType::Premium) {
                        engine::Log::Warning("Skipped a saved balance of {Count} in region {RegionId}: currency "
                                             "type {Type} has no definition",
                                             count, set->RegionId, typeValue);
                        continue;
                    }
                    double balance = count;
                    // A balance that is not a finite amount of at least 0 would let every purchase through.
                    if (!std::isfinite(balance) || balance < 0) {
                        Persistence::LoadRepairs::Note("a balance of " + std::to_string(balance) + " " +
                                                       definition->Id + " in region " + std::to_string(set->RegionId) +
                                                       " was set to 0");
                        balance = 0;
                    }
                    scope.Balances.emplace_back(*definition, localization_, balance);
                }
            // Keeps region keys unique, which FindBalance relies on. The later set replaces the
            // earlier one whole: Money 50 and Lands 2 followed by a set with Money 70 leaves only
            // Money 70.
            auto same = std::find_if(loaded.begin(), loaded.end(),
                                     [&](const Scope& s) { return s.RegionKey == scope.RegionKey; });
            if (same != loaded.end()) {
                engine::Log::Warning("The save holds two currency sets for region {RegionId}; the later one is kept",
                                     scope.RegionKey);
                *same = std::move(scope);
            } else {
                loaded.push_back(std::move(scope));
            }
        }
    }
    // Only the replacement needs the lock. No CurrencyChangedSignal is fired for loaded balances.
    std::unique_lock write(sync_);
    db_ = std::move(loaded);
}

// The price rises ever more slowly towards 650. One hour is 60 minutes: 650 - 845000 / 1360 is
// about 28.7, which rounds up to 29, and 1300 minutes cost 325. Very short times come to nearly 0
// and are raised to the minimum of 2.
float DiamondTimeValueConversion::TimeSecToDiamonds(double timeSec) const
{
    const float minutes = static_cast<float>(timeSec / 60.0);
    float price = 650.0f - 650.0f * 1300.0f / (minutes + 1300.0f);
    price = std::clamp(price, 2.0f, 1300.0f);
    return std::ceil(price);
}

// The system has to be created before the first load: its constructor subscribes to LoadSignal,
// and a load fired earlier would pass it by.
void CurrencySystemInstaller::Install(engine::Container& container)
{
    auto& bus = container.Get<engine::SignalBus>();
    bus.Declare<CurrencyChangedSignal>(true);
    container.BindSingle<CurrencySystem>([](engine::Resolver& r) {
        return std::make_unique<CurrencySystem>(r.Get<engine::SignalBus>(), r.Get<IWorldRegions>(),
                                                r.Get<CurrencyDefinitions>(), r.Get<IEconomyAnalytics>(),
                                                &r.Get<engine::Localization>());
    });
    container.BindSingle<ICurrencyManipulation, CurrencySystem>().NonLazy();
    container.BindSingle<ICurrencyInformation, CurrencySystem>();
    container.BindSingle<IDiamondTimeValueConversion, DiamondTimeValueConversion>().NonLazy();
}

} // namespace QMX::Economy
