/*
 * Gives store tests a SqlitePersistenceSystem on a temporary folder, wired to fakes that record
 * calls and fail on request. Tests set fields of the fakes, open the store, and drive its tasks
 * with Run, Finish or Frame, since work queued on the scheduler moves only when it is pumped.
 * Keys, Row and PutRow go past the store and use connections of their own. The store holds on to
 * the fixture's members, so it is declared last and destroyed first.
 */
#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "engine/log/MemorySink.hpp"
#include "engine/tasks/Tasks.hpp"
#include "persistence/container/SaveConstants.hpp"
#include "persistence/container/SavePacking.hpp"
#include "persistence/store/PersistenceSignals.hpp"
#include "persistence/store/SqlitePersistenceSystem.hpp"
#include "support/TestFolder.hpp"

namespace QMX::Persistence::Testing {

// Only Mode can be set by a test; the other answers are constants.
class FakeConfig final : public Core::IPersistenceConfig
{
public:
    Core::SaveDataLoadingMode Mode = Core::SaveDataLoadingMode::MostRecentLocalOrOnline;
    Core::SaveDataLoadingMode SaveDataLoadingMode() const override { return Mode; }
    int32_t SaveOnlineSyncIntervalSec() const override { return 60; }
    bool AutoFreshStartOnSaveFormatException() const override { return false; }
    bool IsDeltaSavingEnabled() const override { return false; }
};

/// The cloud-save session as a script: what opening answers, which calls fail, what was sent.
class FakeSession final : public Online::ISessionHandler
{
public:
    using Bytes = std::vector<std::uint8_t>;
    // The packed bytes in the cloud; without a value, opening a session brings no save.
    std::optional<std::vector<std::uint8_t>> CloudSave;
    std::optional<std::string> RollbackTag;
    /// The download found the cloud save to be no save, as the real client tells it.
    std::optional<std::string> DamagedDownload;
    /// Opening the session or fetching its save failed, as a stalled or refused download does.
    std::optional<std::string> FailedDownload;
    // FailSend fails both SendSave and Update, while InvalidToken concerns SendSave alone and
    // comes before FailSend there.
    bool FailSend = false, FailDelete = false, InvalidToken = false;
    // Opened, DeleteAttempts and Updates also count calls that then throw; Deleted counts only
    // deletions that went through.
    int Opened = 0, Deleted = 0, DeleteAttempts = 0, Updates = 0;
    // Filled after the failure checks, so a failed upload leaves no entry.
    std::vector<std::pair<std::int64_t, SaveSyncBlockingMode>> Sent; // revision, mode
    bool OpenedWithLocal = false;
    std::string Key;

    engine::Task<bool> CheckSession() override { co_return true; }
    // What was asked is recorded before a scripted failure is thrown, so tests can check it either
    // way. With both failures set, DamagedDownload wins.
    engine::Task<Online::OpenSessionResult> OpenNewSession(const SaveWrapperPacked* localSave) override
    {
        ++Opened;
        OpenedWithLocal = localSave != nullptr;
        // The exception carries the bytes of CloudSave, or none if it is not set.
        if (DamagedDownload) throw Online::DamagedCloudSaveException(*DamagedDownload, CloudSave.value_or(Bytes{}));
        if (FailedDownload) throw std::runtime_error(*FailedDownload);
        Online::OpenSessionResult result;
        if (CloudSave) result.Save.emplace(*CloudSave);
        result.RollbackTag = RollbackTag;
        co_return result;
    }
    engine::Task<> EnsureSessionAcquired() override { co_return; }
    engine::Task<> SendSave(const SaveWrapperPacked& packed, bool, SaveSyncBlockingMode mode) override
    {
        if (InvalidToken) throw Online::InvalidSessionTokenException();
        if (FailSend) throw std::runtime_error("upload failed");
        Sent.emplace_back(packed.MetaData().Revision, mode);
        co_return;
    }
    engine::Task<> Update(const SaveWrapperPacked& packed) override
    {
        ++Updates;
        if (FailSend) throw std::runtime_error("upload failed");
        // Update is given no mode, so its uploads are listed as NonBlocking.
        Sent.emplace_back(packed.MetaData().Revision, SaveSyncBlockingMode::NonBlocking);
        co_return;
    }
    engine::Task<> DeleteSave() override
    {
        ++DeleteAttempts;
        if (FailDelete) throw std::runtime_error("backend unreachable");
        ++Deleted;
        co_return;
    }
    const std::string& SigningKey() const override { return Key; }
    void SetSigningKey(std::string key) override { Key = std::move(key); }
};

// ServerHalf serves both sides: the store gets it through ServerSaveSigningKey and the fixture
// through Key(), which is why saves from PackedSave pass the signature check. A test that changes
// it between packing and loading breaks that match.
class FakeAccount final : public Online::ISaveAccount
{
public:
    std::optional<std::string> Id = "PLAYER1";
    std::optional<std::string> ServerHalf = "server-half-of-the-key";
    bool LinkSucceeds = true, FailProperty = false;
    std::vector<std::pair<std::string, std::string>> Properties;
    int LinkDeviceToPlatform = 0, LinkPlatformToDevice = 0;

    std::optional<std::string> PlayFabId() const override { return Id; }
    std::optional<std::string> ServerSaveSigningKey() const override { return ServerHalf; }
    // Both link calls answer before they return, so a caller sees its callback run inside the
    // call.
    void ForceLinkDeviceToPlatform(std::function<void(bool)> callback) override
    {
        ++LinkDeviceToPlatform;
        callback(LinkSucceeds);
    }
    void ForceLinkPlatformToDevice(std::function<void(bool)> callback) override
    {
        ++LinkPlatformToDevice;
        callback(LinkSucceeds);
    }
    engine::Task<> SetWriteOnceHiddenProperty(std::string name, std::string value) override
    {
        // Thrown before the property is stored, so Properties lists only what was really set.
        if (FailProperty) throw std::runtime_error("network down");
        Properties.emplace_back(name, value);
        co_return;
    }
};

// Notes the crash and returns, so the code after a crash call still runs in tests.
class FakeCrash final : public ISaveCrashHandler
{
public:
    std::vector<std::string> Special;
    int SessionErrors = 0;
    void TryCrashingWithSpecialMessage(const std::string& key, std::exception_ptr, bool restart) override
    {
        // The restart flag becomes part of the text: key "abc" with restart set is kept as
        // "abc+restart".
        Special.push_back(key + (restart ? "+restart" : ""));
    }
    void TryCrashingWithSessionError(std::exception_ptr) override { ++SessionErrors; }
};

class FakeAnalytics final : public ISaveAnalytics
{
public:
    // Two separate lists, each in the order of the calls.
    std::vector<std::pair<std::string, EventProperties>> Events, Telemetry;
    void PushEvent(const std::string& name, const EventProperties& p) override { Events.emplace_back(name, p); }
    void PushTelemetryEvent(const std::string& name, const EventProperties& p) override
    {
        Telemetry.emplace_back(name, p);
    }
};

class FakeInput final : public IRecentInput
{
public:
    bool Recent = false;
    // The time window is ignored: the answer is the same for a short and a long one.
    bool HadRecentInput(std::chrono::milliseconds) const override { return Recent; }
};

class FakeLoading final : public ISaveLoadingJobs
{
public:
    // A preparation that ended properly leaves the two equal; Added ahead of Finished means a job
    // still open.
    int Added = 0, Finished = 0;
    void AddSavePrepareJob(std::chrono::milliseconds) override { ++Added; }
    void FinishSavePrepareJob() override { ++Finished; }
};

/// Counts restarts; one that cannot start the game again answers false.
class FakeOs final : public platform::IOperatingSystem
{
public:
    int Restarts = 0;
    bool CanRestart = true;
    // The comma operator counts the attempt first and then answers, so refused restarts count too.
    bool TryRestartingApp() override { return ++Restarts, CanRestart; }
    void Quit() override {}
    // Rethrowing turns a fatal error into an exception the test can see, and keeps the promise not
    // to return.
    [[noreturn]] void SignalFatalError(std::exception_ptr e) override { std::rethrow_exception(e); }
    std::string GetLaunchArgument(std::string_view) override { return {}; }
    float GetAudioVolume() override { return -1; }
    bool OpenUrl(const std::string&) override { return false; }
};

/// A store on a temporary folder with fakes around it and hand-driven clocks. Systems of the game are stood
/// in for by one subscriber that writes the world and clock branches, as theirs would.
class StoreFixture : public ::testing::Test
{
protected:
    StoreFixture()
    {
        bus.Declare<LoadSignal>();
        bus.Declare<SaveSignal>();
        // The handler captures the fixture, so the subscription is held in a member and ends with
        // it.
        onSave = bus.Subscribe<SaveSignal>([this](const SaveSignal& s) {
            ++saveSignals;
            // Lets a test tell on which thread the signal was raised.
            saveSignalThreads.push_back(std::this_thread::get_id());
            SaveModel* m = s.Model();
            // Branches are made only where missing, so a loaded world stays. The two clock values
            // are overwritten each time: a save loaded with a play time of 1000 is written with
            // playTime, 10 by default.
            if (!m->World) m->World.Emplace();
            if (!m->Time) m->Time.Emplace();
            m->Time->PlayTime = playTime;
            m->Time->LastUpdatedServerUTC = lastUpdated;
        });
        onLoad = bus.Subscribe<LoadSignal>([this](const LoadSignal&) { ++loadSignals; });
    }

    /// A save still packing on the pool finishes before the store goes.
    ~StoreFixture() override
    {
        // Runs before any member is destroyed, so the scheduler and the fakes still serve the
        // save. The bound keeps a save that never ends from hanging the test run.
        for (int i = 0; store && store->SavesInFlight() > 0 && i < 100000; ++i) {
            scheduler.Pump();
            std::this_thread::yield();
        }
    }

    // Everything handed over is a member of the fixture, by reference or by address; nothing here
    // may be replaced by a temporary.
    PersistenceServices Services()
    {
        PersistenceServices s{bus, config, settings, clock, frames};
        s.Console = &console;
        s.Session = &session;
        s.Account = &account;
        s.CrashHandler = &crash;
        s.Analytics = &analytics;
        s.Loading = &loading;
        s.RecentInput = &input;
        s.Clipboard = &clipboard;
        s.OperatingSystem = &os;
        return s;
    }

    // Each call is a new start of the game on the same files. References from an earlier call are
    // dead afterwards.
    SqlitePersistenceSystem& Store(PersistenceOptions options = {})
    {
        if (options.DataDir.empty()) options.DataDir = folder.Path();
        // The old store has to close the database first; the assignment below would destroy it
        // only after the new one was built.
        store.reset();
        store = std::make_unique<SqlitePersistenceSystem>(Services(), options);
        return *store;
    }

    // Needs ServerHalf to be set, as it is dereferenced unchecked.
    std::string Key() const
    {
        return SaveConstants::BuildCompositeKey(*account.ServerHalf, SaveConstants::ClientSigningKey());
    }

    /// A packed save of a game with this id, played up to `time`.
    std::vector<std::uint8_t> PackedSave(const std::string& gameId, DateTimeOffset time, double played = 1000,
                                         std::int64_t revision = 3, const std::string& key = {})
    {
        SaveWrapper save = SaveWrapper::CreateNewGame();
        save.MetaData->GameId = gameId;
        save.MetaData->Revision = revision;
        save.Model()->World.Emplace();
        // Creates the Time branch that the next line writes to.
        save.Model()->Time.Emplace().LastUpdatedServerUTC = time;
        save.Model()->Time->PlayTime = played;
        const SaveWrapperPacked packed = ToPackedSave(save, key.empty() ? Key() : key, Core::AppVersionInfo::Dev());
        // Copies the bytes out, as the packed save ends with this function.
        return {packed.Blob().begin(), packed.Blob().end()};
    }

    /// Rows straight from the file, as another reader would see them.
    std::vector<std::string> Keys()
    {
        SQLite::Database db((folder / SqlitePersistenceSystem::SaveFileName).string(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db, "SELECT Key FROM SaveRecords ORDER BY Key");
        std::vector<std::string> keys;
        while (q.executeStep())
            keys.push_back(q.getColumn(0).getString());
        return keys;
    }
    // No value means there is no such row; a row with an empty blob gives an empty vector.
    std::optional<std::vector<std::uint8_t>> Row(const std::string& key)
    {
        SQLite::Database db((folder / SqlitePersistenceSystem::SaveFileName).string(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db, "SELECT SaveWrapperPackedBytes FROM SaveRecords WHERE Key = ?");
        q.bind(1, key);
        if (!q.executeStep()) return std::nullopt;
        // The pointer belongs to the statement, so the bytes are copied before it goes.
        const auto* data = static_cast<const std::uint8_t*>(q.getColumn(0).getBlob());
        return std::vector<std::uint8_t>(data, data + q.getColumn(0).getBytes());
    }
    // Works before the first Store() and beside an open one. A row with the same key is replaced.
    // Pruning goes by the ticks: the higher, the newer.
    void PutRow(const std::string& key, const std::vector<std::uint8_t>& bytes, std::int64_t ticks = 1)
    {
        SaveDatabase db(folder / SqlitePersistenceSystem::SaveFileName);
        db.InsertOrReplace({key, ticks, bytes});
    }

    /// Runs the scheduler until the task is done (bounded).
    template <class T> void Finish(engine::Task<T>& task)
    {
        for (int i = 0; i < 20000 && !task.IsCompleted(); ++i) {
            scheduler.Pump();
            std::this_thread::yield();
        }
        ASSERT_TRUE(task.IsCompleted());
    }
    template <class T> void Run(engine::Task<T> task)
    {
        Finish(task);
        // Called for its exception: what the task threw comes out here and fails the test.
        task.Result();
    }

    /// One frame of the given length, then the store's tick.
    void Frame(std::chrono::milliseconds step = std::chrono::milliseconds(16))
    {
        // Both clocks move before the pump and the tick, so what runs there sees the new time. 16
        // ms reach the frame clock as 0.016 s.
        clock.Advance(step);
        frames.Advance(static_cast<double>(step.count()) / 1000.0);
        scheduler.Pump();
        if (store) store->Tick();
    }

    // Members are destroyed in reverse order, so the folder is removed after the store has closed
    // its database.
    qmxtest::TestFolder folder{"qsave"};
    engine::ScopedMemorySink log;
    engine::SignalBus bus;
    engine::FrameClock frames;
    engine::ManualClock clock;
    // Built from frames and clock, so it has to stay below them.
    engine::MainThreadScheduler scheduler{frames, clock};
    engine::SchedulerScope scope{scheduler};
    engine::MemorySettingsStore settings;
    engine::ConsoleRegistry console;
    FakeConfig config;
    FakeSession session;
    FakeAccount account;
    FakeCrash crash;
    FakeAnalytics analytics;
    FakeInput input;
    FakeLoading loading;
    engine::MemoryClipboard clipboard;
    FakeOs os;
    engine::Subscription onSave, onLoad;
    int saveSignals = 0, loadSignals = 0;
    std::vector<std::thread::id> saveSignalThreads;
    double playTime = 10;
    DateTimeOffset lastUpdated = DateTimeOffset::FromCivil(2024, 1, 1, 0, 0, 0);
    std::unique_ptr<SqlitePersistenceSystem> store;
};

} // namespace QMX::Persistence::Testing
