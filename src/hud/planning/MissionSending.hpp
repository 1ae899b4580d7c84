#pragma once

/// What the planning modes share beyond the rules: the region they plan in, the cars the player picks by kind,
/// the sending of the planned mission and the hint at an offer when a cancel finds no ready car.

#include <optional>
#include <string>
#include <vector>

#include "transport/missions/TransportMissionConfig.hpp"

#include "engine/math/Vector.hpp"
#include "hud/planning/MissionPlanning.hpp"
#include "hud/planning/VehicleSlots.hpp"

namespace engine {
class SceneObject;
class SignalBus;
} // namespace engine
namespace QMX::MapObjects {
class MapObjectDecorSlot;
class MapObjectDecorSystem;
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
    /// Every targetable on the region's map: buildings, headquarters, cities.
    virtual std::vector<MapObjects::Targetable*> Targetables() const = 0;
    /// Where an end keeps its products: the region storage for the headquarters, else its own storage.
    virtual MapObjects::Storage* StorageOf(const MapObjects::Targetable& end) const = 0;
    /// The recipe inputs of a receiving processor; none for any other receiver.
    virtual std::optional<RecipeInputLookup> RecipeInputsOf(const MapObjects::Targetable& receiver) const = 0;
    /// The region's cars.
    virtual Transport::ITransporterVehicleSystem* Cars() const = 0;
    /// The world's planes.
    virtual Transport::ITransporterVehicleSystem* Planes() const = 0;
    /// How many vehicles of the type a mission takes here, and which of the slots are locked.
    virtual VehicleSlotLayout SlotLayout(Core::VehicleType type) const = 0;
};

/// The cars (or planes) picked for a mission, by kind, each in a slot: a premium kind in a premium slot first, else in
/// a normal one; a normal kind in a normal slot only. A kind is picked only while it has an unchosen ready car.
class CarChoice
{
public:
    explicit CarChoice(const IPlanningRegion* region, VehicleSlotServices slots = {},
                       Core::VehicleType type = Core::VehicleType::Car)
        : region_(region), type_(type), normal_(slots), premium_(slots)
    {}

    const std::vector<std::string>& Chosen() const { return chosen_; }
    const IPlanningRegion* Region() const { return region_; }
    Core::VehicleType Type() const { return type_; }
    /// Where the slot rows and the lock overlay are drawn; without them the rows have no look.
    void SetHosts(engine::SceneObject* normalHost, engine::SceneObject* premiumHost, engine::SceneObject* lockOverlay);
    /// A full row gives its feedback and picks nothing.
    bool Pick(const std::string& vehicleTypeId);
    /// True when one of that kind was chosen and is now freed.
    bool Free(const std::string& vehicleTypeId);
    /// Empties the choice and lays the slot rows out anew, by the region's slot layout.
    void Clear();
    /// Counts the clears: a new selection lays its picker out anew.
    int Clears() const { return clears_; }
    /// Called after every pick and every car given back from its slot.
    void SetOnChanged(std::function<void()> changed) { changed_ = std::move(changed); }
    /// The player's kinds of the type, in the order their first vehicle was registered.
    std::vector<const MapObjects::VehicleDefinition*> Kinds() const;
    int UnchosenReady(const std::string& vehicleTypeId) const;
    /// The real cars for the chosen kinds, searched from the pick place, in start order.
    std::vector<Transport::TransporterVehicle*> Transporters(engine::Vec3 pickPosition) const;

    const VehicleSlotSet& NormalSlots() const { return normal_; }
    const VehicleSlotSet& PremiumSlots() const { return premium_; }
    VehicleSlotSet& NormalSlots() { return normal_; }
    VehicleSlotSet& PremiumSlots() { return premium_; }

private:
    Transport::ITransporterVehicleSystem* System() const;

    const IPlanningRegion* region_;
    Core::VehicleType type_;
    std::vector<std::string> chosen_;
    VehicleSlotSet normal_, premium_;
    engine::Ref<engine::SceneObject> normalHost_, premiumHost_, overlay_;
    std::function<void()> changed_;
    int clears_ = 0;
};

/// The preview of the planned mission and its estimate's texts.
class MissionEstimate
{
public:
    /// Replaces the preview; without vehicles or a route finder the last preview and texts stay.
    void Refresh(Transport::IRouteFinder* routes, std::vector<Transport::TransporterVehicle*> vehicles,
                 MapObjects::Targetable* pickPlace, MapObjects::Targetable* dropPlace,
                 std::vector<MapObjects::ProductTransfer> products);
    void Clear();

    const std::optional<Transport::TransportMissionConfig>& Preview() const { return preview_; }
    /// Empty when there is no estimate (no route, nothing to move).
    const std::string& MissionTimeText() const { return timeText_; }
    const std::string& DistanceText() const { return distanceText_; }

private:
    std::optional<Transport::TransportMissionConfig> preview_;
    std::string timeText_, distanceText_;
};

/// What the road modes (and the strategic one) draw and estimate with, and their slot rows' services.
struct RoadPlanningServices
{
    Transport::IRouteFinder* Routes = nullptr;
    MapObjects::MapObjectDecorSystem* Decor = nullptr;
    /// Where the game keeps the region's decor system when none is bound.
    const MapObjects::MapObjectDecorSlot* DecorSlot = nullptr;
    VehicleSlotServices Slots = {};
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

/// After a send the transport manager refused (its owner already has a mission, say): the owner's details open,
/// where its running mission or the reason it cannot send shows, instead of the map as if the send had gone.
void ShowRefusedSend(engine::SignalBus* bus, const MapObjects::Targetable& owner);

/// Picks one vehicle of the kind and tells the tutorial a vehicle was picked; false when none could be.
bool PickForMission(CarChoice& choice, const std::string& vehicleTypeId, engine::SignalBus* bus);

/// On a cancel: with no ready player car in the region, hints at an offer of cars.
void HintOfferWithoutCars(Transport::ITransporterVehicleSystem* cars, engine::SignalBus* bus);

} // namespace QMX::Hud
