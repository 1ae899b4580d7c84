#pragma once

/// Turns a level-scaled effect group into an owner's registered effects at a level, changing values in place,
/// and describes a level's effects for the views.

#include <string>
#include <vector>

#include "economy/effects/EffectDescriptionOverride.hpp"
#include "economy/effects/EffectLevelScaling.hpp"
#include "economy/effects/IEffect.hpp"
#include "engine/scene/Component.hpp"

namespace engine {
class Localization;
}
namespace QMX::Economy {
class IEffectFactory;
class IEffectSystem;
} // namespace QMX::Economy

namespace QMX::MapObjects {

struct PerkDescription
{
    Economy::EffectPtr Effect;
    std::string Icon;
    std::string Description;
};

class EffectScalingModelGroupApplicator final : public engine::Component
{
public:
    EffectScalingModelGroupApplicator(Economy::IEffectFactory& factory, Economy::IEffectSystem& effects)
        : factory_(factory), effects_(effects)
    {}

    /// The group may be none: then every level has no effect.
    void Initialize(const Economy::EffectLevelScalingModelGroup* group) { group_ = group; }
    void SetCustomEffectDescriptions(std::vector<Economy::EffectDescriptionOverride> overrides)
    {
        overrides_ = std::move(overrides);
    }
    const std::vector<Economy::EffectDescriptionOverride>& CustomEffectDescriptions() const { return overrides_; }

    /// The level's totals, or with getTotals false what it adds over the level before (positive values only).
    std::vector<Economy::EffectPtr> GetAppliedEffectsForLevel(const std::string& ownerId, const std::string& receiverId,
                                                              int32_t level, bool getTotals) const;
    /// Makes the owner's registered effects equal to the level's totals.
    void ApplyEffects(int32_t level, const std::string& ownerId, const std::string& receiverId);
    std::vector<PerkDescription> GetPerksForLevelDescriptions(int32_t level, bool getTotals,
                                                              const engine::Localization& texts) const;

private:
    Economy::IEffectFactory& factory_;
    Economy::IEffectSystem& effects_;
    const Economy::EffectLevelScalingModelGroup* group_ = nullptr;
    std::vector<Economy::EffectDescriptionOverride> overrides_;
};

} // namespace QMX::MapObjects
