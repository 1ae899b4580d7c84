#pragma once

/// Shows a local notification that comes due while the game runs as a toast, where the device shows none.

#include <string>

#include "engine/signals/Event.hpp"
#include "platform/notifications/NotificationService.hpp"

namespace QMX::UI {
class IToastSystem;
}

namespace QMX::Hud {

class LocalNotificationToasts
{
public:
    static constexpr float ToastSeconds = 3.5f;

    LocalNotificationToasts(platform::INotificationDisplay& display, UI::IToastSystem& toasts);

    /// "Title\nText", or the title alone when the text repeats it.
    static std::string ToastText(const platform::LocalNotification& notification);

private:
    UI::IToastSystem& toasts_;
    engine::Subscription shown_;
};

} // namespace QMX::Hud
