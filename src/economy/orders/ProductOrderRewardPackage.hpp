#pragma once

/// The money, optional region experience and optional reward boxes of one order, fixed when the order is made
/// and applied once when it is claimed.

#include <memory>

#include "economy/rewards/GameReward.hpp"
#include "persistence/records/RewardRecords.hpp"

namespace QMX::Economy {

class DropStashFactory;
class RewardFactory;
struct ProductOrderConfig;
struct ProductOrderRewardsInputData;

class ProductOrderRewardPackage
{
public:
    /// The money reward is required; a missing one throws ArgumentNullError.
    ProductOrderRewardPackage(RewardPtr standardCurrencyReward, RewardPtr additionalDropStash,
                              RewardPtr experienceReward);
    /// Restored as saved: nothing is rolled or scaled again. A save without "Standard" throws.
    ProductOrderRewardPackage(const Persistence::ProductOrderRewardPackageSaveModel& saveModel,
                              RewardFactory& rewardFactory, DropStashFactory& stashFactory);

    const RewardPtr& StandardCurrencyReward() const { return standardCurrencyReward_; }
    /// A package of boxes, or none.
    const RewardPtr& DropStashReward() const { return dropStashReward_; }
    const RewardPtr& ExperienceReward() const { return experienceReward_; }

    /// Money, then experience, then boxes.
    void ApplyRewards();
    /// The current form: boxes under "StashPack" with "SthMig" true. A reward of the wrong save type throws
    /// InvalidOperationError.
    Persistence::ProductOrderRewardPackageSaveModel GetSaveSnapshot() const;

    static RewardPtr MigrateSaveAndLoadStashData(const Persistence::ProductOrderRewardPackageSaveModel& saveModel,
                                                 DropStashFactory& stashFactory);

private:
    RewardPtr standardCurrencyReward_;
    RewardPtr dropStashReward_;
    RewardPtr experienceReward_;
};

/// Turns a category's reward formulas into the rewards of one generated order.
class ProductOrderRewardsGenerator
{
public:
    /// Money of the currency rewards of generated orders.
    static constexpr Core::CurrencyType StandardCurrencyRewardType = Core::CurrencyType::Money;

    ProductOrderRewardsGenerator(RewardFactory& rewardFactory, DropStashFactory& dropStashFactory);

    ProductOrderRewardPackage CreateRewardPackage(const ProductOrderConfig& config,
                                                  const ProductOrderRewardsInputData& orderInputData);
    RewardPtr CreateStandardCurrencyReward(const ProductOrderConfig& config,
                                           const ProductOrderRewardsInputData& inputData);
    RewardPtr CreateExperienceReward(const ProductOrderConfig& config, const ProductOrderRewardsInputData& inputData);
    RewardPtr CreateDropStashReward(const ProductOrderConfig& config, const ProductOrderRewardsInputData& inputData);

private:
    RewardFactory& rewardFactory_;
    DropStashFactory& dropStashFactory_;
};

} // namespace QMX::Economy
