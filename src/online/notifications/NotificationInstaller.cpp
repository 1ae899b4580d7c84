/*
 * Builds the parts of the desktop notifications in dependency order and initialises them: library
 * first, then storage and service, then the system that is handed all three, and the ticker over
 * the service.
 */
#include "online/notifications/NotificationInstaller.hpp"

namespace QMX::Online {

std::unique_ptr<DesktopNotifications>
MakeDesktopNotifications(const engine::AssetStore& assets, const engine::Localization& texts, engine::SignalBus& bus,
                         IServerConfig& serverConfig, engine::ConsoleRegistry* console,
                         const engine::IDeviceClock& clock, IAnalyticsQueue& analytics,
                         engine::ISettingsStore& settings, std::string deviceId, std::filesystem::path deviceFile)
{
    auto parts = std::make_unique<DesktopNotifications>();
    parts->Library = LoadNotificationLibrary(assets, texts);
    parts->Storage = std::make_unique<NotificationStorage>(bus, clock);
    parts->Service = std::make_unique<platform::DesktopNotificationService>(std::move(deviceFile));
    parts->System =
        std::make_unique<DeviceNotificationSystem>(parts->Library, *parts->Storage, serverConfig, console, clock,
                                                   analytics, std::move(deviceId), *parts->Service, texts, settings);
    parts->Ticker = std::make_unique<DesktopNotificationTicker>(*parts->Service, clock);
    // The storage subscribes to the save and load signals here, so a signal fired earlier does not
    // reach it; the system starts after it.
    parts->Storage->Initialize();
    parts->System->Initialize();
    return parts;
}

} // namespace QMX::Online
