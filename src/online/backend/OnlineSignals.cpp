#include "online/backend/OnlineSignals.hpp"

#include "online/backend/ServerConfigKeys.hpp"

namespace QMX::Online {

namespace {
std::string List(const std::map<std::string, std::string>& data)
{
    std::string text;
    for (auto const& [key, value] : data) {
        if (key == ServerConfigKeys::SaveSigningKey) continue;
        if (!text.empty()) text += ", ";
        text += key + "=" + value;
    }
    return text;
}
} // namespace

std::string PlayfabDataUpdatedSignal::ToString() const
{
    return "PlayfabDataUpdatedSignal { TitleData = " + List(TitleData) + ", PlayerData = " + List(PlayerData) + " }";
}

} // namespace QMX::Online
