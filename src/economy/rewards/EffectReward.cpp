/*
 * Wraps one effect as a reward and answers the reward interface from it: icon and texts are
 * derived from the effect on each call, so none are stored here. Id, amount and rarity live in
 * RewardBase. A snapshot combines those base fields with the effect's own snapshot, and the second
 * constructor takes them back together with an already rebuilt effect.
 */
#include "economy/rewards/EffectReward.hpp"

#include "core/shared/Errors.hpp"
#include "economy/effects/EffectDescriptionResolver.hpp"

namespace QMX::Economy {

EffectReward::EffectReward(EffectRewardServices services, EffectPtr effect)
    : RewardBase(1.0f), services_(services), effect_(std::move(effect))
{
    // Tests the member, because the parameter has been moved from by now. The other methods
    // dereference the effect without checking.
    if (!effect_) throw Core::ArgumentNullError("effect");
}

EffectReward::EffectReward(EffectRewardServices services, const Persistence::EffectRewardSaveModel& save,
                           EffectPtr effect)
    : RewardBase(save), services_(services), effect_(std::move(effect))
{
    if (!effect_) throw Core::ArgumentNullError("effect");
}

std::string EffectReward::RewardIcon() const
{
    return EffectDescriptionResolver::GetEffectIcon(*effect_, services_.SharedResources);
}

std::string EffectReward::DisplayValue() const
{
    // -1 is the mark FormatDurationLabel reads as permanent. An expirable effect of 5 s and 100 %
    // shows its time followed by +100% in brackets.
    const double duration = effect_->IsExpirable() ? effect_->Duration() : -1.0;
    return FormatDurationLabel(duration, services_.Localization, effect_->EffectValue(),
                               effect_->EffectAddress().EffectValueType());
}

std::string EffectReward::DisplayShortName() const
{
    const Core::ApplicableGameProperty property = effect_->EffectAddress().ApplicableGameProperty();
    // Without a localization the bare entry key stands in for the text.
    if (!services_.Localization) return EffectDescriptionResolver::GetEffectShortNameString(property).Entry;
    return EffectDescriptionResolver::GetEffectShortName(property, *services_.Localization);
}

std::string EffectReward::Description() const
{
    if (!services_.Localization)
        return EffectDescriptionResolver::GetStandardEffectDescriptionString(
                   effect_->EffectAddress().ApplicableGameProperty(), effect_->EffectAddress().EffectTargetType())
            .Entry;
    return EffectDescriptionResolver::GetEffectDescription(*effect_, {}, *services_.Localization);
}

void EffectReward::ApplyReward()
{
    effect_->RegisterEffect(true);
}

Persistence::Union<Persistence::RewardSaveBase> EffectReward::GetSaveSnapshot() const
{
    Persistence::EffectRewardSaveModel save;
    // Fills the fields shared by rewards, so the id survives saving and loading.
    WriteBase(save);
    save.Effect = Persistence::Box<Persistence::EffectSaveModel>(effect_->GetSaveSnapshot());
    return Persistence::Union<Persistence::RewardSaveBase>(
        Persistence::Box<Persistence::EffectRewardSaveModel>(std::move(save)));
}

} // namespace QMX::Economy
