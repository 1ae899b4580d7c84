/*
 * Turns a constant table of weighted options into reward objects and picks some of them at random
 * without repeats. CreateRewardPool makes a fresh reward for each row, wrapping the boosts in
 * effects from MakeGlobalEffect, and Draw uses up such a list to choose by weight. A visit runs
 * those two in that order. Nothing is kept between calls, so one visit's picks do not change the
 * odds of the next.
 */
#include "minigames/fortuneteller/FortuneTellerRewardPool.hpp"

#include <array>

#include "core/random/WeightedPick.hpp"
#include "core/shared/Errors.hpp"
#include "economy/effects/EffectAddress.hpp"
#include "economy/effects/IEffect.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/rewards/EffectReward.hpp"
#include "economy/rewards/RewardFactory.hpp"

namespace QMX::Minigames {
namespace {

using Property = Core::ApplicableGameProperty;
using Core::Rarity;
using Stash = Core::DropStashType;

// The property, value and duration are fillers, because CreateRewardPool reads them only when
// IsStash is false.
constexpr FortuneTellerPoolOption Box(Stash stash, Rarity rarity, int32_t weight)
{
    return {true, stash, Property::ExtractionSpeedIncrease, 0, 0, rarity, weight};
}
// The stash is a filler here, because CreateRewardPool reads it only when IsStash is true. The
// value is a fraction, so 0.10f means ten percent.
constexpr FortuneTellerPoolOption Boost(Property property, float value, double durationSec, Rarity rarity,
                                        int32_t weight)
{
    return {false, Stash::ResourceCollectionCommonStash, property, value, durationSec, rarity, weight};
}

// Within one property and value, a rarer row keeps the strength and lasts longer: 0.10f runs for
// 3600, 7200 or 10800 seconds. Seven Common rows, seven Rare and six Epic weigh 35000 + 19600 +
// 4800, so the first card drawn is Common about 59 percent of the time.
constexpr std::array<FortuneTellerPoolOption, 20> Pool{
    Box(Stash::ResourceCollectionCommonStash, Rarity::Common, 5000),
    Boost(Property::ExtractionSpeedIncrease, 0.10f, 3600, Rarity::Common, 5000),
    Boost(Property::ExtractionSpeedIncrease, 0.35f, 300, Rarity::Common, 5000),
    Boost(Property::ProductionSpeedIncrease, 0.08f, 3600, Rarity::Common, 5000),
    Boost(Property::ProductionSpeedIncrease, 0.25f, 300, Rarity::Common, 5000),
    Boost(Property::VehiclesSpeedIncrease, 0.10f, 3600, Rarity::Common, 5000),
    Boost(Property::VehiclesSpeedIncrease, 0.35f, 300, Rarity::Common, 5000),
    Box(Stash::ResourceCollectionRareStash, Rarity::Rare, 2800),
    Boost(Property::ExtractionSpeedIncrease, 0.10f, 7200, Rarity::Rare, 2800),
    Boost(Property::ExtractionSpeedIncrease, 0.35f, 600, Rarity::Rare, 2800),
    Boost(Property::ProductionSpeedIncrease, 0.08f, 7200, Rarity::Rare, 2800),
    Boost(Property::ProductionSpeedIncrease, 0.25f, 600, Rarity::Rare, 2800),
    Boost(Property::VehiclesSpeedIncrease, 0.10f, 7200, Rarity::Rare, 2800),
    Boost(Property::VehiclesSpeedIncrease, 0.35f, 600, Rarity::Rare, 2800),
    Boost(Property::ExtractionSpeedIncrease, 0.10f, 10800, Rarity::Epic, 800),
    Boost(Property::ExtractionSpeedIncrease, 0.35f, 900, Rarity::Epic, 800),
    Boost(Property::ProductionSpeedIncrease, 0.08f, 10800, Rarity::Epic, 800),
    Boost(Property::ProductionSpeedIncrease, 0.25f, 900, Rarity::Epic, 800),
    Boost(Property::VehiclesSpeedIncrease, 0.10f, 10800, Rarity::Epic, 800),
    Boost(Property::VehiclesSpeedIncrease, 0.35f, 900, Rarity::Epic, 800),
};

} // namespace

std::span<const FortuneTellerPoolOption> FortuneTellerRewardPool::Options()
{
    return Pool;
}

Economy::EffectPtr FortuneTellerRewardPool::MakeGlobalEffect(Economy::IEffectFactory& effects, Property property,
                                                             float value, double durationSec)
{
    Economy::EffectPtr effect = effects.CreateEffect(Economy::IEffect::OwnerlessId,
                                                     Economy::EffectAddress(property, Core::EffectValueType::Percentage,
                                                                            Core::EffectTargetType::Global,
                                                                            Economy::EffectAddress::GlobalTargetId),
                                                     value);
    effect->MakeExpirable(durationSec);
    return effect;
}

std::vector<Economy::WeightedChanceReward> FortuneTellerRewardPool::CreateRewardPool(Economy::RewardFactory& rewards,
                                                                                     Economy::IEffectFactory& effects)
{
    std::vector<Economy::WeightedChanceReward> pool;
    pool.reserve(Pool.size());
    for (const FortuneTellerPoolOption& option : Pool) {
        // Both arms of the conditional need one common type, hence the explicit RewardPtr around
        // the effect reward.
        Economy::RewardPtr reward = option.IsStash ? rewards.CreateDropStashReward(option.Stash)
                                                   : Economy::RewardPtr(rewards.CreateEffectReward(MakeGlobalEffect(
                                                         effects, option.Property, option.Value, option.DurationSec)));
        reward->SetRarity(option.Rarity);
        pool.emplace_back(option.Weight, std::move(reward));
    }
    return pool;
}

std::vector<Economy::WeightedChanceReward>
FortuneTellerRewardPool::Draw(std::vector<Economy::WeightedChanceReward> pool, int count,
                              Core::IRandomnessSource& random)
{
    std::vector<Economy::WeightedChanceReward> chosen;
    // A negative count cast to size_t would ask for a huge reservation. It is treated like 0, and
    // the loop then returns an empty list.
    chosen.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
    for (int i = 0; i < count; ++i) {
        // Tested before each pick, so the weighted pick is not handed an empty list. When this
        // throws, the cards already chosen are dropped with the local vectors.
        if (pool.empty())
            throw Core::InvalidOperationError(
                "There is less possible reward options than rolled Fortune Teller cards amount.");
        const std::size_t at = Core::PickIndexByWeight(
            std::span<const Economy::WeightedChanceReward>(pool),
            [](const Economy::WeightedChanceReward& option) { return option.PickChanceWeight; }, random);
        chosen.push_back(std::move(pool[at]));
        // The reward at this index has been moved out, so its entry must go before the next pick.
        // Its weight goes with it: after a first Common card the remaining weights add up to
        // 54400.
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return chosen;
}

} // namespace QMX::Minigames
