#pragma once

/// The registry of every effect in play: sums per game property at any moment of game real time, the effects
/// of each owner, and the moments at which effects change.

#include <optional>
#include <string_view>
#include <vector>

#include "economy/effects/EffectChangeTimeline.hpp"
#include "economy/effects/IEffect.hpp"

namespace QMX::Economy {

class IEffectSystem
{
public:
    virtual ~IEffectSystem() = default;

    /// A copy of the owner's effects in registration order, so the owner may change them while walking it;
    /// none when the owner has no effect.
    virtual std::optional<std::vector<EffectPtr>> GetOwnedEffects(std::string_view ownerId) const = 0;
    /// The registered effects that are expirable and not expired, in registration order.
    virtual std::vector<EffectPtr> GetActiveExpirableEffects() const = 0;
    /// The global effects at (property, value type) that count at the moment, plus, unless the id is none, the
    /// effects targeted at that object.
    virtual float GetValueForEffect(Core::ApplicableGameProperty property, Core::EffectValueType valueType,
                                    std::optional<std::string_view> specificObjectId, double probeRealTime) const = 0;
    /// Merges a timed effect into an identical running one of the same owner, else registers it.
    virtual void RegisterEffect(const EffectPtr& effect) = 0;
    virtual void UnregisterEffect(const IEffect& effect) = 0;
    /// The first registered effect with the id; nothing for an unknown id.
    virtual void UnregisterEffect(std::string_view effectId) = 0;
    /// The moments within [startTime, endTime] at which an effect on one of the properties starts or ends.
    virtual EffectChangeTimeline GetEffectChangeTimeline(const ApplicableGamePropertySet& properties, double startTime,
                                                         double endTime) const = 0;
};

} // namespace QMX::Economy
