#pragma once

/// The vehicle definitions by type id, and the transporters among them.

#include <map>
#include <string>
#include <vector>

#include "core/shared/DefinitionLibrary.hpp"
#include "mapobjects/definitions/VehicleDefinitions.hpp"

namespace QMX::Transport {

class VehicleLibrary
{
public:
    explicit VehicleLibrary(const Core::DefinitionLibrary<MapObjects::VehicleDefinition>& definitions);

    /// None for an unknown id.
    const MapObjects::VehicleDefinition* Find(const std::string& vehicleTypeId) const;
    /// Throws KeyNotFoundError for an unknown id.
    const MapObjects::VehicleDefinition& Get(const std::string& vehicleTypeId) const;
    const std::vector<const MapObjects::VehicleDefinition*>& Vehicles() const { return vehicles_; }
    const std::vector<const MapObjects::TransporterDefinition*>& TransporterVehicles() const { return transporters_; }
    /// The transporters that the unlock flag makes available.
    std::vector<const MapObjects::TransporterDefinition*>
    GetVehiclesDefinitionForUnlockType(Core::ProgressUnlockType unlockType) const;

private:
    std::map<std::string, const MapObjects::VehicleDefinition*> byId_;
    std::vector<const MapObjects::VehicleDefinition*> vehicles_;
    std::vector<const MapObjects::TransporterDefinition*> transporters_;
};

} // namespace QMX::Transport
