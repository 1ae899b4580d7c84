#pragma once

/// The order-fulfilment mode: a city's order is filled from the headquarters nearest to it by road. The player
/// only picks cars; the products are what the order lacks and the headquarters holds.

#include <map>
#include <string>
#include <vector>

#include "hud/modes/ModeViews.hpp"
#include "hud/planning/MissionSending.hpp"
#include "hud/planning/PlanningDecor.hpp"

namespace QMX::Hud {

class OrderFulfillmentMode final : public OrderFulfillmentView
{
public:
    OrderFulfillmentMode(MissionSender sender, IPlanningRegion* region, RoadPlanningServices road = {})
        : sender_(sender), region_(region), routes_(road.Routes), cars_(region, road.Slots),
          decor_(road.Decor, road.DecorSlot)
    {
        cars_.SetOnChanged([this] { RefreshEstimate(); });
    }

    void StartVehicleSelection(MapObjects::Targetable* initiator, Economy::ProductOrder* order) override;
    /// The same with the order's lacking amounts given.
    void StartWithNeeds(MapObjects::Targetable* city, const std::vector<MapObjects::ProductTransfer>& lacking);

    MapObjects::Targetable* Sender() const { return sender_end_; }
    MapObjects::Targetable* Receiver() const { return city_; }
    /// What goes: of each lacking product the smaller of the lack and the headquarters' stock.
    const std::vector<MapObjects::ProductTransfer>& Products() const { return products_; }
    /// The product's emoji as the order names it; the id when the order gave none.
    const std::string& IconOf(const std::string& productId) const;
    CarChoice& Cars() { return cars_; }
    /// Picks one ready car of the kind, as the picker does; false when none is left or its row is full.
    bool PickVehicle(const std::string& vehicleTypeId) { return PickForMission(cars_, vehicleTypeId, Bus()); }
    const CarChoice& Cars() const { return cars_; }

    /// The preview and its texts, refreshed at each change of the cars; the last stays when none is left.
    const MissionEstimate& Estimate() const { return estimate_; }
    const PlanningDecor& Decor() const { return decor_; }

    bool CanConfirmMissionSelection() const;
    void Confirm();
    void Cancel();
    void CloseView() override;

private:
    void End();
    void RefreshEstimate();

    MissionSender sender_;
    IPlanningRegion* region_;
    Transport::IRouteFinder* routes_;
    CarChoice cars_;
    PlanningDecor decor_;
    MissionEstimate estimate_;
    MapObjects::Targetable* sender_end_ = nullptr;
    MapObjects::Targetable* city_ = nullptr;
    std::vector<MapObjects::ProductTransfer> products_;
    std::map<std::string, std::string> icons_;
};

} // namespace QMX::Hud
