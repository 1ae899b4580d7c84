// The packed save through the SQLite store: pack + sign + store, load + verify + unpack, and how much of an
// autosave runs on the main thread while the pool packs.
#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "AutosaveTiming.hpp"
#include "LateGameShape.hpp"
#include "engine/log/Log.hpp"
#include "engine/tasks/Tasks.hpp"
#include "persistence/container/SavePacking.hpp"
#include "persistence/store/PersistenceSignals.hpp"
#include "persistence/store/SaveDatabase.hpp"
#include "persistence/store/SqlitePersistenceSystem.hpp"

namespace {

using namespace QMX::Persistence;
using Clock = std::chrono::steady_clock;
using Bench::LateGameSave;

// ToPackedSave signs with this key and IsSignatureValid checks with it, so both must use the same
// one, or LoadVerifyUnpack ends with the error "signature".
constexpr const char* kKey = "benchmark-signing-key";

// A scratch directory that lives as long as the object. Each benchmark declares it before its
// database or store, so that these are destroyed first and the directory is removed after them.
struct TempDir
{
    // The process id keeps two runs at the same time apart. Benchmarks within one run get the same
    // path one after the other, each starting empty because the one before removed it.
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("qsave-bench-" + std::to_string(::getpid()));
    TempDir() { std::filesystem::create_directories(path); }
    ~TempDir() { std::filesystem::remove_all(path); }
};

// The save is built and the database opened before the loop, so an iteration times packing,
// signing, the copy of the blob into the record and the write.
void PackSignStore(benchmark::State& state)
{
    TempDir dir;
    SaveDatabase db(dir.path / "quorblen.qsave");
    SaveWrapper save = LateGameSave();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const SaveWrapperPacked packed = ToPackedSave(save, kKey, QMX::Core::AppVersionInfo::Dev());
        db.InsertOrReplace({"Current", 1, {packed.Blob().begin(), packed.Blob().end()}});
        bytes = packed.Blob().size();
    }
    state.counters["packed_KB"] = static_cast<double>(bytes) / 1024.0;
}

/// The main thread's largest share of an autosave: writing the packed bytes as "Current".
void StoreOnly(benchmark::State& state)
{
    TempDir dir;
    SaveDatabase db(dir.path / "quorblen.qsave");
    SaveWrapper save = LateGameSave();
    // Packed once ahead of the loop, which leaves only the copy of the bytes and the database
    // write in the timing.
    const SaveWrapperPacked packed = ToPackedSave(save, kKey, QMX::Core::AppVersionInfo::Dev());
    for (auto _ : state)
        db.InsertOrReplace({"Current", 1, {packed.Blob().begin(), packed.Blob().end()}});
}

void LoadVerifyUnpack(benchmark::State& state)
{
    TempDir dir;
    SaveDatabase db(dir.path / "quorblen.qsave");
    SaveWrapper save = LateGameSave();
    const SaveWrapperPacked written = ToPackedSave(save, kKey, QMX::Core::AppVersionInfo::Dev());
    // The one row that each iteration below reads back; nothing in the loop writes.
    db.InsertOrReplace({"Current", 1, {written.Blob().begin(), written.Blob().end()}});
    for (auto _ : state) {
        // The result of Find is dereferenced at once, which relies on the row stored before the
        // loop. The bytes are moved out of it rather than copied, to keep a copy of the whole blob
        // out of the timing.
        SaveWrapperPacked packed(std::move(db.Find("Current")->SaveWrapperPackedBytes));
        if (!IsSignatureValid(packed, kKey, false)) state.SkipWithError("signature");
        SaveWrapper back = packed.Unpack();
        benchmark::DoNotOptimize(back);
    }
}

// Fixed answers for the store: local saves only and no delta saving.
class Config final : public QMX::Core::IPersistenceConfig
{
public:
    QMX::Core::SaveDataLoadingMode SaveDataLoadingMode() const override
    {
        return QMX::Core::SaveDataLoadingMode::LocalOnly;
    }
    int32_t SaveOnlineSyncIntervalSec() const override { return 60; }
    bool AutoFreshStartOnSaveFormatException() const override { return false; }
    bool IsDeltaSavingEnabled() const override { return false; }
};

// An account that answers at once from constants: the link requests call back with false before
// they return, and the property write finishes without doing anything, so no waiting on a server
// enters the timing.
class Account final : public QMX::Online::ISaveAccount
{
public:
    std::optional<std::string> PlayFabId() const override { return "P"; }
    std::optional<std::string> ServerSaveSigningKey() const override { return "server"; }
    void ForceLinkDeviceToPlatform(std::function<void(bool)> cb) override { cb(false); }
    void ForceLinkPlatformToDevice(std::function<void(bool)> cb) override { cb(false); }
    engine::Task<> SetWriteOnceHiddenProperty(std::string, std::string) override { co_return; }
};

/// One autosave as the timer starts it: the time its steps take on the main thread (the save signal, the record's
/// description, the completion after the hop back) against the whole save, packing and the database write on the
/// pool included.
void AutosaveMainThreadShare(benchmark::State& state)
{
    // The order of these locals matters: the services hold the bus, config, settings and clocks
    // declared above them, and the store comes last so that it is destroyed before all it was
    // built from, and before its directory goes.
    TempDir dir;
    engine::SignalBus bus;
    engine::FrameClock frames;
    engine::ManualClock clock;
    engine::MainThreadScheduler scheduler{frames, clock};
    engine::SchedulerScope scope{scheduler};
    engine::MemorySettingsStore settings;
    Config config;
    Account account;
    bus.Declare<LoadSignal>();
    bus.Declare<SaveSignal>();
    PersistenceServices services{bus, config, settings, clock, frames};
    services.Account = &account;
    PersistenceOptions options;
    options.DataDir = dir.path;
    SqlitePersistenceSystem store(services, options);
    // Gives the store a save to write, sized by the benchmark's argument, before the first
    // autosave is timed.
    store.OverrideCurrentSave(std::make_unique<SaveWrapper>(LateGameSave(static_cast<int>(state.range(0)))), false)
        .Result();
    std::size_t packedBytes = 0;
    {
        // A separate save, packed only to learn its size for the counter; the block frees it
        // before the timed loop.
        SaveWrapper probe = LateGameSave(static_cast<int>(state.range(0)));
        packedBytes = ToPackedSave(probe, kKey, QMX::Core::AppVersionInfo::Dev()).Blob().size();
    }

    double mainMs = 0, beforeMs = 0, idleMs = 0, totalMs = 0;
    for (auto _ : state) {
        const Bench::AutosaveTiming timing = Bench::TimeAutosave(store, scheduler);
        mainMs += timing.MainThreadMs;
        beforeMs += timing.BeforePoolMs;
        idleMs += timing.IdlePumpsMs;
        totalMs += timing.WholeMs;
    }
    // The sums become means per autosave. Main thread and idle pumps don't add up to the whole,
    // which also holds the sleeps between pumps.
    const double n = static_cast<double>(state.iterations());
    state.counters["main_thread_ms"] = mainMs / n;
    state.counters["before_pool_ms"] = beforeMs / n;
    state.counters["idle_pumps_ms"] = idleMs / n;
    state.counters["whole_save_ms"] = totalMs / n;
    // A ratio of the sums, so longer saves weigh more: 2 of 10 ms and 4 of 30 ms give 6 / 40 =
    // 15%, not the 16.7% that averaging the two shares would.
    state.counters["main_share_pct"] = 100.0 * mainMs / totalMs;
    state.counters["packed_KB"] = static_cast<double>(packedBytes) / 1024.0;
}

// The global's constructor raises the log level before main starts the benchmarks, so that lines
// below Warning are not written during the timing.
struct QuietLog
{
    QuietLog() { engine::Log::SetMinimumLevel(engine::LogLevel::Warning); }
} quiet;

} // namespace

BENCHMARK(PackSignStore)->Unit(benchmark::kMillisecond);
BENCHMARK(StoreOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadVerifyUnpack)->Unit(benchmark::kMillisecond);
// 5 / 20 / 80 / 320 regions: about 160 KB / 620 KB / 2.5 MB / 9.8 MB packed.
BENCHMARK(AutosaveMainThreadShare)->Arg(5)->Arg(20)->Arg(80)->Arg(320)->Unit(benchmark::kMillisecond)->UseRealTime();
