/*
 * Checks how CurrencySystem keeps balances per currency and region key, and how deposits,
 * spending, saving and loading change them. The fixture's bus carries both the change signals and
 * the save and load requests, while a fake world supplies the current region and a fake analytics
 * sink records what is reported. Callers may pass -1 as the region; for region-scoped currencies
 * that means the world's current region, so it must be set for a balance to be stored. The last
 * tests cover the time-to-diamonds price curve and the lookups for names, icons, shop pages and
 * text tags.
 */
#include "economy/currencies/CurrencySystem.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/shared/Errors.hpp"
#include "economy/fakes/EconomyFakes.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/MemorySink.hpp"

namespace {

using namespace econtest;
using QMX::Core::CurrencyDepositReason;
using QMX::Core::CurrencySpendingReason;
using QMX::Core::CurrencyType;
namespace P = QMX::Persistence;

// Current region 7 and the starting amounts, 100 Money, 1 AdTickets and 0 for the other two, are
// the base for the sums in the tests. The subscription is the last member and so is destroyed
// first, while the vector its handler fills and the bus still exist.
class Currencies : public ::testing::Test
{
protected:
    Currencies()
    {
        l10n.AddEntry("en", "QMXLang", "CurrencyNameMoney", "Coins");
        definitions.Add(
            {"Money", CurrencyScope::Region, CurrencyType::Money, {"QMXLang", "CurrencyNameMoney"}, 100, "🪙"});
        // Together with Money, these definitions cover the three scopes: Region, World and
        // Account.
        definitions.Add({"BusinessPoints", CurrencyScope::Region, CurrencyType::BusinessPoints, {}, 0, "💼"});
        definitions.Add({"AdTickets", CurrencyScope::World, CurrencyType::AdTickets, {}, 1, "🎟"});
        definitions.Add({"Certificates", CurrencyScope::Account, CurrencyType::Certificates, {}, 0, "📜"});
        world.Current = 7;
        signals = bus.Subscribe<CurrencyChangedSignal>([this](const CurrencyChangedSignal& s) { seen.push_back(s); });
    }

    // Clears the branch before firing, because a new SaveModel already has one; a branch found
    // afterwards must have been written by the system. Firing has to finish its handlers before it
    // returns, as the signal only points at a local model.
    P::SaveModel Save()
    {
        P::SaveModel save;
        save.CurrencySystem = nullptr;
        bus.Fire(P::SaveSignal{&save});
        return save;
    }

    Bus<CurrencyChangedSignal> bus;
    engine::Localization l10n;
    CurrencyDefinitions definitions;
    FakeWorld world;
    FakeAnalytics analytics;
    CurrencySystem system{bus, world, definitions, analytics, &l10n};
    std::vector<CurrencyChangedSignal> seen;
    engine::Subscription signals;
};

TEST_F(Currencies, SpendsExactlyTheBalanceButNotACentMore)
{
    EXPECT_TRUE(system.Spend(CurrencyType::Money, 100, CurrencySpendingReason::ProductOrderReroll, -1));
    EXPECT_EQ(system.GetAbsoluteValue(CurrencyType::Money, -1), 0);
    system.Deposit(CurrencyType::Money, 10, CurrencyDepositReason::ProductOrderClaimed, -1);
    // Drops the records of the two successful calls, so the empty checks below speak for the
    // refused spend alone: 10.01 against 10 returns false, changes nothing and reports nothing.
    seen.clear();
    analytics.Events.clear();
    EXPECT_FALSE(system.Spend(CurrencyType::Money, 10.01, CurrencySpendingReason::Purchase, -1));
    EXPECT_EQ(system.GetAbsoluteValue(CurrencyType::Money, -1), 10);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(analytics.Events.empty());
}

TEST_F(Currencies, AnnouncesEveryChangeWithTheBalancesRegionKey)
{
    system.Deposit(CurrencyType::Money, 50, CurrencyDepositReason::ProductOrderClaimed, -1);
    // A spend of 0 from a balance of 0 succeeds and is still announced and reported, which is why
    // two signals and two analytics events are expected.
    system.Spend(CurrencyType::BusinessPoints, 0, CurrencySpendingReason::ProductOrderReroll, -1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].CurrencyRegionId, 7); // not the caller's -1
    EXPECT_EQ(seen[0].OldValue, 100);
    EXPECT_EQ(seen[0].NewValue, 150);
    EXPECT_EQ(seen[0].ValueChange, 50);
    // One signal type serves both directions; a deposit leaves its spending reason Undefined.
    EXPECT_EQ(seen[0].SpendingReason, CurrencySpendingReason::Undefined);
    ASSERT_EQ(analytics.Events.size(), 2u);
    EXPECT_EQ(analytics.Events[0].Name, "currency_deposit");
    // Analytics properties are compared in order, and the amount is sent as text, "50", not as a
    // number.
    EXPECT_EQ(analytics.Events[0].Properties,
              (std::vector<AnalyticsProperty>{{"type", std::string("money")},
                                              {"amount", std::string("50")},
                                              {"reason", std::string("product_order_claimed")}}));
    EXPECT_EQ(analytics.Events[1].Name, "currency_spend");
    EXPECT_EQ(analytics.Events[1].Properties[0].Value,
              decltype(AnalyticsProperty::Value)(std::string("business_points")));
    EXPECT_EQ(analytics.Events[1].Properties[2].Value,
              decltype(AnalyticsProperty::Value)(std::string("product_order_reroll")));

    int events = 0;
    auto sub = system.OnCurrencyChanged().Subscribe([&](const ICurrencyInformation&, const CurrencyChangedSignal& s) {
        ++events;
        EXPECT_EQ(s.Type, CurrencyType::AdTickets);
    });
    system.Deposit(CurrencyType::AdTickets, 2, CurrencyDepositReason::Debug, -1);
    EXPECT_EQ(events, 1);
    // World-scoped balances are announced under key 0, whatever region is current.
    EXPECT_EQ(seen.back().CurrencyRegionId, 0);
}

TEST_F(Currencies, ScopesDecideWhereABalanceLives)
{
    EXPECT_EQ(system.GetAbsoluteValue(CurrencyType::Money, 3), 100); // first read creates it
    system.Deposit(CurrencyType::AdTickets, 4, CurrencyDepositReason::Debug, 3);
    // Deposited through region 3 and read through region 9: starting amount 1 plus 4 gives 5 in
    // both, since the region argument is ignored for this scope.
    EXPECT_EQ(system.GetAbsoluteValue(CurrencyType::AdTickets, 9), 5); // world-scoped: one balance
    system.Deposit(CurrencyType::Certificates, 2, CurrencyDepositReason::Debug, 12);
    EXPECT_EQ(system.GetAbsoluteValue(CurrencyType::Certificates, 12), 2);
    EXPECT_EQ(system.GetAbsoluteValue(CurrencyType::Certificates, -1), 0); // account: -1 is a key of its own

    const P::SaveModel save = Save();
    ASSERT_TRUE(save.CurrencySystem);
    std::vector<int32_t> keys;
    for (const auto& set : *save.CurrencySystem->CurrencySets)
        keys.push_back(set->RegionId);
    // Sets are saved in the order their keys were first used, and a mere read is enough to create
    // one, as with region 3. Region 7 is missing because no region-scoped balance was asked for
    // through -1.
    EXPECT_EQ(keys, (std::vector<int32_t>{3, 0, 12, -1}));
}

// A negative spend would raise the balance. NaN compares false with everything, so a plain "is
// there enough" test could let it through, and one infinite deposit could never be used up. All
// three throw for both operations before the balance or the signals are touched.
TEST_F(Currencies, RefusesAmountsThatWouldCreateMoney)
{
    const double bad[] = {-5, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    for (double amount : bad) {
        EXPECT_THROW(system.Deposit(CurrencyType::Money, amount, CurrencyDepositReason::Debug, -1),
                     QMX::Core::ArgumentError);
        EXPECT_THROW(system.Spend(CurrencyType::Money, amount, CurrencySpendingReason::Debug, -1),
                     QMX::Core::ArgumentError);
    }
    EXPECT_EQ(system.GetAbsoluteValue(CurrencyType::Money, -1), 100);
    EXPECT_TRUE(seen.empty());

    try {
        // Premium is rejected for reads as well as deposits, with a message naming the service to
        // use. Lands, by contrast, fails with KeyNotFoundError simply because this fixture adds no
        // definition for it.
        system.GetAbsoluteValue(CurrencyType::Premium, -1);
        ADD_FAILURE();
    } catch (const QMX::Core::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(),
                     "Premium currency should be handled with IOnlineService instead of ICurrencyInformation.");
    }
    EXPECT_THROW(system.Deposit(CurrencyType::Premium, 1, CurrencyDepositReason::Debug, -1),
                 QMX::Core::InvalidOperationError);
    EXPECT_THROW(system.GetAbsoluteValue(CurrencyType::Lands, -1), QMX::Core::KeyNotFoundError);
    // The signal checks its own numbers: going from 1 to 2 with a change of -1 throws, as does
    // going from 2 to 1 with a change of 1. A change of 0 between equal balances is valid, which
    // the spend of 0 above relies on.
    EXPECT_THROW(CurrencyChangedSignal(0, 1, 2, -1, CurrencyType::Money, CurrencyDepositReason::Debug),
                 QMX::Core::ArgumentError);
    EXPECT_THROW(CurrencyChangedSignal(0, 2, 1, 1, CurrencyType::Money, CurrencySpendingReason::Debug),
                 QMX::Core::ArgumentError);
    EXPECT_NO_THROW(CurrencyChangedSignal(0, 1, 1, 0, CurrencyType::Money, CurrencySpendingReason::Debug));
}

// With no region to resolve -1 to, the three operations differ: a read answers with the starting
// amount, a spend returns false even though 100 would cover 1, and a deposit throws and names the
// currency instead of losing the amount. None of them leaves a set behind in the save.
TEST_F(Currencies, WithoutACurrentRegionNothingIsStored)
{
    world.Current.reset();
    EXPECT_EQ(system.GetAbsoluteValue(CurrencyType::Money, -1), 100);
    EXPECT_FALSE(system.Spend(CurrencyType::Money, 1, CurrencySpendingReason::Purchase, -1));
    try {
        system.Deposit(CurrencyType::Money, 1, CurrencyDepositReason::Debug, -1);
        ADD_FAILURE();
    } catch (const QMX::Core::InvalidOperationError& e) {
        EXPECT_NE(std::string(e.what()).find("Money"), std::string::npos);
    }
    EXPECT_TRUE(Save().CurrencySystem->CurrencySets->empty());
}

TEST_F(Currencies, BalancesRoundTripThroughTheSave)
{
    system.Deposit(CurrencyType::Money, 25.5, CurrencyDepositReason::Debug, -1);
    system.Deposit(CurrencyType::AdTickets, 2, CurrencyDepositReason::Debug, -1);
    P::SaveModel save = Save();
    auto read = RoundTrip(save);

    Bus<CurrencyChangedSignal> otherBus;
    // A second system on its own bus, so the load reaches it alone and its result cannot come from
    // the first system's balances.
    CurrencySystem loaded(otherBus, world, definitions, analytics, &l10n);
    int fired = 0;
    auto sub = otherBus.Subscribe<CurrencyChangedSignal>([&](const auto&) { ++fired; });
    otherBus.Fire(P::LoadSignal{read.get()});
    // 100 + 25.5 for Money, and 1 + 2 for AdTickets below. The starting amounts are already inside
    // the saved totals and must not be added again on load.
    EXPECT_EQ(loaded.GetAbsoluteValue(CurrencyType::Money, 7), 125.5);
    EXPECT_EQ(loaded.GetAbsoluteValue(CurrencyType::AdTickets, -1), 3);
    EXPECT_EQ(loaded.GetAbsoluteValue(CurrencyType::BusinessPoints, 7), 0); // not saved: its starting amount
    // Neither loading nor the first read of a balance counts as a change, so no signal goes out.
    EXPECT_EQ(fired, 0);
}

TEST_F(Currencies, ABrokenSetSkipsOnlyWhatIsBroken)
{
    P::SaveModel save;
    auto set = [](int32_t region, std::vector<std::pair<int32_t, double>> balances) {
        P::OrderedMap<int32_t, double> map;
        for (auto [type, count] : balances)
            map.Set(type, count);
        return P::Box<P::CurrencyCollection>::Make(region, std::move(map));
    };
    // Type 0 is Money, 200 is BusinessPoints and 999 matches no currency. The unknown entry is
    // dropped with a warning while its neighbours survive. For the repeated region 7 the later
    // Money amount replaces the earlier one: 9, not 5 and not 14.
    save.CurrencySystem->CurrencySets->push_back(set(7, {{0, 5}, {999, 3}}));
    save.CurrencySystem->CurrencySets->push_back(set(8, {{0, 6}}));
    save.CurrencySystem->CurrencySets->push_back(set(7, {{0, 9}, {200, 4}}));
    engine::ScopedMemorySink log;
    bus.Fire(P::LoadSignal{&save});
    EXPECT_EQ(system.GetAbsoluteValue(CurrencyType::Money, 7), 9); // the later set wins
    EXPECT_EQ(system.GetAbsoluteValue(CurrencyType::BusinessPoints, 7), 4);
    EXPECT_EQ(system.GetAbsoluteValue(CurrencyType::Money, 8), 6);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "999"));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "two currency sets for region 7"));
}

TEST(DiamondTimeValueConversion, PriceGrowsTowardsSixHundredFifty)
{
    DiamondTimeValueConversion conversion;
    struct Case
    {
        // Even zero seconds cost 2 diamonds. The curve flattens with time: an hour costs 29, but a
        // day costs 342 rather than 24 times as much, 696.
        double seconds;
        float diamonds;
    } const cases[] = {{0, 2}, {300, 3}, {3600, 29}, {86400, 342}};
    for (const auto& c : cases)
        EXPECT_EQ(conversion.TimeSecToDiamonds(c.seconds), c.diamonds) << c.seconds;
    // The limit has to hold for huge inputs too, not just for durations the game is likely to use.
    for (double seconds : {1e6, 1e9, 1e15})
        EXPECT_LE(conversion.TimeSecToDiamonds(seconds), 650) << seconds;
}

TEST(CurrencyPresentation, LookupsByType)
{
    engine::Localization l10n;
    l10n.AddEntry("en", "QMXLang", "CurrencyNameLand", "Lands");
    l10n.AddEntry("en", "QMXLang", "CurrencyDescriptionPremium", "Shiny");
    EXPECT_EQ(CurrencyPresentation::GetCurrencyName(CurrencyType::Lands, l10n), "Lands");
    EXPECT_EQ(CurrencyPresentation::GetCurrencyDescription(CurrencyType::Premium, l10n), "Shiny");
    // Medals is a declared currency without a display name, so it gets a different exception from
    // the bare number 7. The text icon lookup further down is lenient and returns an empty string
    // for 7.
    EXPECT_THROW(CurrencyPresentation::GetCurrencyName(CurrencyType::Medals, l10n), QMX::Core::NotSupportedError);
    EXPECT_THROW(CurrencyPresentation::GetCurrencyName(static_cast<CurrencyType>(7), l10n),
                 QMX::Core::ArgumentOutOfRangeError);
    EXPECT_THROW(CurrencyPresentation::GetPremiumShopIntentForCurrency(CurrencyType::Medals),
                 QMX::Core::InvalidOperationError);
    using I = QMX::Core::PremiumShopOpenIntentType;
    const std::pair<CurrencyType, I> storePages[] = {
        {CurrencyType::Money, I::Coins},        {CurrencyType::BusinessPoints, I::BusinessPoints},
        {CurrencyType::Lands, I::Lands},        {CurrencyType::Certificates, I::Certificates},
        {CurrencyType::AdTickets, I::AdTicket}, {CurrencyType::Premium, I::Diamonds}};
    for (const auto& [currency, page] : storePages)
        EXPECT_EQ(CurrencyPresentation::GetPremiumShopIntentForCurrency(currency).Type, page)
            << static_cast<int>(currency);
    EXPECT_EQ(CurrencyPresentation::GetInTextIconForCurrency(CurrencyType::BusinessPoints),
              "<sprite=\"TextIcons\" color=#FFFFFFFF name=bp>");
    EXPECT_EQ(CurrencyPresentation::GetInTextIconForCurrency(static_cast<CurrencyType>(7)), "");

    CurrencyDefinitions none;
    // The Premium icon is available without any definition; Money's comes from its definition and
    // is empty when there is none.
    EXPECT_EQ(CurrencyPresentation::GetCurrencyIcon(CurrencyType::Premium, none), "💎");
    EXPECT_EQ(CurrencyPresentation::GetCurrencyIcon(CurrencyType::Money, none), "");

    CurrencyDefinition unnamed{"Lands", CurrencyScope::Region, CurrencyType::Lands, {}, 0, "🏠"};
    EXPECT_EQ(Currency(unnamed, &l10n, 3).ToString(), "Lands: 3");
    // Both occurrences of the tag are replaced, not just the first.
    EXPECT_EQ(CurrencyDescriptors::ReplaceCaretTags("^CURRENCY:COIN^ 5 and ^CURRENCY:COIN^ 6", false),
              "🪙 5 and 🪙 6");
    EXPECT_EQ(CurrencyDescriptors::Find(CurrencyType::Money)->SpriteTag(),
              "<sprite=\"TextIcons\" color=#FFFFFFFF name=coin>");
}

} // namespace
