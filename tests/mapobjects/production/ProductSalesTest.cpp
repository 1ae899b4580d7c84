// Wholesaler slots and timed sales: stock taken, returned and paid, catch-up, boost, unlocking and the record.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "core/shared/Errors.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/production/ProductSales.hpp"
#include "mapobjects/production/ProductionTestKit.hpp"
#include "persistence/records/LoadRepairs.hpp"

namespace {

using namespace QMX::MapObjects;
using SS = QMX::Core::ProductSaleState;
using SL = QMX::Core::ProductSaleSlotState;

// Values each product at 25 whatever its id, so the expected sums depend on the amount alone.
struct Valuation final : IProductMoneyValuation
{
    float GetMoneyValuationForPlayer(const std::string&) const override { return 25; }
};

// Storage and seller sit on the same object, and the seller both takes its stock from that storage
// and returns it there.
struct SalesRig
{
    prodtest::Kit kit;
    Valuation valuation;
    Storage* region = nullptr;
    ProductSeller* seller = nullptr;

    // Stocks 10 A, then adds the product factory and the valuation, which the kit's services leave
    // out. A record, when given, sets the slots; otherwise the seller starts with its default
    // ones.
    ProductSeller& Make(const QMX::Persistence::ProductSellerComponentSaveModel* save = nullptr)
    {
        auto& object = kit.world.Object("Wholesaler_1");
        region = &object.AddComponent<Storage>(kit.world.products, kit.world.factory, kit.world.ids);
        region->Initialize("R");
        region->Deposit("A", 10);
        auto services = kit.Services();
        services.Products = &kit.world.factory;
        services.Valuation = &valuation;
        seller = &object.AddComponent<ProductSeller>(services);
        if (save)
            seller->Initialize(*region, *save);
        else
            seller->Initialize(*region);
        return *seller;
    }
    ProductSaleSlot& First() { return *seller->ProductSaleSlots()[0]; }
    // Needs Make first. The amount is only a request: the slot takes it from the storage itself,
    // which is why 11 of 10 can be asked for.
    void Sell(int64_t amount) { First().SellProduct(kit.world.factory.Create("A", amount)); }
};

struct SalesFixture : ::testing::Test, SalesRig
{};

TEST_F(SalesFixture, ANewSellerHasOneOpenSlotOfThree)
{
    ProductSeller& s = Make();
    ASSERT_EQ(s.ProductSaleSlots().size(), 3u);
    EXPECT_EQ(s.ProductSaleSlots()[0]->SlotState(), SL::Unlocked);
    EXPECT_EQ(s.ProductSaleSlots()[1]->SlotState(), SL::Locked);
    EXPECT_EQ(s.ProductSaleSlots()[2]->SlotState(), SL::Locked);

    // A record with a single slot is filled up to three on loading, and the added slots are
    // locked.
    QMX::Persistence::ProductSellerComponentSaveModel one;
    one.SaleSlots.emplace().push_back(QMX::Persistence::Box<QMX::Persistence::ProductSaleSlotSaveModel>(
        QMX::Persistence::ProductSaleSlotSaveModel{SL::Unlocked, nullptr}));
    SalesRig loaded;
    ProductSeller& l = loaded.Make(&one);
    ASSERT_EQ(l.ProductSaleSlots().size(), 3u);
    EXPECT_EQ(l.ProductSaleSlots()[2]->SlotState(), SL::Locked);
}

// Follows 7 of the 10 units through both endings. Stock leaves at once, leaving 3, comes back in
// full on cancel, and counts as consumed once claimed.
TEST_F(SalesFixture, StockIsTakenAtOnceReturnedOnCancelAndPaidOnClaim)
{
    Make();
    Sell(7);
    EXPECT_EQ(region->GetStoredProductAmount("A"), 3);
    EXPECT_EQ(First().SlotState(), SL::Selling);
    First().Sale()->CancelSale();
    EXPECT_EQ(region->GetStoredProductAmount("A"), 10);
    EXPECT_EQ(First().SlotState(), SL::Unlocked);

    Sell(7);
    // Read again because the cancelled sale is gone. After the claim the slot drops this one too,
    // so the pointer is not used past that point.
    ProductSale* sale = First().Sale();
    // The sale brings 15 and takes 90 s per unit, so 7 units give 105 and 630 s.
    EXPECT_FLOAT_EQ(sale->MoneyValue(), 105);
    EXPECT_DOUBLE_EQ(sale->Duration(), 630);
    // Exactly the full duration is enough to make the sale claimable; the money comes with the
    // claim.
    kit.Frame(630);
    EXPECT_EQ(sale->State(), SS::ReadyToClaim);
    EXPECT_TRUE(seller->HasClaimableSales());
    sale->ClaimSale();
    EXPECT_EQ(kit.currencies.Log.back(), "deposit 0 105 r15 s-1");
    EXPECT_EQ(kit.stats.Product(7, "A").WholesalerConsumedAmount, 7);
    EXPECT_EQ(First().SlotState(), SL::Unlocked);
    EXPECT_EQ(First().Sale(), nullptr);
    kit.Frame(0);
    EXPECT_EQ(
        kit.analytics.Events.back(),
        R"(telemetry wholesaler_sale {"action":"claim","type":"A","amount":7,"diamonds_spent":0,"granted_coins":105.0})");
}

// The check against the stock comes before any change, so a failed sale leaves both storage and
// slot as they were.
TEST_F(SalesFixture, SellingMoreThanTheStockThrowsAndTakesNothing)
{
    Make();
    EXPECT_THROW(Sell(11), QMX::Core::InvalidOperationError);
    EXPECT_EQ(region->GetStoredProductAmount("A"), 10);
    EXPECT_EQ(First().SlotState(), SL::Unlocked);
    seller->ProductSaleSlots()[1]->SellProduct(kit.world.factory.Create("A", 1)); // locked: warned, ignored
    EXPECT_EQ(region->GetStoredProductAmount("A"), 10);
}

TEST_F(SalesFixture, ASaleCatchesUpTwoHoursAwayAndRoundTrips)
{
    Make();
    Sell(7);
    kit.Frame(100);
    const auto bytes = prodtest::Bytes(seller->GetSaveSnapshot());
    SalesRig later;
    // The clock is set before loading, so the first frame sees two hours gone since the record was
    // taken.
    later.kit.world.clock.Now = kit.world.clock.Now + 7200;
    const auto save =
        QMX::Persistence::SaveSerializer::Deserialize<QMX::Persistence::ProductSellerComponentSaveModel>(bytes);
    later.Make(&save);
    // The snapshot matches before a frame runs, so loading by itself adds no progress.
    EXPECT_EQ(prodtest::Bytes(later.seller->GetSaveSnapshot()), bytes);
    later.kit.Frame(0);
    ASSERT_NE(later.First().Sale(), nullptr);
    EXPECT_EQ(later.First().Sale()->State(), SS::ReadyToClaim);
    // 100 + 7200 s would pass the end; progress stops at the sale's 630 s.
    EXPECT_DOUBLE_EQ(later.First().Sale()->SaleProgressedTime(), 630);
}

// Each case loads one damaged slot and checks the repaired state, the note about it, and that the
// slot still works afterwards.
TEST_F(SalesFixture, ASavedSlotOrSaleTheGameCannotRunIsRepairedWhereItLoads)
{
    namespace P = QMX::Persistence;
    // Builds a record of 7 A with 100 s of progress unless told otherwise, so each case names just
    // what differs from a sound sale.
    auto sale = [](SS state, const std::string& product = "A", double progressed = 100) {
        auto record = P::Box<P::ProductSaleSaveModel>::Make();
        record->Product = P::Box<P::ProductSaveModel>::Make();
        // Marks the product as current, so that it is not taken for one in an older format.
        record->Product->SchemaVersion = P::ProductSaveModel::CurrentSchemaVersion;
        record->Product->ProductId = product;
        record->Product->ProductAmount = 7;
        record->SaleProgressedTime = progressed;
        record->LastUpdateTickTime = 0;
        record->State = state;
        return record;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* what;
        SL slot;
        // A function instead of a finished record, so that each case builds its own when it runs.
        std::function<P::Box<P::ProductSaleSaveModel>()> saved;
        SL slotAfter;
        bool selling;     // a sale runs in it afterwards, and comes to be claimed
        std::string note; // part of the repair's line; empty for a sound record
    } const cases[] = {
        {"a sound sale", SL::Selling, [&] { return sale(SS::InProgress); }, SL::Selling, true, ""},
        {"selling with no sale", SL::Selling, [] { return P::Box<P::ProductSaleSaveModel>{}; }, SL::Unlocked, false,
         "a slot selling nothing was set free"},
        {"selling a product the definitions lack", SL::Selling, [&] { return sale(SS::InProgress, "NoSuch"); },
         SL::Unlocked, false, "a slot selling nothing was set free"},
        {"a sale saved claimed", SL::Selling, [&] { return sale(SS::Claimed); }, SL::Unlocked, false,
         "has ended; its slot is free"},
        {"a sale saved cancelled", SL::Selling, [&] { return sale(SS::Cancelled); }, SL::Unlocked, false,
         "has ended; its slot is free"},
        {"a sale in a state the game has no name for", SL::Selling, [&] { return sale(static_cast<SS>(9)); },
         SL::Selling, true, "unknown state 9 goes on selling"},
        {"a sale whose progress is no number", SL::Selling, [&] { return sale(SS::InProgress, "A", nan); }, SL::Selling,
         true, "a sale had progressed nan s; set to 0"},
        {"a running sale in a slot saved free", SL::Unlocked, [&] { return sale(SS::InProgress); }, SL::Selling, true,
         "a slot with a running sale was saved in the state 1"},
        {"a slot in a state the game has no name for", static_cast<SL>(7),
         [] { return P::Box<P::ProductSaleSaveModel>{}; }, SL::Unlocked, false, "a slot in an unknown state"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        P::ProductSellerComponentSaveModel saved;
        saved.SaleSlots.emplace().push_back(
            P::Box<P::ProductSaleSlotSaveModel>(P::ProductSaleSlotSaveModel{c.slot, c.saved()}));
        SalesRig loaded;
        P::LoadRepairs repairs;
        {
            // Repairs are collected while this scope lives. The block ends right after loading, so
            // later frames do not add to the notes.
            P::LoadRepairs::Scope collecting(repairs);
            loaded.Make(&saved);
        }
        std::string all;
        for (const std::string& line : repairs.Notes())
            all += line + "\n";
        // A sound record must leave no note at all; a damaged one must have its text somewhere
        // among the lines.
        if (c.note.empty())
            EXPECT_TRUE(all.empty()) << all;
        else
            EXPECT_NE(all.find(c.note), std::string::npos) << all;
        ProductSaleSlot& slot = loaded.First();
        EXPECT_EQ(slot.SlotState(), c.slotAfter);
        EXPECT_EQ(slot.Sale() != nullptr, c.selling);
        // The two frames add 631 s. That completes the 630 s even for the sale whose progress was
        // set back to 0.
        EXPECT_NO_THROW(loaded.kit.Frame(1)) << "a frame runs";
        EXPECT_NO_THROW(loaded.kit.Frame(630));
        if (c.selling) {
            ASSERT_NE(slot.Sale(), nullptr);
            EXPECT_EQ(slot.Sale()->State(), SS::ReadyToClaim) << "it comes to be claimed";
        } else {
            // The freed slot sells again.
            loaded.Sell(7);
            EXPECT_EQ(slot.SlotState(), SL::Selling);
        }
    }
}

TEST_F(SalesFixture, BoostRecordsItsPriceInTheClaim)
{
    Make();
    Sell(7);
    // 540 of 630 s have passed, so the price covers 90 s, rounded up.
    kit.Frame(540); // 90 s left
    ProductSale* sale = First().Sale();
    const int price = static_cast<int>(std::ceil(kit.diamonds.TimeSecToDiamonds(90)));
    EXPECT_EQ(sale->GetCurrentBoostPrice(), price);
    // The boost makes the sale claimable without another frame, and the sale remembers its price
    // until the claim reports it.
    EXPECT_TRUE(sale->BoostWithPremium());
    sale->ClaimSale();
    EXPECT_NE(kit.analytics.Events.back().find("\"diamonds_spent\":" + std::to_string(price)), std::string::npos);
}

// The second slot starts locked, so the first boost opens it. A slot that is already open refuses,
// whether it was bought or open from the start.
TEST_F(SalesFixture, UnlockingTwiceRefusesTheSecond)
{
    Make();
    ProductSaleSlot& second = *seller->ProductSaleSlots()[1];
    EXPECT_EQ(second.GetCurrentBoostPrice(), 500);
    // Unlocking has to be paid for; a free boost does not apply to slots.
    EXPECT_FALSE(second.CanUseFreeBoosts());
    EXPECT_TRUE(second.BoostWithPremium());
    EXPECT_EQ(second.SlotState(), SL::Unlocked);
    EXPECT_FALSE(second.BoostWithPremium());
    EXPECT_FALSE(First().BoostWithPremium());
}

} // namespace
