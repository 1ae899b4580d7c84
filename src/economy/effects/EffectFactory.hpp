#pragma once

/// Creates effects and game values with their services, and the effects of a level-scaling group; holds the
/// icon of every (property, value type) that has a definition.

#include <map>
#include <string>
#include <utility>

#include "economy/effects/IEffectFactory.hpp"

namespace engine {
class IFrameClock;
}
namespace QMX::Core {
class ITimeSystem;
}

namespace QMX::Economy {

class EffectDefinitions;
class IEffectSystem;

class EffectFactory final : public IEffectFactory
{
public:
    /// The icon table is built from the definitions here, once.
    EffectFactory(IEffectSystem& effectSystem, const Core::ITimeSystem& time, const engine::IFrameClock& engineTime,
                  const EffectDefinitions& definitions);

    std::unique_ptr<IGameValue>
    CreateEffectValueTracker(float baseValue, std::span<const Core::ApplicableGameProperty> trackedProperties,
                             std::optional<std::string_view> specificObjectId) override;
    EffectPtr CreateEffect(std::string_view ownerId, const EffectAddress& address, float value) override;
    EffectPtr CreateEffect(const Persistence::EffectSaveModel& saveModel) override;
    std::vector<EffectPtr> CreateEffectsFromScalingModelGroup(int level, std::optional<std::string_view> ownerId,
                                                              std::string_view targetId,
                                                              const EffectLevelScalingModelGroup& group) override;
    bool ContainsValueTypeVariant(Core::ApplicableGameProperty property,
                                  Core::EffectValueType valueType) const override;

    /// The length of every new effect id.
    static constexpr int EffectIdLength = 16;

private:
    std::string IconOf(Core::ApplicableGameProperty property, Core::EffectValueType valueType) const;

    IEffectSystem& effectSystem_;
    const Core::ITimeSystem& time_;
    const engine::IFrameClock& engineTime_;
    std::map<std::pair<Core::ApplicableGameProperty, Core::EffectValueType>, std::string> icons_;
};

} // namespace QMX::Economy
