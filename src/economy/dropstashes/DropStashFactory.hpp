#pragma once

/// The one place reward boxes come into being: generic boxes rolled from their fixed weighted pools, custom
/// boxes of given contents, packages of boxes, and boxes and packages from the save.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/geometry/sampling/RandomGenerator.hpp"
#include "economy/dropstashes/DropStash.hpp"
#include "economy/rewards/RewardFactory.hpp"

namespace QMX::Economy {

class DropStashFactory final : public IDropStashRewardSource
{
public:
    static constexpr int32_t TrashRewardChanceWeight = 10000;
    static constexpr int32_t CommonRewardChanceWeight = 5000;
    static constexpr int32_t RareRewardChanceWeight = 2800;
    static constexpr int32_t EpicRewardChanceWeight = 800;

    /// `queue` and `catalog` are asked for when a box needs them; picks come from `random`.
    DropStashFactory(RewardFactory& rewards, std::function<IDropStashQueue&()> queue,
                     const IPremiumDropStashCatalog* catalog, const engine::Localization* localization,
                     Core::RandomGenerator& random = Core::RandomGenerator::Global());

    /// Rolled contents, then the bonus rewards. A type with contents chosen elsewhere (level-up, tier-up,
    /// tutorial) throws InvalidOperationError.
    std::shared_ptr<DropStash> CreateDefaultStash(Core::DropStashType stashType,
                                                  const std::vector<RewardPtr>& guaranteedBonusRewards);
    /// `amount` default boxes, each with the bonus rewards; 0 throws InvalidOperationError.
    std::shared_ptr<DropStashPackage> CreateDefaultPackage(Core::DropStashType stashType,
                                                           const std::vector<RewardPtr>& guaranteedBonusRewards,
                                                           int32_t amount);
    std::shared_ptr<DropStash> CreateCustomStash(std::shared_ptr<const DropStashData> dropStashData,
                                                 std::vector<RewardPtr> stashItems,
                                                 StashParams optionalDescriptionParameters);
    std::shared_ptr<DropStash> CreateCustomStash(std::shared_ptr<const DropStashData> dropStashData, RewardPtr item,
                                                 StashParams optionalDescriptionParameters);
    std::shared_ptr<DropStashPackage> CreateCustomPackage(std::shared_ptr<DropStash> dropStash);
    std::shared_ptr<DropStashPackage> CreateCustomPackage(std::vector<std::shared_ptr<DropStash>> dropStashes);
    std::shared_ptr<DropStash> CreateStashFromSave(const Persistence::DropStashSaveModel& save);
    std::shared_ptr<DropStashPackage> CreatePackageFromSave(const Persistence::DropStashPackageSaveModel& save);

    /// `rewardCount` independent picks by weight from a freshly built pool: the same entry may come twice.
    /// A type without a pool throws ArgumentOutOfRangeError on "stashType".
    std::vector<RewardPtr> GetRewardFromDefaultPool(Core::DropStashType stashType, int32_t rewardCount);
    std::vector<WeightedChanceReward> GetStandardOrderStashRewardPool();
    std::vector<WeightedChanceReward> GetGreaterOrderStashRewardPool();
    std::vector<WeightedChanceReward> GetCommonStashRewardPool();
    std::vector<WeightedChanceReward> GetRareStashRewardPool();
    std::vector<WeightedChanceReward> GetDailyStashRewardPool();
    std::vector<WeightedChanceReward> GetPlayerTaskBoxRewardPool(Core::DropStashType stashType);

    /// How many rewards a generic box rolls; 0 for a type whose contents are chosen elsewhere.
    static int32_t RewardsRolled(Core::DropStashType stashType);

    RewardPtr CreateDefaultStashReward(Core::DropStashType stashType) override;
    RewardPtr CreateDefaultPackageReward(Core::DropStashType stashType, int32_t howMany) override;
    RewardPtr CreateStashRewardFromSave(const Persistence::DropStashSaveModel& save) override;
    RewardPtr CreatePackageRewardFromSave(const Persistence::DropStashPackageSaveModel& save) override;

private:
    DropStashServices Services();

    RewardFactory& rewards_;
    std::function<IDropStashQueue&()> queue_;
    const IPremiumDropStashCatalog* catalog_;
    const engine::Localization* localization_;
    Core::RandomGenerator& random_;
};

} // namespace QMX::Economy
