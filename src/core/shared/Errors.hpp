#pragma once

/// The error kinds the game's code throws, so callers and tests can tell them apart.

#include <stdexcept>
#include <string>

namespace QMX::Core {

/// A call argument that is not acceptable.
class ArgumentError : public std::invalid_argument
{
public:
    explicit ArgumentError(const std::string& message, std::string paramName = {})
        : std::invalid_argument(message), paramName_(std::move(paramName))
    {}
    const std::string& ParamName() const noexcept { return paramName_; }

private:
    std::string paramName_;
};

/// A required argument that was not given.
class ArgumentNullError : public ArgumentError
{
public:
    explicit ArgumentNullError(std::string paramName)
        : ArgumentError("Value cannot be null. (Parameter '" + paramName + "')", paramName)
    {}
};

/// An argument outside the values the call accepts.
class ArgumentOutOfRangeError : public ArgumentError
{
public:
    explicit ArgumentOutOfRangeError(std::string paramName, const std::string& message = {})
        : ArgumentError(message.empty()
                            ? "Specified argument was out of the range of valid values. (Parameter '" + paramName + "')"
                            : message,
                        paramName)
    {}
};

/// A call that is not valid in the object's current state.
class InvalidOperationError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

/// A lookup that found nothing.
class KeyNotFoundError : public std::out_of_range
{
public:
    using std::out_of_range::out_of_range;
};

/// An index outside a collection.
class IndexOutOfRangeError : public std::out_of_range
{
public:
    using std::out_of_range::out_of_range;
};

/// An arithmetic operation without a meaningful result.
class ArithmeticError : public std::domain_error
{
public:
    using std::domain_error::domain_error;
};

/// An operation a type does not offer.
class NotSupportedError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

} // namespace QMX::Core
