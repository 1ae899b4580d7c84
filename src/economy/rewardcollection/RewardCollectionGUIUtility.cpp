/*
 * Picks a signal by the concrete kind of a reward and fires it on the bus; nothing is paid out
 * here. Currency and experience carry a burst animation built from the start point, while items
 * and boxes go through Drop as plain sprites. A product order is split into its currency,
 * experience and boxes, which leave from the order's place in the world.
 */
#include "economy/rewardcollection/RewardCollectionGUIUtility.hpp"

#include "core/shared/Errors.hpp"
#include "core/shared/IdGenerator.hpp"
#include "economy/dropstashes/DropStash.hpp"
#include "economy/rewards/EffectReward.hpp"
#include "economy/rewards/RewardKinds.hpp"
#include "economy/shared/IWorldRegions.hpp"

namespace QMX::Economy {

void RewardCollectionGUIUtility::DeclareSignals(engine::SignalBus& bus)
{
    bus.Declare<EmitCurrencyIconsSignal>(true);
    bus.Declare<EmitExperienceCollectionSignal>(true);
    bus.Declare<Core::EmitItemCollectionIconSignal>(true);
    bus.Declare<EmitSimpleItemDropSignal>(true);
}

void RewardCollectionGUIUtility::Drop(const std::string& sprite, const EmissionAnimationSetting& settings, float scale)
{
    bus_.Fire(EmitSimpleItemDropSignal{
        sprite, {}, std::nullopt, settings.StartPoint, settings.IsStartPointInWorldSpace, scale});
}

void RewardCollectionGUIUtility::AnimateFlyingRewardCollection(const IGameReward* reward,
                                                               const EmissionAnimationSetting& settings)
{
    // Captures the settings by reference, which is fine because it is only called before this
    // method returns; the signal gets its own shared animation object.
    auto burst = [&settings] {
        return std::make_shared<const ExplodeFromPointAnimation>(settings.StartPoint,
                                                                 settings.IsStartPointInWorldSpace);
    };
    // A dynamic_cast of a null pointer yields null, so a null reward falls through each branch to
    // the throw at the end.
    if (auto* currency = dynamic_cast<const CurrencyReward*>(reward)) {
        bus_.Fire(EmitCurrencyIconsSignal{currency->CurrencyType(), currency->Amount(), burst()});
    } else if (auto* diamonds = dynamic_cast<const PremiumCurrencyReward*>(reward)) {
        bus_.Fire(EmitCurrencyIconsSignal{Core::CurrencyType::Premium, diamonds->Amount(), burst()});
    } else if (auto* experience = dynamic_cast<const ExperienceReward*>(reward)) {
        // The same rule as where the experience itself goes.
        std::string receiver;
        // An explicit receiver wins. Otherwise the current region receives it, but only while a
        // single region is active and a current one is set; in the remaining cases it goes to the
        // waiting room.
        if (experience->ReceiverId())
            receiver = *experience->ReceiverId();
        else if (HasSingleActiveRegion(world_) && world_.CurrentRegionId())
            receiver = Core::IdGenerator::GenerateRegionId(*world_.CurrentRegionId());
        else
            receiver = std::string(WaitingRoomReceiverId);
        // The cast to an integer drops the fraction, so 12.7 experience is announced as 12.
        bus_.Fire(EmitExperienceCollectionSignal{
            receiver, static_cast<float>(static_cast<int32_t>(experience->Amount())), burst()});
    } else if (dynamic_cast<const PremiumItemReward*>(reward) || dynamic_cast<const VehicleReward*>(reward) ||
               dynamic_cast<const EffectReward*>(reward)) {
        Drop(reward->RewardIcon(), settings, 0.7f);
    } else if (auto* box = dynamic_cast<const DropStash*>(reward)) {
        Drop(box->RewardIcon(), settings, 1.0f);
    } else if (auto* package = dynamic_cast<const DropStashPackage*>(reward)) {
        // One drop per box, with the package's icon: three boxes fire three signals, an empty
        // package none.
        const std::string icon = package->RewardIcon();
        for (std::size_t i = 0; i < package->DropStashes().size(); ++i)
            Drop(icon, settings, 1.0f);
    } else {
        throw Core::ArgumentOutOfRangeError(
            "reward", "Unrecognized reward type. Make sure to handle the new reward type animation.");
    }
}

void RewardCollectionGUIUtility::AnimateProductOrderRewardsCollection(const IRewardedProductOrder& order)
{
    // The order must still be ready to claim here, so play the animation before the claim changes
    // its state.
    if (order.State() != Core::ProductOrderState::ReadyToClaim) return;
    const ExplodeFromPointAnimation burst{order.WorldPosition(), true};
    // The currency reward has no null check, unlike the other two: an order must have one, as null
    // throws.
    AnimateFlyingRewardCollection(order.StandardCurrencyReward().get(), burst);
    if (auto experience = order.ExperienceRewardOf()) AnimateFlyingRewardCollection(experience.get(), burst);
    if (auto package = order.DropStashRewardPackage()) {
        const std::string icon = package->RewardIcon();
        for (std::size_t i = 0; i < package->DropStashes().size(); ++i)
            Drop(icon, burst, 1.0f);
    }
}

} // namespace QMX::Economy
