#pragma once

/// The scheduled notifications, by unique key and exclusion group: decides whether a new one may be scheduled
/// and which earlier one it replaces, and keeps them in the save's "SN" branch.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/signals/Event.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "online/notifications/NotificationDefinitions.hpp"
#include "persistence/records/RootRecords.hpp"

namespace QMX::Online {

using StoredNotification = Persistence::StoredNotification;

/// A device clock reading as the save keeps it: local civil time in ticks with its offset.
Persistence::DateTimeOffset LocalNow(const engine::IDeviceClock& clock);

class NotificationStorage
{
public:
    NotificationStorage(engine::SignalBus& bus, const engine::IDeviceClock& clock);

    /// Raised for every entry removed, after it left the list.
    engine::Event<const StoredNotification&> OnNotificationRemoved;

    /// Subscribes to the save and load signals.
    void Initialize();

    /// The unique-key rule of the template's policy, then its exclusion group; on success the entry is stored.
    bool TrySchedule(const NotificationDefinition& notificationDef, const std::string& uniqueId,
                     int64_t perUniquePriority, Persistence::DateTimeOffset displayTimeLocal);
    void RemoveByUniqueId(const std::string& uniqueId);
    std::optional<std::string> RemoveByTemplateId(const std::string& templateId);
    std::optional<std::string> RemoveByExclusionGroup(NotificationExclusionGroup group);
    const std::vector<StoredNotification>& GetAllNotifications() const { return storage_; }

    /// The save's notification branch receives the entries still to come; a load takes all of the branch's.
    void OnSave(Persistence::SaveModel& save) const;
    void OnLoad(const Persistence::SaveModel& save);

private:
    template <class Match>
    std::optional<std::string> RemoveMatching(const std::string& description, bool expectOne, Match match);
    void Remove(std::size_t index);

    engine::SignalBus& bus_;
    const engine::IDeviceClock& clock_;
    std::vector<StoredNotification> storage_;
    engine::Subscription onSave_, onLoad_;
};

} // namespace QMX::Online
