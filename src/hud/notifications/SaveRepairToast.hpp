#pragma once

/// Tells the player, once the game is ready, that the load had to repair a damaged save.

#include "engine/signals/SignalBus.hpp"

namespace QMX::Persistence {
class IPersistenceSystem;
}
namespace QMX::UI {
class IToastSystem;
}

namespace QMX::Hud {

class SaveRepairToast
{
public:
    static constexpr float ToastSeconds = 8.0f;

    /// Shows the toast at once when the load has already run, else when the game becomes ready.
    SaveRepairToast(const Persistence::IPersistenceSystem& persistence, UI::IToastSystem& toasts,
                    engine::SignalBus& bus);

private:
    void ShowOnce();

    const Persistence::IPersistenceSystem& persistence_;
    UI::IToastSystem& toasts_;
    bool shown_ = false;
    engine::Subscription ready_;
};

} // namespace QMX::Hud
