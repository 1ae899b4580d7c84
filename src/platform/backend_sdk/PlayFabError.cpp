#include "platform/backend_sdk/PlayFabError.hpp"

namespace platform {

std::string PlayFabErrorCodeName(PlayFabErrorCode code)
{
    switch (code) {
    case PlayFabErrorCode::Success:
        return "Success";
    case PlayFabErrorCode::Unknown:
        return "Unknown";
    case PlayFabErrorCode::ConnectionError:
        return "ConnectionError";
    case PlayFabErrorCode::JsonParseError:
        return "JsonParseError";
    case PlayFabErrorCode::InvalidParams:
        return "InvalidParams";
    case PlayFabErrorCode::AccountNotFound:
        return "AccountNotFound";
    case PlayFabErrorCode::AccountAlreadyLinked:
        return "AccountAlreadyLinked";
    case PlayFabErrorCode::LinkedAccountAlreadyClaimed:
        return "LinkedAccountAlreadyClaimed";
    case PlayFabErrorCode::InvalidAuthCode:
        return "InvalidAuthCode";
    case PlayFabErrorCode::UnknownError:
        return "UnknownError";
    case PlayFabErrorCode::InvalidRequest:
        return "InvalidRequest";
    case PlayFabErrorCode::NotAuthenticated:
        return "NotAuthenticated";
    case PlayFabErrorCode::SessionTicketExpired:
        return "SessionTicketExpired";
    case PlayFabErrorCode::NotAuthorized:
        return "NotAuthorized";
    case PlayFabErrorCode::InternalServerError:
        return "InternalServerError";
    case PlayFabErrorCode::ServiceUnavailable:
        return "ServiceUnavailable";
    case PlayFabErrorCode::BuildNotAvailable:
        return "BuildNotAvailable";
    case PlayFabErrorCode::RequestTooLarge:
        return "RequestTooLarge";
    case PlayFabErrorCode::APIRequestLimitExceeded:
        return "APIRequestLimitExceeded";
    case PlayFabErrorCode::CloudScriptFunctionNotFound:
        return "CloudScriptFunctionNotFound";
    case PlayFabErrorCode::NotImplemented:
        return "NotImplemented";
    case PlayFabErrorCode::OperationCanceled:
        return "OperationCanceled";
    }
    return std::to_string(static_cast<int>(code));
}

std::string PlayFabError::GenerateErrorReport() const
{
    std::string report = RequestPath + ": " + ErrorMessage;
    if (ErrorDetails)
        for (auto const& [key, lines] : *ErrorDetails)
            for (auto const& line : lines)
                report += "\n" + key + ": " + line;
    return report;
}

} // namespace platform
