/*
 * Brings the effects registered for an owner into line with what the scaling group yields at a
 * level, matching old and new by effect address. An address found on both sides keeps its
 * registered effect and only takes the new value, so applying the same level again adds nothing.
 */
#include "economy/levels/RegionLevelEffectsApplicator.hpp"

#include <algorithm>

#include "economy/effects/EffectLevelScaling.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/effects/IEffectSystem.hpp"

namespace QMX::Economy {

RegionLevelEffectsApplicator::RegionLevelEffectsApplicator(const EffectLevelScalingModelGroup& group,
                                                           IEffectFactory& factory, IEffectSystem& system)
    : group_(group), factory_(factory), system_(system)
{}

void RegionLevelEffectsApplicator::ApplyEffects(int effectsLevel, const std::string& effectsOwnerId,
                                                const std::string& effectsReceiverId)
{
    const std::vector<EffectPtr> wanted =
        factory_.CreateEffectsFromScalingModelGroup(effectsLevel, effectsOwnerId, effectsReceiverId, group_);
    // Taken before anything is registered, so the second loop walks only the effects the owner had
    // before this call.
    const std::vector<EffectPtr> owned = system_.GetOwnedEffects(effectsOwnerId).value_or(std::vector<EffectPtr>{});
    for (const EffectPtr& effect : wanted) {
        auto same = std::find_if(owned.begin(), owned.end(),
                                 [&](const EffectPtr& o) { return o->EffectAddress() == effect->EffectAddress(); });
        if (same != owned.end())
            (*same)->SetEffectValue(effect->EffectValue());
        else
            effect->RegisterEffect(false);
    }
    // Every owned effect at an address the level lacks goes, whoever registered it, so the owner
    // id should belong to this group alone. A level that yields no effects clears the owner.
    for (const EffectPtr& effect : owned) {
        const bool kept = std::any_of(wanted.begin(), wanted.end(), [&](const EffectPtr& w) {
            return w->EffectAddress() == effect->EffectAddress();
        });
        if (!kept) system_.UnregisterEffect(*effect);
    }
}

} // namespace QMX::Economy
