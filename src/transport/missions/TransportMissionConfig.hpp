#pragma once

/// The preview of a mission still being put together: its vehicles, products and ends.

#include <vector>

#include "mapobjects/components/MapObjectInterfaces.hpp"
#include "transport/routes/IRouteFinder.hpp"

namespace QMX::MapObjects {
class Targetable;
}

namespace QMX::Transport {

class TransporterVehicle;

class TransportMissionConfig
{
public:
    TransportMissionConfig(IRouteFinder& routeFinder, std::vector<TransporterVehicle*> vehicles,
                           MapObjects::Targetable* pickPlace, MapObjects::Targetable* dropPlace,
                           std::vector<MapObjects::ProductTransfer> productsToDeliver)
        : routeFinder_(routeFinder), vehicles_(std::move(vehicles)), pickPlace_(pickPlace), dropPlace_(dropPlace),
          products_(std::move(productsToDeliver))
    {}

    const std::vector<TransporterVehicle*>& Vehicles() const { return vehicles_; }
    const std::vector<MapObjects::ProductTransfer>& ProductsToDeliver() const { return products_; }
    MapObjects::Targetable* PickPlace() const { return pickPlace_; }
    MapObjects::Targetable* DropPlace() const { return dropPlace_; }

    /// Km by the first vehicle's kind of route; infinite without one. Throws InvalidOperationError without a
    /// vehicle.
    double GetMissionDistance() const;
    double GetMissionTime() const;

private:
    IRouteFinder& routeFinder_;
    std::vector<TransporterVehicle*> vehicles_;
    MapObjects::Targetable* pickPlace_;
    MapObjects::Targetable* dropPlace_;
    std::vector<MapObjects::ProductTransfer> products_;
};

} // namespace QMX::Transport
