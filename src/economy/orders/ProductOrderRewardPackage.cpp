/*
 * Builds, applies, saves and restores the rewards of one order. The generator asks the category's
 * reward rules for amounts, has the factories make the reward objects and hands them to a package
 * that requires money and treats experience and boxes as optional. A snapshot writes the package
 * in its current form, and the loading constructor also accepts the older single-box form. Null
 * stands for an absent optional reward throughout.
 */
#include "economy/orders/ProductOrderRewardPackage.hpp"

#include "core/shared/Errors.hpp"
#include "economy/dropstashes/DropStash.hpp"
#include "economy/dropstashes/DropStashFactory.hpp"
#include "economy/orders/IProductOrderRegion.hpp"
#include "economy/orders/ProductOrderConfig.hpp"
#include "economy/rewards/RewardFactory.hpp"

namespace QMX::Economy {

namespace {

/// The reward's snapshot as the save type of its slot.
template <class T> Persistence::Box<T> SnapshotAs(const IGameReward& reward, const char* slot)
{
    // The snapshot stays in a local because record points to data obtained from it; the box is
    // then built from that record.
    const auto snapshot = reward.GetSaveSnapshot();
    const T* record = snapshot.template As<T>();
    if (!record)
        throw Core::InvalidOperationError(std::string("Unable to cast the order's ") + slot +
                                          " reward snapshot to its save type.");
    return Persistence::Box<T>(*record);
}

} // namespace

ProductOrderRewardPackage::ProductOrderRewardPackage(RewardPtr standardCurrencyReward, RewardPtr additionalDropStash,
                                                     RewardPtr experienceReward)
    : standardCurrencyReward_(std::move(standardCurrencyReward)), dropStashReward_(std::move(additionalDropStash)),
      experienceReward_(std::move(experienceReward))
{
    // The member is tested because the parameter has already been moved from.
    if (!standardCurrencyReward_) throw Core::ArgumentNullError("standardCurrencyReward");
}

// Experience is looked up only when the save has it. Money has no such branch, so the check in the
// body is what rejects a null result.
ProductOrderRewardPackage::ProductOrderRewardPackage(const Persistence::ProductOrderRewardPackageSaveModel& saveModel,
                                                     RewardFactory& rewardFactory, DropStashFactory& stashFactory)
    : standardCurrencyReward_(rewardFactory.CreateFromSave(saveModel.StandardCurrencyReward.operator->())),
      dropStashReward_(MigrateSaveAndLoadStashData(saveModel, stashFactory)),
      experienceReward_(
          saveModel.ExperienceReward ? rewardFactory.CreateFromSave(saveModel.ExperienceReward.operator->()) : nullptr)
{
    if (!standardCurrencyReward_) throw Core::ArgumentNullError("standardCurrencyReward");
}

RewardPtr
ProductOrderRewardPackage::MigrateSaveAndLoadStashData(const Persistence::ProductOrderRewardPackageSaveModel& saveModel,
                                                       DropStashFactory& stashFactory)
{
    // With the flag set, only the package field counts, and its absence means the order has no
    // boxes.
    if (saveModel.StashMigrationFlag)
        return saveModel.DropStashRewardPackage ? stashFactory.CreatePackageFromSave(*saveModel.DropStashRewardPackage)
                                                : nullptr;
    // Older saves kept a single box under "Stash".
    if (!saveModel.DropStashReward) return nullptr;
    // The old box is wrapped in a package of its own, so the rest of the class deals with packages
    // only.
    return stashFactory.CreateCustomPackage(stashFactory.CreateStashFromSave(*saveModel.DropStashReward));
}

// Nothing here records that the rewards were given, so a second call would apply them again; the
// caller has to call it once.
void ProductOrderRewardPackage::ApplyRewards()
{
    standardCurrencyReward_->ApplyReward();
    if (experienceReward_) experienceReward_->ApplyReward();
    if (dropStashReward_) dropStashReward_->ApplyReward();
}

Persistence::ProductOrderRewardPackageSaveModel ProductOrderRewardPackage::GetSaveSnapshot() const
{
    Persistence::ProductOrderRewardPackageSaveModel save;
    save.StandardCurrencyReward = SnapshotAs<Persistence::CurrencyRewardSaveModel>(*standardCurrencyReward_, "money");
    // Set even when there are no boxes, so that loading reads the package field and does not look
    // for an old box.
    save.StashMigrationFlag = true;
    save.DropStashReward = nullptr;
    if (dropStashReward_)
        save.DropStashRewardPackage = SnapshotAs<Persistence::DropStashPackageSaveModel>(*dropStashReward_, "box");
    if (experienceReward_)
        save.ExperienceReward = SnapshotAs<Persistence::ExperienceRewardSaveModel>(*experienceReward_, "experience");
    return save;
}

ProductOrderRewardsGenerator::ProductOrderRewardsGenerator(RewardFactory& rewardFactory,
                                                           DropStashFactory& dropStashFactory)
    : rewardFactory_(rewardFactory), dropStashFactory_(dropStashFactory)
{}

ProductOrderRewardPackage
ProductOrderRewardsGenerator::CreateRewardPackage(const ProductOrderConfig& config,
                                                  const ProductOrderRewardsInputData& orderInputData)
{
    // Separate statements fix the order in which the formulas run, which C++ leaves open for
    // function arguments. The constructor takes boxes before experience, and as all three share
    // one type the compiler would not notice a swap.
    auto money = CreateStandardCurrencyReward(config, orderInputData);
    auto experience = CreateExperienceReward(config, orderInputData);
    auto boxes = CreateDropStashReward(config, orderInputData);
    return ProductOrderRewardPackage(std::move(money), std::move(boxes), std::move(experience));
}

RewardPtr ProductOrderRewardsGenerator::CreateStandardCurrencyReward(const ProductOrderConfig& config,
                                                                     const ProductOrderRewardsInputData& inputData)
{
    const float amount = config.OrderRewardRules->StandardCurrencyRewardFormula(inputData);
    return rewardFactory_.CreateCurrencyReward(StandardCurrencyRewardType, amount,
                                               Core::CurrencyDepositReason::ProductOrderClaimed, true);
}

RewardPtr ProductOrderRewardsGenerator::CreateExperienceReward(const ProductOrderConfig& config,
                                                               const ProductOrderRewardsInputData& inputData)
{
    const auto amount = config.OrderRewardRules->ExperienceRewardFormula(inputData);
    // This tests for presence, not for size: an amount of 0 still makes a reward, while no amount
    // leaves the slot null.
    if (!amount) return nullptr;
    return rewardFactory_.CreateExperienceReward(*amount, inputData.RelatedRegion->StrategicRegionId());
}

RewardPtr ProductOrderRewardsGenerator::CreateDropStashReward(const ProductOrderConfig& config,
                                                              const ProductOrderRewardsInputData& inputData)
{
    const auto boxes = config.OrderRewardRules->DropStashRewardFormula(inputData);
    // Without a value from the rules the slot stays null, which ApplyRewards and GetSaveSnapshot
    // both skip.
    if (!boxes) return nullptr;
    return dropStashFactory_.CreateDefaultPackage(boxes->first, {}, boxes->second);
}

} // namespace QMX::Economy
