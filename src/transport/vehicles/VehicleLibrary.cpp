/*
 * Indexes the vehicle definitions once, at construction, and answers lookups from that index. The
 * pointers it keeps and hands out belong to the definition library passed in, which must outlive
 * it. Find reports an unknown id as null, while Get builds on it and throws.
 */
#include "transport/vehicles/VehicleLibrary.hpp"

#include "core/shared/Errors.hpp"
#include "engine/log/Log.hpp"

namespace QMX::Transport {

VehicleLibrary::VehicleLibrary(const Core::DefinitionLibrary<MapObjects::VehicleDefinition>& definitions)
{
    engine::Log::Information("Loading vehicles definitions.");
    for (const auto& [id, definition] : definitions.Definitions()) {
        byId_[id] = definition.get();
        vehicles_.push_back(definition.get());
        // A transporter goes into both lists; a definition of another kind fails the cast and
        // stays in the general one only.
        if (auto* transporter = dynamic_cast<const MapObjects::TransporterDefinition*>(definition.get()))
            transporters_.push_back(transporter);
    }
    engine::Log::Information("Finished loading vehicle definitions.");
}

const MapObjects::VehicleDefinition* VehicleLibrary::Find(const std::string& vehicleTypeId) const
{
    auto it = byId_.find(vehicleTypeId);
    return it == byId_.end() ? nullptr : it->second;
}

const MapObjects::VehicleDefinition& VehicleLibrary::Get(const std::string& vehicleTypeId) const
{
    if (const auto* definition = Find(vehicleTypeId)) return *definition;
    throw Core::KeyNotFoundError("The given key '" + vehicleTypeId + "' was not present in the dictionary.");
}

std::vector<const MapObjects::TransporterDefinition*>
VehicleLibrary::GetVehiclesDefinitionForUnlockType(Core::ProgressUnlockType unlockType) const
{
    // Stays empty when no transporter carries the flag; matches keep their loading order.
    std::vector<const MapObjects::TransporterDefinition*> out;
    for (const auto* transporter : transporters_)
        if (transporter->UnlockedWith() == unlockType) out.push_back(transporter);
    return out;
}

} // namespace QMX::Transport
