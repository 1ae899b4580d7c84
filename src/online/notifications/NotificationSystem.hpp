#pragma once

/// Local notifications from templates: the server kill switch, the storage's collision rules, the device's
/// notification service under an id hashed from the key, analytics of sends, receipts and the permission,
/// and the developer console commands.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/console/ConsoleRegistry.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/LogValue.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/tasks/Task.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"
#include "online/backend/IServerConfig.hpp"
#include "online/backend/LifetimeCancellation.hpp"
#include "online/notifications/NotificationStorage.hpp"
#include "platform/notifications/NotificationService.hpp"

namespace QMX::Online {

/// The id a key is posted under: two DJB2 accumulators over the even and odd UTF-16 code units, joined.
/// "abc" gives 1099313834.
int32_t HashNotificationKey(std::u16string_view key);
int32_t HashNotificationKey(std::string_view utf8Key);

struct NotificationTextArgs
{
    std::optional<std::vector<engine::LogValue>> TitleArgs;
    std::optional<std::vector<engine::LogValue>> BodyArgs;
    static const NotificationTextArgs Empty;
};

class INotificationSystem
{
public:
    virtual ~INotificationSystem() = default;
    virtual const NotificationLibrary& Templates() const = 0;
    virtual engine::Task<> RequestPermissions() = 0;
    virtual void ScheduleNotification(const NotificationDefinition* notification,
                                      Persistence::DateTimeOffset timeToDisplayLocal, const std::string& uniqueKey,
                                      int64_t perUniqueKeyPriority, const NotificationTextArgs* textArgs = nullptr) = 0;
    virtual void CancelByUniqueId(const std::string& uniqueId) = 0;
    virtual void CancelByTemplateId(const std::string& templateId) = 0;
    virtual void CancelByExclusionGroup(NotificationExclusionGroup group) = 0;
};

/// What the notification systems share: the templates, the storage, the server switch and the commands.
class BaseNotificationSystem : public INotificationSystem
{
public:
    /// `deviceId` is what the platform reports; analytics only ever sees a salted hash of it.
    BaseNotificationSystem(const NotificationLibrary& templates, NotificationStorage& storage,
                           IServerConfig& serverConfig, engine::ConsoleRegistry* console,
                           const engine::IDeviceClock& clock, IAnalyticsQueue& analytics, std::string deviceId);
    ~BaseNotificationSystem() override;

    const NotificationLibrary& Templates() const override { return templates_; }
    void CancelByUniqueId(const std::string& uniqueId) override { storage_.RemoveByUniqueId(uniqueId); }
    void CancelByTemplateId(const std::string& templateId) override { storage_.RemoveByTemplateId(templateId); }
    void CancelByExclusionGroup(NotificationExclusionGroup group) override;

    /// Registers the commands, follows the storage's removals and asks the server for the switch.
    virtual void Initialize();
    virtual bool IsScheduled(const std::string& uniqueKey) const = 0;
    bool AreNotificationsDisabledByServer() const { return areNotificationsDisabledByServer_; }

    /// The "notification" command: the test template at now + seconds - 1 and the daily-box template at
    /// now + seconds + 1.
    void ScheduleTestNotifications(int seconds);
    /// The "notifications_list" command's lines, logged as well.
    std::vector<std::string> ListNotifications() const;

protected:
    virtual void CancelNotification(const StoredNotification& removed) = 0;
    /// "device_id" of the notification events: a salted hash, never the id that logs a player in.
    std::string AnalyticsDeviceId() const;

    const NotificationLibrary& templates_;
    NotificationStorage& storage_;
    IServerConfig& serverConfig_;
    engine::ConsoleRegistry* console_; // none without the developer console
    const engine::IDeviceClock& clock_;
    IAnalyticsQueue& analytics_;
    std::string deviceId_;
    bool areNotificationsDisabledByServer_ = false;

private:
    engine::Task<> ReadServerSwitch();

    engine::Subscription onRemoved_;
    engine::Task<> serverSwitch_;
    LifetimeCancellation lifetime_;
};

/// The device implementation (the desktop service here, the phone's where there is one).
class DeviceNotificationSystem final : public BaseNotificationSystem
{
public:
    DeviceNotificationSystem(const NotificationLibrary& templates, NotificationStorage& storage,
                             IServerConfig& serverConfig, engine::ConsoleRegistry* console,
                             const engine::IDeviceClock& clock, IAnalyticsQueue& analytics, std::string deviceId,
                             platform::INotificationService& service, const engine::Localization& texts,
                             engine::ISettingsStore& settings, std::string platformName = "desktop");

    void Initialize() override;
    engine::Task<> RequestPermissions() override;
    void ScheduleNotification(const NotificationDefinition* notification,
                              Persistence::DateTimeOffset timeToDisplayLocal, const std::string& uniqueKey,
                              int64_t perUniqueKeyPriority, const NotificationTextArgs* textArgs = nullptr) override;
    bool IsScheduled(const std::string& uniqueKey) const override;

    static constexpr const char* AskedForNotificationsKey = "asked_for_notifications";

protected:
    void CancelNotification(const StoredNotification& removed) override;

private:
    std::string Text(const LocalizedText& text, const std::optional<std::vector<engine::LogValue>>& args) const;
    void SendReceiveEvent(const platform::LocalNotification& notification, const char* kind);
    engine::Task<> ClearDisplayedLater();

    platform::INotificationService& service_;
    const engine::Localization& texts_;
    engine::ISettingsStore& settings_;
    std::string platformName_;
    engine::Task<> clearDisplayed_;
    LifetimeCancellation lifetime_;
};

/// For platforms without local notifications: says so in the log and does nothing else.
class NullNotificationSystem final : public BaseNotificationSystem
{
public:
    using BaseNotificationSystem::BaseNotificationSystem;
    engine::Task<> RequestPermissions() override;
    void ScheduleNotification(const NotificationDefinition* notification,
                              Persistence::DateTimeOffset timeToDisplayLocal, const std::string& uniqueKey,
                              int64_t perUniqueKeyPriority, const NotificationTextArgs* textArgs = nullptr) override;
    bool IsScheduled(const std::string&) const override { return false; }

protected:
    void CancelNotification(const StoredNotification& removed) override;
};

} // namespace QMX::Online
