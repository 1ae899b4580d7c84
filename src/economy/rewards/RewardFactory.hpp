#pragma once

/// The one place rewards are made, new or from their save models. Each reward gets its services from the
/// container when it is made, so a composition binds only what the rewards it hands out need.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "economy/rewards/GameReward.hpp"
#include "economy/rewards/RewardKinds.hpp"

namespace engine {
class Container;
}

namespace QMX::Economy {

class EffectReward;
class IEffect;
using EffectPtr = std::shared_ptr<IEffect>;

/// The reward boxes as rewards: implemented by the drop stash factory, which itself makes rewards here.
class IDropStashRewardSource
{
public:
    virtual ~IDropStashRewardSource() = default;
    /// A default box of the type without guaranteed bonus rewards.
    virtual RewardPtr CreateDefaultStashReward(Core::DropStashType stashType) = 0;
    /// `howMany` default boxes of the type without guaranteed bonus rewards.
    virtual RewardPtr CreateDefaultPackageReward(Core::DropStashType stashType, int32_t howMany) = 0;
    virtual RewardPtr CreateStashRewardFromSave(const Persistence::DropStashSaveModel& save) = 0;
    virtual RewardPtr CreatePackageRewardFromSave(const Persistence::DropStashPackageSaveModel& save) = 0;
};

class RewardFactory
{
public:
    explicit RewardFactory(engine::Container& container);

    /// With `applyCurrencyAmountIncreaseEffect` the amount grows by the global currency reward increase in force
    /// now, rounded half to even. Premium throws InvalidOperationError.
    std::shared_ptr<CurrencyReward> CreateCurrencyReward(Core::CurrencyType currencyType, float amount,
                                                         Core::CurrencyDepositReason depositReason,
                                                         bool applyCurrencyAmountIncreaseEffect);
    std::shared_ptr<PremiumCurrencyReward> CreatePremiumCurrencyReward(int32_t amount, Core::DiamondGrantReason reason);
    /// The amount always grows by the global experience reward increase in force now, rounded half to even.
    std::shared_ptr<ExperienceReward> CreateExperienceReward(float amount, std::optional<std::string> receiverId);
    /// The effect is not yet registered; applying the reward registers it.
    std::shared_ptr<EffectReward> CreateEffectReward(EffectPtr effect);
    std::shared_ptr<VehicleReward> CreateVehicleReward(std::string vehicleId);
    std::shared_ptr<PremiumItemReward> CreatePremiumItemReward(Core::PremiumIds::Item item, int32_t amount,
                                                               double duration);
    RewardPtr CreateDropStashReward(Core::DropStashType stashType);
    RewardPtr CreateDropStashPackageReward(Core::DropStashType stashType, int32_t howMany);

    /// The reward of the kind the save model names; none or another type throws ArgumentOutOfRangeError.
    RewardPtr CreateFromSave(const Persistence::RewardSaveBase* save);
    RewardPtr CreateFromSave(const Persistence::Union<Persistence::RewardSaveBase>& save)
    {
        return CreateFromSave(save.Get());
    }
    std::shared_ptr<CurrencyReward> CreateCurrencyRewardFromSave(const Persistence::CurrencyRewardSaveModel& save);
    std::shared_ptr<PremiumCurrencyReward>
    CreatePremiumCurrencyRewardFromSave(const Persistence::PremiumCurrencyRewardSaveModel& save);
    std::shared_ptr<ExperienceReward>
    CreateExperienceRewardFromSave(const Persistence::ExperienceRewardSaveModel& save);
    std::shared_ptr<EffectReward> CreateEffectRewardFromSave(const Persistence::EffectRewardSaveModel& save);
    std::shared_ptr<PremiumItemReward>
    CreatePremiumItemRewardFromSave(const Persistence::PremiumItemRewardSaveModel& save);
    std::shared_ptr<VehicleReward> CreateVehicleRewardFromSave(const Persistence::VehicleRewardSaveModel& save);
    RewardPtr CreateDropStashRewardFromSave(const Persistence::DropStashSaveModel& save);
    RewardPtr CreateDropStashPackageRewardFromSave(const Persistence::DropStashPackageSaveModel& save);

private:
    CurrencyRewardServices CurrencyServices();
    PremiumCurrencyRewardServices PremiumServices();
    RegionalRewardServices ExperienceServices();
    PremiumItemRewardServices ItemServices();
    VehicleRewardServices VehicleServices();
    IDropStashRewardSource& DropStashes();
    float GlobalIncrease(Core::ApplicableGameProperty property);

    engine::Container& container_;
    IDropStashRewardSource* dropStashes_ = nullptr;
};

} // namespace QMX::Economy
