/*
 * Passes application pause changes on to the game clock, dropping repeats. Start must run before
 * events arrive here, and OnDestroy clears both subscriptions because their callbacks capture this
 * object by raw pointer.
 */
#include "app/game/LifecycleHandler.hpp"

#include "app/game/ApplicationEvents.hpp"
#include "core/time/ITimeSystem.hpp"
#include "engine/log/Log.hpp"

namespace QMX::App {

namespace {

const engine::Logger kLog{"Lifecycle"};

const char* BoolText(bool value)
{
    return value ? "True" : "False";
}

} // namespace

LifecycleHandler::LifecycleHandler(Core::ITimeSystem& time, ApplicationEvents& events) : time_(time), events_(events) {}

void LifecycleHandler::Start()
{
    onPause_ = events_.Paused.Subscribe([this](bool paused) { OnApplicationPause(paused); });
    onFocus_ = events_.Focused.Subscribe([this](bool focused) { OnApplicationFocus(focused); });
}

void LifecycleHandler::OnDestroy()
{
    onPause_ = {};
    onFocus_ = {};
}

void LifecycleHandler::OnApplicationPause(bool paused)
{
    // Keeps BeginPause and EndPause strictly alternating. The flag starts false, so an initial
    // resume is dropped, and the sequence true, true, false yields one BeginPause and one
    // EndPause.
    if (paused == isCurrentlyPaused_) {
        kLog.Debug("Pause notification repeats the previous state {Paused} and is ignored.", BoolText(paused));
        return;
    }
    isCurrentlyPaused_ = paused;
    kLog.Debug("Application paused: {Paused}", BoolText(paused));
    if (paused)
        time_.BeginPause();
    else
        time_.EndPause();
}

void LifecycleHandler::OnApplicationFocus(bool focused)
{
    kLog.Debug("Application focused: {Focused}", BoolText(focused));
}

} // namespace QMX::App
