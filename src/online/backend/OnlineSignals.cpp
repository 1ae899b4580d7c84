/*
 * Merges a player-information payload into one signal of plain text maps, prints such signals with
 * the save signing key withheld, and registers the subsystem's signal types on the bus.
 */
#include "online/backend/OnlineSignals.hpp"

#include "online/backend/ServerConfigKeys.hpp"

namespace QMX::Online {

namespace {
std::string List(const std::map<std::string, std::string>& data)
{
    std::string text;
    for (auto const& [key, value] : data) {
        if (key == ServerConfigKeys::SaveSigningKey) continue;
        // Testing the text, not the position, avoids a stray comma when the skipped key comes
        // first; A=1 and B=2 give "A=1, B=2".
        if (!text.empty()) text += ", ";
        text += key + "=" + value;
    }
    return text;
}
} // namespace

PlayfabDataUpdatedSignal
PlayfabDataUpdatedSignal::FromPayload(const platform::GetPlayerCombinedInfoResultPayload& payload)
{
    PlayfabDataUpdatedSignal signal;
    signal.TitleData = payload.TitleData;
    // Read-only data must go in first, because emplace leaves existing keys alone: X=1 here and
    // X=2 in the user data give X=1.
    for (auto const& [key, record] : payload.UserReadOnlyData)
        signal.PlayerData[key] = record.Value;
    for (auto const& [key, record] : payload.UserData)
        signal.PlayerData.emplace(key, record.Value); // keeps a read-only entry of the same key
    return signal;
}

void DeclareOnlineSignals(engine::SignalBus& bus)
{
    bus.Declare<OnlineStateUpdatedSignal>(true);
    bus.Declare<PlayfabDataUpdatedSignal>();
}

std::string PlayfabDataUpdatedSignal::ToString() const
{
    return "PlayfabDataUpdatedSignal { TitleData = " + List(TitleData) + ", PlayerData = " + List(PlayerData) + " }";
}

} // namespace QMX::Online
