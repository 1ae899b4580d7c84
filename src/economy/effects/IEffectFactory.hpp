#pragma once

/// Creates effects (new or from their save form), game values, and the effects of a level-scaling group.

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "economy/effects/IEffect.hpp"
#include "economy/effects/IGameValue.hpp"

namespace QMX::Economy {

class EffectLevelScalingModelGroup;

class IEffectFactory
{
public:
    virtual ~IEffectFactory() = default;

    /// A game value of the base raised by the effects on the properties: global ones, plus those targeted at
    /// the object unless its id is none.
    virtual std::unique_ptr<IGameValue>
    CreateEffectValueTracker(float baseValue, std::span<const Core::ApplicableGameProperty> trackedProperties,
                             std::optional<std::string_view> specificObjectId) = 0;
    /// A new unregistered, permanent effect starting now.
    virtual EffectPtr CreateEffect(std::string_view ownerId, const EffectAddress& address, float value) = 0;
    /// The effect a save holds, unregistered.
    virtual EffectPtr CreateEffect(const Persistence::EffectSaveModel& saveModel) = 0;
    /// The unregistered effects of the group's sums at the level; object-targeted ones aim at `targetId`, and
    /// a null owner gives owner "". Empty below level 1.
    virtual std::vector<EffectPtr> CreateEffectsFromScalingModelGroup(int level,
                                                                      std::optional<std::string_view> ownerId,
                                                                      std::string_view targetId,
                                                                      const EffectLevelScalingModelGroup& group) = 0;
    /// Whether an effect definition exists for the pair.
    virtual bool ContainsValueTypeVariant(Core::ApplicableGameProperty property,
                                          Core::EffectValueType valueType) const = 0;
};

} // namespace QMX::Economy
