#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/signals/Event.hpp"
#include "engine/tasks/Task.hpp"
#include "persistence/records/RootRecords.hpp"
#include "persistence/store/PersistenceModes.hpp"

namespace QMX::Persistence {

class IPersistenceSystem;

/// What the start could not read and went on without, for the player to be told.
struct PrepareFallbacks
{
    /// The local save did not decode: the record it is kept under ("Damaged/..."); empty when it read.
    std::string DamagedSaveKey;
    /// The backup loaded in its place; empty when a new game starts instead.
    std::string RestoredBackupKey;
    /// The cloud save could not be fetched: the game goes on with the local save, and the next upload
    /// replaces the cloud copy.
    bool CloudDownloadFailed = false;
};

/// The save store: owns the one save of the running game, prepares it at start-up, loads it into the game,
/// and saves it locally and to the cloud. Main thread only.
class IPersistenceSystem
{
public:
    virtual ~IPersistenceSystem() = default;

    /// Raised after the record "Current" was written, with the store's write lock held: handlers must not
    /// write to the store.
    virtual engine::Event<IPersistenceSystem&, const SaveWrapper&>& SaveCompleted() = 0;
    /// The current save; null until prepared or created.
    virtual SaveWrapper* SaveData() = 0;
    /// Chooses the save (local, cloud, scenario or none); once, before the game scene is loaded.
    virtual engine::Task<> PrepareLoad() = 0;
    /// Fires LoadSignal with the prepared save's game data, then enables autosave.
    virtual void ExecuteLoad() = 0;
    /// Creates a new save, saves it locally at once and enables autosave. No LoadSignal.
    virtual void MarkAsNewGame() = 0;
    /// Saves locally, then answers the Base64 text of a packed, signed copy of the save.
    virtual engine::Task<std::string> GetSaveBase64(SerializationThreadMode thread) = 0;
    virtual const std::string& SaveBase64Override() const = 0;
    virtual void SetSaveBase64Override(std::string base64) = 0;
    /// Backs "Current" up, makes the given save current and writes it; a null save is logged and ignored. Takes
    /// the one-save-at-a-time permit, so a save still packing cannot write the old save over it afterwards;
    /// completes within the call when no save runs.
    virtual engine::Task<> OverrideCurrentSave(std::unique_ptr<SaveWrapper> save, bool disableAutoSavesAfter) = 0;
    /// Deletes the local and the cloud save and restarts the app.
    virtual engine::Task<> ResetSave() = 0;
    virtual bool IsAutoSaveEnabled() const = 0;
    virtual void SetIsAutoSaveEnabled(bool enabled) = 0;
    virtual bool IsForceDisabled() const = 0;
    virtual void SetIsForceDisabled(bool disabled) = 0;
    /// One save; does not look at IsAutoSaveEnabled.
    virtual engine::Task<> Save(CloudSyncMode syncMode, SerializationThreadMode thread,
                                SaveSyncBlockingMode blockingMode) = 0;
    /// What the last load found damaged in the save and repaired, one line each; empty for a sound save.
    virtual const std::vector<std::string>& RepairsOfLastLoad() const = 0;
    /// What the last PrepareLoad could not read and went on without.
    virtual const PrepareFallbacks& FallbacksOfLastPrepare() const
    {
        static const PrepareFallbacks none;
        return none;
    }
};

} // namespace QMX::Persistence
