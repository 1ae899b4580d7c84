/*
 * Checks how boxes are rolled: guaranteed entries are all given, and the others are drawn by
 * weight from one pool across currencies, items and vehicles. Boxes are built in memory and rolled
 * with seeded generators, so a run repeats exactly. Results point back into the box, which must
 * therefore outlive them. The chance shown to players and the chance of a draw are compared
 * separately, because an empty weight lowers only the shown one.
 */
#include "premium/catalog/PremiumDropStashRolls.hpp"

#include <array>
#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "core/random/DefaultRandomnessSource.hpp"
#include "core/shared/Errors.hpp"
#include "premium/catalog/CatalogTestKit.hpp"

namespace {

using namespace catalogtest;

// Callers keep the returned item in a local, because box entries store its address.
PremiumItemDefinition CarsSpeedItem()
{
    PremiumItemDefinition item;
    item.ItemId = QMX::Core::PremiumIds::Item::CarsSpeed;
    item.ItemIcon = "🏎️";
    return item;
}

PremiumVehicleDefinition Truck()
{
    return {"T2PremiumCar", "🚚", {"Vehicles", "T2PremiumCar"}, QMX::Core::VehicleType::Car};
}

// The amounts are in no sorted order, so the results can match by index only if the list order is
// kept. A chance of -1 marks an entry that was given rather than drawn.
TEST(PremiumDropStashRolls, AGuaranteedBoxGivesEveryEntryInListOrder)
{
    QMX::Core::DefaultRandomnessSource random(1);
    PremiumDropStashDataDefinition box = Box();
    box.Currencies = {Given(CurrencyType::Premium, 50), Given(CurrencyType::Money, 100), Given(CurrencyType::Lands, 3)};
    const StashRollResult result = PremiumDropStashRolls::Roll(box, random);
    ASSERT_EQ(result.Currencies.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // Comparing addresses shows that the result refers to the box's content; destroying or
        // resizing the box's list would leave the result dangling.
        EXPECT_EQ(result.Currencies[i].Currency, &box.Currencies[i].Content) << "the box's own record, not a copy";
        EXPECT_EQ(result.Currencies[i].RollChance, -1);
    }
    EXPECT_TRUE(result.Items.empty());
    EXPECT_TRUE(result.Vehicles.empty());
}

// The pool has three entries. Five rolls without duplicates stop at 3, because each win leaves the
// pool; with duplicates all five are made. Zero or negative counts draw nothing and do not fail.
TEST(PremiumDropStashRolls, DrawsAreCountedAgainstThePoolAndItsDuplicateRule)
{
    const PremiumItemDefinition item = CarsSpeedItem();
    const PremiumVehicleDefinition truck = Truck();
    struct Case
    {
        int32_t rollCount;
        bool duplicates;
        size_t expectedDraws;
    } const cases[] = {{1, false, 1}, {2, false, 2}, {5, false, 3}, {5, true, 5}, {0, false, 0}, {-2, true, 0}};
    QMX::Core::DefaultRandomnessSource random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rolls " << c.rollCount << " duplicates " << c.duplicates);
        PremiumDropStashDataDefinition box = Box();
        // The weights 1, 1 and 2 add up to 4, across all three lists together. That gives the
        // chances 0.25, 0.25 and 0.5 expected below.
        box.Currencies = {Drawn(CurrencyType::Money, 10, 1)};
        box.Items = {{Timed(item, 24), false, 1}};
        box.Vehicles = {{&truck, false, 2}};
        box.RollCount = c.rollCount;
        box.AllowDuplicateRandomWins = c.duplicates;
        // Repeated because a single roll could avoid a duplicate by luck even if the rule were
        // broken.
        for (int run = 0; run < 50; ++run) {
            const StashRollResult result = PremiumDropStashRolls::Roll(box, random);
            const size_t draws = result.Currencies.size() + result.Items.size() + result.Vehicles.size();
            ASSERT_EQ(draws, c.expectedDraws);
            // Each list holds a single entry, so two results of one kind would mean that entry was
            // won twice.
            if (!c.duplicates) {
                EXPECT_LE(result.Currencies.size(), 1u);
                EXPECT_LE(result.Items.size(), 1u);
                EXPECT_LE(result.Vehicles.size(), 1u);
            }
            // The chance of one draw from the full pool, however many were drawn before.
            for (const auto& r : result.Currencies)
                EXPECT_FLOAT_EQ(r.RollChance, 0.25f);
            for (const auto& r : result.Items)
                EXPECT_FLOAT_EQ(r.RollChance, 0.25f);
            for (const auto& r : result.Vehicles)
                EXPECT_FLOAT_EQ(r.RollChance, 0.5f);
        }
    }
}

// Over many rolls with a fixed seed each entry comes up as often as the shop says (chance = weight over the
// total weight); with an empty weight the draws still always give an entry, so they come up more often than shown.
TEST(PremiumDropStashRolls, RollsMatchTheShownChancesOverManyRolls)
{
    // In the last case the entry of weight 2 is shown as 2/8 = 0.25, because the empty weight of 4
    // counts in the total, but it is drawn 2/4 = 0.5 of the time.
    struct Case
    {
        std::array<float, 3> weights;
        float emptyWeight;
    } const cases[] = {{{1, 1, 2}, 0}, {{5, 20, 75}, 0}, {{1, 1, 0.5f}, 0}, {{1, 1, 2}, 4}};
    constexpr int Rolls = 40000;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.weights[0] << "/" << c.weights[1] << "/" << c.weights[2] << " empty "
                                        << c.emptyWeight);
        PremiumDropStashDataDefinition box = Box();
        box.Currencies = {Drawn(CurrencyType::Money, 1, c.weights[0]), Drawn(CurrencyType::Lands, 1, c.weights[1]),
                          Drawn(CurrencyType::Premium, 1, c.weights[2])};
        box.EmptyWeight = c.emptyWeight;
        // Created anew for each case, so adding or reordering cases does not change the numbers
        // the others get.
        QMX::Core::DefaultRandomnessSource random(20260101);
        // Counting by currency type works only because the three entries have different types; two
        // of the same type would be merged.
        std::map<CurrencyType, int> seen;
        for (int i = 0; i < Rolls; ++i) {
            const StashRollResult result = PremiumDropStashRolls::Roll(box, random);
            // The count must be exactly one even in the case with an empty weight, where a real
            // empty result would show up here.
            ASSERT_EQ(result.Currencies.size(), 1u);
            ++seen[result.Currencies.front().Currency->CurrencyType];
        }
        const float drawn = c.weights[0] + c.weights[1] + c.weights[2];
        for (const auto& entry : box.Currencies) {
            const double shown = PremiumDropStashRolls::ShownChance(entry, box);
            EXPECT_FLOAT_EQ(static_cast<float>(shown), entry.Weight / (drawn + c.emptyWeight));
            const double expected = entry.Weight / drawn; // what a draw gives
            const double observed = static_cast<double>(seen[entry.Content.CurrencyType]) / Rolls;
            // Four standard deviations of a binomial share: a fixed seed, so this never flickers.
            const double tolerance = 4 * std::sqrt(expected * (1 - expected) / Rolls);
            EXPECT_NEAR(observed, expected, tolerance);
            // Only without an empty weight are the shown and drawn chances the same number, so
            // only then may the results be held to the shown one.
            if (c.emptyWeight == 0) {
                EXPECT_NEAR(observed, shown, tolerance);
            }
        }
    }
}

TEST(PremiumDropStashRolls, ABoxThatMustDrawButWeighsNothingFails)
{
    QMX::Core::DefaultRandomnessSource random(3);
    PremiumDropStashDataDefinition box = Box();
    box.Currencies = {Drawn(CurrencyType::Money, 1, 0), Drawn(CurrencyType::Lands, 1, 0)};
    // Caught by hand because the message is checked too, which EXPECT_THROW alone does not do. Two
    // entries exist, but with a total weight of 0 none can be chosen.
    try {
        PremiumDropStashRolls::Roll(box, random);
        FAIL() << "rolled";
    } catch (const QMX::Core::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "RollFromList failed to roll.");
    }
    // An empty list fails in the same way as one without weight, so callers must not ask for a
    // draw from an empty pool.
    EXPECT_THROW(PremiumDropStashRolls::RollFromList({}, random), QMX::Core::InvalidOperationError);
    // Weight 0 is never drawn.
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(PremiumDropStashRolls::RollFromList({0, 3, 0}, random), 1u);
}

// The grant gives 100 directly, the box gives 50 for certain, and its draw is worth 1000 * 1/10 =
// 100, together 250. The RollCount of 3 does not triple the drawn part, and money adds nothing.
TEST(PremiumDropStashRolls, ExpectedDiamondsCountOneDrawPerBoxAgainstItsTotalWeight)
{
    PremiumDropStashDataDefinition box = Box();
    box.Currencies = {Given(CurrencyType::Premium, 50), Drawn(CurrencyType::Premium, 1000, 1),
                      Drawn(CurrencyType::Money, 5000, 4)};
    // Counts towards the total weight of 1 + 4 + 5 = 10 and so halves the value of the draw; the
    // guaranteed entry brings no weight of its own.
    box.EmptyWeight = 5;
    box.RollCount = 3;
    PremiumGrantDefinition grant;
    grant.Currencies = {Currency(CurrencyType::Premium, 100), Currency(CurrencyType::Money, 999)};
    grant.DropStashes = {&box};
    EXPECT_FLOAT_EQ(box.TotalWeight(), 10);
    EXPECT_FLOAT_EQ(grant.GetExpectedDiamonds(), 250);
    EXPECT_FLOAT_EQ(PremiumGrantDefinition{}.GetExpectedDiamonds(), 0);
}

} // namespace
