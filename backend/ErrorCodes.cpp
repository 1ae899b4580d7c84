/*
 * Turns an error code into its name as text through a single switch, without any state or earlier
 * call.
 */
#include "backend/ErrorCodes.hpp"

namespace backend {

// The returned view points at a string literal, so it stays valid for the whole run and needs no
// copy.
std::string_view ErrorName(ErrorCode code)
{
    switch (code) {
    case ErrorCode::Success:
        return "Success";
    case ErrorCode::Unknown:
        return "Unknown";
    case ErrorCode::InvalidParams:
        return "InvalidParams";
    case ErrorCode::AccountNotFound:
        return "AccountNotFound";
    case ErrorCode::AccountAlreadyLinked:
        return "AccountAlreadyLinked";
    case ErrorCode::LinkedAccountAlreadyClaimed:
        return "LinkedAccountAlreadyClaimed";
    case ErrorCode::InvalidAuthCode:
        return "InvalidAuthCode";
    case ErrorCode::UnknownError:
        return "UnknownError";
    case ErrorCode::InvalidRequest:
        return "InvalidRequest";
    case ErrorCode::NotAuthenticated:
        return "NotAuthenticated";
    case ErrorCode::SessionTicketExpired:
        return "SessionTicketExpired";
    case ErrorCode::NotAuthorized:
        return "NotAuthorized";
    case ErrorCode::InternalServerError:
        return "InternalServerError";
    case ErrorCode::ServiceUnavailable:
        return "ServiceUnavailable";
    case ErrorCode::RequestTooLarge:
        return "RequestTooLarge";
    case ErrorCode::APIRequestLimitExceeded:
        return "APIRequestLimitExceeded";
    case ErrorCode::CloudScriptFunctionNotFound:
        return "CloudScriptFunctionNotFound";
    case ErrorCode::NotImplemented:
        return "NotImplemented";
    }
    // Reached by any value without a case above, including a number cast to ErrorCode. The caller
    // gets the same text as for ErrorCode::Unknown and never an empty name.
    return "Unknown";
}

} // namespace backend
