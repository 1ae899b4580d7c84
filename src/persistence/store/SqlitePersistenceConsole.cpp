#include "persistence/store/SqlitePersistenceSystem.hpp"

#include "engine/log/Log.hpp"
#include "persistence/container/SaveBase64.hpp"

/// The developer console's save commands: dumps to and from the clipboard, and a save sent to the cloud.

namespace QMX::Persistence {

namespace {

const engine::Logger kLog{"Persistence"};

bool IsBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

} // namespace

void SqlitePersistenceSystem::RegisterConsoleCommands()
{
    if (!services_.Console) return;
    services_.Console->Add("savedump", "Copies the current save to the clipboard as Base64 text.",
                           [this] { return SaveDump(); });
    services_.Console->Add("loaddump", "Loads the save held on the clipboard as Base64 text.",
                           [this] { return LoadDump(); });
    services_.Console->Add("saveonline", "Saves current game state and synchronizes to cloud.", [this] {
        return Save(CloudSyncMode::SendNowAndThrowOnSyncError, SerializationThreadMode::MainThread,
                    SaveSyncBlockingMode::NonBlocking);
    });
}

engine::Task<> SqlitePersistenceSystem::SaveDump()
{
    kLog.Information("Saving current save to clipboard...");
    const auto start = std::chrono::steady_clock::now();
    try {
        engine::Task<std::string> dump = GetSaveBase64(SerializationThreadMode::MainThread);
        std::string text = co_await dump;
        kLog.Information("Done saving in {Elapsed}ms",
                         static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                       std::chrono::steady_clock::now() - start)
                                                       .count()));
        if (services_.Clipboard)
            services_.Clipboard->SetText(text);
        else
            kLog.Warning("There is no clipboard to put the save on");
    } catch (const std::exception& ex) {
        kLog.Warning(ex, "The save could not be copied to the clipboard");
    }
}

engine::Task<> SqlitePersistenceSystem::LoadDump()
{
    const std::string text = services_.Clipboard ? services_.Clipboard->GetText() : std::string();
    if (IsBlank(text)) {
        kLog.Warning("The clipboard holds no save to load");
        co_return;
    }
    std::unique_ptr<SaveWrapper> save;
    try {
        SaveWrapperPacked packed(FromBase64(text));
        save = std::make_unique<SaveWrapper>(packed.Unpack());
    } catch (const std::exception& ex) {
        // Nothing is replaced: the current save stays as it was.
        kLog.Warning(ex, "The clipboard does not hold a readable save");
        co_return;
    }
    if (!save->Model()) {
        kLog.Warning("The clipboard does not hold a readable save: it carries no game");
        co_return;
    }
    // The running scene's systems add what a load hands them to what they hold (regions, cities, vehicles), so the
    // dump is not loaded into them: it becomes the current save (the one it replaces kept as a backup) and the game
    // starts again on it. Until then nothing of the running game is saved over it.
    try {
        // The game played since the last save is kept too, in the backup of the save the dump replaces.
        if (saveData_) {
            engine::Task<> saved = Save(CloudSyncMode::DontSendNow, SerializationThreadMode::MainThread,
                                        SaveSyncBlockingMode::NonBlocking);
            co_await saved;
        }
        engine::Task<> replace = OverrideCurrentSave(std::move(save), true);
        co_await replace;
    } catch (const std::exception& ex) {
        kLog.Error(ex, "The save from the clipboard could not be stored; the game goes on as it was");
        co_return;
    }
    isForceDisabled_ = true;
    if (services_.OperatingSystem && services_.OperatingSystem->TryRestartingApp()) {
        kLog.Information("The save from the clipboard is the current save; the game starts again on it");
        co_return;
    }
    kLog.Warning("The save from the clipboard is the current save; start the game again to play it");
}

} // namespace QMX::Persistence
