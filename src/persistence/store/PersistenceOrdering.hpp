#pragma once

#include "engine/di/Lifecycle.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/signals/Subscription.hpp"
#include "persistence/store/PersistenceSignals.hpp"

namespace QMX::Persistence {

/// A game-scene system whose branch of the save depends on others: PersistenceOrdering calls it in its place
/// instead of it subscribing to the signals itself.
class IOrderedPersistence
{
public:
    virtual ~IOrderedPersistence() = default;
    virtual void OnLoadSignal(const LoadSignal& signal) = 0;
    virtual void OnSaveSignal(const SaveSignal& signal) = 0;
};

/// The world-level vehicle registry: restored from the save's vehicle branch with no parent region, and
/// answering that branch when saved.
class IGlobalVehiclePersistence
{
public:
    virtual ~IGlobalVehiclePersistence() = default;
    virtual void OnLoadSignal(VehicleSystemSaveModel* vehicles) = 0;
    virtual Box<VehicleSystemSaveModel> OnSaveSignal() = 0;
};

/// Drives the six systems whose order matters, on load and on save alike: statistics, effects, world, global
/// vehicles, transport, player guidance. A failure stops the rest and propagates out of the fire call.
class PersistenceOrdering final : public engine::IInitializable
{
public:
    struct Participants
    {
        IOrderedPersistence& Stats;
        IOrderedPersistence& Effects;
        IOrderedPersistence& World;
        IGlobalVehiclePersistence& GlobalVehicles;
        IOrderedPersistence& Transport;
        IOrderedPersistence& PlayerGuidance;
    };

    PersistenceOrdering(engine::SignalBus& bus, Participants participants);

    /// Subscribes to LoadSignal and SaveSignal; the subscriptions last as long as this object.
    void Initialize() override;
    void Load(const LoadSignal& signal);
    void Save(const SaveSignal& signal);

private:
    engine::SignalBus& bus_;
    Participants participants_;
    engine::Subscription onLoad_;
    engine::Subscription onSave_;
};

} // namespace QMX::Persistence
