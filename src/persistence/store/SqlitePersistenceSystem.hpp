#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "core/config/GameConfig.hpp"
#include "core/shared/AppVersionInfo.hpp"
#include "engine/clipboard/Clipboard.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/AsyncSemaphore.hpp"
#include "engine/time/Clocks.hpp"
#include "online/cloudsave/ISessionHandler.hpp"
#include "persistence/container/SaveWrapperPacked.hpp"
#include "persistence/store/IPersistenceSystem.hpp"
#include "persistence/store/PersistenceHooks.hpp"
#include "persistence/store/SaveDatabase.hpp"
#include "platform/os/OperatingSystem.hpp"

namespace QMX::Persistence {

/// What the store is built from. References are required; pointers may be null where the program has no
/// such service yet (the store then skips that step and says so in the log).
struct PersistenceServices
{
    engine::SignalBus& Bus;
    const Core::IPersistenceConfig& Config;
    engine::ISettingsStore& Settings;
    const engine::IDeviceClock& DeviceClock;
    const engine::IFrameClock& FrameClock;
    engine::ConsoleRegistry* Console = nullptr;
    Online::ISessionHandler* Session = nullptr;
    Online::ISaveAccount* Account = nullptr;
    platform::IOperatingSystem* OperatingSystem = nullptr;
    ISaveCrashHandler* CrashHandler = nullptr;
    ISaveAnalytics* Analytics = nullptr;
    ISaveLoadingJobs* Loading = nullptr;
    IRecentInput* RecentInput = nullptr;
    engine::IClipboard* Clipboard = nullptr;
};

struct PersistenceOptions
{
    /// The folder that holds "quorblen.qsave".
    std::filesystem::path DataDir;
    Core::AppVersionInfo VersionInfo = Core::AppVersionInfo::Dev();
    /// The client half of the signing key (SaveConstants::ClientSigningKey() by default).
    std::string ClientSigningKey;
    /// Focus loss saves and uploads only on mobile platforms.
    bool IsMobilePlatform = false;
    /// Inside a unit-test fixture persistence is off and no database is opened.
    bool RunsInUnitTestFixture = false;
    /// A store beside the player's (a test scene's, in a folder of its own): the player's requests kept in the
    /// settings, such as a delete on the next start, are not its to take.
    bool BesideThePlayersSave = false;
};

/// The save store over the local SQLite database "quorblen.qsave": prepares, loads, autosaves and syncs the
/// one save of the running game. Ticked once per frame for the autosave timer. Main thread only.
class SqlitePersistenceSystem final : public IPersistenceSystem, public engine::ITickable
{
public:
    static constexpr const char* SaveFileName = "quorblen.qsave";
    static constexpr const char* SaveNameCurrent = "Current";
    static constexpr const char* SavePrefixOnLoadBackup = "Loaded";
    static constexpr const char* SavePrefixReplacedBackup = "Replaced";
    /// A save the load had to repair, or one that could not be read at all, as it was before.
    static constexpr const char* SavePrefixDamagedBackup = "Damaged";
    /// A cloud save that could not be read, kept as it arrived.
    static constexpr const char* SavePrefixDamagedCloud = "CloudDamaged";
    static constexpr const char* DeleteSaveOnStartupKey = "DeleteSaveOnStartup";
    /// A save file SQLite cannot read is kept as "quorblen.qsave.damaged-" + Unix seconds.
    static constexpr const char* DamagedFileInfix = ".damaged-";
    static constexpr int SaveIntervalSec = 60;
    static constexpr int BackupsKept = 50;

    /// Opens the database (creating the table) and prunes old backups at once; a pruning or compaction
    /// failure is logged and the store stays usable. Registers "savedump", "loaddump" and "saveonline".
    SqlitePersistenceSystem(PersistenceServices services, PersistenceOptions options);
    ~SqlitePersistenceSystem() override;

    engine::Event<IPersistenceSystem&, const SaveWrapper&>& SaveCompleted() override { return saveCompleted_; }
    SaveWrapper* SaveData() override { return saveData_.get(); }
    engine::Task<> PrepareLoad() override;
    void ExecuteLoad() override;
    void MarkAsNewGame() override;
    engine::Task<std::string> GetSaveBase64(SerializationThreadMode thread) override;
    const std::string& SaveBase64Override() const override { return saveBase64Override_; }
    void SetSaveBase64Override(std::string base64) override { saveBase64Override_ = std::move(base64); }
    engine::Task<> OverrideCurrentSave(std::unique_ptr<SaveWrapper> save, bool disableAutoSavesAfter) override;
    engine::Task<> ResetSave() override;
    bool IsAutoSaveEnabled() const override { return isAutoSaveEnabled_; }
    void SetIsAutoSaveEnabled(bool enabled) override { isAutoSaveEnabled_ = enabled; }
    bool IsForceDisabled() const override { return isForceDisabled_; }
    void SetIsForceDisabled(bool disabled) override { isForceDisabled_ = disabled; }
    /// Whether another installation holds the cloud-save session: saves stay local meanwhile.
    bool IsCloudSyncHeld() const { return cloudSyncHeld_; }
    /// The player chose to go on here: the next upload opens a session of its own again.
    void ResumeCloudSync() { cloudSyncHeld_ = false; }
    engine::Task<> Save(CloudSyncMode syncMode, SerializationThreadMode thread,
                        SaveSyncBlockingMode blockingMode) override;
    const std::vector<std::string>& RepairsOfLastLoad() const override { return loadRepairs_; }
    const PrepareFallbacks& FallbacksOfLastPrepare() const override { return fallbacks_; }

    /// The autosave timer.
    void Tick() override;
    /// The engine's focus notification.
    void OnApplicationFocus(bool hasFocus);
    /// The engine's quit notification: finishes a save in flight, makes the quit save (local only, while
    /// autosave is on) and closes the database. Pumps the main-thread scheduler until that is done.
    void OnApplicationQuit();

    // The store's own operations, public for the tools and tests that drive them directly.
    void WriteSaveStateToLocalStorage(const SaveWrapperPacked& packed, const std::string& key);
    /// The database write alone (any thread); SaveCompleted is the caller's to fire, on the main thread.
    void StoreSaveState(const SaveWrapperPacked& packed, const std::string& key);
    std::optional<SaveWrapperPacked> ReadSaveStateFromLocalStorage();
    void BackupCurrentSave();
    void DeleteCurrentSave();
    void PruneOldSaves();
    bool HasSaveBeenTamperedWith(const SaveWrapperPacked& packed);
    /// The signing key, built on first use from the account's server half and the client half.
    const std::string& SigningKey();
    /// Saves and replacements of the save started and not yet finished.
    int SavesInFlight() const { return savesInFlight_; }
    bool IsDatabaseOpen() const { return database_ && database_->IsOpen(); }

private:
    /// Opens the save file; one that is no readable database is kept aside under a dated name first.
    std::unique_ptr<SaveDatabase> OpenDatabase();
    void KeepDamagedFileAside(const std::filesystem::path& file, const std::string& problem);
    void EnableAutosave();
    void NoteMissingBranches(const SaveModel& model);
    /// Copies the save as it was read to a "Damaged/" record, which the next saves do not replace.
    void KeepDamagedSaveAside();
    /// Stores the bytes as a dated backup under "{prefix}/{unix seconds}", never over another; answers the key.
    std::string WriteBackup(const char* prefix, std::vector<std::uint8_t> bytes);
    void KeepDamagedCloudSave(std::vector<std::uint8_t> bytes, const std::string& problem);
    /// Unpacks the bytes into SaveData. A save only a newer game reads raises SaveFormatException as fixable by
    /// an update; any other failure, whatever its type, is rethrown as SaveFormatException.
    SaveWrapperPacked UnpackIntoSaveData(std::vector<std::uint8_t> bytes);
    /// "Current" did not decode: keeps it as "Damaged/", makes the newest backup that decodes current and answers
    /// it, or answers none for a new game.
    std::optional<SaveWrapperPacked> RecoverFromUnreadableSave(const std::vector<std::uint8_t>& bytes,
                                                               const std::string& problem);
    std::int64_t UtcTicksNow() const;
    engine::Task<> PrepareLoadSteps();
    std::unique_ptr<SaveWrapper> UnpackScenario() const;
    engine::Task<> CloudStep(CloudSyncMode syncMode, SaveSyncBlockingMode blockingMode,
                             std::shared_ptr<SaveWrapperPacked> packed);
    void SendRollbackEvent(const SaveWrapperPacked* local, const SaveWrapperPacked& cloud, const std::string& tag);
    void FlagIntegrityFailure();
    void RegisterConsoleCommands();
    engine::Task<> SaveDump();
    engine::Task<> LoadDump();
    bool IsOnlineMode() const;

    PersistenceServices services_;
    PersistenceOptions options_;
    std::unique_ptr<SaveDatabase> database_;
    std::vector<std::string> loadRepairs_;
    PrepareFallbacks fallbacks_;
    std::shared_mutex saveSqlLock_;
    engine::AsyncSemaphore saveLock_{1, 1};
    engine::Event<IPersistenceSystem&, const SaveWrapper&> saveCompleted_;
    std::chrono::system_clock::time_point nextSaveTimeUTC_ = std::chrono::system_clock::time_point::max();
    std::optional<std::string> cachedSigningKey_;
    std::string saveBase64Override_;
    std::shared_ptr<SaveWrapper> saveData_;
    bool cloudDeletePending_ = false;
    bool cloudSyncHeld_ = false;
    bool isAutoSaveEnabled_ = false;
    bool isForceDisabled_ = false;
    int savesInFlight_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace QMX::Persistence
