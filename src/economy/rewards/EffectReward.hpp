#pragma once

/// A timed or permanent effect given as a reward: applying it registers the effect, starting now.

#include "economy/effects/IEffect.hpp"
#include "economy/rewards/GameReward.hpp"

namespace engine {
class Localization;
}

namespace QMX::Core {
class ISharedResources;
}

namespace QMX::Economy {

struct EffectRewardServices
{
    const engine::Localization* Localization = nullptr;
    Core::ISharedResources* SharedResources = nullptr;
};

class EffectReward final : public RewardBase
{
public:
    /// `effect` is not yet registered; the amount is 1.
    EffectReward(EffectRewardServices services, EffectPtr effect);
    EffectReward(EffectRewardServices services, const Persistence::EffectRewardSaveModel& save, EffectPtr effect);

    const EffectPtr& Effect() const { return effect_; }
    std::string RewardIcon() const override;
    /// The effect's duration text with its value in brackets.
    std::string DisplayValue() const override;
    std::string DisplayShortName() const override;
    std::string Description() const override;
    /// Registers the effect with a fresh start time (an expirable one ends its duration from now).
    void ApplyReward() override;
    Persistence::Union<Persistence::RewardSaveBase> GetSaveSnapshot() const override;

private:
    EffectRewardServices services_;
    EffectPtr effect_;
};

} // namespace QMX::Economy
