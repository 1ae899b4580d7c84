#include "platform/notifications/NotificationService.hpp"

#include <algorithm>

#include "engine/log/Log.hpp"

namespace platform {

bool DesktopNotificationService::HasChannel(const std::string& id) const
{
    return channels_.contains(id);
}

void DesktopNotificationService::RegisterChannel(const NotificationChannel& channel)
{
    channels_[channel.Id] = channel;
}

void DesktopNotificationService::Post(const LocalNotification& notification)
{
    scheduled_[notification.Id] = notification;
}

bool DesktopNotificationService::IsScheduled(int32_t id) const
{
    return scheduled_.contains(id);
}

void DesktopNotificationService::Cancel(int32_t id)
{
    scheduled_.erase(id);
}

void DesktopNotificationService::ClearDisplayed()
{
    displayed_.clear();
}

void DesktopNotificationService::OnReceived(std::function<void(const LocalNotification&)> handler)
{
    receivers_.push_back(std::move(handler));
}

void DesktopNotificationService::RequestPermission(std::function<void(PermissionStatus)> answered)
{
    ++permissionRequests_;
    if (answered) answered(permissionAnswer_);
}

std::vector<LocalNotification> DesktopNotificationService::Scheduled() const
{
    std::vector<LocalNotification> list;
    for (auto const& [id, n] : scheduled_)
        list.push_back(n);
    return list;
}

int DesktopNotificationService::ShowDue(int64_t localNowTicks)
{
    std::vector<LocalNotification> due;
    for (auto const& [id, n] : scheduled_)
        if (n.FireTimeTicks <= localNowTicks) due.push_back(n);
    std::stable_sort(due.begin(), due.end(),
                     [](auto const& a, auto const& b) { return a.FireTimeTicks < b.FireTimeTicks; });
    for (auto const& n : due) {
        scheduled_.erase(n.Id);
        // Stands in for the in-game toast until the game has one.
        engine::Log::Information("Notification shown: {NotificationTitle} - {NotificationText} ({ChannelId})", n.Title,
                                 n.Text, n.ChannelId);
        shown_.push_back(n);
        displayed_.push_back(n);
        for (auto const& receiver : receivers_)
            receiver(n);
    }
    return static_cast<int>(due.size());
}

} // namespace platform
