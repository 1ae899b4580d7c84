/*
 * Relays each load or save signal to six participants by direct calls, one after another, so their
 * order does not depend on subscription order. Nothing is relayed until Initialize has run.
 */
#include "persistence/store/PersistenceOrdering.hpp"

namespace QMX::Persistence {

PersistenceOrdering::PersistenceOrdering(engine::SignalBus& bus, Participants participants)
    : bus_(bus), participants_(participants)
{}

void PersistenceOrdering::Initialize()
{
    // The handlers capture this, so the subscriptions are kept as members and must not outlive the
    // object.
    onLoad_ = bus_.Subscribe<LoadSignal>([this](const LoadSignal& signal) { Load(signal); });
    onSave_ = bus_.Subscribe<SaveSignal>([this](const SaveSignal& signal) { Save(signal); });
}

void PersistenceOrdering::Load(const LoadSignal& signal)
{
    participants_.Stats.OnLoadSignal(signal);
    participants_.Effects.OnLoadSignal(signal);
    participants_.World.OnLoadSignal(signal);
    SaveModel* model = signal.Model();
    // Passes null both when the save is not a SaveModel and when it has no vehicle branch.
    participants_.GlobalVehicles.OnLoadSignal(model ? model->VehicleSystem.get() : nullptr);
    participants_.Transport.OnLoadSignal(signal);
    participants_.PlayerGuidance.OnLoadSignal(signal);
}

void PersistenceOrdering::Save(const SaveSignal& signal)
{
    participants_.Stats.OnSaveSignal(signal);
    participants_.Effects.OnSaveSignal(signal);
    participants_.World.OnSaveSignal(signal);
    // Asked even without a SaveModel; the answer is then dropped.
    Box<VehicleSystemSaveModel> vehicles = participants_.GlobalVehicles.OnSaveSignal();
    if (SaveModel* model = signal.Model()) model->VehicleSystem = std::move(vehicles);
    participants_.Transport.OnSaveSignal(signal);
    participants_.PlayerGuidance.OnSaveSignal(signal);
}

} // namespace QMX::Persistence
