/*
 * Hooks developer commands into the console when the component starts. Each handler is a thin call
 * into one service and keeps no state of its own. The services are references handed in from
 * outside, so nothing here owns them.
 */
#include "devtools/console/DebugAccountLinking.hpp"

#include "engine/console/ConsoleRegistry.hpp"
#include "engine/log/Log.hpp"
#include "engine/tasks/Task.hpp"
#include "online/account/PlatformManagementProcessHandler.hpp"
#include "persistence/store/IPersistenceSystem.hpp"
#include "platform/os/OperatingSystem.hpp"

namespace QMX::DevTools {

namespace {
const engine::Logger kLog{"DebugAccountLinking"};
}

void DebugAccountLinking::Start()
{
    // The handlers capture these pointers by value instead of the component, so a command can run
    // without it; the services themselves must outlive the registered commands.
    Online::PlatformManagementProcessHandler* accounts = &services_.Accounts;
    platform::IOperatingSystem* os = &services_.Os;
    Persistence::IPersistenceSystem* persistence = &services_.Persistence;
    engine::ConsoleRegistry& console = services_.Console;
    // The descriptions are the ones the commands always had, the game-services platform named as it was.
    console.Add("ladd", "Attempts to link current player to Google Play",
                [accounts] { accounts->StartLoginProcess(); });
    console.Add("lget", "Check if current account is linked. ", [accounts] {
        kLog.Debug("Account linked: {Linked}", accounts->IsLoggedIn());
        return std::string("Account linked: ") + (accounts->IsLoggedIn() ? "True" : "False");
    });
    console.Add("ldel", "Unlinks platform account. ", [accounts] { accounts->StartLogoutProcess(); });
    console.Add("reboot", "Reboots game, if possible.", [os] { return os->TryRestartingApp(); });
    // The handler calls only ResetSave and never TryRestartingApp, so any reboot after the wipe is
    // up to the persistence system.
    console.Add("reset", "Resets save data and reboots game, if possible.",
                [persistence] { return persistence->ResetSave(); });
}

} // namespace QMX::DevTools
