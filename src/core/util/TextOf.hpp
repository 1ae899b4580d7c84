/*
 * Picks a text form at compile time from the type's traits, with the first matching branch
 * winning, so the order of the tests matters.
 */
#pragma once

/// The default text form of a value, as debug texts and interval dumps print it.

#include <concepts>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/text/NetFormat.hpp"

namespace QMX::Core {

template <class T> std::string TextOf(const T& value)
{
    // bool is also an integral type and would otherwise print as a number.
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_same_v<T, float>) {
        // Widening first would expose extra digits: 0.1f becomes 0.10000000149 as a double.
        return engine::FormatFloat(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return engine::FormatNumber(static_cast<double>(value));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        return engine::FormatInteger(static_cast<int64_t>(value));
    } else if constexpr (std::is_integral_v<T>) {
        return engine::FormatUnsigned(static_cast<uint64_t>(value));
    } else if constexpr (std::is_enum_v<T>) {
        // Recurses once with the underlying type, so enumerations print as numbers.
        return TextOf(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_convertible_v<const T&, std::string>) {
        return std::string(value);
    } else if constexpr (requires { value.ToString(); }) {
        return value.ToString();
    } else {
        return std::string(typeid(T).name());
    }
}

} // namespace QMX::Core
