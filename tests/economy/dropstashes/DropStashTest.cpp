/*
 * Checks what the stash factory puts into boxes and packages, and how these present themselves.
 * Some tests read the reward pools directly, where weights, amounts and reasons are fixed; others
 * create boxes, whose contents are rolled, and so repeat the roll or check only counts and
 * positions. Where payment matters, the box is applied first, which queues it, and then opened
 * through the kit's system. Titles and icon paths are compared without loaded texts, and the last
 * test looks for the picture files on disk.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "economy/rewardfakes/StashFakes.hpp"
#include "engine/log/MemorySink.hpp"

namespace {

using namespace rewardtest;
using QMX::Core::ApplicableGameProperty;
using QMX::Core::DiamondGrantReason;
using QMX::Core::DropStashType;
using QMX::Core::Rarity;
namespace P = QMX::Persistence;

// Adds up the weights of a pool. The totals expected below act as a checksum: changing one weight,
// or adding or dropping an entry, makes them differ. An entry's share is its weight over this sum,
// such as 10000 of 38400 for the first common entry, about 26 percent.
int32_t Total(const std::vector<WeightedChanceReward>& pool)
{
    return std::accumulate(pool.begin(), pool.end(), 0,
                           [](int32_t sum, const WeightedChanceReward& e) { return sum + e.PickChanceWeight; });
}

class Stashes : public ::testing::Test
{
protected:
    StashKit kit;
};

TEST_F(Stashes, PoolTotalsAndOrder)
{
    auto& f = kit.Stashes();
    EXPECT_EQ(Total(f.GetStandardOrderStashRewardPool()), 60800);
    EXPECT_EQ(Total(f.GetGreaterOrderStashRewardPool()), 72000);
    EXPECT_EQ(Total(f.GetCommonStashRewardPool()), 38400);
    EXPECT_EQ(Total(f.GetRareStashRewardPool()), 54200);
    EXPECT_EQ(Total(f.GetDailyStashRewardPool()), 48600);
    for (auto type :
         {DropStashType::MinorTaskRewardBox, DropStashType::NormalTaskRewardBox, DropStashType::MajorTaskRewardBox})
        EXPECT_EQ(Total(f.GetPlayerTaskBoxRewardPool(type)), 72000);

    // Totals do not show the order of entries, so the two ends are checked too: Common Money
    // first, Epic diamonds last.
    auto standard = f.GetStandardOrderStashRewardPool();
    EXPECT_EQ(standard.front().Reward->Rarity(), Rarity::Common);
    EXPECT_EQ(standard.front().Reward->Amount(), 50);
    EXPECT_NE(dynamic_cast<PremiumCurrencyReward*>(standard.back().Reward.get()), nullptr);
    EXPECT_EQ(standard.back().Reward->Rarity(), Rarity::Epic);
    auto common = f.GetCommonStashRewardPool();
    EXPECT_EQ(common[0].PickChanceWeight, 10000);
    EXPECT_EQ(common[1].PickChanceWeight, 5000);
    EXPECT_EQ(common[4].PickChanceWeight, 5000); // the rare Money entry
    EXPECT_EQ(common[5].PickChanceWeight, 2800);
    // This type has no default pool, so asking for a roll throws instead of returning an empty
    // reward.
    EXPECT_THROW(f.GetRewardFromDefaultPool(DropStashType::LevelUpStash, 1), QMX::Core::ArgumentOutOfRangeError);
}

TEST_F(Stashes, BoxesWithContentsChosenElsewhereAreNotGeneric)
{
    for (auto type : {DropStashType::LevelUpStash, DropStashType::TierUpStash, DropStashType::TutorialStash}) {
        // Written as try and catch because the message is checked as well. ADD_FAILURE is reached
        // only if the call returned without throwing.
        try {
            kit.Stashes().CreateDefaultStash(type, {});
            ADD_FAILURE();
        } catch (const QMX::Core::InvalidOperationError& e) {
            EXPECT_NE(std::string(e.what()).find("is not considered a generic stash"), std::string::npos);
        }
    }
    auto daily = kit.Stashes().CreateDefaultStash(DropStashType::DailyStash, {});
    EXPECT_EQ(daily->Items().size(), 3u);
    EXPECT_FALSE(daily->IsOpened());
    EXPECT_EQ(daily->Amount(), 1);
    EXPECT_EQ(daily->Rarity(), Rarity::Common);
    EXPECT_EQ(daily->Id().size(), 16u);
}

TEST_F(Stashes, TaskBoxesCarryTheirReasons)
{
    // Each box holds one rolled reward, so a single box would test a single entry. Fifty boxes
    // make it likely that several entries are seen; rewards that are not currency are passed over.
    for (int i = 0; i < 50; ++i) {
        auto box = kit.Stashes().CreateDefaultStash(DropStashType::MinorTaskRewardBox, {});
        ASSERT_EQ(box->Items().size(), 1u);
        if (auto* currency = dynamic_cast<CurrencyReward*>(box->Items()[0].get())) {
            EXPECT_EQ(currency->DepositReason(), CurrencyDepositReason::MinorTaskRewardBox);
        }
    }
    // Reading the pool itself covers every entry without relying on luck. Diamonds in a major task
    // box carry the reason GreaterOrderBox, while its currencies name the task box.
    for (const auto& entry : kit.Stashes().GetPlayerTaskBoxRewardPool(DropStashType::MajorTaskRewardBox)) {
        if (auto* diamonds = dynamic_cast<PremiumCurrencyReward*>(entry.Reward.get())) {
            EXPECT_EQ(diamonds->GrantReason(), DiamondGrantReason::GreaterOrderBox);
        } else {
            // The cast to a reference throws if the entry is not a CurrencyReward, so this also
            // proves that the pool holds nothing but diamonds and currencies.
            EXPECT_EQ(dynamic_cast<CurrencyReward&>(*entry.Reward).DepositReason(),
                      CurrencyDepositReason::MajorTaskRewardBox);
        }
    }
}

TEST_F(Stashes, TheBonusComesLastInEveryBoxOfAPackage)
{
    RewardPtr bonus = kit.Factory().CreateCurrencyReward(CurrencyType::Money, 1, CurrencyDepositReason::Debug, false);
    auto box = kit.Stashes().CreateDefaultStash(DropStashType::ResourceCollectionCommonStash, {bonus});
    // Two rolled rewards plus the bonus.
    ASSERT_EQ(box->Items().size(), 3u);
    EXPECT_EQ(box->Items().back(), bonus);

    auto package = kit.Stashes().CreateDefaultPackage(DropStashType::GreaterProductOrderStash, {bonus}, 2);
    ASSERT_EQ(package->DropStashes().size(), 2u);
    EXPECT_EQ(package->Amount(), 2);
    // The package holds two separate boxes, though both share the one bonus object, as the pointer
    // comparison below shows.
    EXPECT_NE(package->DropStashes()[0], package->DropStashes()[1]);
    for (const auto& stash : package->DropStashes())
        EXPECT_EQ(stash->Items().back(), bonus);
    try {
        kit.Stashes().CreateDefaultPackage(DropStashType::DailyStash, {}, 0);
        ADD_FAILURE();
    } catch (const QMX::Core::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "Cannot create a DropStashPackage reward with 0 stashes.");
    }
}

TEST_F(Stashes, ARewardRolledTwiceIsPaidTwice)
{
    // Seeds are tried until a greater-order box rolls the Money 100 entry twice.
    for (uint64_t seed = 1; seed < 2000; ++seed) {
        // Seeding the global generator makes the roll repeatable. The seed stays in force after
        // the test, so later tests in the same process roll from here.
        QMX::Core::RandomGenerator::Global().Seed(seed);
        auto box = kit.Stashes().CreateDefaultStash(DropStashType::GreaterProductOrderStash, {});
        // Counted by address, because an entry rolled twice appears in the box as the same reward
        // object twice. Counting by amount could mix up different entries.
        std::map<IGameReward*, int> seen;
        for (const auto& item : box->Items())
            ++seen[item.get()];
        auto twice = std::find_if(seen.begin(), seen.end(), [](const auto& e) {
            auto* c = dynamic_cast<CurrencyReward*>(e.first);
            return e.second == 2 && c && c->CurrencyType() == CurrencyType::Money && c->Amount() == 100;
        });
        if (twice == seen.end()) continue;
        // Applying queues the box; without that the system would refuse to open it. The balance is
        // cleared in between so that only the opening is measured.
        box->ApplyReward();
        kit.Currencies.Balance.clear();
        kit.System().OpenDropStash(*box);
        // Expects 200 for the doubled entry plus whatever other Money the box rolled, each amount
        // times its count. With one more Money reward of 30, say, the total would be 230. Other
        // currencies are left out because the balance read is Money only.
        EXPECT_EQ(
            kit.Currencies.GetAbsoluteValue(CurrencyType::Money, -1), 100.0 * 2 + [&] {
                double other = 0;
                for (const auto& [reward, count] : seen)
                    if (reward != twice->first)
                        if (auto* c = dynamic_cast<CurrencyReward*>(reward);
                            c && c->CurrencyType() == CurrencyType::Money)
                            other += c->Amount() * count;
                return other;
            }());
        // The first matching seed is enough; the failure below is reached only when none of the
        // seeds 1 to 1999 gives such a box.
        return;
    }
    FAIL() << "no seed rolled Money 100 twice";
}

TEST_F(Stashes, OnlyDailyAmountsIgnoreTheCurrencyIncrease)
{
    // Has to be set before the pools are fetched, as the increase is already worked into the
    // amounts they return.
    kit.Effects.Global[ApplicableGameProperty::CurrencyRewardIncrease] = 0.5f;
    auto daily = kit.Stashes().GetDailyStashRewardPool();
    EXPECT_EQ(daily[0].Reward->Amount(), 3);
    EXPECT_EQ(daily[3].Reward->Amount(), 5);
    EXPECT_EQ(dynamic_cast<CurrencyReward&>(*daily[0].Reward).DepositReason(), CurrencyDepositReason::DailyBoxCommon);
    EXPECT_EQ(dynamic_cast<CurrencyReward&>(*daily[3].Reward).DepositReason(), CurrencyDepositReason::DailyBoxRare);
    EXPECT_EQ(dynamic_cast<CurrencyReward&>(*daily[6].Reward).DepositReason(), CurrencyDepositReason::DailyBoxEpic);
    EXPECT_EQ(daily[7].Reward->Amount(), 10); // diamonds never grow
    auto standard = kit.Stashes().GetStandardOrderStashRewardPool();
    // The base amount is 50, so an increase of 0.5 gives 50 * 1.5 = 75. The diamonds at the end of
    // the same pool stay at 2.
    EXPECT_EQ(standard[0].Reward->Amount(), 75);
    EXPECT_EQ(standard.back().Reward->Amount(), 2);
}

TEST_F(Stashes, TitlesIconsAndPackagesShowTheirFirstBox)
{
    HardcodedDropStashData tier(DropStashType::TierUpStash, {});
    // No localization is passed, so the title falls back to its bare key. The tier-up box uses the
    // same key as the level-up box.
    EXPECT_EQ(tier.StashTitle(), "StashTitleLevelUp");
    EXPECT_EQ(tier.StashIconClosed(), "Graphics/Icons/DropStashes/Closed/TierUpStash");
    EXPECT_EQ(tier.StashIconOpened(), "Graphics/Icons/DropStashes/Opened/TierUpStash");
    // Not every type has a picture of its own name: the major task box shows EpicBox.
    EXPECT_EQ(DropStashKinds::GetStashIconFromType(DropStashType::MajorTaskRewardBox, IconVariant::Closed),
              "Graphics/Icons/DropStashes/Closed/EpicBox");
    // 11 is the first number past the last box type, and 2 below is no icon variant. Both throw
    // instead of giving a path to a picture that does not exist.
    EXPECT_THROW(DropStashKinds::GetStashIconFromType(static_cast<DropStashType>(11), IconVariant::Closed),
                 QMX::Core::ArgumentOutOfRangeError);
    EXPECT_THROW(DropStashKinds::GetStashIconFromType(DropStashType::DailyStash, static_cast<IconVariant>(2)),
                 QMX::Core::ArgumentOutOfRangeError);

    // Three different types, so that the checks can tell which box the package takes its icon and
    // name from: the first.
    std::vector<std::shared_ptr<DropStash>> three;
    for (auto type :
         {DropStashType::DailyStash, DropStashType::StandardProductOrderStash, DropStashType::GreaterProductOrderStash})
        three.push_back(kit.Stashes().CreateDefaultStash(type, {}));
    auto package = kit.Stashes().CreateCustomPackage(three);
    EXPECT_EQ(package->Amount(), 3);
    EXPECT_EQ(package->RewardIcon(), "Graphics/Icons/DropStashes/Closed/DailyStash");
    EXPECT_EQ(package->DisplayShortName(), three[0]->DisplayShortName());
    package->ApplyReward();
    // Applying the package queued its boxes one by one in their order, the same objects and not
    // copies.
    const auto& queue = kit.System().UnopenedDropStashes();
    ASSERT_EQ(queue.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(queue[i], three[i]);
}

TEST(StashIcons, EveryBoxHasAClosedAndAnOpenedPicture)
{
    // Box types run from 0 to 10; the upper bound has to grow when a type is added, or its
    // pictures go unchecked.
    for (int type = 0; type <= 10; ++type)
        for (auto variant : {IconVariant::Closed, IconVariant::Open}) {
            const std::string path = std::string(QMX_SOURCE_DIR) + "/assets/Sprites/" +
                                     DropStashKinds::GetStashIconFromType(static_cast<DropStashType>(type), variant) +
                                     ".png";
            // The path has no extension of its own and is relative to the Sprites folder. Binary
            // mode keeps the header bytes unchanged on Windows.
            std::FILE* file = std::fopen(path.c_str(), "rb");
            ASSERT_NE(file, nullptr) << path;
            unsigned char header[8] = {};
            EXPECT_EQ(std::fread(header, 1, 8, file), 8u);
            std::fclose(file);
            // A PNG file starts with an eight-byte signature whose second to fourth bytes spell
            // PNG, so another format renamed to .png is caught.
            EXPECT_EQ(header[1], 'P');
            EXPECT_EQ(header[2], 'N');
            EXPECT_EQ(header[3], 'G');
        }
}

} // namespace
