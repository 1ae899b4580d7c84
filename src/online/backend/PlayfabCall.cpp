/*
 * Decides from the HTTP status first, then from the SDK's error code, whether a failed request is
 * repeated; a 404 with none of the three listed codes is final.
 */
#include "online/backend/PlayfabCall.hpp"

namespace QMX::Online {

bool IsTransient(const platform::PlayFabError& error)
{
    using platform::PlayFabErrorCode;
    switch (error.HttpCode) {
    case 408:
    case 429:
    case 500:
    case 502:
    case 503:
    case 504:
        return true;
    default:
        break;
    }
    return error.Error == PlayFabErrorCode::ConnectionError || error.Error == PlayFabErrorCode::InternalServerError ||
           error.Error == PlayFabErrorCode::ServiceUnavailable;
}

} // namespace QMX::Online
