#pragma once

/// The online subsystem's signals: whether the backend was reached, and fresh backend data.

#include <map>
#include <string>

#include "engine/signals/SignalBus.hpp"
#include "platform/backend_sdk/PlayFabModels.hpp"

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
    /// From the combined player info: the title data, and the player's read-only data followed by those
    /// entries of their own data whose key the read-only data does not hold (read-only wins).
    static PlayfabDataUpdatedSignal FromPayload(const platform::GetPlayerCombinedInfoResultPayload& payload);
    /// "PlayfabDataUpdatedSignal { TitleData = ..., PlayerData = ... }", with the signing-key half left out.
    std::string ToString() const;
};

/// Declares both signals, the online state's for optional subscribers; the project's composition calls it
/// once.
void DeclareOnlineSignals(engine::SignalBus& bus);

} // namespace QMX::Online
