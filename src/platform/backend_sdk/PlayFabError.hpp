#pragma once

/// The backend SDK's error: HTTP status, the backend's error code, message and details.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The backend's error codes, numbered as the service sends them.
enum class PlayFabErrorCode : int
{
    Success = 0,
    Unknown = 1,
    ConnectionError = 2,
    JsonParseError = 3,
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
    BuildNotAvailable = 1132,
    RequestTooLarge = 1181,
    APIRequestLimitExceeded = 1199,
    CloudScriptFunctionNotFound = 1300,
    NotImplemented = 1515,
    OperationCanceled = 16000,
};

/// The code's name ("ServiceUnavailable"); a number the table does not know gives its digits.
std::string PlayFabErrorCodeName(PlayFabErrorCode code);

struct PlayFabError
{
    int HttpCode = 0; // 0 when no reply arrived
    std::string HttpStatus;
    PlayFabErrorCode Error = PlayFabErrorCode::Unknown;
    std::string ErrorName;
    std::string ErrorMessage;
    std::optional<std::map<std::string, std::vector<std::string>>> ErrorDetails;
    std::string RequestPath; // the operation, e.g. "/Client/LoginWithCustomID"

    /// One text for logs: operation, code and message, then each detail. Holds no credentials.
    std::string GenerateErrorReport() const;
};

} // namespace platform
