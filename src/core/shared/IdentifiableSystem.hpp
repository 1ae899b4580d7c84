#pragma once

/// Resolves ids to the live objects of a game; objects register themselves when they are (re)built.

#include <string>
#include <unordered_map>

#include "core/shared/IIdentifiable.hpp"

namespace QMX::Core {

class IdentifiableSystem
{
public:
    virtual ~IdentifiableSystem() = default;

    /// A taken id logs a warning and keeps the object registered first.
    void RegisterIdentifiable(const std::string& id, IIdentifiable& identifiable);
    /// An unknown id does nothing.
    void UnregisterIdentifiable(const std::string& id);
    /// Throws ArgumentError for an unknown id.
    virtual IIdentifiable& GetIdentifiableById(const std::string& id) const;
    /// The object of that id, or none.
    IIdentifiable* TryGetIdentifiableById(const std::string& id) const;

    size_t Count() const { return registeredObjects_.size(); }

private:
    std::unordered_map<std::string, IIdentifiable*> registeredObjects_;
};

} // namespace QMX::Core
