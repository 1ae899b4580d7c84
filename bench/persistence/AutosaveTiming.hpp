#pragma once
// One autosave as the timer starts it, timed on the main thread: the save's own steps (the save signal, the hop
// back, the write to the database) and each pump of the main-thread scheduler while the pool packs the save.

#include <chrono>
#include <thread>

#include "engine/tasks/Scheduler.hpp"
#include "persistence/store/IPersistenceSystem.hpp"

namespace QMX::Persistence::Bench {

struct AutosaveTiming
{
    double MainThreadMs = 0;
    /// The part before the pool takes over.
    double BeforePoolMs = 0;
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
        const auto pumpStart = Clock::now();
        scheduler.Pump();
        timing.MainThreadMs += since(pumpStart);
        // Pumped about as often as frames run, not in a tight loop: a loop's idle pumps and the time the busy
        // machine takes the thread away inside them would count as the save's work.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    save.Result();
    timing.WholeMs = since(start);
    return timing;
}

} // namespace QMX::Persistence::Bench
