#pragma once

/// The register of a region's cars (or the world's planes): which transporters are free, how many of a subtype
/// the player may own, granting vehicles and the first region's starting cars, and their save.

#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"
#include "mapobjects/buildings/ITapBoostableVehicle.hpp"
#include "mapobjects/definitions/VehicleDefinitions.hpp"
#include "persistence/records/VehicleRecords.hpp"
#include "persistence/store/PersistenceOrdering.hpp"
#include "transport/vehicles/IVehicleSystem.hpp"
#include "transport/vehicles/VehicleServices.hpp"

namespace engine {
class SignalBus;
} // namespace engine

namespace QMX::Economy {
class IUnlockDisplayWindow;
} // namespace QMX::Economy

namespace QMX::Transport {

class IVehicleFactory;
class TransporterVehicle;
class VehicleLibrary;

/// Where new vehicles are placed: planes under the world's vehicle parent, cars under the current region's.
class IVehicleWorld
{
public:
    virtual ~IVehicleWorld() = default;
    virtual engine::SceneObject* VehicleParent() const = 0;
    virtual IVehicleRegion* CurrentRegion() const = 0;
};

struct TransporterVehicleReadinessChanged
{
    TransporterVehicle* ChangedTransporter = nullptr;
};

class ITransporterVehicleSystem
{
public:
    virtual ~ITransporterVehicleSystem() = default;
    engine::Event<ITransporterVehicleSystem&, const TransporterVehicleReadinessChanged&> OnTransporterReadinessChanged;
    virtual const std::vector<TransporterVehicle*>& SpawnedTransporterVehicles() const = 0;
    /// Every ready transporter for an empty id.
    virtual int GetAvailableTransportersCount(const std::string& vehicleTypeId) const = 0;
    virtual TransporterVehicle* GrantVehicle(const std::string& vehicleTypeId) = 0;
    virtual TransporterVehicle* GetAvailableTransporterClosestToPickup(engine::Vec3 pickupPosition,
                                                                       const std::string& vehicleTypeId) const = 0;
    virtual int GetMaxOwnedVehicleOfSubType(MapObjects::VehicleSubtype type) const = 0;
    virtual std::vector<TransporterVehicle*>
    GetAvailableTransporterClosestToPickup(engine::Vec3 pickupPosition, const std::string& vehicleTypeId,
                                           int transportersAmountToTake) const = 0;
};

struct VehicleSystemServices
{
    IVehicleFactory* Factory = nullptr;
    const VehicleLibrary* Library = nullptr;
    Economy::IEffectSystem* Effects = nullptr;
    Core::ITimeSystem* Clock = nullptr;
    IVehicleWorld* World = nullptr;
};

class VehicleSystem final : public engine::Component,
                            public IVehicleSystem,
                            public ITransporterVehicleSystem,
                            public MapObjects::IRegionCarsSource
{
public:
    static constexpr int StartingHopperCount = 3;

    explicit VehicleSystem(const VehicleSystemServices& services) : services_(services) {}

    /// The region whose cars these are; none for the world-wide system.
    void SetParentRegion(IVehicleRegion* region) { parentRegion_ = region; }
    IVehicleRegion* ParentRegion() const { return parentRegion_; }
    void SetFactory(IVehicleFactory* factory) { services_.Factory = factory; }
    /// The cars of this system, as the region's fuel stations boost them.
    std::vector<MapObjects::ITapBoostableVehicle*> Cars() const override;

    const std::vector<Vehicle*>& SpawnedVehicles() const override { return vehicles_; }
    void RegisterVehicle(Vehicle& vehicle) override;
    /// Also drops a transporter from the ready list, so no destroyed vehicle stays reachable.
    void UnregisterVehicle(Vehicle& vehicle) override;

    const std::vector<TransporterVehicle*>& SpawnedTransporterVehicles() const override { return transporters_; }
    /// In the order they were registered.
    const std::vector<TransporterVehicle*>& ReadyTransporters() const;
    int RegisteredCount() const { return registeredCount_; }
    int GetAvailableTransportersCount(const std::string& vehicleTypeId) const override;
    int OwnedTransporterCount(const std::string& vehicleTypeId) const override;
    TransporterVehicle* GrantVehicle(const std::string& vehicleTypeId) override;
    TransporterVehicle* GetAvailableTransporterClosestToPickup(engine::Vec3 pickupPosition,
                                                               const std::string& vehicleTypeId) const override;
    std::vector<TransporterVehicle*>
    GetAvailableTransporterClosestToPickup(engine::Vec3 pickupPosition, const std::string& vehicleTypeId,
                                           int transportersAmountToTake) const override;
    /// Throws ArgumentOutOfRangeError ("type") outside the seven subtypes.
    int GetMaxOwnedVehicleOfSubType(MapObjects::VehicleSubtype type) const override;
    static int BaseCapOwnedVehicleSubtype(MapObjects::VehicleSubtype type);

    /// Three "T0Car" for the first region the player opened; nothing for any other.
    void GrantBaseVehicles();
    /// Recreates the saved vehicles under the region's (or the world's) vehicle parent; records whose type has no
    /// definition are kept for the next save, with a warning.
    void LoadSignal(const Persistence::VehicleSystemSaveModel* saveModel, IVehicleRegion* parentRegion);
    Persistence::VehicleSystemSaveModel SaveSignal() const;

    static float GetVehicleTypeTimeDilation(Core::VehicleType type);
    static std::span<const Core::ApplicableGameProperty> GetSpeedModifyingProperties(Core::VehicleType type);

protected:
    void OnDestroy() override;

private:
    struct Watch
    {
        engine::Subscription Subscription;
        bool Ready = false;
    };
    struct TypeCount
    {
        int Owned = 0;
        int Ready = 0;
    };

    void OnStateChanged(TransporterVehicle& changed);
    void CountReady(const TransporterVehicle& transporter, int delta);
    engine::SceneObject* ParentFor(Core::VehicleType type) const;

    VehicleSystemServices services_;
    IVehicleRegion* parentRegion_ = nullptr;
    std::vector<Vehicle*> vehicles_;
    std::vector<TransporterVehicle*> transporters_;
    // Counted as states change, so sending or granting n cars stays linear; the list itself is put together
    // again only when someone reads it after a change.
    mutable std::vector<TransporterVehicle*> ready_;
    mutable bool readyStale_ = false;
    int readyCount_ = 0;
    std::unordered_map<std::string, TypeCount> counts_;
    std::unordered_map<TransporterVehicle*, Watch> stateWatches_;
    std::vector<Persistence::Union<Persistence::IMapObjectSaveModel>> kept_;
    int registeredCount_ = 0;
};

/// The world-wide system of planes, restored and saved in its place of the save order.
class GlobalVehicleSystem final : public Persistence::IGlobalVehiclePersistence
{
public:
    explicit GlobalVehicleSystem(VehicleSystem& system) : system_(system) { system_.SetParentRegion(nullptr); }
    VehicleSystem& System() const { return system_; }
    void OnLoadSignal(Persistence::VehicleSystemSaveModel* vehicles) override;
    Persistence::Box<Persistence::VehicleSystemSaveModel> OnSaveSignal() override;
    /// From now on each unlock announces in the unlock window the transporters it makes available.
    void AnnounceUnlockedVehicles(engine::SignalBus& bus, Economy::IUnlockDisplayWindow& window,
                                  const VehicleLibrary& library);

private:
    VehicleSystem& system_;
    engine::Subscription onUnlock_;
};

} // namespace QMX::Transport
