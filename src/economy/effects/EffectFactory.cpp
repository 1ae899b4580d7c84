/*
 * Builds effects and value trackers, passing them the services they need and initialising them
 * before they are returned. The icon for an effect is looked up by property and value type in a
 * table copied from the definitions at construction. That same table answers whether a pair is
 * defined at all. Effects for a scaling group go through the same creation path as single ones.
 */
#include "economy/effects/EffectFactory.hpp"

#include "core/shared/IdGenerator.hpp"
#include "economy/effects/Effect.hpp"
#include "economy/effects/EffectDefinitions.hpp"
#include "economy/effects/EffectLevelScaling.hpp"
#include "economy/effects/EffectValueTracker.hpp"

namespace QMX::Economy {

// The three services are kept as references and must outlive the factory. The definitions are only
// read here, so definitions added to them later are not seen.
EffectFactory::EffectFactory(IEffectSystem& effectSystem, const Core::ITimeSystem& time,
                             const engine::IFrameClock& engineTime, const EffectDefinitions& definitions)
    : effectSystem_(effectSystem), time_(time), engineTime_(engineTime)
{
    for (const auto& [id, definition] : definitions.All())
        icons_.emplace(std::pair(definition.ApplicableGameProperty(), definition.EffectValueType()),
                       definition.EffectIcon());
}

std::string EffectFactory::IconOf(Core::ApplicableGameProperty property, Core::EffectValueType valueType) const
{
    auto it = icons_.find({property, valueType});
    // An unknown pair gives an empty icon instead of an error, so an effect can still be created
    // without a definition.
    return it == icons_.end() ? std::string() : it->second;
}

std::unique_ptr<IGameValue>
EffectFactory::CreateEffectValueTracker(float baseValue,
                                        std::span<const Core::ApplicableGameProperty> trackedProperties,
                                        std::optional<std::string_view> specificObjectId)
{
    auto tracker = std::make_unique<EffectValueTracker>(effectSystem_, time_, engineTime_);
    tracker->Initialize(baseValue, trackedProperties, specificObjectId);
    return tracker;
}

EffectPtr EffectFactory::CreateEffect(std::string_view ownerId, const EffectAddress& address, float value)
{
    auto effect = std::make_shared<Effect>(effectSystem_, time_);
    // A new effect gets a fresh id here, whereas the overload below restores one from its save
    // model and generates none.
    effect->Initialize(Core::IdGenerator::GenerateNewUniqueId(EffectIdLength), ownerId, address, value,
                       IconOf(address.ApplicableGameProperty(), address.EffectValueType()));
    return effect;
}

EffectPtr EffectFactory::CreateEffect(const Persistence::EffectSaveModel& saveModel)
{
    auto effect = std::make_shared<Effect>(effectSystem_, time_);
    // The icon is looked up again from the loaded definitions, so a restored effect follows a
    // changed icon.
    effect->Initialize(saveModel, IconOf(saveModel.ApplicableGameProperty, saveModel.EffectValueType));
    return effect;
}

// Yields one effect per combined address, holding the total up to the level and not the gain of
// that level. A scaling of 0.5 on levels 1, 2 and 3 gives a single effect of 1.5 at level 3.
std::vector<EffectPtr> EffectFactory::CreateEffectsFromScalingModelGroup(int level,
                                                                         std::optional<std::string_view> ownerId,
                                                                         std::string_view targetId,
                                                                         const EffectLevelScalingModelGroup& group)
{
    std::vector<EffectPtr> effects;
    if (level < 1) return effects;
    for (const auto& [key, sum] : group.GetCombinedEffectsDataForLevel(level)) {
        const bool targeted = key.EffectTargetType() == Core::EffectTargetType::SpecificObjectId;
        // The combined keys carry an empty target id. The caller's targetId is filled in only for
        // effects on a specific object, and global ones ignore it.
        const EffectAddress address(key.ApplicableGameProperty(), key.EffectValueType(), key.EffectTargetType(),
                                    targeted ? targetId : std::string_view(key.TargetId()));
        effects.push_back(CreateEffect(ownerId.value_or(IEffect::OwnerlessId), address, sum));
    }
    return effects;
}

bool EffectFactory::ContainsValueTypeVariant(Core::ApplicableGameProperty property,
                                             Core::EffectValueType valueType) const
{
    return icons_.contains({property, valueType});
}

} // namespace QMX::Economy
