#pragma once

/// The online subsystem's signals: whether the backend was reached, and fresh backend data.

#include <map>
#include <string>

namespace QMX::Online {

/// Whether the last backend request reached the backend.
struct OnlineStateUpdatedSignal
{
    bool IsOnline = false;
};

/// Fresh backend data after each player-information fetch.
struct PlayfabDataUpdatedSignal
{
    std::map<std::string, std::string> TitleData;
    std::map<std::string, std::string> PlayerData;

    bool operator==(const PlayfabDataUpdatedSignal&) const = default;
    /// "PlayfabDataUpdatedSignal { TitleData = ..., PlayerData = ... }", with the signing-key half left out.
    std::string ToString() const;
};

} // namespace QMX::Online
