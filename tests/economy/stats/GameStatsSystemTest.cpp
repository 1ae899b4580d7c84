/*
 * Checks the statistics store together with the two trackers that write into it, all joined by one
 * signal bus. Tests fire currency, order and game-ready signals, or write to records directly,
 * then read the totals back through Global and Regional. Saves and loads are signals too, carrying
 * a pointer to a save model. Two tests pass a save through RoundTrip into a second system on its
 * own bus, so nothing but the saved data can link the two.
 */
#include "economy/stats/GameStatsSystem.hpp"

#include <gtest/gtest.h>

#include "economy/fakes/EconomyFakes.hpp"
#include "engine/log/MemorySink.hpp"

namespace {

using namespace econtest;
using QMX::Core::CurrencyDepositReason;
using QMX::Core::CurrencySpendingReason;
using QMX::Core::CurrencyType;
using QMX::Core::ProductOrderCategory;
namespace P = QMX::Persistence;

// Fixed region and category, enough for the tracker to pick a record. The signals carry only a
// pointer to it, so an Order must live at least until Fire returns.
struct Order final : IProductOrderInfo
{
    int32_t Region;
    ProductOrderCategory Kind;
    Order(int32_t region, ProductOrderCategory kind) : Region(region), Kind(kind) {}
    int32_t RegionId() const override { return Region; }
    ProductOrderCategory Category() const override { return Kind; }
};

class Stats : public ::testing::Test
{
protected:
    // Initializes everything but does not fire the ready signal, so each test decides whether its
    // writes come before or after the game is ready.
    Stats()
    {
        stats.Initialize();
        currencyTracker.Initialize();
        orderTracker.Initialize();
    }
    void Ready() { bus.Fire(QMX::Core::GameReadySignal{}); }
    P::SaveModel Save()
    {
        P::SaveModel save;
        // The model is filled through the pointer during this call; it is a local, so the caller
        // receives it by value.
        stats.OnSaveSignal(P::SaveSignal{&save});
        return save;
    }
    static double Received(const P::CurrencySystemStatsSaveModel& c, CurrencyType t)
    {
        // Find gives null for a currency without an entry, and that reads as 0 here. A test that
        // must tell a missing entry from a zero calls Find itself.
        const double* v = c.CurrencyReceived->Find(t);
        return v ? *v : 0;
    }

    // The bus comes first because the other members are built from it, and members are destroyed
    // in reverse order, so it also outlives them.
    Bus<CurrencyChangedSignal, ProductOrderClaimedSignal, ProductOrderRerolledSignal> bus;
    GameStatsSystem stats{bus};
    CurrencyStatsTracker currencyTracker{bus, stats};
    ProductOrderTracker orderTracker{bus, stats};
};

TEST_F(Stats, LaunchesCountOnceForANewGameAndTwiceForALoadedOne)
{
    Ready();
    EXPECT_EQ(stats.Global().Launches, 1);
    P::SaveModel save = Save();
    auto read = RoundTrip(save);

    Bus<> otherBus;
    GameStatsSystem next(otherBus);
    next.Initialize();
    // The load comes before the ready signal, as the launch count depends on both.
    next.OnLoadSignal(P::LoadSignal{read.get()});
    otherBus.Fire(QMX::Core::GameReadySignal{});
    // The saved count of 1 goes up by two for a loaded game: 1 + 2 = 3.
    EXPECT_EQ(next.Global().Launches, 3);
}

TEST_F(Stats, EarlyWritesAreReportedAndThenReplacedByALoad)
{
    engine::ScopedMemorySink log;
    // No ready signal has been fired, so this access is logged as an error, yet the write still
    // lands in the current record.
    stats.Regional(4).Building->BuildingsPlacedCount = 5;
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "SaveStatsSystem is not ready yet. This change will be lost."));
    EXPECT_EQ(stats.Regional(4).Building->BuildingsPlacedCount, 5); // a new game keeps it

    P::SaveModel save; // a save without statistics
    save.Stats = nullptr;
    stats.OnLoadSignal(P::LoadSignal{&save});
    // The load replaces the whole record, so the early 5 is gone even though the save had nothing
    // to put in its place.
    EXPECT_EQ(stats.Regional(4).Building->BuildingsPlacedCount, 0);
    // The load alone has counted one launch; the ready signal has still not been fired.
    EXPECT_EQ(stats.Global().Launches, 1);

    // A save with holes in its records loads with empty parts instead of failing on the next write.
    P::SaveModel holes;
    // Three kinds of hole follow: a null part of the global record, a null part inside region 2,
    // and a region 3 whose whole record is null.
    holes.Stats.Emplace();
    holes.Stats->Global->Currencies = nullptr;
    holes.Stats->Regional->Set(2, P::Box<P::RegionalStatsSaveModel>::Make());
    (*holes.Stats->Regional->Find(2))->Orders = nullptr;
    holes.Stats->Regional->Set(3, nullptr);
    stats.OnLoadSignal(P::LoadSignal{&holes});
    bus.Fire(CurrencyChangedSignal(0, 5, 0, 5, CurrencyType::AdTickets, CurrencyDepositReason::Debug));
    // The temporary order lives until the end of this full statement, so the pointer stays valid
    // while the handlers run.
    bus.Fire(ProductOrderRerolledSignal{&*std::make_unique<Order>(2, ProductOrderCategory::Filler)});
    EXPECT_EQ(Received(*stats.Global().Currencies, CurrencyType::AdTickets), 5);
    EXPECT_EQ(stats.Regional(2).Orders->RerolledOrdersCount, 1);
    EXPECT_EQ(stats.Regional(3).Orders->RerolledOrdersCount, 0);
}

TEST_F(Stats, CurrencyTrackerCountsEachChangeWhereItsBalanceLives)
{
    Ready();
    // The arguments are region, new balance, old balance and change: 150 = 100 + 50. Money is
    // booked under region 7, while the income for this reason is also summed globally.
    bus.Fire(CurrencyChangedSignal(7, 150, 100, 50, CurrencyType::Money, CurrencyDepositReason::WholesalerProductSold));
    bus.Fire(CurrencyChangedSignal(9, 1, 0, 1, CurrencyType::Money, CurrencyDepositReason::TradeCenterPurchase));
    bus.Fire(CurrencyChangedSignal(7, 120, 150, -30, CurrencyType::Money, CurrencySpendingReason::Purchase));
    // Ad tickets are booked in the global record, not under a region.
    bus.Fire(CurrencyChangedSignal(0, 2, 0, 2, CurrencyType::AdTickets, CurrencyDepositReason::Debug));
    bus.Fire(CurrencyChangedSignal(7, 120, 120, 0, CurrencyType::Lands, CurrencyDepositReason::Debug));

    const auto& global = *stats.Global().Currencies;
    const auto& region7 = *stats.Regional(7).Currencies;
    EXPECT_EQ(global.WholesalerIncome, 50);
    EXPECT_EQ(global.TraceCenterPurchases, 1);
    EXPECT_EQ(Received(region7, CurrencyType::Money), 50);
    EXPECT_EQ(Received(global, CurrencyType::Money), 0);
    // Spending arrives as a change of -30 and is stored as a positive 30.
    EXPECT_EQ(*region7.CurrencySpent->Find(CurrencyType::Money), 30);
    EXPECT_EQ(Received(global, CurrencyType::AdTickets), 2);
    EXPECT_EQ(region7.CurrencyReceived->Find(CurrencyType::Lands), nullptr); // no change, no entry
}

TEST_F(Stats, OrderTrackerCountsClaimsByCategoryAndRerolls)
{
    Ready();
    const Order greater(5, ProductOrderCategory::Greater), tutorial(5, ProductOrderCategory::Custom);
    bus.Fire(ProductOrderClaimedSignal{&greater});
    // Held by reference, so the checks further down see what the later signals add.
    auto& orders = *stats.Regional(5).Orders;
    ASSERT_EQ(orders.ClaimedOrderByCategory->size(), 1u);
    EXPECT_EQ(*orders.ClaimedOrderByCategory->Find(ProductOrderCategory::Greater), 1);
    bus.Fire(ProductOrderClaimedSignal{&greater});
    bus.Fire(ProductOrderClaimedSignal{&tutorial});
    bus.Fire(ProductOrderRerolledSignal{&greater});
    // Two Greater claims and one Custom claim make 3; the reroll has its own counter and adds
    // nothing here.
    EXPECT_EQ(orders.ClaimedOrdersCountTotal, 3);
    EXPECT_EQ(*orders.ClaimedOrderByCategory->Find(ProductOrderCategory::Greater), 2);
    EXPECT_EQ(*orders.ClaimedOrderByCategory->Find(ProductOrderCategory::Custom), 1);
    EXPECT_EQ(orders.RerolledOrdersCount, 1);
}

TEST_F(Stats, ASaveHoldsACopyTakenAtTheSignal)
{
    Ready();
    // Indexing creates the Salt entry on first use.
    stats.Regional(3).Products->operator[]("Salt").ProducedAmount = 40;
    stats.Global().Premium->BoostsPurchased = 2;
    P::SaveModel save = Save();
    stats.Regional(3).Products->operator[]("Salt").ProducedAmount = 41; // after the save: next save only
    stats.Global().Premium->BoostsPurchased = 3;

    auto read = RoundTrip(save);
    Bus<> otherBus;
    GameStatsSystem loaded(otherBus);
    // This system was never initialized; the load signal alone is enough to fill its records.
    loaded.OnLoadSignal(P::LoadSignal{read.get()});
    EXPECT_EQ(loaded.Regional(3).Products->operator[]("Salt").ProducedAmount, 40);
    EXPECT_EQ(loaded.Global().Premium->BoostsPurchased, 2);
    EXPECT_EQ(stats.Regional(3).Products->operator[]("Salt").ProducedAmount, 41);

    VoidGameStatsSystem none;
    none.Global().Launches = 4;
    // The write of 4 was dropped: the void system shows an empty record again on the next access.
    EXPECT_EQ(none.Global().Launches, 0);
}

} // namespace
