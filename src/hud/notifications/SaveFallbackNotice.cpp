/*
 * Waits for the game-ready signal, then reads which fallbacks the last prepare of the save had to
 * use and reports them. The two reports are independent, so one start can give both a toast and a
 * dialog.
 */
#include "hud/notifications/SaveFallbackNotice.hpp"

#include <utility>

#include "core/shared/SharedSignals.hpp"
#include "engine/log/Log.hpp"
#include "persistence/store/IPersistenceSystem.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/dialogs/ToastSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"

namespace QMX::Hud {

namespace {
const engine::Logger kLog{"HUD"};
}

// ready_ is the last member, so the other members its callback uses are set up before the
// subscription exists.
SaveFallbackNotice::SaveFallbackNotice(const Persistence::IPersistenceSystem& persistence,
                                       std::function<UI::IDialogSystem&()> dialogs, UI::IToastSystem& toasts,
                                       engine::SignalBus& bus)
    : persistence_(persistence), dialogs_(std::move(dialogs)), toasts_(toasts),
      ready_(bus.Subscribe<Core::GameReadySignal>([this](const Core::GameReadySignal&) { ShowOnce(); }))
{}

void SaveFallbackNotice::ShowOnce()
{
    if (shown_) return;
    // Set before the fallbacks are looked at, so a second ready signal shows nothing even if the
    // first found nothing to report.
    shown_ = true;
    const Persistence::PrepareFallbacks& fallbacks = persistence_.FallbacksOfLastPrepare();
    if (fallbacks.CloudDownloadFailed)
        toasts_.ShowToast(UI::Translator::Get(UI::Translations::CloudSaveDownloadFailedToast), ToastSeconds);
    // The damaged key decides whether there is a dialog, and the backup key decides its text: an
    // empty one means a new game was started. The dialog system is fetched only inside this
    // branch.
    if (!fallbacks.DamagedSaveKey.empty()) {
        kLog.Information("The save could not be read; the player is told the start went on with {What}",
                         std::string(fallbacks.RestoredBackupKey.empty() ? "a new game" : "a backup"));
        dialogs_().ShowMessageDialog(UI::Translator::Get(UI::Translations::SaveUnreadableTitle),
                                     UI::Translator::Get(fallbacks.RestoredBackupKey.empty()
                                                             ? UI::Translations::SaveUnreadableNewGameText
                                                             : UI::Translations::SaveUnreadableBackupText));
    }
}

} // namespace QMX::Hud
