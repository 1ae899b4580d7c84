/*
 * Advances the play, session and real time counters from the frame clock, scaled by the time
 * speed. Pauses and offline gaps are both measured as differences of server time and put in one
 * pending slot, which the next Tick adds to real time alone. Initialize creates the monotonic
 * provider and subscribes to the load, save and ready signals. Pausing takes effect once the game
 * is ready; load restores the counters that save wrote.
 */
#include "core/time/TimeSystem.hpp"

#include <chrono>
#include <cstdio>

#include "core/shared/Errors.hpp"
#include "core/shared/SharedSignals.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/log/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "persistence/records/RootRecords.hpp"
#include "persistence/store/PersistenceSignals.hpp"

namespace QMX::Core {

namespace {

const engine::Logger kLog{"Time"};

// Rescales the clock's ticks to the record's ticks and moves the origin from the Unix epoch to
// that of the record; the offset is 0, meaning UTC. Anything finer than one record tick is cut
// off, so a round trip can lose that fraction.
Persistence::DateTimeOffset ToDateTimeOffset(ServerClock::TimePoint time)
{
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, Persistence::DateTimeOffset::TicksPerSecond>>;
    const int64_t unixTicks = std::chrono::duration_cast<Ticks>(time.time_since_epoch()).count();
    return {unixTicks + Persistence::DateTimeOffset::UnixEpochSeconds * Persistence::DateTimeOffset::TicksPerSecond, 0};
}

ServerClock::TimePoint FromDateTimeOffset(const Persistence::DateTimeOffset& value)
{
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, Persistence::DateTimeOffset::TicksPerSecond>>;
    // UtcTicks is used so that a stored value with another offset still gives the same instant.
    const int64_t unixTicks =
        value.UtcTicks() - Persistence::DateTimeOffset::UnixEpochSeconds * Persistence::DateTimeOffset::TicksPerSecond;
    return ServerClock::TimePoint(std::chrono::duration_cast<ServerClock::TimePoint::duration>(Ticks(unixTicks)));
}

} // namespace

TimeSystem::TimeSystem(engine::SignalBus& bus, const engine::IFrameClock& frameClock,
                       const engine::IMonotonicClock& realTime, ServerClock& serverTime,
                       engine::ConsoleRegistry* console)
    : bus_(bus), frameClock_(frameClock), realTimeClock_(realTime), serverTime_(serverTime), console_(console)
{}

TimeSystem::~TimeSystem()
{
    // Both commands captured this object, so they must be gone from the console before it is
    // destroyed.
    if (console_) {
        console_->Unregister("pause");
        console_->Unregister("unpause");
    }
}

const IMonotonicTimeProvider& TimeSystem::MonotonicTimeProvider() const
{
    // The provider exists from Initialize onwards; an earlier request throws instead of
    // dereferencing null.
    if (!monotonicTimeProvider_) throw InvalidOperationError("The game clock is not initialised yet.");
    return *monotonicTimeProvider_;
}

void TimeSystem::SetTimeSpeed(float value)
{
    timeSpeed_ = value;
    kLog.Debug("Time speed set to {0:F2}.", value);
}

void TimeSystem::Initialize()
{
    monotonicTimeProvider_ = std::make_unique<EngineMonotonicTimeProvider>(realTimeClock_);
    monotonicTimeProvider_->Initialize();
    loadSub_ = bus_.Subscribe<Persistence::LoadSignal>([this](const Persistence::LoadSignal& s) { OnLoad(s); });
    saveSub_ = bus_.Subscribe<Persistence::SaveSignal>([this](const Persistence::SaveSignal& s) { OnSave(s); });
    readySub_ = bus_.Subscribe<GameReadySignal>([this](const GameReadySignal&) { OnGameReady(); });
    if (console_) {
        console_->Register("pause", "Pauses the game", [this] { BeginPause(); });
        console_->Register("unpause", "Resumes the game", [this] { EndPause(); });
    }
}

void TimeSystem::Tick()
{
    // A queued skip is applied before this frame's delta, and one of a second or less is not
    // applied. After a 30-second pause, for instance, the next Tick adds 30 to real time and then
    // the normal frame delta to all three counters.
    if (pendingTimeSkipSec_ > 1.0f) ExecuteJumpForwards(pendingTimeSkipSec_);
    // At speed 0 the delta is 0, so a pause stops all three counters while Tick keeps running.
    deltaTime_ = frameClock_.DeltaTime() * timeSpeed_;
    sessionTime_ += static_cast<double>(deltaTime_);
    realTime_ += static_cast<double>(deltaTime_);
    playTime_ += static_cast<double>(deltaTime_);
    // The casts drop fractions: 59.9 seconds is reported as 59.
    if (analyticsContext_)
        analyticsContext_(static_cast<int32_t>(playTime_), static_cast<int32_t>(sessionTime_),
                          static_cast<int32_t>(realTime_));
}

void TimeSystem::ExecuteJumpForwards(float seconds)
{
    if (blockTimeJumps_) {
        kLog.Debug("Skipping time jump because time jumps are blocked.");
    } else {
        const int64_t startMs = realTimeClock_.NowMs();
        realTime_ += static_cast<double>(seconds);
        const double tookMs = static_cast<double>(realTimeClock_.NowMs() - startMs);
        kLog.Debug("Time skip of {TimeSkipLength:F2}s finished processing in {TimeSkipProcessingTime:F2} ms", seconds,
                   tookMs);
    }
    // A blocked skip is lost, not deferred.
    pendingTimeSkipSec_ = 0;
}

void TimeSystem::BeginPause()
{
    if (!isGameReady_) return;
    // A second pause (the console's, then the app's) must not store speed 0 as the speed to restore.
    if (lastPauseServerUtc_) return;
    // Server time measures the pause, and the stored value also marks that a pause is in progress.
    lastPauseServerUtc_ = serverTime_.UtcNow();
    // The speed must be saved before it is set to 0, or EndPause would restore 0. A speed set
    // during the pause is overwritten by this saved one on resuming.
    timeSpeedBeforePause_ = timeSpeed_;
    SetTimeSpeed(0);
    monotonicTimeProvider_->EnterBackground();
}

void TimeSystem::EndPause()
{
    // Runs even when no pause was recorded, and comes before the server time is read because an
    // anchored server clock advances by a monotonic provider.
    if (monotonicTimeProvider_) monotonicTimeProvider_->ResumeForeground();
    if (!lastPauseServerUtc_) return;
    const double pauseSec = std::chrono::duration<double>(serverTime_.UtcNow() - *lastPauseServerUtc_).count();
    lastPauseServerUtc_.reset();
    SetTimeSpeed(timeSpeedBeforePause_);
    kLog.Debug("Resuming from pause after {0:F2}.", pauseSec);
    // Replaces whatever skip was queued, without adding to it.
    pendingTimeSkipSec_ = static_cast<float>(pauseSec);
}

void TimeSystem::OnSave(const Persistence::SaveSignal& signal)
{
    Persistence::SaveModel* save = signal.Model();
    if (!save) return;
    Persistence::TimeModel model;
    // This timestamp is what the next load subtracts from its own server time to find the offline
    // gap.
    model.LastUpdatedServerUTC = ToDateTimeOffset(serverTime_.UtcNow());
    model.RealTime = realTime_;
    model.PlayTime = playTime_;
    save->Time = Persistence::Box<Persistence::TimeModel>(std::move(model));
}

void TimeSystem::OnLoad(const Persistence::LoadSignal& signal)
{
    Persistence::SaveModel* save = signal.Model();
    // Without a time record the counters and the pending skip keep their present values.
    if (!save || !save->Time) return;
    sessionTime_ = 0;
    realTime_ = save->Time->RealTime;
    playTime_ = save->Time->PlayTime;
    // With a tutorial under way the counters are restored, but the time away queues no skip and
    // leaves the break time as it was.
    if (save->TutorialSystem && save->TutorialSystem->CurrentTutorial) return;
    const auto offline = serverTime_.UtcNow() - FromDateTimeOffset(save->Time->LastUpdatedServerUTC);
    const float offlineSec = static_cast<float>(std::chrono::duration<double>(offline).count());
    // Saved at 12:00:00 and loaded at 12:10:00, the gap is 600 seconds: the next Tick adds it to
    // real time, and BreakTime reports it. A negative gap, where the saved time is later than the
    // present one, goes to the warning branch.
    if (offlineSec > 1.0f) {
        pendingTimeSkipSec_ = offlineSec;
        breakTime_ = std::chrono::duration<double>(offlineSec);
    } else {
        kLog.Warning("Ignoring invalid offline time: {TimeSkipLength:F2}, possibly system clock was changed.",
                     offlineSec);
    }
}

void TimeSystemInstaller::Install(engine::Container& container)
{
    container.BindSingle<TimeSystem>([](engine::Resolver& r) {
        return std::make_unique<TimeSystem>(
            r.Get<engine::SignalBus>(), r.Get<engine::IFrameClock>(), r.Get<engine::IMonotonicClock>(),
            ServerTime::Shared(),
            r.TryGet<engine::ConsoleRegistry>()); // none in a composition without the console
    });
    // The interface resolves to the TimeSystem binding above, and NonLazy creates it without
    // waiting for a first request, so its signal subscriptions do not depend on someone asking for
    // it.
    container.BindSingle<ITimeSystem, TimeSystem>().NonLazy().TickOrder(TimeSystem::TickOrder);
}

std::string Framestamp(const engine::IDeviceClock& device, const engine::IFrameClock& frame)
{
    const auto local = device.LocalNow();
    const auto day = std::chrono::floor<std::chrono::days>(local);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(local - day).count();
    int hour = static_cast<int>(ms / 3'600'000) % 12;
    if (hour == 0) hour = 12;
    char text[64];
    std::snprintf(text, sizeof text, "%02d.%02d.%02d.%03d / F#%lld", hour, static_cast<int>(ms / 60'000 % 60),
                  static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000),
                  static_cast<long long>(frame.FrameCount()));
    return text;
}

} // namespace QMX::Core
