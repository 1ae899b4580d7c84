#pragma once

/// Tells the player, once the game is ready, that the start could not read the save or the cloud copy and what
/// it went on with: a dialog for a save kept aside, a toast for a cloud download that failed.

#include <functional>

#include "engine/signals/SignalBus.hpp"

namespace QMX::Persistence {
class IPersistenceSystem;
}
namespace QMX::UI {
class IDialogSystem;
class IToastSystem;
} // namespace QMX::UI

namespace QMX::Hud {

class SaveFallbackNotice
{
public:
    static constexpr float ToastSeconds = 8.0f;

    /// The dialogs are reached when the notice is shown: they are made once the HUD's popup host exists.
    SaveFallbackNotice(const Persistence::IPersistenceSystem& persistence, std::function<UI::IDialogSystem&()> dialogs,
                       UI::IToastSystem& toasts, engine::SignalBus& bus);

private:
    void ShowOnce();

    const Persistence::IPersistenceSystem& persistence_;
    std::function<UI::IDialogSystem&()> dialogs_;
    UI::IToastSystem& toasts_;
    bool shown_ = false;
    engine::Subscription ready_;
};

} // namespace QMX::Hud
