#pragma once

/// The analytics events the economy sends: a small view of the game's analytics queue.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace QMX::Economy {

enum class AnalyticsPrivacy : int32_t
{
    Internal = 0,
    Marketing = 1,
};

struct AnalyticsProperty
{
    std::string Key;
    std::variant<int64_t, double, std::string> Value;
    AnalyticsPrivacy Privacy = AnalyticsPrivacy::Internal;

    bool operator==(const AnalyticsProperty&) const = default;
};

class IEconomyAnalytics
{
public:
    virtual ~IEconomyAnalytics() = default;
    virtual void PushTelemetryEvent(const std::string& name, std::vector<AnalyticsProperty> properties) = 0;
    virtual void PushActionableEvent(const std::string& name, std::vector<AnalyticsProperty> properties) = 0;
};

} // namespace QMX::Economy
