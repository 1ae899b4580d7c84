/*
 * Shows a running transport mission as a countdown, a cargo count, a row of vehicle icons and a
 * cancel button, all read from the mission the tracker reports at that moment. Initialize stores
 * the tracker, fills each part once and subscribes to vehicle signals; after that Update moves the
 * timer and the cargo count, while the icons follow the signals. The time left is an estimate that
 * is counted down locally and made anew after a cancel or a change of a speed effect.
 */
#include "hud/actions/SetDestinationMissionState.hpp"

#include <stdexcept>
#include <string>

#include "core/shared/SharedEnums.hpp"
#include "core/time/ITimeSystem.hpp"
#include "core/util/Ensure.hpp"
#include "core/util/NumbersFormat.hpp"
#include "core/util/TimeFormatter.hpp"
#include "economy/effects/EffectSignals.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "hud/actions/TransportMissionTracker.hpp"
#include "transport/missions/MissionTimeEstimator.hpp"
#include "transport/missions/TransportMission.hpp"
#include "transport/routes/IRouteFinder.hpp"
#include "transport/vehicles/TransporterVehicle.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/widgets/HoldButton.hpp"

namespace QMX::Hud {

using Transport::MissionStatus;
using UI::Translations;
using UI::Translator;

void SetDestinationWorkingVehicleIconUI::Initialize(Transport::TransporterVehicle& vehicle)
{
    vehicle_ = engine::Ref<Transport::TransporterVehicle>(&vehicle);
    if (icon_) icon_->SetText(vehicle.VehicleDefinitionData().Icon());
}

Transport::TransporterVehicle* SetDestinationWorkingVehicleIconUI::Vehicle() const
{
    return vehicle_.Get();
}

void SetDestinationMissionStateUI::Inject(engine::Container& container)
{
    signalBus_ = &container.Get<engine::SignalBus>();
    timeSystem_ = &container.Get<Core::ITimeSystem>();
    routeFinder_ = &container.Get<Transport::IRouteFinder>();
}

void SetDestinationMissionStateUI::Initialize(TransportMissionTracker& actionsTracker)
{
    // The tracker must be stored before the refresh calls: they read the mission through it, and
    // the vehicle signal handlers below use it without a null test.
    actionsTracker_ = &actionsTracker;
    if (parts_.CancelButton) onCancel_ = parts_.CancelButton->OnClick.Subscribe([this] { OnCancelHeld(); });
    RecalculateMissionTime();
    UpdateStatusLabel();
    UpdateCargoLeftLabel();
    RespawnWorkingVehicleIcons();
    if (!signalBus_) return;
    // Each signal is subscribed to only where the bus declares it; without the declaration the
    // icons stay as RespawnWorkingVehicleIcons left them.
    if (signalBus_->IsDeclared<Transport::OnTransportMissionVehicleRegisteredSignal>())
        onRegistered_ = signalBus_->Subscribe<Transport::OnTransportMissionVehicleRegisteredSignal>(
            [this](const Transport::OnTransportMissionVehicleRegisteredSignal& s) {
                Transport::TransportMission* mission = actionsTracker_->CurrentMission();
                if (mission && s.Mission && s.Vehicle && s.Mission->MissionId() == mission->MissionId())
                    SpawnIcon(*s.Vehicle);
            });
    if (signalBus_->IsDeclared<Transport::OnTransportMissionVehicleUnregisteredSignal>())
        onUnregistered_ = signalBus_->Subscribe<Transport::OnTransportMissionVehicleUnregisteredSignal>(
            [this](const Transport::OnTransportMissionVehicleUnregisteredSignal& s) {
                Transport::TransportMission* mission = actionsTracker_->CurrentMission();
                if (!mission || !s.Mission || !s.Vehicle || s.Mission->MissionId() != mission->MissionId()) return;
                // The icon is found by vehicle id. Its object is destroyed while the iterator is
                // still valid; erase then invalidates the iterator, so the loop must end right
                // there.
                for (auto it = spawnedIcons_.begin(); it != spawnedIcons_.end(); ++it)
                    if ((*it)->Vehicle() && (*it)->Vehicle()->Id() == s.Vehicle->Id()) {
                        (*it)->Object().Destroy();
                        spawnedIcons_.erase(it);
                        return;
                    }
            });
}

void SetDestinationMissionStateUI::OnEnable()
{
    // An existing subscription is kept, so enabling the component again adds no second handler.
    // The handler allows for a tracker that is not set yet.
    if (onLateEffect_ || !signalBus_ || !signalBus_->IsDeclared<Economy::OnLateEffectChangedSignal>()) return;
    onLateEffect_ =
        signalBus_->Subscribe<Economy::OnLateEffectChangedSignal>([this](const Economy::OnLateEffectChangedSignal& s) {
            if (!s.Effect) return;
            switch (s.Effect->EffectAddress().ApplicableGameProperty()) {
            case Core::ApplicableGameProperty::VehicleSpeedBoostIncrease:
            case Core::ApplicableGameProperty::VehiclesSpeedIncrease:
            case Core::ApplicableGameProperty::CarVehiclesSpeedIncrease:
            case Core::ApplicableGameProperty::PlaneVehiclesSpeedIncrease:
                break;
            default:
                return;
            }
            Transport::TransportMission* mission = actionsTracker_ ? actionsTracker_->CurrentMission() : nullptr;
            // A frozen mission is reported here but not estimated again: RecalculateMissionTime
            // returns early for it.
            if (mission && mission->IsFrozen())
                Core::Ensure::Should(false,
                                     "Tried to recalculate mission time for frozen mission at "
                                     "SetDestinationMissionStateUI. Did OnLateEffectChangedSignal not unsubscribe "
                                     "correctly?",
                                     "OnLateEffectChange", __FILE__, __LINE__);
            RecalculateMissionTime();
        });
}

void SetDestinationMissionStateUI::Update()
{
    if (!actionsTracker_) return;
    MissionTimerTick();
    UpdateCargoLeftLabel();
}

void SetDestinationMissionStateUI::RecalculateMissionTime()
{
    Transport::TransportMission* mission = actionsTracker_ ? actionsTracker_->CurrentMission() : nullptr;
    // With no mission or a frozen one the last estimate stays. Without a route finder the time
    // becomes -1, which the tick shows as ending soon.
    if (!mission || mission->IsFrozen()) return;
    missionTimeLeft_ =
        routeFinder_ ? Transport::MissionTimeEstimator::EstimateDeliveryTime(*mission, *routeFinder_) : -1;
    MissionTimerTick();
}

void SetDestinationMissionStateUI::MissionTimerTick()
{
    // Subtracted before the label test, so MissionTimeLeft() stays current without a label. The
    // value is not clamped and may go below zero. The text changes at 1 second: 1.02 minus a frame
    // of 0.03 leaves 0.99 and shows the ends-soon label.
    missionTimeLeft_ -= timeSystem_ ? timeSystem_->DeltaTime() : 0;
    if (!parts_.MissionTimerLabel) return;
    parts_.MissionTimerLabel->SetText(missionTimeLeft_ <= 1
                                          ? Translator::GetTranslation(Translations::EndsSoonLabel)
                                          : Core::TimeFormatter::SecondsToTimeString(missionTimeLeft_));
}

void SetDestinationMissionStateUI::UpdateCargoLeftLabel()
{
    Transport::TransportMission* mission = actionsTracker_ ? actionsTracker_->CurrentMission() : nullptr;
    if (mission && parts_.CargoLeftLabel)
        parts_.CargoLeftLabel->SetText(Core::NumbersFormat::FormatNumber(mission->ProductsToDeliverUntilFinished()));
}

std::string SetDestinationMissionStateUI::GetMissionStatusLabel(const Transport::TransportMission* mission)
{
    if (!mission) return NoMissionLabel;
    // There is no default case: a value outside the three enumerators leaves the switch and
    // reaches the throw.
    switch (mission->Status()) {
    case MissionStatus::Ended:
        return NoMissionLabel;
    case MissionStatus::Ongoing:
        return Translator::GetTranslation(Translations::CancelLabel);
    case MissionStatus::Cancelling:
        return Translator::GetTranslation(Translations::CancellingLabel);
    }
    throw std::out_of_range("MissionStatus out of range: " + std::to_string(static_cast<int>(mission->Status())));
}

void SetDestinationMissionStateUI::UpdateStatusLabel()
{
    Transport::TransportMission* mission = actionsTracker_ ? actionsTracker_->CurrentMission() : nullptr;
    if (parts_.CancelButtonLabel) parts_.CancelButtonLabel->SetText(GetMissionStatusLabel(mission));
    // Only an ongoing mission can be cancelled, so the button stops reacting once the mission is
    // cancelling or gone.
    if (parts_.CancelButton)
        parts_.CancelButton->SetInteractable(mission && mission->Status() == MissionStatus::Ongoing);
}

void SetDestinationMissionStateUI::RespawnWorkingVehicleIcons()
{
    // Clears the whole host, including children this class did not spawn, so the host should hold
    // nothing but these icons. The list has raw pointers to components on those children and is
    // emptied with them.
    if (parts_.WorkingVehiclesIconHost)
        for (engine::SceneObject& child : parts_.WorkingVehiclesIconHost->Children())
            child.Destroy();
    spawnedIcons_.clear();
    if (Transport::TransportMission* mission = actionsTracker_ ? actionsTracker_->CurrentMission() : nullptr)
        for (Transport::TransporterVehicle* vehicle : mission->VehiclesOnMission())
            if (vehicle) SpawnIcon(*vehicle);
}

void SetDestinationMissionStateUI::SpawnIcon(Transport::TransporterVehicle& vehicle)
{
    if (!parts_.WorkingVehiclesIconHost) return;
    engine::UiBuilder icon = engine::UiBuilder(*parts_.WorkingVehiclesIconHost).Child("WorkingVehicle");
    // Label must come before Get: it gives the child the Text that the icon component receives.
    // The text starts empty and Initialize fills it.
    icon.LayoutSize(56, 70).Label("", 44);
    auto& view = icon.Add<SetDestinationWorkingVehicleIconUI>(icon.Get<engine::Text>());
    view.Initialize(vehicle);
    spawnedIcons_.push_back(&view);
}

void SetDestinationMissionStateUI::OnCancelHeld()
{
    if (!actionsTracker_) return;
    // Cancelling comes first because both refreshes read the mission's new state. If no mission
    // counts afterwards, the label becomes NoMissionLabel and the time keeps its old estimate.
    actionsTracker_->CancelMission();
    UpdateStatusLabel();
    RecalculateMissionTime();
}

void SetDestinationMissionStateUI::OnDestroy()
{
    // The handlers capture this, so their subscriptions are dropped before the component goes.
    onCancel_ = {};
    onRegistered_ = {};
    onUnregistered_ = {};
    onLateEffect_ = {};
}

} // namespace QMX::Hud
