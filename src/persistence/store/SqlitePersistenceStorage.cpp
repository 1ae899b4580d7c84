#include "persistence/store/SqlitePersistenceSystem.hpp"

#include <system_error>

#include "core/shared/Errors.hpp"
#include "engine/log/EngineLog.hpp"
#include "engine/log/Log.hpp"
#include "persistence/container/SaveConstants.hpp"
#include "persistence/container/SavePacking.hpp"
#include "persistence/encoding/SaveFormatException.hpp"

/// The store's own operations on the save database, and the signing key.

namespace QMX::Persistence {

namespace {

const engine::Logger kLog{"Persistence"};

engine::Task<> SetIntegrityFlag(Online::ISaveAccount& account, std::shared_ptr<bool> alive)
{
    try {
        engine::Task<> set = account.SetWriteOnceHiddenProperty("SIF", "1");
        co_await set;
    } catch (const std::exception& ex) {
        if (*alive) kLog.Warning(ex, "Could not flag the account after the failed integrity check");
    }
}

} // namespace

std::unique_ptr<SaveDatabase> SqlitePersistenceSystem::OpenDatabase()
{
    const std::filesystem::path file = options_.DataDir / SaveFileName;
    // Checked before SQLite opens it: SQLite would delete the write-ahead log beside a file that is no database.
    if (!SaveDatabase::MayBeDatabase(file)) KeepDamagedFileAside(file, "it does not start with a database header");
    try {
        return std::make_unique<SaveDatabase>(file);
    } catch (const SaveDatabaseDamagedError& ex) {
        KeepDamagedFileAside(file, ex.what());
        return std::make_unique<SaveDatabase>(file);
    }
}

void SqlitePersistenceSystem::KeepDamagedFileAside(const std::filesystem::path& file, const std::string& problem)
{
    // As a "Current" that cannot be unpacked survives as a dated record, the whole file survives under a dated
    // name, with its write-ahead log beside it; the game then starts as on a new device and the cloud save, if
    // there is one, is fetched.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(services_.DeviceClock.UtcNow().time_since_epoch()).count();
    std::filesystem::path aside = file;
    aside += DamagedFileInfix + std::to_string(seconds);
    for (int n = 1; std::filesystem::exists(aside); ++n) {
        aside = file;
        aside += DamagedFileInfix + std::to_string(seconds) + "." + std::to_string(n);
    }
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::path from = file, to = aside;
        from += suffix;
        to += suffix;
        std::error_code missing;
        if (!std::filesystem::exists(from, missing)) continue;
        std::filesystem::rename(from, to); // throws when it cannot: the save file itself is moved first
    }
    kLog.Error("The save file {Path} is not a save database ({Problem}); kept as {Backup}, starting without it",
               file.string(), problem, aside.string());
}

void SqlitePersistenceSystem::KeepDamagedCloudSave(std::vector<std::uint8_t> bytes, const std::string& problem)
{
    // One bad copy in the cloud must not lock the player out of a good one here: it is kept for a look, the
    // game goes on with the local save (or a new game), and the next upload replaces it.
    const std::string kept =
        bytes.empty() ? std::string("not kept") : "kept as " + WriteBackup(SavePrefixDamagedCloud, std::move(bytes));
    kLog.Warning(
        "The cloud save cannot be read ({Problem}); {Backup}, going on with {Save}; the next upload replaces it",
        problem, kept, std::string(saveData_ ? "the local save" : "a new game"));
}

std::int64_t SqlitePersistenceSystem::UtcTicksNow() const
{
    const auto sinceEpoch = services_.DeviceClock.UtcNow().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count() * 10 +
           DateTimeOffset::UnixEpochSeconds * DateTimeOffset::TicksPerSecond;
}

std::string SqlitePersistenceSystem::WriteBackup(const char* prefix, std::vector<std::uint8_t> bytes)
{
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(services_.DeviceClock.UtcNow().time_since_epoch()).count();
    SaveRecordDTO row{std::string(prefix) + "/" + std::to_string(seconds), UtcTicksNow(), std::move(bytes)};
    std::string key;
    {
        std::unique_lock lock(saveSqlLock_);
        if (!database_) throw Core::InvalidOperationError("The save database is closed.");
        key = database_->InsertUnderFreeKey(row);
    }
    kLog.Information("Saving to local storage: {SaveKey}", key);
    return key;
}

const std::string& SqlitePersistenceSystem::SigningKey()
{
    if (cachedSigningKey_) return *cachedSigningKey_;
    const std::optional<std::string> serverHalf =
        services_.Account ? services_.Account->ServerSaveSigningKey() : std::nullopt;
    cachedSigningKey_ = SaveConstants::BuildCompositeKey(serverHalf.value_or(""), options_.ClientSigningKey);
    if (services_.Session) services_.Session->SetSigningKey(*cachedSigningKey_);
    return *cachedSigningKey_;
}

void SqlitePersistenceSystem::WriteSaveStateToLocalStorage(const SaveWrapperPacked& packed, const std::string& key)
{
    StoreSaveState(packed, key);
    if (key == SaveNameCurrent && saveData_) saveCompleted_.Invoke(*this, *saveData_);
}

void SqlitePersistenceSystem::StoreSaveState(const SaveWrapperPacked& packed, const std::string& key)
{
    kLog.Information("Saving to local storage: {SaveKey}", key);
    std::unique_lock lock(saveSqlLock_);
    if (!database_) throw Core::InvalidOperationError("The save database is closed.");
    const auto blob = packed.Blob();
    database_->InsertOrReplace({key, UtcTicksNow(), {blob.begin(), blob.end()}});
}

std::optional<SaveWrapperPacked> SqlitePersistenceSystem::ReadSaveStateFromLocalStorage()
{
    if (isForceDisabled_) {
        kLog.Warning("Persistence is disabled - not loading.");
        return std::nullopt;
    }
    kLog.Information("Loading from local storage.");
    std::optional<SaveRecordDTO> row;
    {
        std::shared_lock lock(saveSqlLock_);
        if (database_) row = database_->Find(SaveNameCurrent);
    }
    if (!row) {
        kLog.Information("No save found in local storage.");
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes = std::move(row->SaveWrapperPackedBytes);
    // Kept before unpacking, so a save that cannot be unpacked survives as this record.
    WriteBackup(SavePrefixOnLoadBackup, bytes);
    std::optional<SaveWrapperPacked> packed;
    try {
        packed = UnpackIntoSaveData(bytes);
    } catch (const SaveFormatException& ex) {
        if (ex.IsFixableByGameUpdate()) throw; // a newer game reads it: the player is asked to update
        return RecoverFromUnreadableSave(bytes, ex.what());
    }
    kLog.Information("Loaded save from local storage: {SaveDescription}", GetDebugDescription(saveData_.get()));
    if (HasSaveBeenTamperedWith(*packed)) {
        kLog.Error("Save data fails integrity check.");
        FlagIntegrityFailure();
    }
    return packed;
}

SaveWrapperPacked SqlitePersistenceSystem::UnpackIntoSaveData(std::vector<std::uint8_t> bytes)
{
    std::optional<SaveWrapperPacked> packed;
    try {
        packed.emplace(std::move(bytes));
        saveData_ = std::make_unique<SaveWrapper>(packed->Unpack());
        return std::move(*packed);
    } catch (const SaveFormatException& ex) {
        if (ex.IsFixableByGameUpdate()) throw;
        // A newer game may write what this one cannot decode: that save waits for the update, not a backup.
        if (packed && packed->MetaData().GameDataVersion > SaveConstants::CurrentGameDataVersion)
            throw SaveFormatException(ex.what(), true);
        throw;
    } catch (const std::exception& ex) {
        throw SaveFormatException(ex.what());
    }
}

std::optional<SaveWrapperPacked>
SqlitePersistenceSystem::RecoverFromUnreadableSave(const std::vector<std::uint8_t>& bytes, const std::string& problem)
{
    // The player is not locked out by one save: it is kept as it was, and the game goes on with the newest copy
    // that still reads (the backups of earlier starts and replacements), or a new game.
    saveData_.reset();
    fallbacks_.DamagedSaveKey = WriteBackup(SavePrefixDamagedBackup, bytes);
    kLog.Error("The save cannot be read ({Problem}); kept as {BackupKey}", problem, fallbacks_.DamagedSaveKey);
    std::vector<std::string> keys;
    {
        std::shared_lock lock(saveSqlLock_);
        if (database_) keys = database_->KeysByDateDescending(SaveNameCurrent, 0);
    }
    for (const std::string& key : keys) {
        const bool backup = key.starts_with(std::string(SavePrefixOnLoadBackup) + "/") ||
                            key.starts_with(std::string(SavePrefixReplacedBackup) + "/");
        if (!backup) continue; // damaged copies are no way back
        std::optional<SaveRecordDTO> row;
        {
            std::shared_lock lock(saveSqlLock_);
            if (database_) row = database_->Find(key);
        }
        if (!row || row->SaveWrapperPackedBytes == bytes) continue;
        try {
            SaveWrapperPacked packed = UnpackIntoSaveData(std::move(row->SaveWrapperPackedBytes));
            // Current from now on, so the next start reads it without this search; the damaged one is kept.
            StoreSaveState(packed, SaveNameCurrent);
            fallbacks_.RestoredBackupKey = key;
            kLog.Warning("Going on with the backup {BackupKey}: {SaveDescription}", key,
                         GetDebugDescription(saveData_.get()));
            if (HasSaveBeenTamperedWith(packed)) {
                kLog.Error("Save data fails integrity check.");
                FlagIntegrityFailure();
            }
            return packed;
        } catch (const std::exception& ex) {
            saveData_.reset();
            kLog.Warning("The backup {BackupKey} cannot be read either: {Problem}", key, std::string(ex.what()));
        }
    }
    kLog.Warning("No backup of the save can be read; a new game starts");
    return std::nullopt;
}

void SqlitePersistenceSystem::FlagIntegrityFailure()
{
    if (!services_.Account) {
        kLog.Warning("No account to flag the failed integrity check on");
        return;
    }
    SetIntegrityFlag(*services_.Account, alive_).Forget();
}

void SqlitePersistenceSystem::BackupCurrentSave()
{
    kLog.Information("Backing up current save.");
    std::optional<SaveRecordDTO> row;
    {
        std::shared_lock lock(saveSqlLock_);
        if (database_) row = database_->Find(SaveNameCurrent);
    }
    if (!row) return;
    // The stored bytes are copied as they are, so even a save this build cannot read is kept.
    WriteBackup(SavePrefixReplacedBackup, std::move(row->SaveWrapperPackedBytes));
    kLog.Information("Backing up current save complete.");
}

void SqlitePersistenceSystem::DeleteCurrentSave()
{
    kLog.Debug("Deleting current save data.");
    if (!database_) throw Core::InvalidOperationError("The save database is closed.");
    database_->Delete(SaveNameCurrent);
}

void SqlitePersistenceSystem::PruneOldSaves()
{
    try {
        std::unique_lock lock(saveSqlLock_);
        const std::vector<std::string> old = database_->KeysByDateDescending(SaveNameCurrent, BackupsKept);
        if (old.empty()) return;
        kLog.Information("Deleting {RecordCount} old save records, starting with {MostRecentDeletedSave}",
                         static_cast<std::int64_t>(old.size()), old.front());
        for (const std::string& key : old)
            database_->Delete(key);
        database_->Vacuum();
    } catch (const std::exception& ex) {
        // Old backups only cost space: the store works on without the cleanup.
        kLog.Error(ex, "Could not prune old save records; the save store goes on without it");
    }
}

bool SqlitePersistenceSystem::HasSaveBeenTamperedWith(const SaveWrapperPacked& packed)
{
    std::string key;
    try {
        key = SigningKey();
    } catch (const std::exception& ex) {
        kLog.Error(ex, "Failed to verify save signature");
        engine::EngineLog::Exception(NONFATAL_SaveIntegrityException{});
        return true;
    }
    return !IsSignatureValid(packed, key, true);
}

} // namespace QMX::Persistence
