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

    history.AddPurchase(wire::ItemInstance{"qmx_diamonds_80", "A1", 99, "RM", "", 1});
    history.AddPurchase(wire::ItemInstance{"qmx_diamonds_80", "A2", 99, "RM", "", 1});
    Persistence::SaveModel saved;
    bus.Fire(Persistence::SaveSignal{&saved});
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
