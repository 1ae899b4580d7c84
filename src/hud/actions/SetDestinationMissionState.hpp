#pragma once

/// The mission display of the send panel: the running mission's time left, its cargo still to deliver, one icon
/// per working vehicle, and the cancel button that fires only after being held.

#include <string>
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"

namespace engine {
class Image;
class SceneObject;
class SignalBus;
class Text;
} // namespace engine
namespace QMX::Core {
class ITimeSystem;
}
namespace QMX::Transport {
class IRouteFinder;
class TransportMission;
class TransporterVehicle;
} // namespace QMX::Transport
namespace QMX::UI {
class HoldButton;
}

namespace QMX::Hud {

class TransportMissionTracker;

/// One working vehicle of the mission: its kind's icon.
class SetDestinationWorkingVehicleIconUI final : public engine::Component
{
public:
    explicit SetDestinationWorkingVehicleIconUI(engine::Text* icon) : icon_(icon) {}
    void Initialize(Transport::TransporterVehicle& vehicle);
    Transport::TransporterVehicle* Vehicle() const;

private:
    engine::Text* icon_;
    engine::Ref<Transport::TransporterVehicle> vehicle_;
};

class SetDestinationMissionStateUI final : public engine::Component
{
public:
    /// The status when there is no mission; the game never shows it, so it is not translated.
    static constexpr const char* NoMissionLabel = "No mission";

    struct Parts
    {
        UI::HoldButton* CancelButton = nullptr;
        engine::Text* CancelButtonLabel = nullptr;
        engine::Text* MissionTimerLabel = nullptr;
        engine::Text* CargoLeftLabel = nullptr;
        engine::SceneObject* WorkingVehiclesIconHost = nullptr;
    };
    explicit SetDestinationMissionStateUI(Parts parts) : parts_(parts) {}

    void Initialize(TransportMissionTracker& actionsTracker);
    const std::vector<SetDestinationWorkingVehicleIconUI*>& SpawnedIcons() const { return spawnedIcons_; }
    double MissionTimeLeft() const { return missionTimeLeft_; }
    /// The cancel button's text for the mission's status.
    static std::string GetMissionStatusLabel(const Transport::TransportMission* mission);

protected:
    void Inject(engine::Container& container) override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void RecalculateMissionTime();
    void MissionTimerTick();
    void UpdateCargoLeftLabel();
    void UpdateStatusLabel();
    void RespawnWorkingVehicleIcons();
    void SpawnIcon(Transport::TransporterVehicle& vehicle);
    void OnCancelHeld();

    Parts parts_;
    engine::SignalBus* signalBus_ = nullptr;
    const Core::ITimeSystem* timeSystem_ = nullptr;
    Transport::IRouteFinder* routeFinder_ = nullptr;
    TransportMissionTracker* actionsTracker_ = nullptr;
    std::vector<SetDestinationWorkingVehicleIconUI*> spawnedIcons_;
    double missionTimeLeft_ = 0;
    engine::Subscription onCancel_, onRegistered_, onUnregistered_, onLateEffect_;
};

} // namespace QMX::Hud
