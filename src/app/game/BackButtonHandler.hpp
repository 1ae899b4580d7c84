#pragma once
/// The platform's back button, which the desktop's Escape key is: it closes the window on top (settings, credits,
/// the account menu), else the top popup window, else leaves the HUD's current mode for the map, else offers to
/// quit (the quit saves the game).

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"

namespace engine {
class Input;
class SceneObject;
class SignalBus;
} // namespace engine
namespace platform {
class IOperatingSystem;
}
namespace QMX::Core {
class IViewHosts;
}
namespace QMX::World {
class IHudState;
}

namespace QMX::App {

struct BackButtonServices
{
    engine::Input& Input;
    engine::SignalBus& Bus;
    Core::IViewHosts& Hosts;
    const World::IHudState& Hud;
    platform::IOperatingSystem& Os;
};

class BackButtonHandler final : public engine::Component
{
public:
    explicit BackButtonHandler(BackButtonServices services) : services_(services) {}
    void Update() override;

    /// The quit question while it is shown.
    engine::SceneObject* QuitDialog() const { return quitDialog_.Get(); }

private:
    void OfferToQuit();

    BackButtonServices services_;
    engine::Ref<engine::SceneObject> quitDialog_;
};

} // namespace QMX::App
