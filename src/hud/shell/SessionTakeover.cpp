/*
 * Lets the player choose which save goes on after another installation has taken over the
 * cloud-save session. The takeover signal starts a coroutine that fetches the cloud save; without
 * one, a notice leads straight to keeping the local save, otherwise the conflict window offers
 * both. Keeping the local save resumes cloud sync and uploads it, while taking the cloud's
 * replaces the local save, resumes sync and restarts the app. A failed replacement ends before
 * sync is resumed, so the game plays on without it.
 */
#include "hud/shell/SessionTakeover.hpp"

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "core/contracts/ViewHosts.hpp"
#include "economy/levels/LevelProgressionServices.hpp"
#include "engine/di/Container.hpp"
#include "engine/log/Log.hpp"
#include "hud/shell/ShellWindows.hpp"
#include "online/account/PlatformManagementProcessHandler.hpp"
#include "online/cloudsave/SaveServiceV3Client.hpp"
#include "persistence/store/PersistenceSignals.hpp"
#include "persistence/store/SqlitePersistenceSystem.hpp"
#include "platform/os/OperatingSystem.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"

namespace QMX::Hud {

namespace {

const engine::Logger kLog{"Shell"};

} // namespace

SessionTakeover::SessionTakeover(Services services) : services_(services)
{
    takenOver_ = services_.Bus.Subscribe<Persistence::CloudSessionTakenOverSignal>(
        [this](const Persistence::CloudSessionTakenOverSignal&) { AskThePlayer().Forget(); });
}

engine::Task<> SessionTakeover::AskThePlayer()
{
    kLog.Information("Another installation took the cloud-save session over; asking the player which save goes on.");
    std::shared_ptr<Persistence::SaveWrapper> cloud;
    try {
        engine::Task<std::optional<Persistence::SaveWrapperPacked>> fetch =
            life_.Guard(services_.Session.GetCloudSave());
        std::optional<Persistence::SaveWrapperPacked> got = co_await fetch;
        // An empty answer and a thrown error end alike, with a null cloud, so the branch below
        // treats a missing save like an unreadable one.
        if (got) cloud = std::make_shared<Persistence::SaveWrapper>(got->Unpack());
    } catch (const std::exception& e) {
        kLog.Warning(e, "The cloud save could not be read; only this computer's save can go on.");
        cloud.reset();
    }
    if (!cloud) {
        // Nothing to choose between: once the player has read why, this computer's game takes the session back.
        services_.Context.Get<UI::IDialogSystem>().ShowMessageDialog(
            UI::Translator::Get(UI::Translations::SaveConflictWindowTitle),
            UI::Translator::Get(UI::Translations::SaveTakenOverNotice), [this] { KeepLocal(); });
        co_return;
    }
    engine::Container& c = services_.Context;
    auto& window = SaveConflictWindowUI::Create(c.Get<Core::IViewHosts>().PopupElementsTransform(),
                                                &c.Get<UI::IDialogSystem>(), &c.Get<Economy::ILevelStarText>());
    window.SetQuestion(UI::Translator::Get(UI::Translations::SaveTakenOverQuestion));
    // The window gets a bare pointer; the shared pointer copied into the second callback keeps the
    // cloud save alive for as long as that callback is held.
    window.Initialize(
        services_.Persistence.SaveData(), cloud.get(), [this] { KeepLocal(); },
        [this, cloud] { TakeCloud(cloud).Forget(); });
}

void SessionTakeover::KeepLocal()
{
    kLog.Information("The player keeps this computer's save; taking the cloud-save session back.");
    // Sync comes back on before the save is asked for, since this save is meant to be sent at
    // once.
    services_.Persistence.ResumeCloudSync();
    services_.Persistence
        .Save(Persistence::CloudSyncMode::SendNow, Persistence::SerializationThreadMode::MainThread,
              Persistence::SaveSyncBlockingMode::NonBlocking)
        .Forget();
}

engine::Task<> SessionTakeover::TakeCloud(std::shared_ptr<Persistence::SaveWrapper> cloud)
{
    kLog.Information("The player takes the cloud save; the game starts again on it.");
    try {
        // OverrideCurrentSave is given a unique_ptr, so it gets its own copy; the shared original
        // can still have other holders.
        engine::Task<> replace = life_.Guard(
            services_.Persistence.OverrideCurrentSave(std::make_unique<Persistence::SaveWrapper>(*cloud), true));
        co_await replace;
    } catch (const std::exception& e) {
        // The local save stays as it was; the game goes on with it, uploading nothing until the next start.
        kLog.Error(e, "Could not replace the local save with the cloud save");
        co_return;
    }
    services_.Persistence.ResumeCloudSync();
    // Reached after a successful replacement; where the app cannot restart itself, a notice tells
    // the player that a restart is required.
    if (!services_.Os.TryRestartingApp()) services_.Context.Get<Online::IAccountMenuViews>().ShowRestartNotice();
}

} // namespace QMX::Hud
