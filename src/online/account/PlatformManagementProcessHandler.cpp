/*
 * Drives one link or unlink of the game-services account from the menu to its end. A login goes
 * from StartLoginProcess through the account system to OnLinkCompleted, which either reports a
 * failure or lets the deconfliction choose a save, and then one of the two commits finishes the
 * job. The linking flag covers that whole path, including the time the player spends in the
 * conflict window, and blocks a second login meanwhile. Keeping the local save lets the game run
 * on, while taking the cloud save ends in a restart.
 */
#include "online/account/PlatformManagementProcessHandler.hpp"

#include <stdexcept>

#include "engine/log/Log.hpp"
#include "online/backend/PlayfabClient.hpp"

namespace QMX::Online {

namespace {

const char* TrueFalse(bool value)
{
    return value ? "True" : "False";
}

const char* ChoiceName(ILinkDeconfliction::Choice choice)
{
    // There is no default case, so a compiler that checks enum switches can report a choice added
    // later; the return below covers values outside the enum.
    switch (choice) {
    case ILinkDeconfliction::Choice::AskPlayer:
        return "UnclearRequiresUserPick";
    case ILinkDeconfliction::Choice::Local:
        return "AutoPickedLocal";
    case ILinkDeconfliction::Choice::Cloud:
        return "AutoPickedCloud";
    case ILinkDeconfliction::Choice::Indifferent:
        return "Indifferent";
    }
    return "Unknown";
}

} // namespace

PlatformManagementProcessHandler::PlatformManagementProcessHandler(
    IAccountPlatform& account, ILocalPlatform& local, IOnlinePlatform& online, ILinkDeconfliction& deconflicter,
    platform::IOperatingSystem& os, IAccountMenuViews& views, engine::SignalBus& bus, AccountFlowHooks hooks)
    : account_(account), local_(local), online_(online), deconflicter_(deconflicter), os_(os), views_(views), bus_(bus),
      hooks_(std::move(hooks))
{
    // The handler uses this object and its event. The subscription is the last member, so it is
    // destroyed before the event it invokes.
    signedOut_ = account_.PlayerSignedOutUnexpectedly().Subscribe([this] {
        bool linked = IsLoggedIn();
        engine::Log::Debug("Background login state change detected, now: {0}", std::string(TrueFalse(linked)));
        loginStateChanged_.Invoke(this, linked);
    });
}

void PlatformManagementProcessHandler::SetIsCurrentlyDuringLinkingProcess(bool value)
{
    // The signal goes out before the field changes, so a handler that runs inside Fire should use
    // the value in the signal and not ask this object.
    bus_.Fire(PlatformLoginProgressStatusSignal{value});
    linking_ = value;
}

void PlatformManagementProcessHandler::StartLoginProcess()
{
    if (!local_.EnsureAvailable()) return;
    // The flag belongs to the earlier request, so this exit leaves it set.
    if (linking_) {
        engine::Log::Error("Previous linking request has not completed expectedly, ignoring this one.");
        return;
    }
    try {
        if (!online_.IsAvailable()) throw std::runtime_error("Online platform unavailable.");
        // Set before the call because the result may arrive while TryPlatformLink is still
        // running; set afterwards, it would overwrite the clearing done in OnLinkCompleted.
        SetIsCurrentlyDuringLinkingProcess(true);
        account_.TryPlatformLink([this](LinkingResult result) { OnLinkCompleted(result); });
    } catch (const std::exception& e) {
        SetIsCurrentlyDuringLinkingProcess(false);
        engine::Log::Error(e, "Failed to initialize online platform.");
        views_.ShowNoInternetNotice();
    }
}

void PlatformManagementProcessHandler::OnLinkCompleted(const LinkingResult& result)
{
    engine::Log::Debug("Linking result received: {0}", result.ToString());
    // Any message ends the flow, and a cancel by the player ends it without a toast.
    if (result.ErrorMessage) {
        SetIsCurrentlyDuringLinkingProcess(false);
        if (*result.ErrorMessage != LinkingResult::CancelCode)
            views_.ShowToast("PlatformLinkingError", *result.ErrorMessage, 3.5f);
        return;
    }
    // Only a link that worked or a conflict whose other side is known goes on to choose a save: a bare failure
    // (a network error, a refused link) must never force-link away an account that holds progress.
    if (!result.Success && !result.IsConfirmedConflict) {
        SetIsCurrentlyDuringLinkingProcess(false);
        views_.ShowToast("PlatformLinkingError", platform::PlayFabErrorCodeName(result.Code), 3.5f);
        return;
    }
    auto choice = deconflicter_.ChooseOne(result.ServerSave);
    engine::Log::Debug("Deconfliction result: {0}", std::string(ChoiceName(choice)));
    switch (choice) {
    // Indifferent shares the local path, which needs no restart.
    case ILinkDeconfliction::Choice::Local:
    case ILinkDeconfliction::Choice::Indifferent:
        CommitLocal();
        return;
    case ILinkDeconfliction::Choice::Cloud:
        CommitCloud();
        return;
    case ILinkDeconfliction::Choice::AskPlayer:
        engine::Log::Information("Linking deconfliction unclear, asking player.");
        // The linking flag stays set until the player picks, as only the commits carry the flow
        // on.
        views_.ShowSaveConflictWindow(
            result.ServerSave, [this] { CommitLocal(); }, [this] { CommitCloud(); });
        return;
    }
}

void PlatformManagementProcessHandler::CommitLocal()
{
    deconflicter_.CommitToLocalSave([this](bool ok) {
        // Cleared before the event, so listeners that ask about progress find the process ended.
        SetIsCurrentlyDuringLinkingProcess(false);
        engine::Log::Information("Linking deconfliction complete, committed to local save: {0}",
                                 std::string(TrueFalse(ok)));
        loginStateChanged_.Invoke(this, true);
    });
}

void PlatformManagementProcessHandler::CommitCloud()
{
    deconflicter_.CommitToCloudSave(
        [this](bool ok) {
            engine::Log::Information("Linking deconfliction complete, committed to remote save: {0}",
                                     std::string(TrueFalse(ok)));
            if (!ok) {
                // The device may be half moved: stop writing anything and restart into a clean state.
                InvalidOperationException error("Failed to merge into cloud account.");
                // Writing stops first, so nothing is saved while the crash screen is up. Without a
                // crash hook the error leaves through the callback instead.
                if (hooks_.StopAutosaveAndSync) hooks_.StopAutosaveAndSync();
                if (!hooks_.CrashWithRestart) throw error;
                hooks_.CrashWithRestart(error);
                return;
            }
            account_.OnCommitedToCloudSave();
            engine::Log::Information("Resolved save conflict to the cloud save and restart IS required.");
            if (hooks_.PauseBeforeRestart) hooks_.PauseBeforeRestart();
            loginStateChanged_.Invoke(this, true);
            // The notice is the fallback for a system that cannot restart the app, so the player
            // has to do it.
            if (!os_.TryRestartingApp()) views_.ShowRestartNotice();
        },
        true);
}

void PlatformManagementProcessHandler::StartLogoutProcess()
{
    if (!local_.EnsureAvailable() || !IsLoggedIn()) return;
    SetIsCurrentlyDuringLinkingProcess(true);
    account_.UnlinkPlatformAccount([this](bool ok) {
        SetIsCurrentlyDuringLinkingProcess(false);
        // A failed unlink raises no event, since the login state has not changed.
        if (ok) loginStateChanged_.Invoke(this, false);
    });
}

} // namespace QMX::Online
