/*
 * Keeps play statistics in memory, one global record and one per region id, and copies them from
 * and into the save model when load and save signals arrive. Two trackers turn bus signals into
 * counter changes by asking IGameStatsSystem for the matching record and writing through the
 * returned reference. A load replaces what was counted before it, so records should be changed
 * only once the system is ready. VoidGameStatsSystem offers the same two record calls but forgets
 * what is written.
 */
#include "economy/stats/GameStatsSystem.hpp"

#include "core/shared/SharedSignals.hpp"
#include "engine/di/Container.hpp"
#include "engine/log/Log.hpp"

namespace QMX::Economy {

namespace {

using Persistence::Box;

// A save written with a part left out must not leave a hole that the next counter write falls into.
void FillMissingParts(Persistence::GlobalStatsSaveModel& global)
{
    // The parts come first because the later lines dereference them: CurrencyReceived can be
    // filled only once Currencies exists.
    if (!global.Currencies) global.Currencies.Emplace();
    if (!global.Premium) global.Premium.Emplace();
    if (!global.DropStashes) global.DropStashes.Emplace();
    if (!global.Map) global.Map.Emplace();
    if (!global.Currencies->CurrencyReceived) global.Currencies->CurrencyReceived.emplace();
    if (!global.Currencies->CurrencySpent) global.Currencies->CurrencySpent.emplace();
}

void FillMissingParts(Persistence::RegionalStatsSaveModel& regional)
{
    if (!regional.Currencies) regional.Currencies.Emplace();
    if (!regional.Orders) regional.Orders.Emplace();
    if (!regional.Leveling) regional.Leveling.Emplace();
    if (!regional.Building) regional.Building.Emplace();
    if (!regional.Minigame) regional.Minigame.Emplace();
    if (!regional.Products) regional.Products.Emplace();
    if (!regional.Vehicles) regional.Vehicles.Emplace();
    if (!regional.Currencies->CurrencyReceived) regional.Currencies->CurrencyReceived.emplace();
    if (!regional.Currencies->CurrencySpent) regional.Currencies->CurrencySpent.emplace();
    if (!regional.Orders->ClaimedOrderByCategory) regional.Orders->ClaimedOrderByCategory.emplace();
}

} // namespace

GameStatsSystem::GameStatsSystem(engine::SignalBus& bus) : bus_(bus) {}

void GameStatsSystem::Initialize()
{
    onGameReady_ = bus_.Subscribe<Core::GameReadySignal>([this](const auto&) { MarkReady(); });
}

void GameStatsSystem::Dispose()
{
    onGameReady_ = {};
}

// Only logs; Global and Regional still return a writable record. Early changes are lost because
// OnLoadSignal overwrites the global record and empties the regional map.
void GameStatsSystem::CheckReady() const
{
    if (!isReady_) engine::Log::Error("SaveStatsSystem is not ready yet. This change will be lost.");
}

void GameStatsSystem::MarkReady()
{
    isReady_ = true;
    ++globalStats_.Launches;
}

IGlobalStats& GameStatsSystem::Global()
{
    CheckReady();
    return globalStats_;
}

IRegionalStats& GameStatsSystem::Regional(int32_t regionId)
{
    CheckReady();
    // An entry whose box is empty is filled in place; an unknown region gets a new entry, so even
    // a read adds that region to later saves. Do not keep the reference across a load, which
    // clears the map.
    if (Box<Persistence::RegionalStatsSaveModel>* found = regionalStats_.Find(regionId)) {
        if (!*found) found->Emplace();
        return **found;
    }
    return *regionalStats_.Set(regionId, Box<Persistence::RegionalStatsSaveModel>::Make());
}

void GameStatsSystem::OnLoadSignal(const Persistence::LoadSignal& signal)
{
    const Persistence::SaveModel* save = signal.Model();
    const Persistence::GameStatsSaveModel* stats = save && save->Stats ? save->Stats.get() : nullptr;
    globalStats_ = stats && stats->Global ? *stats->Global : Persistence::GlobalStatsSaveModel{};
    FillMissingParts(globalStats_);
    // Emptied first so that regions missing from the loaded save do not keep their earlier counts.
    regionalStats_.clear();
    if (stats && stats->Regional)
        for (const auto& [regionId, regional] : *stats->Regional) {
            Box<Persistence::RegionalStatsSaveModel> copy =
                regional ? regional : Box<Persistence::RegionalStatsSaveModel>::Make();
            FillMissingParts(*copy);
            regionalStats_.Set(regionId, std::move(copy));
        }
    // Must follow the copying: the launch count it raises would otherwise be overwritten by the
    // loaded record.
    MarkReady();
}

void GameStatsSystem::OnSaveSignal(const Persistence::SaveSignal& signal)
{
    Persistence::SaveModel* save = signal.Model();
    if (!save) return;
    // A copy, so counters that change after this signal do not reach this save.
    if (!save->Stats) save->Stats.Emplace();
    save->Stats->Global = Box<Persistence::GlobalStatsSaveModel>(globalStats_);
    save->Stats->Regional.emplace(regionalStats_);
}

IGlobalStats& VoidGameStatsSystem::Global()
{
    // Reset on each call, so values written through an earlier reference vanish.
    global_ = {};
    return global_;
}

IRegionalStats& VoidGameStatsSystem::Regional(int32_t)
{
    // One record serves all region ids and is reset on each call too.
    regional_ = {};
    return regional_;
}

CurrencyStatsTracker::CurrencyStatsTracker(engine::SignalBus& bus, IGameStatsSystem& stats) : bus_(bus), stats_(stats)
{}

void CurrencyStatsTracker::Initialize()
{
    onChanged_ = bus_.Subscribe<CurrencyChangedSignal>([this](const auto& s) { OnCurrencyChanged(s); });
}

void CurrencyStatsTracker::OnCurrencyChanged(const CurrencyChangedSignal& signal)
{
    if (signal.ValueChange == 0) return;
    // The explicit reference return type matters: plain auto would return a copy, and the logged
    // amounts would be lost. Region id 0 selects the global record.
    auto record = [&]() -> Persistence::CurrencySystemStatsSaveModel& {
        auto& box = signal.CurrencyRegionId != 0 ? stats_.Regional(signal.CurrencyRegionId).Currencies
                                                 : stats_.Global().Currencies;
        if (!box) box.Emplace();
        return *box;
    };
    if (signal.ValueChange > 0) {
        // The two global counters come on top of the record below: a wholesaler sale of 100 in
        // region 3 adds 100 to the global WholesalerIncome and logs 100 received in region 3.
        if (signal.DepositReason == Core::CurrencyDepositReason::WholesalerProductSold)
            stats_.Global().Currencies->WholesalerIncome += signal.ValueChange;
        if (signal.DepositReason == Core::CurrencyDepositReason::TradeCenterPurchase)
            ++stats_.Global().Currencies->TraceCenterPurchases;
        record().LogReceive(signal.Type, signal.ValueChange);
    } else {
        // The sign is flipped so that spending is logged as a positive amount: a change of -250
        // logs 250.
        record().LogSpend(signal.Type, -signal.ValueChange);
    }
}

ProductOrderTracker::ProductOrderTracker(engine::SignalBus& bus, IGameStatsSystem& stats) : bus_(bus), stats_(stats) {}

void ProductOrderTracker::Initialize()
{
    onClaimed_ = bus_.Subscribe<ProductOrderClaimedSignal>([this](const ProductOrderClaimedSignal& s) {
        if (!s.Order) return;
        auto& orders = *stats_.Regional(s.Order->RegionId()).Orders;
        ++orders.ClaimedOrdersCountTotal;
        if (!orders.ClaimedOrderByCategory) orders.ClaimedOrderByCategory.emplace();
        // The first claim in a category finds no entry and starts it at 1; later claims raise it
        // in place.
        if (int32_t* count = orders.ClaimedOrderByCategory->Find(s.Order->Category()))
            ++*count;
        else
            orders.ClaimedOrderByCategory->Set(s.Order->Category(), 1);
    });
    onRerolled_ = bus_.Subscribe<ProductOrderRerolledSignal>([this](const ProductOrderRerolledSignal& s) {
        if (s.Order) ++stats_.Regional(s.Order->RegionId()).Orders->RerolledOrdersCount;
    });
}

void ProductOrderTracker::Dispose()
{
    // The callbacks capture this, so they must be released before the tracker goes away.
    onClaimed_ = {};
    onRerolled_ = {};
}

void GameStatsInstaller::Install(engine::Container& container)
{
    container.BindSingle<GameStatsSystem>(
        [](engine::Resolver& r) { return std::make_unique<GameStatsSystem>(r.Get<engine::SignalBus>()); });
    container.BindSingle<IGameStatsSystem, GameStatsSystem>().NonLazy();
    container
        .BindSingle<CurrencyStatsTracker>([](engine::Resolver& r) {
            // The tracker receives the interface, so the binding above decides which
            // implementation stores its counts.
            return std::make_unique<CurrencyStatsTracker>(r.Get<engine::SignalBus>(), r.Get<IGameStatsSystem>());
        })
        .NonLazy();
    container
        .BindSingle<ProductOrderTracker>([](engine::Resolver& r) {
            return std::make_unique<ProductOrderTracker>(r.Get<engine::SignalBus>(), r.Get<IGameStatsSystem>());
        })
        .NonLazy();
}

} // namespace QMX::Economy
