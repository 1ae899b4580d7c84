/*
 * Demangles type names with the C++ ABI's __cxa_demangle, whose malloc'd result std::free
 * releases; on failure the raw name is returned.
 */
#include "engine/di/TypeName.hpp"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace engine {

std::string DemangledName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name{abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     &std::free};
    if (status != 0 || !name) return type.name();
    return name.get();
}

} // namespace engine
