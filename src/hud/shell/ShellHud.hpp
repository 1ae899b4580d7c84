#pragma once
/// The app shell in the HUD: the account menu, the settings button and the windows of the account flow.

#include <memory>
#include <string>

#include "hud/shell/PlatformManagementMenu.hpp"
#include "online/account/PlatformManagementProcessHandler.hpp"

namespace engine {
class Container;
class SceneObject;
} // namespace engine

namespace QMX::UI {
class IDialogSystem;
class IToastSystem;
} // namespace QMX::UI
namespace QMX::Core {
class IViewHosts;
}

namespace QMX::Persistence {
class IPersistenceSystem;
}

namespace QMX::Economy {
class ILevelStarText;
}

namespace QMX::Hud {

/// The sign-in flow as the menu sees it.
class ProcessHandlerLogin final : public IPlatformLogin
{
public:
    explicit ProcessHandlerLogin(Online::PlatformManagementProcessHandler& handler);
    bool IsLoggedIn() const override { return handler_.IsLoggedIn(); }
    void StartLoginProcess() override { handler_.StartLoginProcess(); }
    void StartLogoutProcess() override { handler_.StartLogoutProcess(); }
    engine::Event<bool>& LoginStateChanged() override { return changed_; }

private:
    Online::PlatformManagementProcessHandler& handler_;
    engine::Event<bool> changed_;
    engine::Subscription forwarded_;
};

/// The account flow's windows, under the HUD's popup host.
class AccountMenuViews final : public Online::IAccountMenuViews
{
public:
    struct Services
    {
        Core::IViewHosts& Hosts;
        UI::IDialogSystem& Dialogs;
        UI::IToastSystem& Toasts;
        Persistence::IPersistenceSystem& Persistence;
        const Economy::ILevelStarText& Stars;
    };
    explicit AccountMenuViews(Services services) : services_(services) {}

    void ShowNoInternetNotice() override;
    void ShowToast(const std::string& textKey, const std::string& argument, float seconds) override;
    void ShowSaveConflictWindow(std::shared_ptr<Persistence::SaveWrapper> cloudSave, std::function<void()> pickLocal,
                                std::function<void()> pickCloud) override;
    void ShowRestartNotice() override;

private:
    Services services_;
};

struct ShellHud
{
    /// Binds the account flow and its windows in the game scene, where the online services are.
    static void InstallBindings(engine::Container& container);
    /// The corner of the map view with the account menu and the settings button.
    static void Build(engine::SceneObject& mapView, engine::Container& context);
};

} // namespace QMX::Hud
