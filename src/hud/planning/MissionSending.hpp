#pragma once

/// What the planning modes share beyond the rules: the region they plan in, the cars the player picks by kind,
/// the sending of the planned mission and the hint at an offer when a cancel finds no ready car.

#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vector.hpp"
#include "hud/planning/MissionPlanning.hpp"

namespace engine {
class SignalBus;
}
namespace QMX::MapObjects {
class Storage;
class Targetable;
class VehicleDefinition;
} // namespace QMX::MapObjects
namespace QMX::Transport {
class MissionFactory;
class TransportManager;
class TransporterVehicle;
class ITransporterVehicleSystem;
} // namespace QMX::Transport

namespace QMX::Hud {

/// What the planning modes ask of the current region.
class IPlanningRegion
{
public:
    virtual ~IPlanningRegion() = default;
    /// The headquarters' targetable nearest by road to the point, or none.
    virtual MapObjects::Targetable* ClosestRegionAccess(engine::Vec3 point) const = 0;
    /// Where an end keeps its products: the region storage for the headquarters, else its own storage.
    virtual MapObjects::Storage* StorageOf(const MapObjects::Targetable& end) const = 0;
    /// The recipe inputs of a receiving processor; none for any other receiver.
    virtual std::optional<RecipeInputLookup> RecipeInputsOf(const MapObjects::Targetable& receiver) const = 0;
    /// The region's cars.
    virtual Transport::ITransporterVehicleSystem* Cars() const = 0;
};

/// The cars picked for a mission, by kind; a kind is picked only while it has an unchosen ready car.
class CarChoice
{
public:
    explicit CarChoice(const IPlanningRegion* region) : region_(region) {}

    const std::vector<std::string>& Chosen() const { return chosen_; }
    bool Pick(const std::string& vehicleTypeId);
    /// True when one of that kind was chosen and is now freed.
    bool Free(const std::string& vehicleTypeId);
    void Clear() { chosen_.clear(); }
    /// The region's player car kinds, in the order their first car was registered.
    std::vector<const MapObjects::VehicleDefinition*> Kinds() const;
    int UnchosenReady(const std::string& vehicleTypeId) const;
    /// The real cars for the chosen kinds, searched from the pick place, in start order.
    std::vector<Transport::TransporterVehicle*> Transporters(engine::Vec3 pickPosition) const;

private:
    const IPlanningRegion* region_;
    std::vector<std::string> chosen_;
};

struct MissionSender
{
    Transport::MissionFactory* Factory = nullptr;
    Transport::TransportManager* Manager = nullptr;
    engine::SignalBus* Bus = nullptr;
};

/// Creates the mission owned by `owner` and sends it with the vehicles; true when it went.
bool SendMission(const MissionSender& sender, const MapObjects::Targetable& owner,
                 const std::vector<MapObjects::ProductTransfer>& products, MapObjects::Targetable& pickPlace,
                 MapObjects::Targetable& dropPlace, const std::vector<Transport::TransporterVehicle*>& vehicles);

/// On a cancel: with no ready player car in the region, hints at an offer of cars.
void HintOfferWithoutCars(Transport::ITransporterVehicleSystem* cars, engine::SignalBus* bus);

} // namespace QMX::Hud
