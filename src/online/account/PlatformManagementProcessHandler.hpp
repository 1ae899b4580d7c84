#pragma once

/// The account menu's sign-in and sign-out of the game-services account: starts linking and unlinking,
/// reports progress, and settles which save continues when the account belongs to another backend account.

#include <functional>
#include <memory>

#include "engine/signals/Event.hpp"
#include "engine/signals/SignalBus.hpp"
#include "online/account/IAccountPlatform.hpp"
#include "online/account/ILocalPlatform.hpp"
#include "online/backend/IOnlinePlatform.hpp"
#include "platform/os/OperatingSystem.hpp"

namespace QMX::Online {

/// A game-services link or unlink started or ended.
struct PlatformLoginProgressStatusSignal
{
    bool IsInProgress = false;
};

/// What the flow needs of the save deconfliction; the save side implements it behind the composition root.
class ILinkDeconfliction
{
public:
    /// Numbered as the deconfliction states.
    enum class Choice
    {
        AskPlayer = 0,
        Local = 1,
        Cloud = 2,
        Indifferent = 3,
    };
    virtual ~ILinkDeconfliction() = default;
    /// Compares the other account's save (none when it has no cloud save) with the local one.
    virtual Choice ChooseOne(std::shared_ptr<Persistence::SaveWrapper> cloudSave) = 0;
    virtual void CommitToLocalSave(std::function<void(bool)> callback) = 0;
    virtual void CommitToCloudSave(std::function<void(bool)> callback, bool isRestartRequired) = 0;
};

/// The windows of the flow; their look lives with the HUD.
class IAccountMenuViews
{
public:
    virtual ~IAccountMenuViews() = default;
    /// A notice with one button that closes it.
    virtual void ShowNoInternetNotice() = 0;
    /// The translation of `textKey` formatted with `argument`, for `seconds`.
    virtual void ShowToast(const std::string& textKey, const std::string& argument, float seconds) = 0;
    /// The save-conflict window; it closes itself before calling a pick.
    virtual void ShowSaveConflictWindow(std::shared_ptr<Persistence::SaveWrapper> cloudSave,
                                        std::function<void()> pickLocal, std::function<void()> pickCloud) = 0;
    virtual void ShowRestartNotice() = 0;
};

/// What must happen when moving to the cloud account fails half-way: two accounts' data must never mix.
struct AccountFlowHooks
{
    std::function<void()> StopAutosaveAndSync;
    /// The crash screen, restart requested.
    std::function<void(const std::exception& error)> CrashWithRestart;
    /// Blocks the main thread briefly before the restart (100 ms in the game).
    std::function<void()> PauseBeforeRestart;
};

class PlatformManagementProcessHandler
{
public:
    PlatformManagementProcessHandler(IAccountPlatform& account, ILocalPlatform& local, IOnlinePlatform& online,
                                     ILinkDeconfliction& deconflicter, platform::IOperatingSystem& os,
                                     IAccountMenuViews& views, engine::SignalBus& bus, AccountFlowHooks hooks = {});

    void StartLoginProcess();
    void StartLogoutProcess();

    bool IsLoggedIn() const { return account_.IsPlatformAccountLinked(); }
    bool IsCurrentlyDuringLinkingProcess() const { return linking_; }
    /// Fires PlatformLoginProgressStatusSignal on every set, also an unchanged one.
    void SetIsCurrentlyDuringLinkingProcess(bool value);
    engine::Event<PlatformManagementProcessHandler*, bool>& OnPlayerLoginStateChanged() { return loginStateChanged_; }

private:
    void OnLinkCompleted(const LinkingResult& result);
    void CommitLocal();
    void CommitCloud();

    IAccountPlatform& account_;
    ILocalPlatform& local_;
    IOnlinePlatform& online_;
    ILinkDeconfliction& deconflicter_;
    platform::IOperatingSystem& os_;
    IAccountMenuViews& views_;
    engine::SignalBus& bus_;
    AccountFlowHooks hooks_;
    bool linking_ = false;
    engine::Event<PlatformManagementProcessHandler*, bool> loginStateChanged_;
    engine::Subscription signedOut_;
};

} // namespace QMX::Online
