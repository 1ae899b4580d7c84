#pragma once

/// Error codes and the error type of the backend's wire protocol.

#include <stdexcept>
#include <string>
#include <string_view>

namespace backend {

/// Numbers travel as "errorCode"; names as "error". The game's SDK carries the same table.
enum class ErrorCode : int
{
    Success = 0,
    Unknown = 1,
    InvalidParams = 1000,
    AccountNotFound = 1001,
    AccountAlreadyLinked = 1011,
    LinkedAccountAlreadyClaimed = 1012,
    InvalidAuthCode = 1020,
    UnknownError = 1039,
    InvalidRequest = 1071,
    NotAuthenticated = 1074,
    SessionTicketExpired = 1075,
    NotAuthorized = 1089,
    InternalServerError = 1110,
    ServiceUnavailable = 1123,
    RequestTooLarge = 1181,
    APIRequestLimitExceeded = 1199,
    CloudScriptFunctionNotFound = 1300,
    NotImplemented = 1515,
};

std::string_view ErrorName(ErrorCode code);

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
