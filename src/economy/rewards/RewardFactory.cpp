/*
 * Builds rewards by bundling the services each kind needs, looked up in the container at that
 * moment, with the caller's values or a save model. New currency and experience amounts can be
 * scaled by the global increase effects, while restored amounts are taken as saved, so an increase
 * is not applied twice. CreateFromSave picks the kind from the model's dynamic type and hands over
 * to the typed method for it. Boxes are delegated to the drop stash source, whose pointer is the
 * one service kept between calls.
 */
#include "economy/rewards/RewardFactory.hpp"

#include "core/resources/SharedResources.hpp"
#include "core/shared/Errors.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "economy/rewards/EffectReward.hpp"
#include "economy/rewards/RegionalRewardWaitingRoom.hpp"
#include "economy/shared/IWorldRegions.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/signals/SignalBus.hpp"

namespace QMX::Economy {

namespace P = Persistence;

// Stores the reference and looks nothing up, so the container must outlive the factory but its
// other bindings need not be ready yet.
RewardFactory::RewardFactory(engine::Container& container) : container_(container) {}

CurrencyRewardServices RewardFactory::CurrencyServices()
{
    // The premium grants belong here too, because a restored currency reward can hold diamonds and
    // then pays out through them.
    return {container_.Get<ICurrencyManipulation>(), container_.Get<IPremiumCurrencyGrants>(),
            container_.Get<CurrencyDefinitions>(), &container_.Get<engine::Localization>()};
}

PremiumCurrencyRewardServices RewardFactory::PremiumServices()
{
    return {container_.Get<IPremiumCurrencyGrants>(), &container_.Get<Core::ISharedResources>(),
            &container_.Get<engine::Localization>()};
}

RegionalRewardServices RewardFactory::ExperienceServices()
{
    // The waiting room takes this factory in its own constructor, so it is fetched when a reward
    // is made; asking for it in the factory's constructor would close a cycle.
    return {container_.Get<engine::SignalBus>(), container_.Get<IWorldRegions>(),
            container_.Get<IRegionalRewardWaitingRoom>(), &container_.Get<Core::ISharedResources>(),
            &container_.Get<engine::Localization>()};
}

PremiumItemRewardServices RewardFactory::ItemServices()
{
    return {container_.Get<IPremiumItemData>(), &container_.Get<Core::ISharedResources>(),
            &container_.Get<engine::Localization>()};
}

VehicleRewardServices RewardFactory::VehicleServices()
{
    // No shared sprites are needed, as a vehicle's icon comes from its transporter record.
    return {container_.Get<IVehicleRewardServices>(), container_.Get<IWorldRegions>(),
            container_.Get<IRegionalRewardWaitingRoom>(), &container_.Get<engine::Localization>()};
}

IDropStashRewardSource& RewardFactory::DropStashes()
{
    // The box factory makes its contents here, so it is fetched when first needed, not at construction.
    if (!dropStashes_) dropStashes_ = &container_.Get<IDropStashRewardSource>();
    return *dropStashes_;
}

// The sum of increases is read as a fraction at the current real time: 0.25 means 25% more, since
// ScaleRewardAmount adds 1 to it.
float RewardFactory::GlobalIncrease(Core::ApplicableGameProperty property)
{
    const double now = container_.Get<Core::ITimeSystem>().RealTime();
    return container_.Get<IEffectSystem>().GetValueForEffect(property, Core::EffectValueType::Percentage, std::nullopt,
                                                             now);
}

// The increase is fixed into the amount here, so an effect that ends before the reward is applied
// still counts. With an increase of 0.25, 100 becomes 125. Without the flag the amount passes
// through unchanged and unrounded.
std::shared_ptr<CurrencyReward> RewardFactory::CreateCurrencyReward(Core::CurrencyType currencyType, float amount,
                                                                    Core::CurrencyDepositReason depositReason,
                                                                    bool applyCurrencyAmountIncreaseEffect)
{
    // Rejected before the effects are consulted; the constructor for new rewards repeats the check
    // for callers that bypass the factory.
    if (currencyType == Core::CurrencyType::Premium)
        throw Core::InvalidOperationError(
            "Use PremiumCurrencyReward for diamonds reward instead of regular CurrencyReward");
    if (applyCurrencyAmountIncreaseEffect)
        amount = ScaleRewardAmount(amount, GlobalIncrease(Core::ApplicableGameProperty::CurrencyRewardIncrease));
    return std::make_shared<CurrencyReward>(CurrencyServices(), currencyType, amount, depositReason);
}

// Diamonds are not scaled by an increase effect: the reward holds exactly the amount asked for.
std::shared_ptr<PremiumCurrencyReward> RewardFactory::CreatePremiumCurrencyReward(int32_t amount,
                                                                                  Core::DiamondGrantReason reason)
{
    return std::make_shared<PremiumCurrencyReward>(PremiumServices(), amount, reason);
}

std::shared_ptr<ExperienceReward> RewardFactory::CreateExperienceReward(float amount,
                                                                        std::optional<std::string> receiverId)
{
    // Rounding happens even when the increase is zero, so 2.5 becomes 2. An empty receiver leaves
    // the choice of region to the moment the reward is applied.
    amount = ScaleRewardAmount(amount, GlobalIncrease(Core::ApplicableGameProperty::ExperienceRewardIncrease));
    return std::make_shared<ExperienceReward>(ExperienceServices(), amount, std::move(receiverId));
}

std::shared_ptr<EffectReward> RewardFactory::CreateEffectReward(EffectPtr effect)
{
    return std::make_shared<EffectReward>(
        EffectRewardServices{&container_.Get<engine::Localization>(), &container_.Get<Core::ISharedResources>()},
        std::move(effect));
}

// The id is stored without a lookup; the transporter record is read when the reward is shown or
// applied.
std::shared_ptr<VehicleReward> RewardFactory::CreateVehicleReward(std::string vehicleId)
{
    return std::make_shared<VehicleReward>(VehicleServices(), std::move(vehicleId));
}

std::shared_ptr<PremiumItemReward> RewardFactory::CreatePremiumItemReward(Core::PremiumIds::Item item, int32_t amount,
                                                                          double duration)
{
    return std::make_shared<PremiumItemReward>(ItemServices(), item, amount, duration);
}

RewardPtr RewardFactory::CreateDropStashReward(Core::DropStashType stashType)
{
    return DropStashes().CreateDefaultStashReward(stashType);
}

RewardPtr RewardFactory::CreateDropStashPackageReward(Core::DropStashType stashType, int32_t howMany)
{
    return DropStashes().CreateDefaultPackageReward(stashType, howMany);
}

// Tries one save type after another. A null pointer fails every cast and so ends in the same
// exception as an unknown type. A new kind of reward needs its own branch here, or its saves
// cannot be restored.
RewardPtr RewardFactory::CreateFromSave(const P::RewardSaveBase* save)
{
    if (auto* s = dynamic_cast<const P::ExperienceRewardSaveModel*>(save)) return CreateExperienceRewardFromSave(*s);
    if (auto* s = dynamic_cast<const P::CurrencyRewardSaveModel*>(save)) return CreateCurrencyRewardFromSave(*s);
    if (auto* s = dynamic_cast<const P::PremiumCurrencyRewardSaveModel*>(save))
        return CreatePremiumCurrencyRewardFromSave(*s);
    if (auto* s = dynamic_cast<const P::PremiumItemRewardSaveModel*>(save)) return CreatePremiumItemRewardFromSave(*s);
    if (auto* s = dynamic_cast<const P::EffectRewardSaveModel*>(save)) return CreateEffectRewardFromSave(*s);
    if (auto* s = dynamic_cast<const P::DropStashSaveModel*>(save)) return CreateDropStashRewardFromSave(*s);
    if (auto* s = dynamic_cast<const P::DropStashPackageSaveModel*>(save))
        return CreateDropStashPackageRewardFromSave(*s);
    if (auto* s = dynamic_cast<const P::VehicleRewardSaveModel*>(save)) return CreateVehicleRewardFromSave(*s);
    throw Core::ArgumentOutOfRangeError("save",
                                        "Could not determine the reward type from provided save type: RewardSaveBase");
}

// Uses the restoring constructor, which accepts the premium type that CreateCurrencyReward
// refuses.
std::shared_ptr<CurrencyReward> RewardFactory::CreateCurrencyRewardFromSave(const P::CurrencyRewardSaveModel& save)
{
    return std::make_shared<CurrencyReward>(CurrencyServices(), save);
}

std::shared_ptr<PremiumCurrencyReward>
RewardFactory::CreatePremiumCurrencyRewardFromSave(const P::PremiumCurrencyRewardSaveModel& save)
{
    return std::make_shared<PremiumCurrencyReward>(PremiumServices(), save);
}

// A saved reward without a receiver stays without one, so it can go back to waiting for a region.
std::shared_ptr<ExperienceReward>
RewardFactory::CreateExperienceRewardFromSave(const P::ExperienceRewardSaveModel& save)
{
    return std::make_shared<ExperienceReward>(ExperienceServices(), save);
}

std::shared_ptr<EffectReward> RewardFactory::CreateEffectRewardFromSave(const P::EffectRewardSaveModel& save)
{
    // Checked before the dereference below, because the effect is an optional part of the save
    // model.
    if (!save.Effect) throw Core::ArgumentNullError("Effect");
    // The effect is rebuilt from its own nested model by the effect factory, then joined with the
    // reward's saved data.
    return std::make_shared<EffectReward>(
        EffectRewardServices{&container_.Get<engine::Localization>(), &container_.Get<Core::ISharedResources>()}, save,
        container_.Get<IEffectFactory>().CreateEffect(*save.Effect));
}

std::shared_ptr<PremiumItemReward>
RewardFactory::CreatePremiumItemRewardFromSave(const P::PremiumItemRewardSaveModel& save)
{
    return std::make_shared<PremiumItemReward>(ItemServices(), save);
}

std::shared_ptr<VehicleReward> RewardFactory::CreateVehicleRewardFromSave(const P::VehicleRewardSaveModel& save)
{
    return std::make_shared<VehicleReward>(VehicleServices(), save);
}

// Boxes are restored by the source that also creates them, so this factory needs no knowledge of
// their contents.
RewardPtr RewardFactory::CreateDropStashRewardFromSave(const P::DropStashSaveModel& save)
{
    return DropStashes().CreateStashRewardFromSave(save);
}

RewardPtr RewardFactory::CreateDropStashPackageRewardFromSave(const P::DropStashPackageSaveModel& save)
{
    return DropStashes().CreatePackageRewardFromSave(save);
}

} // namespace QMX::Economy
