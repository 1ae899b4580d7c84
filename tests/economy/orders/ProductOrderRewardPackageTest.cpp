/*
 * Follows a reward package from creation through saving and loading to payout. Make() runs the
 * category's rules through the rewards generator, GetSaveSnapshot() turns the package into a save
 * model, and Restore() builds a package from such a model. The tests fix the amounts, the
 * conversion of saves that hold a single box, and the order in which rewards are applied. Effects,
 * deposits and box signals are read from the shared reward kit.
 */
#include "economy/orders/ProductOrderRewardPackage.hpp"

#include <gtest/gtest.h>

#include "OrderFakes.hpp"
#include "economy/dropstashes/DropStash.hpp"
#include "economy/orders/ProductOrderNeedsGenerator.hpp"
#include "economy/products/Product.hpp"
#include "economy/rewardfakes/StashFakes.hpp"
#include "economy/rewards/RewardKinds.hpp"

namespace {

using namespace ordertest;
using QMX::Core::ProductOrderCategory;
using QMX::Persistence::ProductOrderRewardPackageSaveModel;

struct RewardPackageFixture : ::testing::Test
{
    rewardtest::StashKit kit;
    ChainWorld world;
    FakeChainConfig chainConfig;
    RegionUnlockProgress unlocks;
    FakeValuation values;
    ProductOrderNeedsGenerator needs{chainConfig, world.Library, unlocks, std::make_unique<ScriptedRandom>()};
    ProductOrderConfigDatabase database{values, needs};
    ProductOrderRewardsGenerator generator{kit.Factory(), kit.Stashes()};
    FakeRegion region;
    // Keeps the needed products alive, since the generator's input holds only raw pointers to
    // them.
    std::vector<std::unique_ptr<Product>> stacks;

    RewardPackageFixture()
    {
        region.Strategic.RegionId = 1;
        world.PlaceRegion(region, 0, 12);
        // Set again after PlaceRegion, so the id is 1 whatever that call writes. The filler test
        // expects the receiver "0001" in the saved experience reward.
        region.Strategic.RegionId = 1;
    }
    ProductOrderRewardsInputData Input(int power, std::vector<std::pair<std::string, int64_t>> list)
    {
        ProductOrderRewardsInputData data{power, {}, &region, {}};
        for (auto& [id, n] : list) {
            stacks.push_back(std::make_unique<Product>(world.P(id), n));
            data.NeededProducts.push_back(stacks.back().get());
        }
        return data;
    }
    ProductOrderRewardPackage Make(ProductOrderCategory c, int power, std::vector<std::pair<std::string, int64_t>> list)
    {
        return generator.CreateRewardPackage(database.GetConfig(c), Input(power, std::move(list)));
    }
    // The loading constructor needs the factories as well, because a save model holds only data
    // and the rewards must be built anew.
    ProductOrderRewardPackage Restore(const ProductOrderRewardPackageSaveModel& save)
    {
        return ProductOrderRewardPackage(save, kit.Factory(), kit.Stashes());
    }
    // Makes the value that the older single-box field holds: a default stash's snapshot, narrowed
    // to the stash model and boxed.
    QMX::Persistence::Box<QMX::Persistence::DropStashSaveModel> OldBox()
    {
        auto stash = kit.Stashes().CreateDefaultStash(QMX::Core::DropStashType::StandardProductOrderStash, {});
        return QMX::Persistence::Box<QMX::Persistence::DropStashSaveModel>(
            *stash->GetSaveSnapshot().As<QMX::Persistence::DropStashSaveModel>());
    }
};

TEST_F(RewardPackageFixture, FillerPackageHasNoBoxesAndSavesInTheCurrentForm)
{
    const auto package = Make(ProductOrderCategory::Filler, 3, {{"c0t0", 13}});
    // 13 units valued at 1 plus 65 give 78.
    EXPECT_EQ(package.StandardCurrencyReward()->Amount(), 78);
    ASSERT_TRUE(package.ExperienceReward());
    EXPECT_EQ(package.ExperienceReward()->Amount(), 10);
    EXPECT_EQ(package.DropStashReward(), nullptr);
    const auto save = package.GetSaveSnapshot();
    // The flag is set even though there are no boxes, so loading this save does not start a
    // migration.
    EXPECT_TRUE(save.StashMigrationFlag);
    EXPECT_FALSE(save.DropStashRewardPackage);
    EXPECT_FALSE(save.DropStashReward);
    ASSERT_TRUE(save.ExperienceReward);
    EXPECT_EQ(save.ExperienceReward->ReceiverId.value_or(""), "0001");
}

TEST_F(RewardPackageFixture, OldSingleBoxIsMigratedIntoAPackage)
{
    // A filler has no boxes of its own, so the one found after loading must come from the old
    // field.
    ProductOrderRewardPackageSaveModel old = Make(ProductOrderCategory::Filler, 3, {{"c0t0", 1}}).GetSaveSnapshot();
    old.StashMigrationFlag = false;
    old.DropStashReward = OldBox();
    const auto restored = Restore(old);
    auto* boxes = dynamic_cast<DropStashPackage*>(restored.DropStashReward().get());
    ASSERT_NE(boxes, nullptr);
    EXPECT_EQ(boxes->DropStashes().size(), 1u);
    // Saving again writes only the new form: flag set, old field empty, box in the package. A
    // second load therefore cannot convert the box twice.
    const auto saved = restored.GetSaveSnapshot();
    EXPECT_TRUE(saved.StashMigrationFlag);
    EXPECT_FALSE(saved.DropStashReward);
    ASSERT_TRUE(saved.DropStashRewardPackage);
    EXPECT_EQ(saved.DropStashRewardPackage->DropStashes->size(), 1u);

    // Once the flag is set the old field is ignored: without a package it yields 0 boxes, and next
    // to a package the count is 2, not 3.
    struct Case
    {
        bool flag, withOld, withPack;
        size_t boxes;
    } const cases[] = {
        {false, false, false, 0}, {true, false, false, 0}, {true, true, false, 0}, {true, true, true, 2}};
    // Two imported needs give a Standard order two boxes, which sets this package apart from the
    // single old box.
    const auto standard = Make(ProductOrderCategory::Standard, 12, {{"c1t0", 5}, {"c2t0", 5}}).GetSaveSnapshot();
    for (const auto& c : cases) {
        ProductOrderRewardPackageSaveModel save = standard;
        save.StashMigrationFlag = c.flag;
        save.DropStashReward = c.withOld ? OldBox() : nullptr;
        if (!c.withPack) save.DropStashRewardPackage = nullptr;
        const auto package = Restore(save);
        auto* p = dynamic_cast<DropStashPackage*>(package.DropStashReward().get());
        // No box reward at all leaves a null pointer, which counts as zero boxes. The three flags
        // printed on failure identify the case.
        EXPECT_EQ(p ? p->DropStashes().size() : 0u, c.boxes) << c.flag << c.withOld << c.withPack;
    }
}

TEST_F(RewardPackageFixture, CurrencyIncreaseIsFixedAtCreationAndKeptOnReload)
{
    kit.Effects.Global[QMX::Core::ApplicableGameProperty::CurrencyRewardIncrease] = 0.25f;
    // A filler of 40 units: 40 + 65 = 105, scaled by 1.25 to 131.25, rounded half to even: 131.
    const auto package = Make(ProductOrderCategory::Filler, 3, {{"c0t0", 40}});
    EXPECT_EQ(package.StandardCurrencyReward()->Amount(), 131);
    // Without the effect, an amount worked out on reading would drop to 105, so 131 here and after
    // the reload shows that the stored figure is used.
    kit.Effects.Global.clear();
    EXPECT_EQ(package.StandardCurrencyReward()->Amount(), 131);
    auto save = package.GetSaveSnapshot();
    // Goes through real bytes, so a field that the serializer left out would show up as a lost
    // amount or id.
    auto bytes = QMX::Persistence::SaveSerializer::Serialize(save);
    const auto reread = QMX::Persistence::SaveSerializer::Deserialize<ProductOrderRewardPackageSaveModel>(bytes);
    EXPECT_EQ(Restore(reread).StandardCurrencyReward()->Amount(), 131);
    EXPECT_EQ(Restore(reread).StandardCurrencyReward()->Id(), package.StandardCurrencyReward()->Id());
}

TEST_F(RewardPackageFixture, AppliesMoneyThenExperienceThenBoxes)
{
    auto package = Make(ProductOrderCategory::Standard, 12, {{"c0t0", 10}, {"c0t1", 10}});
    std::vector<std::string> seen;
    // Runs in the middle of ApplyRewards and notes how many deposits and box signals exist at that
    // moment, which is what reveals the order. The subscription is held in onXp for the rest of
    // the test.
    auto onXp = kit.Bus.Subscribe<ExperienceGrantedSignal>([&](const ExperienceGrantedSignal& s) {
        seen.push_back("xp " + std::to_string(s.GrantedExperience) + " after " +
                       std::to_string(kit.Currencies.Deposits.size()) + " deposit, " +
                       std::to_string(kit.Signals.size()) + " boxes");
    });
    package.ApplyRewards();
    // The deposit is already there and the box is not, so experience comes between the two.
    EXPECT_EQ(seen, std::vector<std::string>{"xp 15 after 1 deposit, 0 boxes"});
    ASSERT_EQ(kit.Currencies.Deposits.size(), 1u);
    EXPECT_EQ(kit.Currencies.Deposits[0].Reason, QMX::Core::CurrencyDepositReason::ProductOrderClaimed);
    EXPECT_EQ(kit.Signals, std::vector<std::string>{"granted back"});

    // Null experience and box rewards are skipped. The package reuses the same money reward, and
    // as the deposits are not cleared with the other records, the count rises from 1 to 2.
    ProductOrderRewardPackage moneyOnly(package.StandardCurrencyReward(), nullptr, nullptr);
    kit.Signals.clear();
    seen.clear();
    moneyOnly.ApplyRewards();
    EXPECT_EQ(kit.Currencies.Deposits.size(), 2u);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(kit.Signals.empty());
}

} // namespace
