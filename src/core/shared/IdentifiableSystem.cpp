#include "core/shared/IdentifiableSystem.hpp"

#include <typeinfo>

#include "core/shared/Errors.hpp"
#include "engine/di/TypeName.hpp"
#include "engine/log/Log.hpp"

namespace QMX::Core {

void IdentifiableSystem::RegisterIdentifiable(const std::string& id, IIdentifiable& identifiable)
{
    const std::string type = engine::DemangledName(typeid(identifiable));
    if (!registeredObjects_.try_emplace(id, &identifiable).second) {
        engine::Log::Warning("IdentifiableSystem: Object is already registered: {Type} ({id}).", type, id);
        return;
    }
    engine::Log::Verbose("IdentifiableSystem: Entity registered: {Type} ({Id})", type, identifiable.Id());
}

void IdentifiableSystem::UnregisterIdentifiable(const std::string& id)
{
    auto it = registeredObjects_.find(id);
    if (it == registeredObjects_.end()) return;
    IIdentifiable* object = it->second;
    registeredObjects_.erase(it);
    engine::Log::Verbose("IdentifiableSystem: Entity unregistered: {Type} ({Id})",
                         engine::DemangledName(typeid(*object)), object->Id());
}

IIdentifiable& IdentifiableSystem::GetIdentifiableById(const std::string& id) const
{
    auto* object = TryGetIdentifiableById(id);
    if (!object) throw ArgumentError("IdentifiableSystem does not have an object registered with id: " + id, "id");
    return *object;
}

IIdentifiable* IdentifiableSystem::TryGetIdentifiableById(const std::string& id) const
{
    auto it = registeredObjects_.find(id);
    return it == registeredObjects_.end() ? nullptr : it->second;
}

} // namespace QMX::Core
