#pragma once

/// A game value computed from the effect system for any moment, with a throttled copy of the current value
/// for readers that ask every frame.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "economy/effects/IGameValue.hpp"

namespace engine {
class IFrameClock;
}
namespace QMX::Core {
class ITimeSystem;
}

namespace QMX::Economy {

class IEffectSystem;

class EffectValueTracker final : public IGameValue
{
public:
    /// The cached value is recomputed once this much engine time has passed since the last computation.
    static constexpr double RefreshInterval = 0.5;

    /// `engineTime` measures the throttle (the engine's time since start-up), never game real time.
    EffectValueTracker(const IEffectSystem& effects, const Core::ITimeSystem& time,
                       const engine::IFrameClock& engineTime);

    /// Called once by the factory: stores the values and computes the cached value now.
    void Initialize(float baseValue, std::span<const Core::ApplicableGameProperty> trackedProperties,
                    std::optional<std::string_view> specificObjectId);

    float RealTimeValue() override;
    float GetValue(double probeRealTime) const override;
    float GetValue() const override;
    std::span<const Core::ApplicableGameProperty> TrackedProperties() const override { return trackedProperties_; }
    const ApplicableGamePropertySet& TrackedPropertiesHashSet() const override { return trackedSet_; }
    /// "EffectValueTracker: {property} ... Obj ID: {id}".
    std::string ToString() const override;

    float BaseValue() const { return baseValue_; }
    const std::optional<std::string>& SpecificObjectId() const { return specificObjectId_; }

private:
    const IEffectSystem& effects_;
    const Core::ITimeSystem& time_;
    const engine::IFrameClock& engineTime_;
    float baseValue_ = 0;
    std::vector<Core::ApplicableGameProperty> trackedProperties_;
    ApplicableGamePropertySet trackedSet_;
    std::optional<std::string> specificObjectId_;
    float cachedRealTimeValue_ = 0;
    double lastValueCheckTime_ = 0;
};

} // namespace QMX::Economy
