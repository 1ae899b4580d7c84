/*
 * Folds the percentage and flat effects on a list of properties into a base value, for a given
 * moment or for now. The per-frame reader uses the same computation but keeps its result between
 * refreshes. Two clocks are involved: effects are probed at the time system's real time, while the
 * throttle runs on the frame clock.
 */
#include "economy/effects/EffectValueTracker.hpp"

#include "core/time/ITimeSystem.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "engine/time/Clocks.hpp"

namespace QMX::Economy {

EffectValueTracker::EffectValueTracker(const IEffectSystem& effects, const Core::ITimeSystem& time,
                                       const engine::IFrameClock& engineTime)
    : effects_(effects), time_(time), engineTime_(engineTime)
{}

void EffectValueTracker::Initialize(float baseValue, std::span<const Core::ApplicableGameProperty> trackedProperties,
                                    std::optional<std::string_view> specificObjectId)
{
    // Base, property list and object id must all be in place before the GetValue call at the end,
    // which reads them.
    baseValue_ = baseValue;
    trackedProperties_.assign(trackedProperties.begin(), trackedProperties.end());
    trackedSet_ = {};
    for (Core::ApplicableGameProperty property : trackedProperties_)
        trackedSet_.Insert(property);
    if (specificObjectId)
        specificObjectId_.emplace(*specificObjectId);
    else
        specificObjectId_.reset();
    // The check time stays where it is, so the first throttled read after half a second computes again.
    cachedRealTimeValue_ = GetValue();
}

float EffectValueTracker::GetValue(double probeRealTime) const
{
    // Percentages add up before they multiply, and flat amounts are scaled too: base 10 with two
    // effects of 0.1 and one flat 5 gives 1.2 × 15 = 18.
    float factor = 1.0f;
    float flat = 0.0f;
    const std::optional<std::string_view> id =
        specificObjectId_ ? std::optional<std::string_view>(*specificObjectId_) : std::nullopt;
    // This walks the list, not the set, so a property given twice counts twice.
    for (Core::ApplicableGameProperty property : trackedProperties_) {
        factor += effects_.GetValueForEffect(property, Core::EffectValueType::Percentage, id, probeRealTime);
        flat += effects_.GetValueForEffect(property, Core::EffectValueType::Flat, id, probeRealTime);
    }
    return factor * (flat + baseValue_);
}

float EffectValueTracker::GetValue() const
{
    return GetValue(time_.RealTime());
}

float EffectValueTracker::RealTimeValue()
{
    const double now = engineTime_.Time();
    // A change of effects can therefore stay unseen here for up to one interval; GetValue shows it
    // at once.
    if (now - lastValueCheckTime_ >= RefreshInterval) {
        cachedRealTimeValue_ = GetValue();
        lastValueCheckTime_ = now;
    }
    return cachedRealTimeValue_;
}

std::string EffectValueTracker::ToString() const
{
    std::string text = "EffectValueTracker: ";
    for (Core::ApplicableGameProperty property : trackedProperties_) {
        text += EnumName(property);
        text += ' ';
    }
    text += "Obj ID: ";
    if (specificObjectId_) text += *specificObjectId_;
    return text;
}

} // namespace QMX::Economy
