#pragma once

/// Readable (demangled) names of C++ types, for error messages.

#include <string>
#include <typeinfo>

namespace engine {

/// The demangled name of a type, e.g. "QMX::Persistence::ISaveSystem".
std::string DemangledName(const std::type_info& type);

template <class T> std::string TypeName()
{
    return DemangledName(typeid(T));
}

} // namespace engine
