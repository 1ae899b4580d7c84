#pragma once

/// Builds the desktop notification system for the composition root: the templates from the assets, the
/// storage, the desktop service and the system over it, and the per-frame tick that shows what comes due.

#include <filesystem>
#include <memory>

#include "engine/di/Lifecycle.hpp"
#include "online/notifications/NotificationSystem.hpp"

namespace QMX::Online {

/// Shows the desktop notifications whose local time has come; tick it once per frame.
class DesktopNotificationTicker final : public engine::ITickable
{
public:
    DesktopNotificationTicker(platform::DesktopNotificationService& service, const engine::IDeviceClock& clock)
        : service_(service), clock_(clock)
    {}
    void Tick() override { service_.ShowDue(LocalNow(clock_).Ticks); }

private:
    platform::DesktopNotificationService& service_;
    const engine::IDeviceClock& clock_;
};

/// Owns the parts in the order they must go: the system before the storage, service and templates it uses.
struct DesktopNotifications
{
    NotificationLibrary Library;
    std::unique_ptr<NotificationStorage> Storage;
    std::unique_ptr<platform::DesktopNotificationService> Service;
    std::unique_ptr<DeviceNotificationSystem> System;
    std::unique_ptr<DesktopNotificationTicker> Ticker;
};

/// Loads the templates (throws engine::DefinitionError for a broken asset), builds and initialises the parts.
/// `deviceFile` is where the desktop service keeps what is scheduled across runs (none: in memory).
std::unique_ptr<DesktopNotifications>
MakeDesktopNotifications(const engine::AssetStore& assets, const engine::Localization& texts, engine::SignalBus& bus,
                         IServerConfig& serverConfig, engine::ConsoleRegistry* console,
                         const engine::IDeviceClock& clock, IAnalyticsQueue& analytics,
                         engine::ISettingsStore& settings, std::string deviceId, std::filesystem::path deviceFile = {});

} // namespace QMX::Online
