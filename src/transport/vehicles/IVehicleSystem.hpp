#pragma once

/// The register of vehicles a region (cars) or the world (planes) keeps.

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
};

} // namespace QMX::Transport
