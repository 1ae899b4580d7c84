/*
 * Turns an SDK error into an exception, logging its report on construction, and tells connection
 * trouble from other failures by the error code first and the message text second.
 */
#include "online/backend/PlayfabQmxException.hpp"

#include "engine/log/Log.hpp"

namespace QMX::Online {

PlayfabQmxException::PlayfabQmxException(const platform::PlayFabError& error)
    : std::runtime_error(error.ErrorMessage), code_(error.Error), httpCode_(error.HttpCode)
{
    engine::Log::Warning("PlayFab error: {ErrorReport}", error.GenerateErrorReport());
}

bool PlayfabQmxException::IsNetworkError() const
{
    using platform::PlayFabErrorCode;
    if (code_ == PlayFabErrorCode::ConnectionError || code_ == PlayFabErrorCode::InternalServerError ||
        code_ == PlayFabErrorCode::ServiceUnavailable)
        return true;
    std::string message = what();
    // The match is case-sensitive and may fall anywhere in the message.
    for (const char* text : {"Cannot resolve destination host", "Connection timed out", "Bad gateway"})
        if (message.find(text) != std::string::npos) return true;
    return false;
}

} // namespace QMX::Online
