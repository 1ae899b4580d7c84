/*
 * Turns a local notification reported by the display into a toast, with its title and text joined
 * into one message.
 */
#include "hud/notifications/LocalNotificationToasts.hpp"

#include "ui/dialogs/ToastSystem.hpp"

namespace QMX::Hud {

LocalNotificationToasts::LocalNotificationToasts(platform::INotificationDisplay& display, UI::IToastSystem& toasts)
    : toasts_(toasts), shown_(display.NotificationShown().Subscribe([this](const platform::LocalNotification& n) {
          toasts_.ShowToast(ToastText(n), ToastSeconds);
      }))
{}

std::string LocalNotificationToasts::ToastText(const platform::LocalNotification& notification)
{
    // Title "Ready" with text "Ready", or with none, gives just "Ready", so no empty or doubled
    // second line appears.
    if (notification.Text.empty() || notification.Text == notification.Title) return notification.Title;
    return notification.Title + "\n" + notification.Text;
}

} // namespace QMX::Hud
