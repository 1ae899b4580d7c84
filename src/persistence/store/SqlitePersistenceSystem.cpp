/*
 * Carries the running game's one save between memory, a local SQLite record and the cloud session.
 * PrepareLoad fills saveData_ from a scenario, the local record or the cloud; then ExecuteLoad
 * hands it to the game over the signal bus, or MarkAsNewGame makes a fresh one, and both switch
 * autosaving on. Tick, focus loss and quit lead into Save, which gathers the game's state by
 * signal, packs it with the signing key, writes it locally and passes it to CloudStep. Save and
 * OverrideCurrentSave take turns through the single permit of saveLock_, while savesInFlight_
 * tells the quit what is still pending.
 */
#include "persistence/store/SqlitePersistenceSystem.hpp"

#include <thread>

#include "core/shared/Errors.hpp"
#include "engine/log/EngineLog.hpp"
#include "engine/log/Log.hpp"
#include "engine/tasks/Delay.hpp"
#include "engine/tasks/Scheduler.hpp"
#include "persistence/container/SaveBase64.hpp"
#include "persistence/container/SaveConstants.hpp"
#include "persistence/container/SavePacking.hpp"
#include "persistence/encoding/SaveFormatException.hpp"
#include "persistence/records/LoadRepairs.hpp"
#include "persistence/store/PersistenceSignals.hpp"

namespace QMX::Persistence {

namespace {

const engine::Logger kLog{"Persistence"};

using Core::SaveDataLoadingMode;

const char* ModeName(SaveDataLoadingMode mode)
{
    switch (mode) {
    case SaveDataLoadingMode::MostRecentLocalOrOnline:
        return "MostRecentLocalOrOnline";
    case SaveDataLoadingMode::LocalOnly:
        return "LocalOnly";
    case SaveDataLoadingMode::OnlineOnly:
        return "OnlineOnly";
    case SaveDataLoadingMode::FreshStart:
        return "FreshStart";
    case SaveDataLoadingMode::FromClipboard:
        return "FromClipboard";
    case SaveDataLoadingMode::FromScenarioAlways:
        return "FromScenarioAlways";
    case SaveDataLoadingMode::FromScenarioInsteadOfFresh:
        return "FromScenarioInsteadOfFresh";
    case SaveDataLoadingMode::PersistenceDisabled:
        return "PersistenceDisabled";
    }
    // Reached by a value outside the enumerators above, for example one cast from an integer, so
    // the log line still gets a valid string.
    return "Unknown";
}

std::string FullText(const std::exception& ex)
{
    return engine::Log::ExceptionText(ex);
}

// Empty text counts as blank too, because the search finds nothing in it: "" and " \n" are blank,
// " A" is not.
bool IsBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

/// Releases the one save permit when a save ends, however it ends.
struct PermitGuard
{
    engine::AsyncSemaphore& Semaphore;
    ~PermitGuard() { Semaphore.Release(); }
};

// Counts an operation for as long as its scope lives, so an early co_return or an exception lowers
// the count again. The int must outlive the guard, which holds a reference to it.
struct CounterGuard
{
    int& Count;
    explicit CounterGuard(int& count) : Count(count) { ++Count; }
    ~CounterGuard() { --Count; }
};

} // namespace

SqlitePersistenceSystem::SqlitePersistenceSystem(PersistenceServices services, PersistenceOptions options)
    : services_(services), options_(std::move(options))
{
    // Runs before the fixture check, so a store without a database still has its client half of
    // the key.
    if (options_.ClientSigningKey.empty()) options_.ClientSigningKey = SaveConstants::ClientSigningKey();
    if (options_.RunsInUnitTestFixture) {
        kLog.Information("Disabling persistence - unit test fixture detected.");
        // With the force-disable flag set, Save returns at once. database_ stays null on this
        // path, which is why later code tests it before use.
        isForceDisabled_ = true;
        return;
    }
    database_ = OpenDatabase();
    PruneOldSaves();
    RegisterConsoleCommands();
}

// The flag behind alive_ is shared, so whoever holds a copy of the pointer can still read after
// the destruction that the store is gone. It is cleared before the commands are unregistered.
SqlitePersistenceSystem::~SqlitePersistenceSystem()
{
    *alive_ = false;
    if (services_.Console)
        for (const char* name : {"savedump", "loaddump", "saveonline"})
            services_.Console->Unregister(name);
}

bool SqlitePersistenceSystem::IsOnlineMode() const
{
    const auto mode = services_.Config.SaveDataLoadingMode();
    return mode == SaveDataLoadingMode::MostRecentLocalOrOnline || mode == SaveDataLoadingMode::OnlineOnly;
}

// ---- the cycle ----

engine::Task<> SqlitePersistenceSystem::PrepareLoad()
{
    const auto start = std::chrono::steady_clock::now();
    if (services_.Loading) services_.Loading->AddSavePrepareJob(std::chrono::seconds(3));
    // Ends the loading job from a destructor, so it is reported finished on a normal return, an
    // early one and a rethrow alike. The elapsed time is logged at the same moment.
    struct FinishJob
    {
        ISaveLoadingJobs* Loading;
        std::chrono::steady_clock::time_point Start;
        ~FinishJob()
        {
            if (Loading) Loading->FinishSavePrepareJob();
            kLog.Debug("Game load prepare took {Elapsed}ms",
                       std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count());
        }
    } finish{services_.Loading, start};
    try {
        engine::Task<> steps = PrepareLoadSteps();
        co_await steps;
    } catch (const SaveFormatException& ex) {
        // A save that an update of the game could read goes to the crash handler when there is
        // one. If that call returns, the prepare ends normally and saveData_ keeps whatever the
        // steps had put there; other format errors go on to the caller.
        if (!ex.IsFixableByGameUpdate() || !services_.CrashHandler) throw;
        services_.CrashHandler->TryCrashingWithSpecialMessage("ClientIsOutdated", std::current_exception(), true);
    }
}

// Decodes the override text to bytes, reads them as a packed save and unpacks that. It does not
// touch saveData_, so a failure here leaves the current save as it was.
std::unique_ptr<SaveWrapper> SqlitePersistenceSystem::UnpackScenario() const
{
    SaveWrapperPacked packed(FromBase64(saveBase64Override_));
    return std::make_unique<SaveWrapper>(packed.Unpack());
}

engine::Task<> SqlitePersistenceSystem::PrepareLoadSteps()
{
    // Read once, so that most decisions below follow the same mode even if the configuration
    // changes while the coroutine is suspended.
    const SaveDataLoadingMode mode = services_.Config.SaveDataLoadingMode();
    fallbacks_ = {};
    kLog.Information("Preparing to load save data in mode: {SaveLoadingMode}", std::string(ModeName(mode)));

    // Handled ahead of the mode checks, so a requested delete is carried out even when the mode
    // then loads nothing.
    if (!options_.BesideThePlayersSave && services_.Settings.GetInt(DeleteSaveOnStartupKey) == 1) {
        kLog.Debug("Deleting save on startup per request from previous run.");
        if (services_.Session) {
            try {
                engine::Task<> remove = services_.Session->DeleteSave();
                co_await remove;
            } catch (const std::exception& ex) {
                // The player asked for it: the local part goes ahead and the cloud delete is tried again later.
                kLog.Warning(ex, "Could not delete the cloud save on startup; trying again with the next upload");
                cloudDeletePending_ = true;
            }
        }
        BackupCurrentSave();
        {
            std::unique_lock lock(saveSqlLock_);
            DeleteCurrentSave();
        }
        // Cleared last: if the backup or the local delete throws, the request stays in the
        // settings and is taken up again on the next start.
        services_.Settings.SetInt(DeleteSaveOnStartupKey, 0);
    }

    if (mode == SaveDataLoadingMode::PersistenceDisabled) {
        kLog.Debug("Disabling persistence, not loading anything.");
        isAutoSaveEnabled_ = false;
        // Autosave alone would not be enough here, since ExecuteLoad and MarkAsNewGame switch it
        // on again; the force flag is what makes Save return early.
        isForceDisabled_ = true;
        co_return;
    }
    // Removes the local record and returns before any session is opened, so the cloud copy is not
    // consulted. With saveData_ left unfilled, ExecuteLoad would throw, and the game has to start
    // through MarkAsNewGame.
    if (mode == SaveDataLoadingMode::FreshStart) {
        {
            std::unique_lock lock(saveSqlLock_);
            DeleteCurrentSave();
        }
        kLog.Information("Not loading save data because fresh start is enabled.");
        co_return;
    }
    if (isForceDisabled_) {
        kLog.Information("Persistence is disabled - not preparing for load.");
        co_return;
    }
    // A scenario that unpacks wins outright: neither the local record nor the cloud is read. A
    // blank override or a failed unpacking falls through to the ordinary load below.
    if (mode == SaveDataLoadingMode::FromScenarioAlways && !IsBlank(saveBase64Override_)) {
        try {
            saveData_ = UnpackScenario();
            kLog.Information("Loaded save state from scenario (mode: FromScenarioAlways).");
            co_return;
        } catch (const std::exception& ex) {
            kLog.Warning("Failed to load from scenario (mode: FromScenarioAlways), falling back to local load. "
                         "Error: " +
                         FullText(ex));
        }
    }

    // Two forms of the local save are used from here on: the packed one goes to the session and
    // the rollback event, while the unpacked one in saveData_ is compared with the cloud save.
    std::optional<SaveWrapperPacked> local = ReadSaveStateFromLocalStorage();

    if (IsOnlineMode()) {
        if (!services_.Session) {
            kLog.Warning("No cloud-save session client; using the local save only");
        } else {
            engine::Task<Online::OpenSessionResult> open = services_.Session->OpenNewSession(local ? &*local : nullptr);
            // Declared outside the try so that it outlives it. After a failed download it is still
            // in its default state, and the code below treats that as having no remote save.
            Online::OpenSessionResult remote;
            try {
                remote = co_await open;
            } catch (const Online::DamagedCloudSaveException& ex) {
                KeepDamagedCloudSave(ex.Bytes(), ex.what());
            } catch (const std::exception& ex) {
                // A stalled or refused download must not end the start while a save is here: the game goes on
                // with it, and the session the next upload opens replaces the cloud copy.
                fallbacks_.CloudDownloadFailed = true;
                kLog.Warning(ex,
                             "The cloud save could not be fetched; going on with {Save}; the next upload replaces "
                             "the cloud copy",
                             std::string(saveData_ ? "the local save" : "a new game"));
            }
            // Unpacked apart from saveData_, so a damaged cloud save cannot disturb the local one.
            // When unpacking fails, this stays null while remote.Save is set; neither branch below
            // then applies and the local save remains in use.
            std::unique_ptr<SaveWrapper> cloud;
            if (remote.Save) {
                try {
                    cloud = std::make_unique<SaveWrapper>(remote.Save->Unpack());
                } catch (const SaveFormatException& ex) {
                    if (ex.IsFixableByGameUpdate()) throw; // a newer game reads it: the player is asked to update
                    KeepDamagedCloudSave({remote.Save->Blob().begin(), remote.Save->Blob().end()}, FullText(ex));
                } catch (const std::exception& ex) {
                    KeepDamagedCloudSave({remote.Save->Blob().begin(), remote.Save->Blob().end()}, FullText(ex));
                }
            }
            if (!remote.Save) {
                kLog.Information("No remote save to override local save.");
            } else if (cloud) {
                bool adopt = false;
                // A non-empty rollback tag means the server's save is taken whatever the play
                // times or game ids say. The event is sent before the replacement.
                if (remote.RollbackTag && !remote.RollbackTag->empty()) {
                    kLog.Warning("Received server rollback save.");
                    SendRollbackEvent(local ? &*local : nullptr, *remote.Save, *remote.RollbackTag);
                    adopt = true;
                } else {
                    const SaveMetaData* localMeta = saveData_ ? saveData_->MetaData.get() : nullptr;
                    const SaveMetaData* cloudMeta = cloud->MetaData.get();
                    const bool otherGame = localMeta && cloudMeta && localMeta->GameId != cloudMeta->GameId;
                    // The cloud save has to be ahead by more than one full second. With a local
                    // time of 12:00:00, a cloud time of 12:00:01 exactly keeps the local save, and
                    // 12:00:02 replaces it.
                    const bool newer = localMeta && cloudMeta &&
                                       cloudMeta->LastPlayedServerUtc.UtcTicks() >
                                           localMeta->LastPlayedServerUtc.UtcTicks() + DateTimeOffset::TicksPerSecond;
                    // Without a local save the cloud one is taken in any case. If a local save
                    // exists but either side lacks metadata, both comparisons are false and the
                    // local save stays.
                    adopt = !saveData_ || otherGame || newer;
                    if (adopt)
                        kLog.Information("Cloud save (" + GetDebugDescription(cloud.get()) +
                                         " is more recent, overwriting local save (rev: " +
                                         GetDebugDescription(saveData_.get()) + ").");
                }
                if (adopt) {
                    // Goes through the same path as any other replacement, so the current save is
                    // backed up first and the cloud save is written as the local record at once.
                    // False leaves the autosave setting alone.
                    engine::Task<> replace = OverrideCurrentSave(std::move(cloud), false);
                    co_await replace;
                }
            }
        }
    }

    // The scenario is the last resort in this mode: it is used when neither the local record nor,
    // in the steps above, anything else has filled saveData_. An exception from unpacking is not
    // caught here and leaves the prepare steps.
    if (!saveData_ && mode == SaveDataLoadingMode::FromScenarioInsteadOfFresh && !saveBase64Override_.empty()) {
        saveData_ = UnpackScenario();
        kLog.Information(
            "Loaded save state from scenario because no save data was found. (mode: FromScenarioInsteadOfFresh).");
    }
}

void SqlitePersistenceSystem::SendRollbackEvent(const SaveWrapperPacked* local, const SaveWrapperPacked& cloud,
                                                const std::string& tag)
{
    if (!services_.Analytics) return;
    EventProperties properties;
    // The old HMAC is left out when there was no local save, so the event then carries two
    // properties instead of three.
    if (local) properties.emplace_back("old_save_hmac", ToBase64(local->Header().HMAC));
    properties.emplace_back("new_save_hmac", ToBase64(cloud.Header().HMAC));
    properties.emplace_back("rollback_tag", tag);
    services_.Analytics->PushEvent("rollback", properties);
}

void SqlitePersistenceSystem::ExecuteLoad()
{
    const auto start = std::chrono::steady_clock::now();
    // ExecuteLoad depends on a prepare that found a save. After one that found none, the caller
    // has to use MarkAsNewGame instead.
    if (!saveData_) throw Core::InvalidOperationError("Save data is null. PrepareLoad wasn't called?");
    const NullableString& owner = saveData_->MetaData ? saveData_->MetaData->OwnerId : NullableString{};
    const std::optional<std::string> player = services_.Account ? services_.Account->PlayFabId() : std::nullopt;
    // A differing owner is reported and nothing more: the load goes on, and the next Save with a
    // signed-in player writes that player's id into the metadata.
    if (owner && !owner->empty() && player && *owner != *player && services_.Analytics)
        services_.Analytics->PushTelemetryEvent(
            "save_error",
            {{"error", "save_owned_by_different_user"}, {"save_owner", *owner}, {"current_user", *player}});
    kLog.Information("Executing save load: {SaveDescription}", GetDebugDescription(saveData_.get()));
    LoadRepairs repairs;
    {
        // Repairs are collected while this scope lives, so both the branch check and the signal
        // must run inside it. The notes are read after it has closed.
        LoadRepairs::Scope collecting(repairs);
        // Checked before the signal fires, while the model is still as it was read; a subscriber
        // could otherwise fill in a missing branch before it is noted.
        if (const SaveModel* model = saveData_->Model()) NoteMissingBranches(*model);
        services_.Bus.Fire(LoadSignal{saveData_->GameData.Get()});
    }
    loadRepairs_ = repairs.Notes();
    // Has to come before autosaving is enabled, because the copy is taken from the "Current"
    // record and the next save overwrites that record.
    if (!loadRepairs_.empty()) KeepDamagedSaveAside();
    EnableAutosave();
    kLog.Debug("Game load execute took {Elapsed}ms",
               std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

void SqlitePersistenceSystem::NoteMissingBranches(const SaveModel& model)
{
    // Branches every played game writes: one missing beside the others is damage, not a new game.
    const bool played = model.World || model.CurrencySystem || model.Time || model.PlayerExperience;
    if (!played) return;
    if (!model.World) LoadRepairs::Note("the World branch is missing; the world starts afresh");
    if (!model.CurrencySystem) LoadRepairs::Note("the Currencies branch is missing; the balances start afresh");
}

void SqlitePersistenceSystem::KeepDamagedSaveAside()
{
    std::optional<SaveRecordDTO> loaded;
    {
        std::unique_lock lock(saveSqlLock_);
        // "Current" is still the save as it was read: nothing has saved over it since.
        if (database_) loaded = database_->Find(SaveNameCurrent);
    }
    // Moving the bytes out empties the record's vector but leaves the optional engaged, so the
    // test of loaded in the log call below still tells whether a backup was made.
    const std::string key =
        loaded ? WriteBackup(SavePrefixDamagedBackup, std::move(loaded->SaveWrapperPackedBytes)) : std::string();
    kLog.Warning("The save was damaged and {Count} of its records were repaired on load; the save as it was is "
                 "kept as {BackupKey}",
                 static_cast<int64_t>(loadRepairs_.size()), loaded ? key : std::string("(not kept: no backup)"));
}

void SqlitePersistenceSystem::MarkAsNewGame()
{
    // Set first, because both calls that follow throw or fail without save data. The first save
    // stays local, and its task is not awaited.
    saveData_ = std::make_unique<SaveWrapper>(SaveWrapper::CreateNewGame());
    Save(CloudSyncMode::DontSendNow, SerializationThreadMode::MainThread, SaveSyncBlockingMode::NonBlocking).Forget();
    EnableAutosave();
}

void SqlitePersistenceSystem::EnableAutosave()
{
    if (!saveData_) throw Core::InvalidOperationError("System can't be initialized without save data.");
    isAutoSaveEnabled_ = true;
    // The first autosave comes a full interval after the load, not on the next frame: enabled at
    // 10:00:00, it falls due after 10:01:00.
    nextSaveTimeUTC_ = services_.DeviceClock.UtcNow() + std::chrono::seconds(SaveIntervalSec);
}

engine::Task<> SqlitePersistenceSystem::Save(CloudSyncMode syncMode, SerializationThreadMode thread,
                                             SaveSyncBlockingMode blockingMode)
{
    kLog.Debug("Save call: {SyncMode}, {SerializationThread}, {BlockingMode}", std::string(ToString(syncMode)),
               std::string(ToString(thread)), std::string(ToString(blockingMode)));
    // Tested before the null check, so a store that is switched off ignores Save quietly even
    // though it never received save data.
    if (isForceDisabled_) {
        kLog.Information("Force-disabled, not saving.");
        co_return;
    }
    if (!saveData_) throw Core::InvalidOperationError("Save system was not initialized properly.");
    // Counted before waiting for the permit, so a save still in the queue also holds up the quit.
    CounterGuard inFlight(savesInFlight_);
    if (!saveLock_.TryWait()) {
        kLog.Warning("Unexpected: Attempted to save while another save is in progress. This call will wait in queue.");
        engine::Task<> wait = saveLock_.WaitAsync();
        co_await wait;
    }
    // Created only once the permit is held. Creating it earlier would release a permit that was
    // never taken if the wait threw.
    PermitGuard permit{saveLock_};
    // Checked again because other work may have run while this call waited for the permit.
    if (!saveData_) throw Core::InvalidOperationError("Save system was not initialized properly.");
    // Held for the whole save: a replacement of the current save while this one packs cannot free it.
    std::shared_ptr<SaveWrapper> save = saveData_;

    SaveMetaData& meta = save->MetaData ? *save->MetaData : save->MetaData.Emplace();
    // Raised in the live metadata before packing. From revision 7 the record is written as 8; if
    // packing then fails, the memory keeps 8 and the next attempt writes 9.
    meta.Revision += 1;
    const std::optional<std::string> player = services_.Account ? services_.Account->PlayFabId() : std::nullopt;
    if (player && !player->empty()) {
        if (meta.OwnerId && !meta.OwnerId->empty() && *meta.OwnerId != *player)
            kLog.Information("Changing save owner id from {OldId} to {NewId}.", *meta.OwnerId, *player);
        meta.OwnerId = *player;
    }
    // Fired on the calling thread, before any switch to the pool, and handed the live game data so
    // that subscribers can bring it up to date. The world check below comes after it and therefore
    // sees what they wrote.
    services_.Bus.Fire(SaveSignal{save->GameData.Get()});
    kLog.Information("Using save record: " + DebugDescription(*save) + ".");
    const SaveModel* model = save->Model();
    if (!model || !model->World)
        throw Core::InvalidOperationError("Attempting to save with null world. This should not happen.");

    // Copied before the thread switch, since SigningKey fills a cache on first use; the pool then
    // works with a string of its own.
    const std::string key = SigningKey();
    std::shared_ptr<SaveWrapperPacked> packed;
    engine::MainThreadScheduler* scheduler = engine::MainThreadScheduler::TryCurrent();
    // Packing moves to the pool only when there is a main thread to come back to and this call
    // runs on it. Otherwise a request for the background is served in place.
    if (thread == SerializationThreadMode::BackgroundThread && scheduler && scheduler->IsMainThread()) {
        // Carries a failure back across the thread switch. C++ does not allow co_await inside a
        // catch handler, so the exception is stored, the coroutine returns to the main thread, and
        // it is rethrown there.
        std::exception_ptr packError;
        co_await engine::SwitchToThreadPool();
        try {
            packed = std::make_shared<SaveWrapperPacked>(ToPackedSave(*save, key, options_.VersionInfo));
            // The database write grows with the save too: it goes on the pool with the packing.
            StoreSaveState(*packed, SaveNameCurrent);
        } catch (...) {
            packError = std::current_exception();
        }
        co_await engine::SwitchToMainThread();
        if (packError) std::rethrow_exception(packError);
        // StoreSaveState does the database write alone, so the completion event is raised here,
        // after the return to the main thread and only when the write succeeded.
        if (saveData_) saveCompleted_.Invoke(*this, *saveData_);
    } else {
        packed = std::make_shared<SaveWrapperPacked>(ToPackedSave(*save, key, options_.VersionInfo));
        WriteSaveStateToLocalStorage(*packed, SaveNameCurrent);
    }

    // The local record is already written at this point, so a problem in the cloud step cannot
    // cost the local save.
    if (services_.Config.SaveDataLoadingMode() == SaveDataLoadingMode::LocalOnly) co_return;
    engine::Task<> cloud = CloudStep(syncMode, blockingMode, packed);
    co_await cloud;
}

engine::Task<> SqlitePersistenceSystem::CloudStep(CloudSyncMode syncMode, SaveSyncBlockingMode blockingMode,
                                                  std::shared_ptr<SaveWrapperPacked> packed)
{
    if (syncMode == CloudSyncMode::DontSendNow) co_return;
    if (cloudSyncHeld_) {
        kLog.Debug("Another installation holds the cloud-save session; the save stays local");
        co_return;
    }
    if (!services_.Session) {
        kLog.Debug("No cloud-save session client; the save stays local");
        co_return;
    }
    try {
        // A delete that failed earlier is made up before the upload, since the reverse order would
        // remove the new copy. If it fails again, the flag stays set, the upload is skipped and
        // the next sync retries both.
        if (cloudDeletePending_) {
            engine::Task<> remove = services_.Session->DeleteSave();
            co_await remove;
            cloudDeletePending_ = false;
        }
        if (syncMode == CloudSyncMode::SendAccordingToPeriodicTimer) {
            engine::Task<> update = services_.Session->Update(*packed);
            co_await update;
        } else {
            engine::Task<> send = services_.Session->SendSave(*packed, false, blockingMode);
            co_await send;
        }
    } catch (const std::exception& ex) {
        kLog.Warning(ex, "Failed to sync save to the online platform in {0}.", std::string(ToString(syncMode)));
        if (dynamic_cast<const Online::InvalidSessionTokenException*>(&ex)) {
            // Another installation plays this account now: ask the player which game goes on, and upload
            // nothing meanwhile, or the two would take the session from each other at every sync.
            if (services_.Bus.SubscriberCount<CloudSessionTakenOverSignal>() > 0) {
                if (!cloudSyncHeld_) {
                    // Set before the signal fires, so a subscriber that calls ResumeCloudSync from
                    // its handler is not overruled afterwards. It also keeps the signal from
                    // firing again while the session is held.
                    cloudSyncHeld_ = true;
                    services_.Bus.Fire(CloudSessionTakenOverSignal{});
                }
            } else if (services_.CrashHandler) {
                services_.CrashHandler->TryCrashingWithSessionError(std::current_exception());
            }
        }
        // In the other modes a failed sync ends with the warning above and the save counts as
        // done. This mode passes the exception on through Save to whoever awaits it.
        if (syncMode == CloudSyncMode::SendNowAndThrowOnSyncError) throw;
    }
}

engine::Task<> SqlitePersistenceSystem::OverrideCurrentSave(std::unique_ptr<SaveWrapper> save,
                                                            bool disableAutoSavesAfter)
{
    if (!save) {
        kLog.Error("Attempted to overwrite save with a null. Don't do this.");
        co_return;
    }
    CounterGuard inFlight(savesInFlight_); // the quit waits for it as for a save
    // A save in flight still writes the save it packed as "Current" when it ends; the replacement goes after it.
    if (!saveLock_.TryWait()) {
        kLog.Information("Waiting for the save in progress before replacing the current save.");
        engine::Task<> wait = saveLock_.WaitAsync();
        co_await wait;
    }
    PermitGuard permit{saveLock_};
    // The backup must precede the write below, which replaces the record it copies.
    BackupCurrentSave();
    kLog.Debug("Replacing " + (saveData_ ? GetDebugDescription(saveData_.get()) : std::string()) + " with " +
               GetDebugDescription(save.get()) + ".");
    saveData_ = std::move(save);
    const SaveWrapperPacked packed = ToPackedSave(*saveData_, SigningKey(), options_.VersionInfo);
    WriteSaveStateToLocalStorage(packed, SaveNameCurrent);
    if (disableAutoSavesAfter) isAutoSaveEnabled_ = false;
}

// Runs a full local save first, so the text reflects the state gathered by the save signal, then
// packs the save again for the answer. With persistence force-disabled, that save does nothing and
// the data is encoded as it stands.
engine::Task<std::string> SqlitePersistenceSystem::GetSaveBase64(SerializationThreadMode thread)
{
    engine::Task<> save = Save(CloudSyncMode::DontSendNow, thread, SaveSyncBlockingMode::NonBlocking);
    co_await save;
    if (!saveData_) throw Core::InvalidOperationError("Save system was not initialized properly.");
    const SaveWrapperPacked packed = ToPackedSave(*saveData_, SigningKey(), options_.VersionInfo);
    co_return ToBase64(packed.Blob());
}

engine::Task<> SqlitePersistenceSystem::ResetSave()
{
    // Saves once more so that the backup taken next holds the latest state of the game being given
    // up.
    engine::Task<> save =
        Save(CloudSyncMode::DontSendNow, SerializationThreadMode::MainThread, SaveSyncBlockingMode::NonBlocking);
    co_await save;
    BackupCurrentSave();
    // Switched off before the record is deleted. Otherwise the timer, a focus loss or the quit
    // could write the old game back as "Current".
    isAutoSaveEnabled_ = false;
    {
        std::unique_lock lock(saveSqlLock_);
        DeleteCurrentSave();
    }
    if (services_.Session) {
        engine::Task<> remove = services_.Session->DeleteSave();
        co_await remove;
    }
    if (services_.OperatingSystem) services_.OperatingSystem->TryRestartingApp();
}

// ---- autosave, focus and quit ----

void SqlitePersistenceSystem::Tick()
{
    if (!isAutoSaveEnabled_) return;
    const auto now = services_.DeviceClock.UtcNow();
    if (now <= nextSaveTimeUTC_) return;
    const bool recentInput =
        services_.RecentInput && services_.RecentInput->HadRecentInput(std::chrono::milliseconds(500));
    // A due save waits for a quiet moment: no input in the last 500 ms and a frame shorter than
    // 0.1 s. The due time is not moved, so the test repeats on each tick without an upper limit on
    // the delay.
    if (recentInput || services_.FrameClock.UnscaledDeltaTime() >= 0.1f) return; // tried again next frame
    Save(CloudSyncMode::SendAccordingToPeriodicTimer, SerializationThreadMode::BackgroundThread,
         SaveSyncBlockingMode::NonBlocking)
        .Forget();
    // Counted from the actual save and not from the time it was due: one due at 60 s but started
    // at 64 s puts the next at 124 s.
    nextSaveTimeUTC_ = now + std::chrono::seconds(SaveIntervalSec);
}

void SqlitePersistenceSystem::OnApplicationFocus(bool hasFocus)
{
    if (hasFocus) return;
    if (!isAutoSaveEnabled_) {
        kLog.Information("Not saving on suspend because auto-saving is disabled.");
        return;
    }
    if (!options_.IsMobilePlatform) return;
    kLog.Information("Minimized on a mobile device - saving with online sync.");
    Save(CloudSyncMode::SendNow, SerializationThreadMode::MainThread, SaveSyncBlockingMode::Blocking).Forget();
}

void SqlitePersistenceSystem::OnApplicationQuit()
{
    engine::MainThreadScheduler* scheduler = engine::MainThreadScheduler::TryCurrent();
    std::optional<engine::Task<>> quitSave;
    // The same conditions under which Save would do useful work; without them the quit only waits
    // for saves already in flight and closes the database.
    if (isAutoSaveEnabled_ && saveData_ && !isForceDisabled_)
        quitSave.emplace(
            Save(CloudSyncMode::DontSendNow, SerializationThreadMode::MainThread, SaveSyncBlockingMode::NonBlocking));
    // A save in flight (an autosave packing on the pool) finishes first; the quit save queues behind it. Both
    // continue on the main thread, so its queue is run here until they are done.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (scheduler && scheduler->IsMainThread() && (savesInFlight_ > 0 || (quitSave && !quitSave->IsCompleted()))) {
        if (std::chrono::steady_clock::now() > deadline) {
            kLog.Error("A save did not finish while quitting; closing the save database without it");
            break;
        }
        // Saves that left for the pool resume through this scheduler's queue. Sleeping without
        // pumping would leave them suspended until the deadline passes.
        scheduler->Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The exception is taken out of the finished task and logged here, so a failed quit save does
    // not stop the database from being closed.
    if (quitSave && quitSave->IsCompleted())
        if (std::exception_ptr fault = quitSave->Exception()) {
            try {
                std::rethrow_exception(fault);
            } catch (const std::exception& ex) {
                kLog.Error(ex, "The quit save failed");
            }
        }
    std::unique_lock lock(saveSqlLock_);
    if (database_) database_->Close();
}

} // namespace QMX::Persistence
