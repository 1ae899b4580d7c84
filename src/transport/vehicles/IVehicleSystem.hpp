#pragma once

/// The register of vehicles a region (cars) or the world (planes) keeps.

#include <string>
#include <vector>

namespace QMX::Transport {

class Vehicle;

class IVehicleSystem
{
public:
    virtual ~IVehicleSystem() = default;
    virtual const std::vector<Vehicle*>& SpawnedVehicles() const = 0;
    virtual void RegisterVehicle(Vehicle& vehicle) = 0;
    virtual void UnregisterVehicle(Vehicle& vehicle) = 0;
    /// The transporters of this subtype registered here, ready or not.
    virtual int OwnedTransporterCount(const std::string& vehicleTypeId) const = 0;
};

} // namespace QMX::Transport
