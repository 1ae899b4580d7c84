/*
 * Checks a purchase history that collects records in memory and exchanges them with a save model
 * over the bus. SaveSignal and LoadSignal carry a pointer to the model: the history fills it on a
 * save and takes its list from it on a load. Each test saves from one history and loads into a
 * second one on the same bus, which is created only after the save so that a single history has
 * written the model.
 */
#include "premium/offers/PurchaseHistory.hpp"

#include <gtest/gtest.h>

#include "persistence/records/RootRecords.hpp"
#include "persistence/store/PersistenceSignals.hpp"
#include "wire/Economy.hpp"

namespace QMX::Premium {

TEST(PurchaseHistory, RecordsAccumulateAndTheSaveHoldsACopyOfThoseBeforeIt)
{
    engine::SignalBus bus;
    bus.Declare<Persistence::SaveSignal>();
    bus.Declare<Persistence::LoadSignal>();
    PurchaseHistory history(bus);
    history.Initialize();
    EXPECT_TRUE(history.Records().empty());

    // Same package, price and currency, but different item ids (A1 and A2), so both are kept.
    history.AddPurchase(wire::ItemInstance{"qmx_diamonds_80", "A1", 99, "RM", "", 1});
    history.AddPurchase(wire::ItemInstance{"qmx_diamonds_80", "A2", 99, "RM", "", 1});
    Persistence::SaveModel saved;
    bus.Fire(Persistence::SaveSignal{&saved});
    // Added after the save on purpose: the model must still hold two records, which shows that it
    // got a copy and not a view of the live list.
    history.AddPurchaseEmulated("1767225600.currencies.coins.s", 40, "DI");
    ASSERT_TRUE(saved.PurchaseHistory && saved.PurchaseHistory->Records);
    ASSERT_EQ(saved.PurchaseHistory->Records->size(), 2u) << "one record each, taken at the save";
    EXPECT_EQ(*(*saved.PurchaseHistory->Records)[0]->CurrencyUsed, "RM");
    EXPECT_EQ((*saved.PurchaseHistory->Records)[1]->PricePaid, 99u);

    PurchaseHistory restored(bus);
    restored.Initialize();
    bus.Fire(Persistence::LoadSignal{&saved});
    ASSERT_EQ(restored.Records().size(), 2u);
    EXPECT_EQ(*restored.Records()[0].PackageId, "qmx_diamonds_80");

    Persistence::SaveModel withoutHistory;
    bus.Fire(Persistence::LoadSignal{&withoutHistory});
    EXPECT_EQ(restored.Records().size(), 2u) << "a save without the branch keeps the current list";
}

} // namespace QMX::Premium

namespace QMX::Premium {

// A purchase the app store delivers again is the same backend item: one record. Applying an item not recorded yet
// (delivered at a later start) records it; the mark that its content is in the game goes into the save with it.
TEST(PurchaseHistory, ABackendItemIsRecordedOnceAndItsAppliedMarkIsSaved)
{
    engine::SignalBus bus;
    bus.Declare<Persistence::SaveSignal>();
    bus.Declare<Persistence::LoadSignal>();
    PurchaseHistory history(bus);
    history.Initialize();
    // The second field is the item id that IsApplied and Find look up; the third comes back as
    // PricePaid.
    const wire::ItemInstance pack{"qmx_diamonds_80", "A1", 99, "RM", "", 1};
    const wire::ItemInstance tickets{"1767225600.currencies.adtickets.s", "B2", 40, "DI", "", 1};
    EXPECT_TRUE(history.AddPurchase(pack));
    EXPECT_FALSE(history.AddPurchase(pack)) << "delivered again";
    EXPECT_EQ(history.Records().size(), 1u);
    EXPECT_FALSE(history.IsApplied("A1"));

    // The two calls take different paths: A1 already has a record and only gets its mark, while B2
    // has none and gets both, so the count goes from 1 to 2.
    history.MarkApplied(pack);
    history.MarkApplied(tickets);
    EXPECT_TRUE(history.IsApplied("A1"));
    EXPECT_TRUE(history.IsApplied("B2"));
    EXPECT_FALSE(history.IsApplied("C3"));
    ASSERT_EQ(history.Records().size(), 2u) << "an item applied without a record is recorded";
    EXPECT_EQ(history.Records()[1].PricePaid, 40u);
    EXPECT_EQ(history.Find("C3"), nullptr);

    Persistence::SaveModel saved;
    bus.Fire(Persistence::SaveSignal{&saved});
    PurchaseHistory restored(bus);
    restored.Initialize();
    bus.Fire(Persistence::LoadSignal{&saved});
    EXPECT_TRUE(restored.IsApplied("A1"));
    EXPECT_TRUE(restored.IsApplied("B2"));
    // The duplicate check has to work on loaded records too, or an item delivered again after a
    // restart would be recorded twice.
    EXPECT_FALSE(restored.AddPurchase(tickets));
    // An emulated purchase has no item id to match, so it is appended: 2 loaded records become 3.
    restored.AddPurchaseEmulated("qmx_welcome_back", 199, "RM");
    EXPECT_EQ(restored.Records().size(), 3u) << "records without an item never match one";
}

} // namespace QMX::Premium
