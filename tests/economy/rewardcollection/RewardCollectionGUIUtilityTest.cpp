/*
 * Checks how rewards turn into the signals that make icons fly: coins for currency, experience
 * with its receiver, and item drops for boxes and vehicles. The fixture subscribes to all three
 * and writes them into one list of strings, so a test can compare content and order across signal
 * types. Rewards come from the kit's factory, and a fake order supplies the case where several are
 * animated together.
 */
#include "economy/rewardcollection/RewardCollectionGUIUtility.hpp"

#include <gtest/gtest.h>

#include "economy/rewardfakes/StashFakes.hpp"

namespace {

using namespace rewardtest;
using QMX::Core::DropStashType;
namespace P = QMX::Persistence;

// Rewards are null until a test sets them. The world position has y = 4, unlike the y = 2 of the
// fixture's own setting, so a test can tell which of the two was used.
struct FakeOrder final : IRewardedProductOrder
{
    QMX::Core::ProductOrderState OrderState = QMX::Core::ProductOrderState::ReadyToClaim;
    std::shared_ptr<CurrencyReward> Money;
    std::shared_ptr<ExperienceReward> Experience;
    std::shared_ptr<DropStashPackage> Boxes;
    QMX::Core::ProductOrderState State() const override { return OrderState; }
    engine::Vec3 WorldPosition() const override { return {3, 4, -1}; }
    std::shared_ptr<CurrencyReward> StandardCurrencyReward() const override { return Money; }
    std::shared_ptr<ExperienceReward> ExperienceRewardOf() const override { return Experience; }
    std::shared_ptr<DropStashPackage> DropStashRewardPackage() const override { return Boxes; }
};

class Collection : public ::testing::Test
{
protected:
    Collection()
    {
        // Declares the signals on the kit's bus ahead of the subscriptions that follow.
        RewardCollectionGUIUtility::DeclareSignals(kit.Bus);
        subs.push_back(kit.Bus.Subscribe<EmitCurrencyIconsSignal>([this](const EmitCurrencyIconsSignal& s) {
            fired.push_back("coins " + std::to_string(static_cast<int>(s.CurrencyType)) + " " +
                            std::to_string(static_cast<int>(s.Amount)));
        }));
        subs.push_back(
            kit.Bus.Subscribe<EmitExperienceCollectionSignal>([this](const EmitExperienceCollectionSignal& s) {
                fired.push_back("xp " + s.ReceiverId + " " + std::to_string(s.Amount));
            }));
        subs.push_back(kit.Bus.Subscribe<EmitSimpleItemDropSignal>([this](const EmitSimpleItemDropSignal& s) {
            // Drops are kept whole as well, since the text entry holds only the sprite and tests
            // also look at scale, text and position. Clearing one list leaves the other filled.
            drops.push_back(s);
            fired.push_back("drop " + s.ItemSprite);
        }));
    }
    StashKit kit;
    RewardCollectionGUIUtility utility{kit.Bus, kit.Regions};
    EmissionAnimationSetting at{{1, 2, 0}, false};
    std::vector<std::string> fired;
    std::vector<EmitSimpleItemDropSignal> drops;
    std::vector<engine::Subscription> subs;
};

TEST_F(Collection, ExperienceFliesWhereItGoesInWholePoints)
{
    P::ExperienceRewardSaveModel saved;
    saved.SchemaVersion = 1;
    saved.Id = "XpXpXpXpXpXpXpXp";
    saved.Amount = 12.9f;
    RewardPtr experience = kit.Factory().CreateFromSave(&saved);
    // This reward has no receiver in its save, so the active region at the time of the call
    // decides: the same object goes to WaitingRoom with region 2 active and to 0001 with region 1
    // active.
    kit.Regions.Active(2);
    utility.AnimateFlyingRewardCollection(experience.get(), at);
    kit.Regions.Active(1);
    utility.AnimateFlyingRewardCollection(experience.get(), at);
    // A receiver named in the save takes precedence: region 1 is still active, but the signal
    // names 0002.
    saved.ReceiverId = "0002";
    utility.AnimateFlyingRewardCollection(kit.Factory().CreateFromSave(&saved).get(), at);
    // The saved 12.9 arrives as 12: fractions are cut off, not rounded. The trailing zeros come
    // from std::to_string on a floating-point amount.
    EXPECT_EQ(fired, (std::vector<std::string>{"xp WaitingRoom 12.000000", "xp 0001 12.000000", "xp 0002 12.000000"}));
}

TEST_F(Collection, BoxesDropAtFullSizeOtherItemsSmaller)
{
    utility.AnimateFlyingRewardCollection(
        kit.Factory().CreateDropStashPackageReward(DropStashType::StandardProductOrderStash, 3).get(), at);
    // A package of three boxes sends three separate signals, each at scale 1, whereas the vehicle
    // below sends one at 0.7.
    ASSERT_EQ(drops.size(), 3u);
    for (const auto& d : drops) {
        EXPECT_EQ(d.Scale, 1.0f);
        EXPECT_EQ(d.ItemSprite, "Graphics/Icons/DropStashes/Closed/StandardOrderStash");
        EXPECT_TRUE(d.ItemText.empty());
        EXPECT_FALSE(d.ItemTextColor);
    }
    drops.clear();
    utility.AnimateFlyingRewardCollection(kit.Factory().CreateVehicleReward("Jet").get(), at);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].Scale, 0.7f);
    EXPECT_EQ(drops[0].ItemSprite, "✈️");
    EXPECT_EQ(drops[0].Position.x, 1);

    // The drops above were also written to this list, so it is emptied before the exact comparison
    // below.
    fired.clear();
    utility.AnimateFlyingRewardCollection(
        kit.Factory().CreatePremiumCurrencyReward(3, QMX::Core::DiamondGrantReason::DailyBox).get(), at);
    EXPECT_EQ(fired, std::vector<std::string>{"coins 500 3"});
    // A null reward throws rather than being skipped.
    EXPECT_THROW(utility.AnimateFlyingRewardCollection(nullptr, at), QMX::Core::ArgumentOutOfRangeError);
}

TEST_F(Collection, AnOrderAnimatesOnlyWhenReadyToClaim)
{
    FakeOrder order;
    order.Money = kit.Factory().CreateCurrencyReward(CurrencyType::Money, 250, CurrencyDepositReason::Debug, false);
    order.Experience = kit.Factory().CreateExperienceReward(8, std::string("0001"));
    order.Boxes = kit.Stashes().CreateDefaultPackage(DropStashType::GreaterProductOrderStash, {}, 2);
    // Rewards are present but the order cannot be claimed yet, so nothing may be sent; the same
    // order then animates once its state changes.
    order.OrderState = QMX::Core::ProductOrderState::CanBeFilled;
    utility.AnimateProductOrderRewardsCollection(order);
    EXPECT_TRUE(fired.empty());
    order.OrderState = QMX::Core::ProductOrderState::ReadyToClaim;
    utility.AnimateProductOrderRewardsCollection(order);
    const std::string box = "drop Graphics/Icons/DropStashes/Closed/GreaterOrderStash";
    // The order of the signals is fixed: money, experience, then one drop for each of the two
    // boxes.
    EXPECT_EQ(fired, (std::vector<std::string>{"coins 0 250", "xp 0001 8.000000", box, box}));
    // The drops start from the order's own world position and are marked as world space.
    EXPECT_TRUE(drops[0].IsPositionInWorldSpace);
    EXPECT_EQ(drops[0].Position.y, 4);
}

} // namespace
