/*
 * Turns a task id into the rewards its claim pays, through a chain of early returns in which the
 * first match wins. Three particular ids are tested first, then a low player level, and only after
 * that is the definition fetched and its kind tested. The order of the tests is therefore part of
 * the rules. The premium currency created here directly is tagged with a claim text that the
 * backend uses to recognise the payment.
 */
#include "guidance/tasks/PlayerGuidanceTaskRewardDatabase.hpp"

#include "economy/adstack/AdStackBuffSystem.hpp"
#include "economy/dropstashes/DropStash.hpp"
#include "economy/products/ProductLibrary.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "economy/rewards/EffectReward.hpp"
#include "economy/rewards/RewardFactory.hpp"
#include "economy/rewards/RewardKinds.hpp"
#include "guidance/tasks/PlayerGuidanceTaskDatabase.hpp"
#include "guidance/tasks/TaskIds.hpp"
#include "mapobjects/buildings/BuildingLibrary.hpp"
#include "wire/Economy.hpp"

namespace QMX::Guidance {

namespace {

using Core::CurrencyType;
using Core::DropStashType;

// The claim texts built below split at the same boundary, so a renumbering on one side alone stops
// the build.
static_assert(FirstRepeatableTaskId == wire::RepeatableTaskClaimsFrom && TaskIdCount == wire::TaskClaimIds,
              "the backend tells a chain's task from a repeatable one by these numbers");

constexpr const char* FirstTaskCar = "T0Car";
/// The tier from which a product counts as the last of its chain.
constexpr int32_t MacroProductTier = 20;

} // namespace

std::vector<Economy::RewardPtr> PlayerGuidanceTaskRewardDatabase::GetRewardsForTask(TaskId taskId)
{
    Economy::RewardFactory& rewards = services_.RewardFactory;
    const auto money = [&rewards](float amount, CurrencyType type = CurrencyType::Money) -> Economy::RewardPtr {
        return rewards.CreateCurrencyReward(type, amount, Core::CurrencyDepositReason::GuidanceTaskCompleted, false);
    };
    // The backend pays a task of the chain once, a repeatable task once per round.
    const auto diamonds = [&rewards, taskId](int32_t amount) -> Economy::RewardPtr {
        auto reward = rewards.CreatePremiumCurrencyReward(amount, Core::DiamondGrantReason::PlayerGuidanceTask);
        // A chain task numbered n claims as "n", the same text however often its rewards are
        // created. From FirstRepeatableTaskId on, the reward's own id is added, giving "n/id", so
        // that rounds of one task can be told apart.
        const int32_t number = static_cast<int32_t>(taskId);
        reward->SetClaim(number < FirstRepeatableTaskId ? std::to_string(number)
                                                        : std::to_string(number) + "/" + reward->Id());
        return reward;
    };
    const auto box = [&rewards](DropStashType type) { return rewards.CreateDropStashReward(type); };

    // The three id rules stand before the level check, so these tasks keep their own pairs at
    // player level 1 too.
    if (taskId == TaskId::UseAdStacking)
        return {rewards.CreateEffectReward(services_.AdStackBuffSystem.GetSingleStackEffect()), diamonds(1)};
    if (taskId == TaskId::ProduceBeetroots) return {rewards.CreateVehicleReward(FirstTaskCar), diamonds(2)};
    if (taskId == TaskId::PickDailyBoxes) {
        // The task's daily box is no day's box: the backend pays its diamonds once, for the task.
        Economy::RewardPtr daily = box(DropStashType::DailyStash);
        // Only premium currency items in the box get the task's claim; other items keep what the
        // factory gave them. The items are changed in place, so the box carries the claim when it
        // is returned.
        if (const auto* stash = dynamic_cast<const Economy::DropStash*>(daily.get()))
            for (const Economy::RewardPtr& item : stash->Items())
                if (auto* rolled = dynamic_cast<Economy::PremiumCurrencyReward*>(item.get()))
                    rolled->SetClaim(std::string(wire::TaskDailyBoxClaimKey) + "/" +
                                     std::to_string(static_cast<int32_t>(taskId)));
        return {std::move(daily), diamonds(1)};
    }
    // Returns before the definition is looked up, so up to level 1 the kind of task makes no
    // difference.
    if (services_.PlayerProgression.PlayerLevel() <= 1) return {money(100), diamonds(1)};

    // May be null for an id without a definition. A dynamic_cast of null gives null, so such an id
    // passes each test below and ends at the last return.
    const DefinitionPtr definition = services_.TaskDatabase.GetTaskDefinition(taskId);
    if (const auto* produce = dynamic_cast<const ProduceProductTaskDefinition*>(definition.get())) {
        // The money grows by 50 per tier on a base of 50: tier 3 pays 200, and tier 20 pays 1050
        // along with the major box.
        const int32_t tier = services_.ProductLibrary.GetProductDefinitionById(produce->ProductId()).Tier();
        return {money(50.0f * static_cast<float>(tier) + 50.0f),
                box(tier == MacroProductTier ? DropStashType::MajorTaskRewardBox : DropStashType::NormalTaskRewardBox)};
    }
    if (dynamic_cast<const ConstructBuildingTaskDefinition*>(definition.get()))
        return {diamonds(3), box(DropStashType::NormalTaskRewardBox)};
    if (const auto* upgrade = dynamic_cast<const UpgradeBuildingTaskDefinition*>(definition.get())) {
        const MapObjects::BuildingDefinition* building =
            services_.BuildingLibrary.GetBuildingDefinitionOfTypeId(upgrade->BuildingDefinitionId());
        // Stays in force for a building that is neither extractor nor processor, and also when the
        // lookup gives null, since both casts then fail.
        CurrencyType currency = CurrencyType::BusinessPoints;
        if (dynamic_cast<const MapObjects::ProductExtractorBuildingDefinition*>(building))
            currency = CurrencyType::Certificates;
        else if (dynamic_cast<const MapObjects::ProductProcessorBuildingDefinition*>(building))
            currency = CurrencyType::Lands;
        return {rewards.CreateExperienceReward(10, std::nullopt), money(5, currency)};
    }
    if (dynamic_cast<const CompleteOrdersTaskDefinition*>(definition.get()))
        return {diamonds(1), box(DropStashType::NormalTaskRewardBox)};
    // The fallback for definitions that none of the casts above match, such as the region
    // expansion and region level kinds.
    return {money(50), box(DropStashType::MinorTaskRewardBox)};
}

} // namespace QMX::Guidance
