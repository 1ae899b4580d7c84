/*
 * Decides whether an order may be rerolled, discards it and announces that over the signal bus,
 * where the order's region answers with a replacement. One timestamp, the last reroll, drives the
 * cooldown, the price and the saved record. Initialize must run before saves and loads reach it.
 */
#include "economy/orders/ProductOrderRerollSystem.hpp"

#include "core/time/ITimeSystem.hpp"
#include "economy/orders/ProductOrder.hpp"
#include "engine/log/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "persistence/records/RootRecords.hpp"

namespace QMX::Economy {

namespace {

const engine::Logger& RerollLog()
{
    static const engine::Logger log{"Orders"};
    return log;
}

} // namespace

ProductOrderRerollSystem::ProductOrderRerollSystem(engine::SignalBus& bus, const Core::ITimeSystem& clock,
                                                   IOrderAnalytics* analytics)
    : bus_(bus), clock_(clock), analytics_(analytics)
{}

// A reroll at 1000 leaves 600 at time 1300 and 0 at 1900; later values are negative, which still
// counts as free.
double ProductOrderRerollSystem::TimeUntilFreeReroll() const
{
    return lastRerollTime_ - clock_.RealTime() + FreeRerollCooldownTimeSec;
}

bool ProductOrderRerollSystem::RerollOrder(ProductOrder& order)
{
    if (!order.IsValidForReroll()) {
        RerollLog().Warning("Tried to reroll a ProductOrder which is not valid for reroll.");
        return false;
    }
    if (order.CurrentOrderState() == Core::ProductOrderState::ReadyToClaim || order.IsDiscarded()) {
        RerollLog().Warning("Tried to reroll a ProductOrder which is ready to claim.");
        return false;
    }
    // Reported before the timestamp changes: the cost is computed from it, so a free reroll would
    // otherwise be logged at the full price.
    if (analytics_) {
        auto properties = order.GetAnalyticalProperties("rerolled");
        properties.push_back({"diamonds_spent", static_cast<int64_t>(RerollPremiumCurrencyCost())});
        analytics_->PushTelemetryEvent("order_reroll", std::move(properties));
    }
    order.Discard();
    // A paid reroll restarts the cooldown just as a free one does.
    lastRerollTime_ = clock_.RealTime();
    // The region's handler reads the needs and category through this pointer, so the discarded
    // order must still be readable.
    bus_.Fire(ProductOrderRerolledSignal{&order});
    return true;
}

void ProductOrderRerollSystem::Initialize()
{
    onSave_ = bus_.Subscribe<Persistence::SaveSignal>([this](const Persistence::SaveSignal& s) { OnSaveSignal(s); });
    onLoad_ = bus_.Subscribe<Persistence::LoadSignal>([this](const Persistence::LoadSignal& s) { OnLoadSignal(s); });
}

void ProductOrderRerollSystem::OnSaveSignal(const Persistence::SaveSignal& signal)
{
    if (Persistence::SaveModel* save = signal.Model())
        save->ProductOrderRerollSystemSaveModel =
            Persistence::Box<Persistence::ProductOrderRerollSystemSaveModel>::Make(lastRerollTime_);
}

// The fallback also replaces a time left from the game played before the load.
void ProductOrderRerollSystem::OnLoadSignal(const Persistence::LoadSignal& signal)
{
    const Persistence::SaveModel* save = signal.Model();
    lastRerollTime_ = save && save->ProductOrderRerollSystemSaveModel
                          ? save->ProductOrderRerollSystemSaveModel->LastRerollTime
                          : -static_cast<double>(FreeRerollCooldownTimeSec);
}

} // namespace QMX::Economy
