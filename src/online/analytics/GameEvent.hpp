#pragma once

/// Analytics events: a name, a level, a privacy class and a few properties, stamped when they are made.

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log/Log.hpp"
#include "online/analytics/EventLevel.hpp"

namespace QMX::Online {

/// Text, integer, floating-point, boolean, a map of such values, or null for absent. Keeps insertion order.
using GameEventValue = nlohmann::ordered_json;

/// One key-value pair of an event.
struct GameEventProperty
{
    GameEventProperty(std::string key, GameEventValue value, AnalyticalPrivacy privacy = AnalyticalPrivacy::Internal,
                      GameEventPropertyFlags flags = GameEventPropertyFlags::None)
        : Key(std::move(key)), Value(std::move(value)), Privacy(privacy), Flags(flags)
    {}

    std::string Key;
    GameEventValue Value;
    AnalyticalPrivacy Privacy = AnalyticalPrivacy::Internal;
    GameEventPropertyFlags Flags = GameEventPropertyFlags::None;

    /// "{0}={1}"; an absent value prints as nothing.
    std::string ToString() const;
    bool CanSend() const
    {
        return (static_cast<int32_t>(Flags) & static_cast<int32_t>(GameEventPropertyFlags::Debug)) == 0;
    }
};

using GameEventProperties = std::vector<GameEventProperty>;

namespace GameEventPropKeys {
inline constexpr const char* SpentDiamonds = "diamonds_spent";
}

/// The conversion events the attribution path knows.
namespace ConversionEvents {
inline constexpr const char* Attribution = "attribution";
inline constexpr const char* RegionStateChange = "region_state_change";
inline constexpr const char* AdView = "ad_view";
inline constexpr const char* StorePurchaseRm = "store_purchase_rm";
} // namespace ConversionEvents

/// The ISO 4217 codes a conversion may carry, numbered from 0 in this order.
extern const std::array<std::string_view, 159> AdjustRecognizedCurrencies;
/// By exact (upper-case) name.
bool IsRecognizedCurrency(std::string_view code);

/// Lower case, spaces to "_", everything but a-z, 0-9 and "_" removed; a change is logged as a warning.
std::string SanitizeName(const std::string& name);

class GameEvent
{
public:
    GameEvent(const std::string& name, EventLevel level, AnalyticalPrivacy privacy, GameEventProperties properties,
              std::chrono::system_clock::time_point timestampUtc = std::chrono::system_clock::now());
    virtual ~GameEvent() = default;

    std::chrono::system_clock::time_point TimestampUTC;
    std::string Name;
    EventLevel Level;
    AnalyticalPrivacy EventPrivacy;
    GameEventProperties ExtraProperties;

    /// "[{0:T}] {1} - {2}" with the time, the name and the properties joined by ","; "[{0:T}] {1}" without.
    virtual std::string ToString() const;
    virtual bool IncludeContext() const { return includeContext_; }
    virtual void SetIncludeContext(bool include) { includeContext_ = include; }

private:
    bool includeContext_ = true;
};

class ActionableEvent final : public GameEvent
{
public:
    ActionableEvent(const std::string& name, GameEventProperties properties,
                    std::chrono::system_clock::time_point timestampUtc = std::chrono::system_clock::now())
        : GameEvent(name, EventLevel::Actionable, AnalyticalPrivacy::Internal, std::move(properties), timestampUtc)
    {}
};

class TelemetryEvent final : public GameEvent
{
public:
    TelemetryEvent(const std::string& name, GameEventProperties properties,
                   std::chrono::system_clock::time_point timestampUtc = std::chrono::system_clock::now())
        : GameEvent(name, EventLevel::Telemetry, AnalyticalPrivacy::Internal, std::move(properties), timestampUtc)
    {}
};

class TraceEvent final : public GameEvent
{
public:
    TraceEvent(const std::string& name, GameEventProperties properties,
               std::chrono::system_clock::time_point timestampUtc = std::chrono::system_clock::now())
        : GameEvent(name, EventLevel::Trace, AnalyticalPrivacy::Internal, std::move(properties), timestampUtc)
    {}
};

/// A marketing event with a value; the attribution partner receives it too.
class ConversionEvent final : public GameEvent
{
public:
    /// A negative value becomes 0; the currency is "USD".
    ConversionEvent(const std::string& name, double value, GameEventProperties properties,
                    std::chrono::system_clock::time_point timestampUtc = std::chrono::system_clock::now());
    /// The value is kept only with a recognised currency and when it is not negative; each failed check is
    /// logged as an error.
    ConversionEvent(const std::string& name, double value, std::optional<std::string> currency,
                    GameEventProperties properties,
                    std::chrono::system_clock::time_point timestampUtc = std::chrono::system_clock::now());

    double ConversionValue = 0;
    std::string ConversionCurrency = "USD";
    std::optional<std::string> DeduplicationId;
};

/// One log line forwarded by the log bridge; never carries the shared context.
class LogGameEvent final : public GameEvent
{
public:
    static constexpr const char* EventName = "log";
    explicit LogGameEvent(const engine::LogEvent& record);

    bool IncludeContext() const override { return false; }
    void SetIncludeContext(bool) override {}
};

} // namespace QMX::Online
