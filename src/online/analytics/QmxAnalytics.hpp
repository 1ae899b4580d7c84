#pragma once

/// The process-wide analytics queue: stamps, flood-limits and packs events with the shared context into the
/// internal (backend) and marketing (attribution) paths, and flushes both every 15 s of running game, on focus
/// loss, on quit and from the crash screen.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/tasks/Task.hpp"
#include "engine/time/Clocks.hpp"
#include "online/analytics/EventDemux.hpp"
#include "online/analytics/GameEventContext.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"
#include "online/backend/LifetimeCancellation.hpp"

namespace QMX::Online {

using AnalyticsSink = IEventSink<PackedGameEvent>;

class QmxAnalytics final : public IAnalyticsQueue
{
public:
    static constexpr int FlushIntervalSec = 15;
    static constexpr int FloodLimit = 1000;
    static constexpr int64_t FloodWindowMs = 10 * 60 * 1000;
    static constexpr int64_t ProcessingLockTimeoutMs = 5000;

    /// The clocks stamp events (device UTC) and count the flood window (monotonic).
    QmxAnalytics(const engine::IDeviceClock& device, const engine::IMonotonicClock& monotonic,
                 int floodLimit = FloodLimit);
    ~QmxAnalytics() override;

    /// The one instance of the process, on the system clocks.
    static QmxAnalytics& Instance();
    static IAnalyticsQueue& Queue() { return Instance(); }
    static GameEventContext& Context() { return Instance().CurrentContext(); }

    GameEventContext& CurrentContext() { return context_; }

    /// Once, after login: the minimum level, the sinks of both paths, and the start of the 15 s loop. The log
    /// bridge is switched on when the level is Log. A second call throws "Analytics system already initialized.".
    void Initialize(EventLevel minimumLevel, std::shared_ptr<AnalyticsSink> internalSink,
                    std::shared_ptr<AnalyticsSink> marketingSink);
    bool IsInitialized() const { return initialized_.load(); }
    /// The end of the game session that initialised it: the sinks go with the backend client they send through,
    /// and a later session in the same process (the tests run several) initialises it afresh.
    void EndSession();
    EventLevel MinimumEventLevel() const { return minimumLevel_.load(); }
    /// What switches the log bridge on or off (wired by the installer).
    void SetLogBridgeSwitch(std::function<void(bool)> onOff) { logBridge_ = std::move(onOff); }

    /// The level test the backend sink asks before it sends an event.
    bool CheckFilter(const GameEvent& event) const;

    /// One flush of both paths under the processing lock; main thread.
    engine::Task<> ExecuteProcessing(bool isQuitting);
    /// Losing focus starts a flush; gaining it does nothing.
    void OnApplicationFocusChanged(bool hasFocus);
    /// Pushes "session_end" and starts a quitting flush.
    void OnApplicationQuitting();
    /// The crash screen: refuse further events and start a quitting flush.
    void FlushAndStopProcessing();

    void PushConversionEvent(const std::string& name, double value, GameEventProperties extraProps = {}) override;
    void PushConversionEvent(const std::string& name, double value, std::optional<std::string> currency,
                             std::optional<std::string> deduplicationId, GameEventProperties extraProps = {}) override;
    void PushActionableEvent(const std::string& name, GameEventProperties extraProps = {}) override;
    void PushTelemetryEvent(const std::string& name, GameEventProperties extraProps = {}) override;
    void PushTraceEvent(const std::string& name, GameEventProperties extraProps = {}) override;
    void PushEvent(std::shared_ptr<const GameEvent> event) override;

    EventDemux<PackedGameEvent>& InternalPath() { return queueInternal_; }
    EventDemux<PackedGameEvent>& MarketingPath() { return queueMarketing_; }

private:
    /// A fixed window of permits, refilled when the window ends; no waiting.
    class FloodLimiter
    {
    public:
        FloodLimiter(const engine::IMonotonicClock& clock, int permits, int64_t windowMs);
        bool TryTake();

    private:
        const engine::IMonotonicClock& clock_;
        const int permits_;
        const int64_t windowMs_;
        std::mutex mutex_;
        int64_t windowStartMs_;
        int left_;
    };

    /// Held by one thread at a time, again and again by that thread (flushes on the main thread never wait for
    /// each other); another thread waits a bounded time.
    class ReentrantLock
    {
    public:
        bool TryLockFor(int64_t ms);
        void Unlock();

    private:
        std::mutex mutex_;
        std::condition_variable free_;
        std::thread::id owner_;
        int depth_ = 0;
    };

    engine::Task<> LoopProcessing();
    template <class E, class... A> void Push(A&&... args);

    const engine::IDeviceClock& device_;
    std::atomic<bool> areNewEventsAccepted_{true};
    GameEventContext context_;
    EventDemux<PackedGameEvent> queueInternal_;
    EventDemux<PackedGameEvent> queueMarketing_;
    ReentrantLock processingLock_;
    FloodLimiter floodLimiter_;
    std::atomic<EventLevel> minimumLevel_{EventLevel::Telemetry};
    std::atomic<bool> initialized_{false};
    std::function<void(bool)> logBridge_;
    engine::Task<> loop_;
    // Last: ends the loop before the paths go. Renewed at a session's end, whose loop it ends.
    std::unique_ptr<LifetimeCancellation> lifetime_ = std::make_unique<LifetimeCancellation>();
};

} // namespace QMX::Online
