#pragma once
/// The application's pause, focus and quit notifications, as the window or the platform reports them.

#include "engine/signals/Event.hpp"

namespace QMX::App {

class ApplicationEvents
{
public:
    /// True when the application goes to the background, false when it comes back.
    engine::Event<bool> Paused;
    /// True when the application gains the input focus, false when it loses it.
    engine::Event<bool> Focused;
    /// The run is ending in order.
    engine::Event<> Quitting;

    void ReportPause(bool paused) { Paused.Invoke(paused); }
    void ReportFocus(bool focused) { Focused.Invoke(focused); }
    void ReportQuit() { Quitting.Invoke(); }
};

} // namespace QMX::App
