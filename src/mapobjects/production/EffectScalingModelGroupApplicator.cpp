/*
 * Asks the effect factory for a group's effects at a level, then hands them out, compares them
 * with the level below, or reconciles them with what the owner has registered. Effects are paired
 * by EffectAddress throughout. Initialize sets the group that the rest works from. Only
 * ApplyEffects changes what is registered; the description path does not.
 */
#include "mapobjects/production/EffectScalingModelGroupApplicator.hpp"

#include <algorithm>

#include "economy/effects/EffectDescriptionResolver.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/effects/IEffectSystem.hpp"

namespace QMX::MapObjects {

std::vector<Economy::EffectPtr>
EffectScalingModelGroupApplicator::GetAppliedEffectsForLevel(const std::string& ownerId, const std::string& receiverId,
                                                             int32_t level, bool getTotals) const
{
    // ApplyEffects relies on this empty list too: with no group or a level below 1 it unregisters
    // everything the owner has.
    if (level < 1 || !group_) return {};
    std::vector<Economy::EffectPtr> totals =
        factory_.CreateEffectsFromScalingModelGroup(level, ownerId, receiverId, *group_);
    // Level 1 has no level below it, so its gain is its total.
    if (getTotals || level == 1) return totals;
    const std::vector<Economy::EffectPtr> previous =
        factory_.CreateEffectsFromScalingModelGroup(level - 1, ownerId, receiverId, *group_);
    for (const Economy::EffectPtr& effect : totals) {
        auto match = std::find_if(previous.begin(), previous.end(), [&](const Economy::EffectPtr& p) {
            return p->EffectAddress() == effect->EffectAddress();
        });
        // A total of 5 here against 3 at the level before leaves 2. An effect that is new at this
        // level finds no match and keeps its full value.
        if (match != previous.end()) effect->SetEffectValue(effect->EffectValue() - (*match)->EffectValue());
    }
    // Effects that did not grow are now at 0 or less and drop out. The totals returned above skip
    // this filter.
    std::erase_if(totals, [](const Economy::EffectPtr& e) { return e->EffectValue() <= 0; });
    return totals;
}

void EffectScalingModelGroupApplicator::ApplyEffects(int32_t level, const std::string& ownerId,
                                                     const std::string& receiverId)
{
    const std::vector<Economy::EffectPtr> applied = GetAppliedEffectsForLevel(ownerId, receiverId, level, true);
    // This optional holds its own list, so unregistering effects below cannot disturb the loop
    // over it.
    const std::optional<std::vector<Economy::EffectPtr>> existing = effects_.GetOwnedEffects(ownerId);
    for (const Economy::EffectPtr& effect : applied) {
        const Economy::EffectPtr* match = nullptr;
        if (existing)
            for (const Economy::EffectPtr& e : *existing)
                if (e->EffectAddress() == effect->EffectAddress()) {
                    match = &e;
                    break;
                }
        if (match)
            (*match)->SetEffectValue(effect->EffectValue()); // watchers see a change, not a removal
        else
            effect->RegisterEffect(false);
    }
    if (!existing) return;
    for (auto it = existing->rbegin(); it != existing->rend(); ++it) {
        const bool kept = std::any_of(applied.begin(), applied.end(), [&](const Economy::EffectPtr& a) {
            return a->EffectAddress() == (*it)->EffectAddress();
        });
        // Whatever the owner holds under an address outside this group's totals goes too, so
        // effects from another source should not share the owner id.
        if (!kept) (*it)->UnregisterEffect();
    }
}

std::vector<PerkDescription>
EffectScalingModelGroupApplicator::GetPerksForLevelDescriptions(int32_t level, bool getTotals,
                                                                const engine::Localization& texts) const
{
    std::vector<PerkDescription> perks;
    // Empty ids serve here because these effects are only described, not registered.
    for (Economy::EffectPtr& effect : GetAppliedEffectsForLevel("", "", level, getTotals)) {
        PerkDescription perk;
        perk.Icon = Economy::EffectDescriptionResolver::GetEffectIcon(*effect, nullptr);
        perk.Description = Economy::EffectDescriptionResolver::GetEffectDescription(*effect, overrides_, texts);
        // Moved last, since the icon and the text are read from the effect.
        perk.Effect = std::move(effect);
        perks.push_back(std::move(perk));
    }
    return perks;
}

} // namespace QMX::MapObjects
