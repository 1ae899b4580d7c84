/*
 * Collects refresh requests in a single pending slot and serves it from Tick. Requests come from
 * the timer, progress changes, hot triggers, the console and outside callers; those that merge
 * share one completion, set after the RefreshNow handlers have run. ScheduleRefresh never
 * refreshes by itself, so a request waits until refreshing is allowed and RefreshNow has a
 * subscriber.
 */
#include "premium/offers/PremiumStoreRefresher.hpp"

#include "core/util/Ensure.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/log/Log.hpp"
#include "engine/time/Clocks.hpp"

namespace QMX::Premium {

namespace {
const engine::Logger kLog{"PremiumStoreRefresher"};
}

PremiumStoreRefresher::PremiumStoreRefresher(engine::SignalBus& bus, const engine::IFrameClock& frames,
                                             engine::ConsoleRegistry* console)
    : bus_(bus), frames_(frames), console_(console)
{}

engine::Task<> PremiumStoreRefresher::ScheduleRefresh(bool isRemoteRefresh)
{
    if (pending_) {
        if (isRemoteRefresh && !pending_->IsRemoteRefresh) {
            kLog.Debug("Upgrading pending premium store refresh to remote.");
            // The upgrade goes one way: a local request that joins a pending remote one leaves it
            // remote.
            pending_->IsRemoteRefresh = true;
        } else {
            kLog.Verbose("Skipping premium store refresh, there's already one pending.");
        }
        return pending_->Completion.Task();
    }
    kLog.Debug("Scheduling premium store refresh.");
    pending_.emplace(PendingRefresh{isRemoteRefresh, {}});
    return pending_->Completion.Task();
}

void PremiumStoreRefresher::Tick()
{
    sinceLocalRefresh_ += frames_.DeltaTime();
    if (sinceLocalRefresh_ >= LocalRefreshIntervalSeconds) {
        // Subtracting instead of resetting keeps the overshoot, so the interval does not drift:
        // 60.02 seconds leave 0.02. After a frame of 130 seconds 70 are left, and the next Tick
        // schedules again.
        sinceLocalRefresh_ -= LocalRefreshIntervalSeconds;
        ScheduleRefresh(false).Forget();
    }
    if (allowed_ && pending_ && RefreshNow.SubscriberCount() > 0) Refresh();
}

void PremiumStoreRefresher::Refresh()
{
    Core::Ensure::That(pending_.has_value(), "a refresh is pending");
    kLog.Debug("Refreshing premium store now.");
    // Copied before the handlers run, because they read the triggers through PendingHotTriggers.
    // The copy stays readable until the next refresh replaces it.
    handed_ = received_;
    // A request made by a handler joins this refresh.
    RefreshNow.Invoke(pending_->IsRemoteRefresh);
    received_.clear();
    // The slot is emptied before the waiters are released, so a waiter that schedules again at
    // once opens a new request instead of joining the finished one.
    PendingRefresh done = std::move(*pending_);
    pending_.reset();
    done.Completion.TrySetResult();
}

void PremiumStoreRefresher::Initialize()
{
    onHotTrigger_ =
        bus_.Subscribe<UI::SpecialOfferHotTriggerSignal>([this](const UI::SpecialOfferHotTriggerSignal& signal) {
            kLog.Debug("Received hot trigger signal, will wait until next refresh: {Signal}",
                       static_cast<int>(signal.Type));
            ScheduleRefresh(false).Forget();
            // Kept even when the request only joined a pending one, since the triggers are listed
            // apart from the request.
            received_.push_back(signal);
        });
    onProgress_ = bus_.Subscribe<Economy::ProgressChangedEvent>(
        [this](const Economy::ProgressChangedEvent&) { ScheduleRefresh(false).Forget(); });
    if (console_) {
        console_->Add("reload_store", "Reloads the premium store", [this] { ScheduleRefresh(false).Forget(); });
        console_->Add("reload_store_online", "Reloads the premium store from online data",
                      [this] { ScheduleRefresh(true).Forget(); });
        console_->Add("reloads_enabled", "Allows/Disallows reloads", [this](bool allowed) {
            // Turning reloads off drops nothing: requests go on merging in the slot and are served
            // by one refresh once reloads are on again.
            allowed_ = allowed;
            return allowed;
        });
    }
}

void PremiumStoreRefresher::Dispose()
{
    // The signal handlers and console commands all capture this object, so each is removed here;
    // the command names must match those added in Initialize.
    onHotTrigger_ = {};
    onProgress_ = {};
    if (console_)
        for (const char* name : {"reload_store", "reload_store_online", "reloads_enabled"})
            console_->Unregister(name);
}

} // namespace QMX::Premium
