#pragma once

/// The device's local-notification service as the game calls it (channels, posts under an explicit id,
/// cancel, permission), and the desktop one: it keeps what is scheduled and, while the game runs, shows what
/// comes due as an in-game message and records it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/signals/Event.hpp"

namespace platform {

struct NotificationChannel
{
    std::string Id;
    std::string Name;
    std::string Description;
    int Importance = 3; // 3 default, 2 low
    bool EnableVibration = true;
};

struct LocalNotification
{
    int32_t Id = 0;
    std::string ChannelId;
    std::string Title;
    std::string Text;
    /// The local date and clock time to fire at, as 100 ns ticks from 0001-01-01 (no offset applied).
    int64_t FireTimeTicks = 0;
    std::string SmallIcon;
    std::string LargeIcon;
    std::string IntentData;
};

enum class PermissionStatus
{
    NotRequested = 0,
    Allowed = 1,
    Denied = 2,
    DeniedDontAskAgain = 3,
    NotificationsBlockedForApp = 4,
};

class INotificationService
{
public:
    virtual ~INotificationService() = default;
    virtual void Initialize() = 0;
    virtual bool HasChannel(const std::string& id) const = 0;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    virtual void Post(const LocalNotification& notification) = 0;
    virtual bool IsScheduled(int32_t id) const = 0;
    virtual void Cancel(int32_t id) = 0;
    virtual void ClearDisplayed() = 0;
    /// The notification the app was started from, if any.
    virtual std::optional<LocalNotification> LaunchingNotification() const = 0;
    /// Called for each notification that comes due while the app runs.
    virtual void OnReceived(std::function<void(const LocalNotification&)> handler) = 0;
    /// Starts the permission question; the answer comes through `answered` (maybe at once).
    virtual void RequestPermission(std::function<void(PermissionStatus)> answered) = 0;
};

/// Where notifications that come due while the game runs are shown, on a device that has no banner of its own.
class INotificationDisplay
{
public:
    virtual ~INotificationDisplay() = default;
    /// Raised for each notification as it comes due; the game shows it.
    virtual engine::Event<const LocalNotification&>& NotificationShown() = 0;
};

/// The desktop service: scheduled notifications are kept, in a file across runs as a phone keeps them; `ShowDue`
/// hands those whose time has come to the display (and the log) and records them, so tests can read what was
/// posted.
class DesktopNotificationService final : public INotificationService, public INotificationDisplay
{
public:
    /// `file` keeps what is scheduled from one run to the next; without one it is kept in memory only.
    explicit DesktopNotificationService(std::filesystem::path file = {}) : file_(std::move(file)) {}

    /// Reads what an earlier run left scheduled. A file that cannot be read is logged and kept aside as
    /// "<file>.corrupt"; nothing is scheduled then.
    void Initialize() override;
    bool HasChannel(const std::string& id) const override;
    void RegisterChannel(const NotificationChannel& channel) override;
    void Post(const LocalNotification& notification) override;
    bool IsScheduled(int32_t id) const override;
    void Cancel(int32_t id) override;
    void ClearDisplayed() override;
    std::optional<LocalNotification> LaunchingNotification() const override { return launching_; }
    void OnReceived(std::function<void(const LocalNotification&)> handler) override;
    void RequestPermission(std::function<void(PermissionStatus)> answered) override;
    engine::Event<const LocalNotification&>& NotificationShown() override { return display_; }

    /// Shows every scheduled notification due at or before `localNowTicks`, oldest first; returns how many. Those
    /// an earlier run left that came due while the game was closed are only recorded as displayed.
    int ShowDue(int64_t localNowTicks);

    bool IsInitialized() const { return initialized_; }
    std::vector<LocalNotification> Scheduled() const;
    const std::vector<LocalNotification>& Shown() const { return shown_; }
    const std::vector<LocalNotification>& Displayed() const { return displayed_; }
    const std::map<std::string, NotificationChannel>& Channels() const { return channels_; }
    int PermissionRequests() const { return permissionRequests_; }
    void SetLaunchingNotification(std::optional<LocalNotification> n) { launching_ = std::move(n); }
    void SetPermissionAnswer(PermissionStatus status) { permissionAnswer_ = status; }

private:
    void Load();
    void Store() const;

    std::filesystem::path file_;
    std::vector<int32_t> fromEarlierRun_; // until the first ShowDue
    bool initialized_ = false;
    std::map<std::string, NotificationChannel> channels_;
    std::map<int32_t, LocalNotification> scheduled_;
    std::vector<LocalNotification> shown_;     // every notification shown, for the record
    std::vector<LocalNotification> displayed_; // shown and not cleared yet
    std::optional<LocalNotification> launching_;
    std::vector<std::function<void(const LocalNotification&)>> receivers_;
    engine::Event<const LocalNotification&> display_;
    PermissionStatus permissionAnswer_ = PermissionStatus::Allowed;
    int permissionRequests_ = 0;
};

} // namespace platform
