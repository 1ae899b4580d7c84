#pragma once

/// The backend SDK's error: HTTP status, the backend's error code, message and details.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wire/ErrorCodes.hpp"

namespace platform {

/// The backend's error codes, numbered as the service sends them (the wire table), and the SDK's own.
enum class PlayFabErrorCode : int
{
#define QMX_PLAYFAB_WIRE_CODE(name, number) name = number,
    QMX_WIRE_ERROR_CODES(QMX_PLAYFAB_WIRE_CODE)
#undef QMX_PLAYFAB_WIRE_CODE
    // Never on the wire: no reply came, the reply was not the protocol, the game ended the call.
    ConnectionError = 2,
    JsonParseError = 3,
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
