#pragma once

/// The final failure of a backend call, and the "not arrived yet" failure of online data.

#include <stdexcept>
#include <string>

#include "platform/backend_sdk/PlayFabError.hpp"

namespace QMX::Online {

class PlayfabQmxException : public std::runtime_error
{
public:
    /// Logs the SDK's error report as a warning.
    explicit PlayfabQmxException(const platform::PlayFabError& error);

    platform::PlayFabErrorCode Code() const { return code_; }
    int HttpCode() const { return httpCode_; }
    /// The three connection-like codes, or a message that tells of an unreachable host.
    bool IsNetworkError() const;

private:
    platform::PlayFabErrorCode code_;
    int httpCode_;
};

/// Online data asked for before it arrived; the caller may ask again later.
class TemporarilyUnavailableException : public std::runtime_error
{
public:
    TemporarilyUnavailableException() : std::runtime_error("The online data is temporarily unavailable.") {}
};

} // namespace QMX::Online
