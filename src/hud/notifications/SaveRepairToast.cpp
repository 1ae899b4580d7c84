/*
 * Checks for repairs on construction and again on the ready signal, and shows one toast the first
 * time it finds them.
 */
#include "hud/notifications/SaveRepairToast.hpp"

#include "core/shared/SharedSignals.hpp"
#include "persistence/store/IPersistenceSystem.hpp"
#include "ui/dialogs/ToastSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"

namespace QMX::Hud {

SaveRepairToast::SaveRepairToast(const Persistence::IPersistenceSystem& persistence, UI::IToastSystem& toasts,
                                 engine::SignalBus& bus)
    : persistence_(persistence), toasts_(toasts),
      ready_(bus.Subscribe<Core::GameReadySignal>([this](const Core::GameReadySignal&) { ShowOnce(); }))
{
    ShowOnce();
}

void SaveRepairToast::ShowOnce()
{
    // The flag stays unset while there are no repairs, so an early call from the constructor does
    // not use up the one from the signal.
    if (shown_ || persistence_.RepairsOfLastLoad().empty()) return;
    shown_ = true;
    toasts_.ShowToast(UI::Translator::Get(UI::Translations::SaveRepairedToast), ToastSeconds);
}

} // namespace QMX::Hud
