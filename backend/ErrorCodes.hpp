#pragma once

/// The error type of the backend's operations and the wire codes it answers with.

#include <stdexcept>
#include <string>
#include <string_view>

#include "wire/ErrorCodes.hpp"

namespace backend {

/// The wire table, shared with the game's SDK.
using ErrorCode = wire::ErrorCode;
using wire::ErrorName;

/// Thrown by an operation; the service answers it as {code, error, errorCode, errorMessage}.
class BackendError : public std::runtime_error
{
public:
    BackendError(int httpStatus, ErrorCode code, const std::string& message)
        : std::runtime_error(message), httpStatus_(httpStatus), code_(code)
    {}
    int HttpStatus() const { return httpStatus_; }
    ErrorCode Code() const { return code_; }

private:
    int httpStatus_;
    ErrorCode code_;
};

inline BackendError InvalidParams(const std::string& message)
{
    return {400, ErrorCode::InvalidParams, message};
}

} // namespace backend
