#pragma once
// One autosave as the timer starts it, timed on the main thread: the save's own steps before the pool takes over
// (the save signal and its handlers, the record's description), and the pump in which the save comes back from
// the pool (its completion). The pumps while the pool packs find nothing of the save to run: a game's frames pump
// as often whether a save is under way or not, so they are counted apart.

#include <chrono>
#include <thread>

#include "engine/tasks/Scheduler.hpp"
#include "persistence/store/IPersistenceSystem.hpp"

namespace QMX::Persistence::Bench {

struct AutosaveTiming
{
    /// Before the pool takes over, and the completion back on the main thread.
    double MainThreadMs = 0;
    /// The part before the pool takes over.
    double BeforePoolMs = 0;
    /// The pumps that found nothing of the save to run.
    double IdlePumpsMs = 0;
    double WholeMs = 0;
};

inline AutosaveTiming TimeAutosave(QMX::Persistence::IPersistenceSystem& store, engine::MainThreadScheduler& scheduler)
{
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point t) {
        return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
    };
    AutosaveTiming timing;
    const auto start = Clock::now();
    engine::Task<> save = store.Save(QMX::Persistence::CloudSyncMode::DontSendNow,
                                     QMX::Persistence::SerializationThreadMode::BackgroundThread,
                                     QMX::Persistence::SaveSyncBlockingMode::NonBlocking);
    timing.BeforePoolMs = timing.MainThreadMs = since(start);
    while (!save.IsCompleted()) {
        // Pumped about as often as frames run, not in a tight loop.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto pumpStart = Clock::now();
        scheduler.Pump();
        // The save hops back to the main thread once, and ends in the pump that runs it.
        (save.IsCompleted() ? timing.MainThreadMs : timing.IdlePumpsMs) += since(pumpStart);
    }
    save.Result();
    timing.WholeMs = since(start);
    return timing;
}

} // namespace QMX::Persistence::Bench
