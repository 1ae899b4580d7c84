#pragma once
/// The cards a fortune teller can offer: twenty weighted options of reward boxes and timed global speed boosts,
/// built afresh for every visit, and the draw of distinct options from them.

#include <cstdint>
#include <span>
#include <vector>

#include "core/shared/SharedEnums.hpp"
#include "economy/effects/IEffect.hpp"
#include "economy/rewards/GameReward.hpp"

namespace QMX::Core {
class IRandomnessSource;
}
namespace QMX::Economy {
class IEffectFactory;
class RewardFactory;
} // namespace QMX::Economy

namespace QMX::Minigames {

/// One row of the pool: a reward box when `Stash` is set, else a global percentage boost of `Property`.
struct FortuneTellerPoolOption
{
    bool IsStash = false;
    Core::DropStashType Stash = Core::DropStashType::ResourceCollectionCommonStash;
    Core::ApplicableGameProperty Property = Core::ApplicableGameProperty::ExtractionSpeedIncrease;
    float Value = 0;
    double DurationSec = 0;
    Core::Rarity Rarity = Core::Rarity::Common;
    int32_t Weight = 0;
};

struct FortuneTellerRewardPool
{
    /// The twenty options, in pool order; their weights add up to 59400.
    static std::span<const FortuneTellerPoolOption> Options();

    /// A new list of the options as rewards, in pool order.
    static std::vector<Economy::WeightedChanceReward> CreateRewardPool(Economy::RewardFactory& rewards,
                                                                       Economy::IEffectFactory& effects);
    /// An ownerless, unregistered global percentage effect that runs out `durationSec` after it is registered.
    static Economy::EffectPtr MakeGlobalEffect(Economy::IEffectFactory& effects, Core::ApplicableGameProperty property,
                                               float value, double durationSec);
    /// `count` options picked by weight one after another, each taken out of the pool before the next pick;
    /// InvalidOperationError when the pool holds fewer.
    static std::vector<Economy::WeightedChanceReward> Draw(std::vector<Economy::WeightedChanceReward> pool, int count,
                                                           Core::IRandomnessSource& random);
};

} // namespace QMX::Minigames
