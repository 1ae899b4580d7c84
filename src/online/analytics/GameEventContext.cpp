/*
 * Builds the ordered JSON form of a packed event, both for sending and for log text. The event's
 * properties are joined by the shared context as it stands at the moment of conversion, not as it
 * was when the event was pushed.
 */
#include "online/analytics/GameEventContext.hpp"

#include <set>
#include <stdexcept>

namespace QMX::Online {

namespace {

GameEventValue Optional(const std::optional<int32_t>& value)
{
    return value ? GameEventValue(*value) : GameEventValue();
}

} // namespace

GameEventValue GameEventContext::ToDictionary() const
{
    GameEventValue map = GameEventValue::object();
    map["tp"] = PlayTime;
    map["ts"] = SessionTime;
    map["tr"] = RealTime;
    map["rid"] = Optional(CurrentRegionId);
    map["ridx"] = Optional(CurrentRegionIndex);
    map["rl"] = Optional(RegionLevel);
    map["ch"] = CameraHeight;
    return map;
}

GameEventValue ConvertEventToDictionary(const PackedGameEvent& item)
{
    GameEventValue data = GameEventValue::object();
    GameEventValue properties = GameEventValue::object();
    std::set<std::string> seen;
    for (auto const& p : item.Event->ExtraProperties) {
        // The check comes before CanSend, so two properties with one key throw even when one of
        // them is flagged Debug and would be left out.
        if (!seen.insert(p.Key).second) throw std::invalid_argument("The property key '" + p.Key + "' is repeated");
        if (p.CanSend()) properties[p.Key] = p.Value;
    }
    data["P"] = std::move(properties);
    if (item.Context) data["C"] = item.Context->ToDictionary();
    if (auto conversion = dynamic_cast<const ConversionEvent*>(item.Event.get()))
        data["CV"] = conversion->ConversionValue;
    return data;
}

} // namespace QMX::Online
