/*
 * Checks the corrections applied when a record of schema 0 is read, and that later schemas are
 * left alone. Most tests feed the same entries twice, once with V absent or 0 and once with V 1,
 * and compare the results. Where hand-made bytes would be awkward, a record is written normally,
 * which stamps the current version, and the version byte is then patched to 0. The last test
 * covers the offer history's own time rules and needs no version.
 */
#include <gtest/gtest.h>

#include "SaveTestSupport.hpp"
#include "persistence/records/SaveRecords.hpp"

namespace QMX::Persistence {
namespace {

using namespace Testing;

// Puts an optional "V" entry ahead of ready-made entries. entryCount must equal the number of key
// and value pairs in entries, and the total may be at most 15, as it is merged into the one-byte
// header: two entries with a version give 0x83.
Bytes WithVersion(std::optional<std::uint8_t> version, const Bytes& entries, std::uint8_t entryCount)
{
    if (!version) return Cat(Bytes{static_cast<std::uint8_t>(0x80 | entryCount)}, entries);
    return Cat(Bytes{static_cast<std::uint8_t>(0x80 | (entryCount + 1))}, K("V"), Bytes{*version}, entries);
}

// In schema 0 the stored amount still includes the reserved units, so 10 with 4 reserved reads as
// 6. A missing version counts as 0, while versions 1 and 2 keep 10.
TEST(SaveSchemaFixups, ProductAmountLosesTheReservedUnitsOnlyInSchemaZero)
{
    const Bytes entries = Cat(K("Amount"), Bytes{10}, K("ResAmount"), Bytes{4});
    struct Case
    {
        std::optional<std::uint8_t> version;
        std::int64_t amount;
    } const cases[] = {{std::nullopt, 6}, {0, 6}, {1, 10}, {2, 10}};
    for (const auto& c : cases) {
        const auto product = Read<ProductSaveModel>(WithVersion(c.version, entries, 2));
        EXPECT_EQ(product.ProductAmount, c.amount);
        EXPECT_EQ(product.LockedReservationAmount, 4);
    }
    // The fix-up leaves the version at 0; the next save writes 1 and the amount stays.
    auto product = Read<ProductSaveModel>(WithVersion(0, entries, 2));
    EXPECT_EQ(product.SchemaVersion, 0);
    // Writing must stamp version 1; otherwise the next read would subtract the 4 again and give 2.
    const auto again = Read<ProductSaveModel>(Write(product));
    EXPECT_EQ(again.SchemaVersion, 1);
    EXPECT_EQ(again.ProductAmount, 6);
}

TEST(SaveSchemaFixups, ProcessorQueueIsRebuiltFromTheOldJobCount)
{
    // Holds the key and its map, so it counts as a single entry in WithVersion. The outer JobCnt
    // is 3 and the inner one 9, which shows the source of the result: schema 0 takes 3 and no
    // additional slots, schema 1 keeps 9 and 2.
    const Bytes queue = Cat(K("Queue"), Bytes{0x82}, K("JobCnt"), Bytes{9}, K("AddSlt"), Bytes{2});
    const auto old =
        Read<ProductProcessorComponentSaveModel>(WithVersion(std::nullopt, Cat(K("JobCnt"), Bytes{3}, queue), 2));
    ASSERT_TRUE(old.QueueSaveModel);
    EXPECT_EQ(old.QueueSaveModel->QueuedJobCount, 3);
    EXPECT_EQ(old.QueueSaveModel->AdditionalSlots, 0);
    const auto current = Read<ProductProcessorComponentSaveModel>(WithVersion(1, Cat(K("JobCnt"), Bytes{3}, queue), 2));
    EXPECT_EQ(current.QueueSaveModel->QueuedJobCount, 9);
    EXPECT_EQ(current.QueueSaveModel->AdditionalSlots, 2);
}

TEST(SaveSchemaFixups, SchemaZeroRewardsGetNewIdsAndARealRarity)
{
    const Bytes id = Cat(K("Id"), K("AAAAAAAAAAAAAAAA"));
    // The same bytes are read twice and must give two different ids, so the new id is made for
    // each read and is not derived from the stored one.
    const auto first = Read<CurrencyRewardSaveModel>(WithVersion(0, id, 1));
    const auto second = Read<CurrencyRewardSaveModel>(WithVersion(0, id, 1));
    ASSERT_TRUE(first.Id && second.Id);
    EXPECT_EQ(first.Id->size(), 16u);
    EXPECT_NE(*first.Id, "AAAAAAAAAAAAAAAA");
    EXPECT_NE(*first.Id, *second.Id);
    // No rarity was stored, so it would be 0; schema 0 raises that to Common, while the schema 1
    // record below keeps both the 0 and its id.
    EXPECT_EQ(first.Rarity, Rarity::Common);

    const auto kept = Read<CurrencyRewardSaveModel>(WithVersion(1, id, 1));
    EXPECT_EQ(kept.Id, "AAAAAAAAAAAAAAAA");
    EXPECT_EQ(static_cast<int>(kept.Rarity), 0);

    // A rarity that is already set survives the fix-up: 30 is Epic and stays so. Only the missing
    // id is filled in.
    const auto rare = Read<DropStashPackageSaveModel>(WithVersion(0, Cat(K("Rarity"), Bytes{30}), 1));
    EXPECT_EQ(rare.Rarity, Rarity::Epic);
    EXPECT_EQ(rare.Id->size(), 16u);
    // At schema 1 a missing id stays missing.
    const auto noIdKept = Read<DropStashPackageSaveModel>(WithVersion(1, {}, 0));
    EXPECT_FALSE(noIdKept.Id);

    // Nested rewards are fixed each after its own reading, also inside a union list.
    DropStashSaveModel stash;
    stash.Items.emplace();
    stash.Items->push_back(Union<RewardSaveBase>::Make<VehicleRewardSaveModel>());
    // Writing stamps V 1 on the stash and on the nested reward alike, so both must be set back
    // before the fix-up can be seen.
    Bytes bytes = Write(stash);
    // Turn every "V" 1 into "V" 0.
    for (std::size_t i = 0; i + 2 < bytes.size(); ++i)
        if (bytes[i] == 0xa1 && bytes[i + 1] == 'V' && bytes[i + 2] == 0x01) bytes[i + 2] = 0x00;
    const auto fixed = Read<DropStashSaveModel>(bytes);
    EXPECT_EQ(fixed.Rarity, Rarity::Common);
    EXPECT_EQ(fixed.Items->front().As<VehicleRewardSaveModel>()->Rarity, Rarity::Common);
    EXPECT_EQ(fixed.Items->front().As<VehicleRewardSaveModel>()->Id->size(), 16u);
}

TEST(SaveSchemaFixups, TutorialRecordDropsTheRetiredTutorialInSchemaZero)
{
    // The retired name appears twice in the list and once as the current tutorial. Schema 0
    // removes only its first occurrence, leaving "Intro" and the second one, and moves the current
    // tutorial on to "ProductOrdersTutorial".
    const Bytes twice =
        Cat(K("FinishedTutorials"), Bytes{0x93}, K("BeetrootStockpilingMissionTutorial"), K("Intro"),
            K("BeetrootStockpilingMissionTutorial"), K("CurrentTutorial"), K("BeetrootStockpilingMissionTutorial"));
    const auto old = Read<TutorialSystemSaveModel>(WithVersion(std::nullopt, twice, 2));
    EXPECT_EQ(*old.FinishedTutorials, (std::vector<NullableString>{"Intro", "BeetrootStockpilingMissionTutorial"}));
    EXPECT_EQ(old.CurrentTutorial, "ProductOrdersTutorial");
    const auto current = Read<TutorialSystemSaveModel>(WithVersion(1, twice, 2));
    EXPECT_EQ(current.FinishedTutorials->size(), 3u);
    EXPECT_EQ(current.CurrentTutorial, "BeetrootStockpilingMissionTutorial");
    const auto other = Read<TutorialSystemSaveModel>(WithVersion(0, Cat(K("CurrentTutorial"), K("Intro")), 1));
    EXPECT_EQ(other.CurrentTutorial, "Intro");
    // A nil finished list has nothing to remove.
    const auto nilList = Read<TutorialSystemSaveModel>(WithVersion(0, Cat(K("FinishedTutorials"), Bytes{0xc0}), 1));
    EXPECT_FALSE(nilList.FinishedTutorials);

    // A new record stands at 0 in memory, and writing changes the live object to 1 as well as the
    // bytes.
    TutorialSystemSaveModel fresh;
    EXPECT_EQ(fresh.SchemaVersion, 0);
    EXPECT_EQ(Write(fresh), Cat(Bytes{0x83}, K("V"), Bytes{1}, K("FinishedTutorials"), Bytes{0x90},
                                K("CurrentTutorial"), Bytes{0xc0}));
    EXPECT_EQ(fresh.SchemaVersion, 1);
}

TEST(SaveSchemaFixups, StarterOfferIsNeverRevealedColdAgainAfterSchemaZero)
{
    PremiumSpecialOfferHistorySaveModel history;
    const auto date = DateTimeOffset::FromCivil(2024, 1, 1, 0, 0, 0);
    history.StoreReveal("qmx.shop.special.starter", SpecialOfferGroup::PlayerPoke, date, date, std::nullopt, nullptr,
                        date);
    history.StoreReveal("qmx.shop.special.other", SpecialOfferGroup::UtilBuffs, date, date, std::nullopt, nullptr,
                        date);
    Bytes bytes = Write(history);
    EXPECT_EQ(KeysOf(bytes), (std::vector<std::string>{"Reveals", "V"}));
    // V is the last key, so the final byte is the version. This is asserted because the test
    // overwrites that byte further down.
    ASSERT_EQ(bytes.back(), 0x01);

    const auto current = Read<PremiumSpecialOfferHistorySaveModel>(bytes);
    EXPECT_EQ((*current.Reveals->Find("qmx.shop.special.starter"))->MinColdRevealDateServerUTC, date);

    bytes.back() = 0x00;
    const auto old = Read<PremiumSpecialOfferHistorySaveModel>(bytes);
    // The earliest cold reveal of the starter offer moves to the largest date, so it cannot come
    // due again; the other offer keeps its date.
    EXPECT_EQ((*old.Reveals->Find("qmx.shop.special.starter"))->MinColdRevealDateServerUTC, DateTimeOffset::MaxValue());
    EXPECT_EQ((*old.Reveals->Find("qmx.shop.special.other"))->MinColdRevealDateServerUTC, date);
}

// An absent trigger and a nil one must end in the same reserved text, so TriggerType is set in
// both cases.
TEST(SaveSchemaFixups, HotExtrasWithoutTriggerGetTheReservedTrigger)
{
    const auto missing = Read<PremiumSpecialOfferReveal::HotExtras>(Cat(Bytes{0x81}, K("ED"), Bytes{50}));
    EXPECT_EQ(missing.ExtraDiamonds, 50);
    EXPECT_EQ(missing.TriggerType, "ReservedInvalidDoNotUse");
    const auto nil = Read<PremiumSpecialOfferReveal::HotExtras>(Cat(Bytes{0x81}, K("T"), Bytes{0xc0}));
    EXPECT_EQ(nil.TriggerType, "ReservedInvalidDoNotUse");
}

TEST(SpecialOfferHistory, RevealsExpireStrictlyAfterTheirExpiration)
{
    const auto now = DateTimeOffset::FromCivil(2024, 6, 1, 12, 0, 0);
    const auto later = DateTimeOffset::FromCivil(2024, 6, 2, 12, 0, 0);
    PremiumSpecialOfferHistorySaveModel history;
    // An offer that was not revealed reports the largest int64, so it counts as longer ago than
    // any limit it is compared with.
    EXPECT_EQ(history.TimeSinceLastReveal("x", now), std::numeric_limits<std::int64_t>::max());
    history.StoreReveal("forever", SpecialOfferGroup::Ungrouped, later, later, std::nullopt, nullptr, now);
    // Cold cooldown runs until later, hot cooldown and expiration until now. One tick after now,
    // the offer is still on cold cooldown but no longer on hot.
    history.StoreReveal("ends", SpecialOfferGroup::Ungrouped, later, now, now, nullptr, now);
    EXPECT_TRUE(history.IsRevealedNow("forever", later));
    EXPECT_TRUE(history.IsRevealedNow("ends", now)); // equal to now: not yet expired
    EXPECT_FALSE(history.IsRevealedNow("ends", later));
    const auto& ends = **history.Reveals->Find("ends");
    const auto justAfter = DateTimeOffset{now.Ticks + 1, 0};
    EXPECT_TRUE(ends.IsOnColdCooldown(justAfter));
    EXPECT_FALSE(ends.IsOnHotCooldown(justAfter));
    EXPECT_EQ(history.CurrentlyRevealedOffers(later).size(), 1u);

    history.StoreReveal("ends", SpecialOfferGroup::Ungrouped, later, later, std::nullopt, nullptr, later);
    // Storing under an existing name replaces the entry, so two remain and the time since the
    // reveal starts again at 0.
    EXPECT_EQ(history.Reveals->size(), 2u);
    EXPECT_EQ(history.TimeSinceLastReveal("ends", later), 0);
    history.Reset("ends");
    EXPECT_FALSE(history.IsRevealedNow("ends", later));
}

} // namespace
} // namespace QMX::Persistence
