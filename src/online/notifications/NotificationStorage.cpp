/*
 * Keeps the list of scheduled notifications in memory and decides which may stand side by side. A
 * new entry first meets the one with its unique id, then the one in its exclusion group, and
 * either conflict ends in a refusal or a replacement. Removals by id, template or group share
 * RemoveMatching, and they and the replacements go through Remove, which tells the listeners. The
 * save and load signals copy the list to and from the save model, so Initialize must run before
 * the first of them.
 */
#include "online/notifications/NotificationStorage.hpp"

#include "core/util/Ensure.hpp"
#include "engine/log/Log.hpp"
#include "persistence/store/PersistenceSignals.hpp"

namespace QMX::Online {

using Persistence::DateTimeOffset;

// Shifts UTC by the device offset and moves it from the Unix epoch to the epoch of DateTimeOffset,
// in whole milliseconds. At 12:00 UTC with an offset of two hours, the ticks read 14:00 and the
// offset is kept beside them.
DateTimeOffset LocalNow(const engine::IDeviceClock& clock)
{
    const auto offset = clock.UtcOffset();
    const int64_t localMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock.UtcNow().time_since_epoch() + offset).count();
    return {(DateTimeOffset::UnixEpochSeconds * 1000 + localMs) * (DateTimeOffset::TicksPerSecond / 1000),
            static_cast<int16_t>(offset.count())};
}

NotificationStorage::NotificationStorage(engine::SignalBus& bus, const engine::IDeviceClock& clock)
    : bus_(bus), clock_(clock)
{}

void NotificationStorage::Initialize()
{
    // The store fires these once per save and load; the notifications' branch is filled and read inside.
    onSave_ = bus_.Subscribe<Persistence::SaveSignal>([this](const Persistence::SaveSignal& s) {
        if (auto* save = s.Model()) OnSave(*save);
    });
    onLoad_ = bus_.Subscribe<Persistence::LoadSignal>([this](const Persistence::LoadSignal& s) {
        if (auto* save = s.Model()) OnLoad(*save);
    });
}

// Returns false with the storage unchanged when the entry is refused. Both refusals come before
// the first removal, so an old entry is not lost to a newcomer that is then blocked.
bool NotificationStorage::TrySchedule(const NotificationDefinition& t, const std::string& uniqueId,
                                      int64_t perUniquePriority, DateTimeOffset displayTimeLocal)
{
    StoredNotification entry;
    entry.UniqueId = uniqueId;
    entry.PerUniquePriority = perUniquePriority;
    entry.TemplateId = t.Id;
    entry.ExclusionGroup = static_cast<int32_t>(t.Group);
    entry.GroupPriority = t.GroupPriority;
    entry.ScheduleTimeLocal = LocalNow(clock_);
    entry.DisplayTimeLocal = displayTimeLocal;
    const std::string scheduled = entry.ToString();

    std::optional<std::size_t> replaced;
    // An entry without a unique id never equals the given string, so it cannot conflict here.
    for (std::size_t i = 0; i < storage_.size(); ++i)
        if (storage_[i].UniqueId == uniqueId) {
            replaced = i;
            break;
        }
    if (replaced) {
        const std::string conflicting = storage_[*replaced].ToString();
        switch (t.UniqueReplacementPolicy) {
        // Only a decision: the old entry stays until the group check below has passed too.
        case NotificationUniqueReplacementPolicy::NewerReplacesOlder:
            engine::Log::Verbose("NOTF: Notification {ConflictingNotification} was overwritten by "
                                 "{ScheduledNotification} because of unique id {UniqueId} collision with older "
                                 "notification",
                                 conflicting, scheduled, uniqueId);
            break;
        case NotificationUniqueReplacementPolicy::OlderStays:
            engine::Log::Verbose("NOTF: Notification {ScheduledNotification} was blocked by {ConflictingNotification} "
                                 "because of unique id {UniqueId} collision with older notification",
                                 scheduled, conflicting, uniqueId);
            return false;
        case NotificationUniqueReplacementPolicy::Prioritized:
            // A tie goes to the newcomer: against a stored priority of 5, a 4 is blocked and a 5
            // replaces it.
            if (perUniquePriority < storage_[*replaced].PerUniquePriority) {
                engine::Log::Verbose("NOTF: Notification {ScheduledNotification} was blocked by "
                                     "{ConflictingNotification} because of unique id {UniqueId} collision with higher "
                                     "priority notification",
                                     scheduled, conflicting, uniqueId);
                return false;
            }
            engine::Log::Verbose("NOTF: Notification {ConflictingNotification} was overwritten by "
                                 "{ScheduledNotification} because of unique id {UniqueId} collision with lower "
                                 "priority notification",
                                 conflicting, scheduled, uniqueId);
            break;
        // Templates read by LoadNotificationLibrary cannot get here, since ReadEnum limits the
        // policy to 0 to 2.
        default:
            engine::Log::Error("NOTF: Unknown unique replacement policy: {UniqueReplacementPolicy}",
                               static_cast<int32_t>(t.UniqueReplacementPolicy));
            return false;
        }
    }
    // Entries in group None do not exclude each other. Otherwise the first entry of the group
    // decides, again with ties going to the newcomer, and the loop stops there, so scheduling
    // never adds a second entry to a group.
    if (t.Group != NotificationExclusionGroup::None) {
        for (std::size_t i = 0; i < storage_.size(); ++i) {
            if (storage_[i].ExclusionGroup != static_cast<int32_t>(t.Group)) continue;
            const std::string conflicting = storage_[i].ToString();
            const std::string group = NotificationExclusionGroupName(t.Group);
            if (t.GroupPriority < storage_[i].GroupPriority) {
                engine::Log::Verbose("NOTF: Notification {ScheduledNotification} was blocked by "
                                     "{ConflictingNotification} because of exclusion group {ExclusionGroup}",
                                     scheduled, conflicting, group);
                return false;
            }
            engine::Log::Verbose("NOTF: Notification {ConflictingNotification} was evicted by {ScheduledNotification} "
                                 "because of exclusion group {ExclusionGroup}",
                                 conflicting, scheduled, group);
            // The unique-key entry may sit before or after the evicted one: keep its index true.
            if (replaced && *replaced == i)
                replaced.reset();
            else if (replaced && *replaced > i)
                --*replaced;
            // The unique match had to be adjusted first, because the erase shifts later entries:
            // evicting index 1 turns a match at 3 into 2. Listeners run inside this call, so they
            // must not change the storage while that index is still needed.
            Remove(i);
            break;
        }
    }
    if (replaced) Remove(*replaced);
    storage_.push_back(entry);
    engine::Log::Debug("NOTF: Notification stored: {Notification}.", entry.ToString());
    return true;
}

// The index must be in range. The entry is moved out before the erase and announced after it, so
// listeners get an intact entry and a storage that no longer holds it.
void NotificationStorage::Remove(std::size_t index)
{
    StoredNotification removed = std::move(storage_[index]);
    storage_.erase(storage_.begin() + static_cast<std::ptrdiff_t>(index));
    engine::Log::Debug("NOTF: Notification removed: {Notification}.", removed.ToString());
    OnNotificationRemoved.Invoke(removed);
}

// Returns the unique id of the first match, "" when that entry has none, and nullopt when nothing
// matched. The matches are copied first because each removal shifts the indices.
template <class Match>
std::optional<std::string> NotificationStorage::RemoveMatching(const std::string& description, bool expectOne,
                                                               Match match)
{
    std::vector<StoredNotification> matches;
    for (auto const& e : storage_)
        if (match(e)) matches.push_back(e);
    if (expectOne)
        Core::Ensure::Should(matches.size() <= 1,
                             "More than one notification was found in storage matching predicate: " + description);
    if (matches.empty()) {
        engine::Log::Verbose("NOTF: {Text}", "Notification by (" + description + ") was not found in storage");
        return std::nullopt;
    }
    for (auto const& m : matches) {
        engine::Log::Verbose("NOTF: Notification {Notification} is being removed from storage ({DebugInfo})",
                             m.ToString(), description);
        // Finds the copy's entry again by its fields. Of two entries equal in all three, each pass
        // removes the first one left, so both go.
        for (std::size_t i = 0; i < storage_.size(); ++i)
            if (storage_[i].UniqueId == m.UniqueId && storage_[i].TemplateId == m.TemplateId &&
                storage_[i].DisplayTimeLocal == m.DisplayTimeLocal) {
                Remove(i);
                break;
            }
    }
    return matches.front().UniqueId.value_or("");
}

void NotificationStorage::RemoveByUniqueId(const std::string& uniqueId)
{
    RemoveMatching("unique id " + uniqueId, true, [&](const StoredNotification& e) { return e.UniqueId == uniqueId; });
}

std::optional<std::string> NotificationStorage::RemoveByTemplateId(const std::string& templateId)
{
    return RemoveMatching("template id " + templateId, false,
                          [&](const StoredNotification& e) { return e.TemplateId == templateId; });
}

std::optional<std::string> NotificationStorage::RemoveByExclusionGroup(NotificationExclusionGroup group)
{
    return RemoveMatching("exclusion group " + NotificationExclusionGroupName(group), true,
                          [&](const StoredNotification& e) { return e.ExclusionGroup == static_cast<int32_t>(group); });
}

// Replaces the saved list rather than adding to it. Entries due now or earlier are left out of the
// save but stay in memory; comparing in UTC keeps the test right for entries stored under another
// offset.
void NotificationStorage::OnSave(Persistence::SaveModel& save) const
{
    if (!save.NotificationSystem) save.NotificationSystem.Emplace();
    auto& list = save.NotificationSystem->StoredNotifications;
    list.emplace();
    const int64_t now = LocalNow(clock_).UtcTicks();
    for (auto const& e : storage_)
        if (e.DisplayTimeLocal.UtcTicks() > now) list->push_back(Persistence::Box<StoredNotification>(e));
}

// A save without the notification branch leaves the current entries alone, while a branch without
// a list empties them. The entries dropped here are not announced to the listeners, and loaded
// ones are not filtered by time.
void NotificationStorage::OnLoad(const Persistence::SaveModel& save)
{
    if (!save.NotificationSystem) return;
    storage_.clear();
    if (save.NotificationSystem->StoredNotifications)
        for (auto const& e : *save.NotificationSystem->StoredNotifications)
            if (e) storage_.push_back(*e);
}

} // namespace QMX::Online
