#pragma once
/// The start-up's view of services around it: the ones that exist adapted to what the start-up asks of
/// them, and the simplest working stand-ins for those not built yet (notifications).

#include <optional>
#include <string>
#include <vector>

#include "economy/dropstashes/DropStashSystem.hpp"
#include "economy/orders/ProductOrderServices.hpp"
#include "economy/rewards/RewardServices.hpp"
#include "economy/shared/IEconomyAnalytics.hpp"
#include "engine/tasks/Task.hpp"
#include "online/account/PlatformManagementProcessHandler.hpp"
#include "online/cloudsave/ISessionHandler.hpp"
#include "persistence/store/PersistenceHooks.hpp"
#include "persistence/store/SaveDeconflicter.hpp"

namespace QMX::Online {
class AccountPropertyServiceClient;
class IAccountPlatform;
class IAnalyticsQueue;
} // namespace QMX::Online

namespace QMX::App {

/// Asks the operating system for the permission to post notifications.
class INotificationPermission
{
public:
    virtual ~INotificationPermission() = default;
    /// Completes when the request has been answered (or at once when it was asked before).
    virtual engine::Task<> RequestPermissions() = 0;
};

/// The desktop posts its notifications in the game and needs no permission: the question counts as asked.
class DesktopNotificationPermission final : public INotificationPermission
{
public:
    engine::Task<> RequestPermissions() override;
};

/// The reward boxes' "drop_stash" events, sent through the game's analytics queue.
class DropStashAnalytics final : public Economy::IGameEventQueue
{
public:
    void PushEvent(const std::string& name, Economy::GameEventLevel level,
                   std::vector<Economy::AnalyticsProperty> properties) override;
};

/// The economy's telemetry and actionable events (currencies, unlock flags), sent through the game's analytics
/// queue with each property's privacy class.
class EconomyAnalytics final : public Economy::IEconomyAnalytics
{
public:
    void PushTelemetryEvent(const std::string& name, std::vector<Economy::AnalyticsProperty> properties) override;
    void PushActionableEvent(const std::string& name, std::vector<Economy::AnalyticsProperty> properties) override;
};

/// The product orders' telemetry (claims, rerolls), on the same queue.
class OrderAnalytics final : public Economy::IOrderAnalytics
{
public:
    void PushTelemetryEvent(const std::string& name, std::vector<Economy::OrderEventProperty> properties) override;
};

/// The save store's "rollback" and "save_error" events on the analytics queue, each at its vocabulary level.
class SaveAnalytics final : public Persistence::ISaveAnalytics
{
public:
    explicit SaveAnalytics(Online::IAnalyticsQueue& queue) : queue_(queue) {}
    void PushEvent(const std::string& name, const Persistence::EventProperties& properties) override;
    void PushTelemetryEvent(const std::string& name, const Persistence::EventProperties& properties) override;

private:
    Online::IAnalyticsQueue& queue_;
};

/// The logged-in account as the save store needs it, over the account system and the account properties.
class AccountSaveAccess final : public Online::ISaveAccount
{
public:
    AccountSaveAccess(Online::IAccountPlatform& account, Online::AccountPropertyServiceClient& properties)
        : account_(account), properties_(properties)
    {}
    std::optional<std::string> PlayFabId() const override;
    std::optional<std::string> ServerSaveSigningKey() const override;
    void ForceLinkDeviceToPlatform(std::function<void(bool)> callback) override;
    void ForceLinkPlatformToDevice(std::function<void(bool)> callback) override;
    engine::Task<> SetWriteOnceHiddenProperty(std::string name, std::string value) override;

private:
    Online::IAccountPlatform& account_;
    Online::AccountPropertyServiceClient& properties_;
};

/// The account menu's linking flow over the save store's deconfliction: the result of the last weighing is
/// what committing to the cloud save carries out.
class LinkDeconfliction final : public Online::ILinkDeconfliction
{
public:
    explicit LinkDeconfliction(Persistence::ISaveDeconflicter& deconflicter) : deconflicter_(deconflicter) {}
    Choice ChooseOne(std::shared_ptr<Persistence::SaveWrapper> cloudSave) override;
    void CommitToLocalSave(std::function<void(bool)> callback) override;
    /// InvalidOperationError before a weighing that picked the cloud save or left the pick to the player.
    void CommitToCloudSave(std::function<void(bool)> callback, bool isRestartRequired) override;

private:
    Persistence::ISaveDeconflicter& deconflicter_;
    std::optional<Persistence::DeconflictionResult> last_;
};

/// The backend player id after the initial login, none when the account has no info; a network failure
/// becomes "Internet unreachable", so the crash screen shows the no-internet code.
engine::Task<std::optional<std::string>> InitialLogin(Online::IAccountPlatform& account);

/// The backend client's error code of a failed call, for the crash screen; none for other failures.
std::optional<int> BackendErrorCode(std::exception_ptr error);

} // namespace QMX::App
