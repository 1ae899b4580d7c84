#pragma once
/// Turns the application's pause and resume into the game clock's pause and resume; focus is only logged.

#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"

namespace QMX::Core {
class ITimeSystem;
} // namespace QMX::Core

namespace QMX::App {

class ApplicationEvents;

class LifecycleHandler final : public engine::Component
{
public:
    LifecycleHandler(Core::ITimeSystem& time, ApplicationEvents& events);

    void Start() override;
    void OnDestroy() override;

    void OnApplicationPause(bool paused);
    void OnApplicationFocus(bool focused);

    bool IsCurrentlyPaused() const { return isCurrentlyPaused_; }

private:
    Core::ITimeSystem& time_;
    ApplicationEvents& events_;
    bool isCurrentlyPaused_ = false;
    engine::Subscription onPause_;
    engine::Subscription onFocus_;
};

} // namespace QMX::App
