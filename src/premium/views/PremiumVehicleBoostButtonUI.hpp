#pragma once

/// The HUD's vehicle boost button, shown while the player holds the vehicle-boost status: each tap gives every
/// transporter of the map in view a 30 s boost and restarts the 30 s ring.

#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine

namespace QMX::Core {
class ITimeSystem;
}

namespace QMX::UI {
class IAudioEmission;
}

namespace QMX::World {
class IWorld;
}

namespace QMX::Transport {
class VehicleSystem;
}

namespace QMX::Premium {

class IVehicleBoostPremiumFeatures;

class PremiumVehicleBoostButtonUI final : public engine::Component
{
public:
    static constexpr double PremiumVehicleBoostButtonDuration = 30.0;

    struct Parts
    {
        engine::SceneObject* Content = nullptr;
        engine::Text* TimerLabel = nullptr;
        engine::SceneObject* TimerContainer = nullptr;
        engine::Button* Button = nullptr;
        engine::Image* CooldownRing = nullptr;
    };
    struct Services
    {
        IVehicleBoostPremiumFeatures& Features;
        World::IWorld& World;
        const Core::ITimeSystem& Time;
        UI::IAudioEmission& Audio;
        /// The world-wide planes' system.
        Transport::VehicleSystem& GlobalVehicles;
    };

    PremiumVehicleBoostButtonUI(Services services, Parts parts) : services_(services), parts_(parts) {}
    /// The button under `parent` (the map mode's view).
    static PremiumVehicleBoostButtonUI& Create(engine::SceneObject& parent, Services services);
    void Tap();
    const Parts& GetParts() const { return parts_; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override { click_ = {}; }

private:
    void Refresh();

    Services services_;
    Parts parts_;
    double lastTapTime_ = 0;
    engine::Subscription click_;
};

} // namespace QMX::Premium
