/*
 * Keeps a map from id to a non-owning object pointer, so an object must be unregistered before it
 * dies. Both lookups share one search: the Try form reports an unknown id as null, and the
 * reference form turns that null into an exception.
 */
#include "core/shared/IdentifiableSystem.hpp"

#include <typeinfo>

#include "core/shared/Errors.hpp"
#include "engine/di/TypeName.hpp"
#include "engine/log/Log.hpp"

namespace QMX::Core {

void IdentifiableSystem::RegisterIdentifiable(const std::string& id, IIdentifiable& identifiable)
{
    // The type's name only for a line that is written: a big order registers thousands at once.
    if (!registeredObjects_.try_emplace(id, &identifiable).second) {
        engine::Log::Warning("IdentifiableSystem: Object is already registered: {Type} ({id}).",
                             engine::DemangledName(typeid(identifiable)), id);
        return;
    }
    if (engine::Log::IsEnabled(engine::LogLevel::Verbose))
        engine::Log::Verbose("IdentifiableSystem: Entity registered: {Type} ({Id})",
                             engine::DemangledName(typeid(identifiable)), identifiable.Id());
}

void IdentifiableSystem::UnregisterIdentifiable(const std::string& id)
{
    auto it = registeredObjects_.find(id);
    if (it == registeredObjects_.end()) return;
    // The pointer is copied out first because erasing invalidates the iterator. The verbose line
    // still calls the object, so it must be alive while it is being unregistered.
    IIdentifiable* object = it->second;
    registeredObjects_.erase(it);
    if (engine::Log::IsEnabled(engine::LogLevel::Verbose))
        engine::Log::Verbose("IdentifiableSystem: Entity unregistered: {Type} ({Id})",
                             engine::DemangledName(typeid(*object)), object->Id());
}

IIdentifiable& IdentifiableSystem::GetIdentifiableById(const std::string& id) const
{
    auto* object = TryGetIdentifiableById(id);
    // The second argument names the offending parameter, not the id's value.
    if (!object) throw ArgumentError("IdentifiableSystem does not have an object registered with id: " + id, "id");
    return *object;
}

IIdentifiable* IdentifiableSystem::TryGetIdentifiableById(const std::string& id) const
{
    auto it = registeredObjects_.find(id);
    return it == registeredObjects_.end() ? nullptr : it->second;
}

} // namespace QMX::Core
