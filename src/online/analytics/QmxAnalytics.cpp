/*
 * Carries events from the push to the sinks. The named pushes stamp an event with the device
 * clock, and PushEvent takes it past the flood limiter and the stop flag into the internal queue
 * and, for marketing events, the second one too. Sending comes later, when the timed loop, a focus
 * loss, quitting or a stop runs ExecuteProcessing. Initialize supplies the sinks and starts the
 * loop; EndSession has to run before it can be called again.
 */
#include "online/analytics/QmxAnalytics.hpp"

#include <chrono>
#include <stdexcept>

#include "engine/tasks/Delay.hpp"
#include "engine/tasks/WhenAll.hpp"
#include "online/backend/PlayfabClient.hpp"

namespace QMX::Online {

QmxAnalytics::FloodLimiter::FloodLimiter(const engine::IMonotonicClock& clock, int permits, int64_t windowMs)
    : clock_(clock), permits_(permits), windowMs_(windowMs), windowStartMs_(clock.NowMs()), left_(permits)
{}

bool QmxAnalytics::FloodLimiter::TryTake()
{
    std::lock_guard lock(mutex_);
    const int64_t now = clock_.NowMs();
    if (now - windowStartMs_ >= windowMs_) {
        // Moves the start by whole windows, so the windows keep their rhythm after a quiet spell:
        // start 0, window 600000 and now 1500000 give 1200000, not 1500000.
        windowStartMs_ = now - (now - windowStartMs_) % windowMs_;
        left_ = permits_;
    }
    if (left_ == 0) return false;
    --left_;
    return true;
}

bool QmxAnalytics::ReentrantLock::TryLockFor(int64_t ms)
{
    std::unique_lock lock(mutex_);
    const auto self = std::this_thread::get_id();
    // Passes at once when the lock is free or already held by this thread. A timeout changes
    // nothing, so pair Unlock only with a true result.
    if (!free_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return depth_ == 0 || owner_ == self; }))
        return false;
    owner_ = self;
    ++depth_;
    return true;
}

void QmxAnalytics::ReentrantLock::Unlock()
{
    {
        std::lock_guard lock(mutex_);
        if (depth_ > 0 && --depth_ == 0) owner_ = {};
    }
    free_.notify_all();
}

QmxAnalytics::QmxAnalytics(const engine::IDeviceClock& device, const engine::IMonotonicClock& monotonic, int floodLimit)
    : device_(device), floodLimiter_(monotonic, floodLimit, FloodWindowMs)
{}

QmxAnalytics::~QmxAnalytics()
{
    lifetime_->End();
}

QmxAnalytics& QmxAnalytics::Instance()
{
    // Declared before the instance so that it is destroyed after it; the instance keeps references
    // to this clock.
    static engine::SystemClock clock;
    static QmxAnalytics instance(clock, clock);
    return instance;
}

void QmxAnalytics::Initialize(EventLevel minimumLevel, std::shared_ptr<AnalyticsSink> internalSink,
                              std::shared_ptr<AnalyticsSink> marketingSink)
{
    if (initialized_.exchange(true)) throw InvalidOperationException("Analytics system already initialized.");
    minimumLevel_ = minimumLevel;
    if (internalSink) queueInternal_.AddSink(std::move(internalSink));
    if (marketingSink) queueMarketing_.AddSink(std::move(marketingSink));
    if (logBridge_) logBridge_(minimumLevel == EventLevel::Log);
    loop_ = LoopProcessing();
}

void QmxAnalytics::EndSession()
{
    queueInternal_.RemoveSinks();
    queueMarketing_.RemoveSinks();
    lifetime_->End();
    // A fresh lifetime gives the next loop a token that has not been ended. initialized_ is
    // cleared last, once the rest is ready for another Initialize.
    lifetime_ = std::make_unique<LifetimeCancellation>();
    loop_ = {};
    areNewEventsAccepted_ = true;
    initialized_ = false;
}

engine::Task<> QmxAnalytics::LoopProcessing()
{
    // Kept as a local for the whole loop, because EndSession replaces lifetime_ while this loop
    // belongs to the old one.
    const engine::CancellationToken gone = lifetime_->Token();
    for (;;) {
        // Real time counted in the frame loop's pump: it runs on the main thread, and only while frames run.
        co_await engine::Delay(std::chrono::seconds(FlushIntervalSec), gone);
        co_await ExecuteProcessing(false);
    }
}

engine::Task<> QmxAnalytics::ExecuteProcessing(bool isQuitting)
{
    // The lock stays held across the co_await below, so a focus-loss flush that starts on the same
    // thread during the loop's flush just raises the depth to 2.
    if (!processingLock_.TryLockFor(ProcessingLockTimeoutMs)) {
        engine::Log::Error("Failed to process events due to resource sharing violation.");
        co_return;
    }
    try {
        co_await engine::WhenAll(queueInternal_.ProcessQueue(isQuitting), queueMarketing_.ProcessQueue(isQuitting));
    } catch (...) {
        processingLock_.Unlock();
        throw;
    }
    processingLock_.Unlock();
}

bool QmxAnalytics::CheckFilter(const GameEvent& event) const
{
    const bool send = event.Level >= minimumLevel_.load();
    // A Log event is itself a forwarded log line; writing a line about it could produce another
    // such event.
    if (event.Level != EventLevel::Log)
        engine::Log::Debug("[GE][{EventLevel}][{ShouldSend}]{Ev}", EventLevelName(event.Level), send, event.ToString());
    return send;
}

void QmxAnalytics::OnApplicationFocusChanged(bool hasFocus)
{
    if (!hasFocus) ExecuteProcessing(false).Forget();
}

void QmxAnalytics::OnApplicationQuitting()
{
    // Pushed first so that the flush finds it queued; after FlushAndStopProcessing it is refused
    // like other events.
    PushTelemetryEvent("session_end");
    ExecuteProcessing(true).Forget();
}

void QmxAnalytics::FlushAndStopProcessing()
{
    areNewEventsAccepted_ = false;
    ExecuteProcessing(true).Forget();
}

void QmxAnalytics::PushEvent(std::shared_ptr<const GameEvent> event)
{
    if (!event) return;
    if (!floodLimiter_.TryTake()) {
        engine::Log::Error("[GE][DISCARD-THROTTLING] Event was not logged because of spam control.");
        return;
    }
    if (!areNewEventsAccepted_.load()) {
        engine::Log::Warning(
            "[GE][DISCARD-STOPPING] Event {Event} was not logged because analytics system has been stopped.",
            event->ToString());
        return;
    }
    const GameEventContext* context = event->IncludeContext() ? &context_ : nullptr;
    // Each path gets its own pack and retry count but shares the event object. The minimum level
    // is not tested here.
    queueInternal_.WriteEvent(PackedGameEvent{event, context, 0});
    if (event->EventPrivacy == AnalyticalPrivacy::Marketing)
        queueMarketing_.WriteEvent(PackedGameEvent{event, context, 0});
}

template <class E, class... A> void QmxAnalytics::Push(A&&... args)
{
    // The time goes last to match the constructors, replacing their system_clock default with the
    // device clock.
    PushEvent(std::make_shared<E>(std::forward<A>(args)..., device_.UtcNow()));
}

void QmxAnalytics::PushConversionEvent(const std::string& name, double value, GameEventProperties extraProps)
{
    Push<ConversionEvent>(name, value, std::move(extraProps));
}

void QmxAnalytics::PushConversionEvent(const std::string& name, double value, std::optional<std::string> currency,
                                       std::optional<std::string> deduplicationId, GameEventProperties extraProps)
{
    // Built here rather than through Push, since DeduplicationId must be set before PushEvent
    // takes the event as const.
    auto event =
        std::make_shared<ConversionEvent>(name, value, std::move(currency), std::move(extraProps), device_.UtcNow());
    event->DeduplicationId = std::move(deduplicationId);
    PushEvent(std::move(event));
}

void QmxAnalytics::PushActionableEvent(const std::string& name, GameEventProperties extraProps)
{
    Push<ActionableEvent>(name, std::move(extraProps));
}

void QmxAnalytics::PushTelemetryEvent(const std::string& name, GameEventProperties extraProps)
{
    Push<TelemetryEvent>(name, std::move(extraProps));
}

void QmxAnalytics::PushTraceEvent(const std::string& name, GameEventProperties extraProps)
{
    Push<TraceEvent>(name, std::move(extraProps));
}

} // namespace QMX::Online
