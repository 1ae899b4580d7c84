/*
 * Keeps one logged argument as null, a boolean, a number or text, in a variant that owns its data.
 * From picks the alternative at compile time through a chain of type tests in which the first
 * match wins, so the order of the branches is part of the behaviour. The concepts below let it
 * accept types that supply their own text.
 */
#pragma once

/// One property value of a log event, kept typed so format specifiers apply to numbers.

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace engine {

struct NumberCulture;

class LogValue
{
public:
    using Storage = std::variant<std::monostate, bool, int64_t, uint64_t, float, double, std::string>;

    // Starts as null, because monostate is the variant's first alternative.
    LogValue() = default;
    explicit LogValue(Storage storage) : value_(std::move(storage)) {}

    /// Builds a value from any argument a log call may take.
    template <class T> static LogValue From(T&& arg);

    const Storage& Value() const { return value_; }
    bool IsNull() const { return std::holds_alternative<std::monostate>(value_); }

    /// The value as text in the log's default way ("True", "3.5", "null").
    std::string ToString() const;
    /// The value with a .NET-style format specifier ("F2", "N0"); an unusable specifier falls back to ToString.
    std::string ToString(std::string_view format) const;
    /// A number in the culture's way (separators); other values as ToString(format).
    std::string ToString(std::string_view format, const NumberCulture& culture) const;

    // The alternative counts as well as the number: a signed 1 and an unsigned 1 are not equal.
    friend bool operator==(const LogValue&, const LogValue&) = default;

private:
    Storage value_;
};

namespace detail {

// The member must be callable on a const object and its result must convert implicitly to
// std::string, so one returning std::string_view does not qualify.
template <class T>
concept HasToStringMember = requires(const T& t)
{
    {
        t.ToString()
        } -> std::convertible_to<std::string>;
};

template <class T>
concept HasAdlToString = requires(const T& t)
{
    {
        ToString(t)
        } -> std::convertible_to<std::string>;
};

// Object pointers other than character pointers satisfy this too, and are logged as an address.
template <class T>
concept Streamable = requires(std::ostream& os, const T& t)
{
    os << t;
};

template <class T> struct IsOptional : std::false_type
{};
template <class T> struct IsOptional<std::optional<T>> : std::true_type
{};

} // namespace detail

template <class T> LogValue LogValue::From(T&& arg)
{
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, LogValue>) {
        return arg;
    } else if constexpr (std::is_same_v<U, std::nullptr_t>) {
        return LogValue{};
    } else if constexpr (std::is_same_v<U, bool>) {
        // bool and char are integral types, so both are tested before the integer branches;
        // otherwise 'A' would be logged as 65. signed char and unsigned char are separate types
        // and do log as numbers.
        return LogValue{Storage{arg}};
    } else if constexpr (std::is_same_v<U, char>) {
        return LogValue{Storage{std::string(1, arg)}};
    } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
        return LogValue{Storage{static_cast<int64_t>(arg)}};
    } else if constexpr (std::is_integral_v<U>) {
        // Unsigned values keep their own alternative because those above the int64_t maximum would
        // turn negative in the signed one.
        return LogValue{Storage{static_cast<uint64_t>(arg)}};
    } else if constexpr (std::is_same_v<U, float>) {
        // Not widened to double, since 0.1f would then carry the extra digits of 0.10000000149.
        return LogValue{Storage{arg}};
    } else if constexpr (std::is_floating_point_v<U>) {
        return LogValue{Storage{static_cast<double>(arg)}};
    } else if constexpr (std::is_enum_v<U>) {
        if constexpr (detail::HasAdlToString<U>)
            return LogValue{Storage{std::string(ToString(arg))}};
        else
            return From(static_cast<std::underlying_type_t<U>>(arg));
    } else if constexpr (std::is_pointer_v<U> && std::is_convertible_v<U, const char*>) {
        // A null C string becomes a null value, as building a std::string from a null pointer is
        // undefined. String literals are arrays, not pointers, and take the next branch.
        return arg ? LogValue{Storage{std::string(arg)}} : LogValue{};
    } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
        return LogValue{Storage{std::string(std::string_view(arg))}};
    } else if constexpr (std::is_same_v<U, std::filesystem::path>) {
        // Has to come before the stream fallback, because operator<< on a path adds quotes.
        return LogValue{Storage{arg.string()}};
    } else if constexpr (detail::IsOptional<U>::value) {
        // Unwraps by recursion, so the contained value is stored with its own type and an empty
        // optional is null.
        return arg ? From(*arg) : LogValue{};
    } else if constexpr (detail::HasToStringMember<U>) {
        return LogValue{Storage{std::string(arg.ToString())}};
    } else if constexpr (detail::HasAdlToString<U>) {
        return LogValue{Storage{std::string(ToString(arg))}};
    } else if constexpr (detail::Streamable<U>) {
        std::ostringstream os;
        os << arg;
        return LogValue{Storage{os.str()}};
    } else {
        // The condition depends on U, so it fails only when a type really reaches this branch, not
        // whenever the header is compiled.
        static_assert(sizeof(U) == 0, "this type cannot be logged: give it ToString() or operator<<");
    }
}

} // namespace engine
