// Wholesaler slots and timed sales: stock taken, returned and paid, catch-up, boost, unlocking and the record.

#include <gtest/gtest.h>

#include "core/shared/Errors.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/production/ProductSales.hpp"
#include "mapobjects/production/ProductionTestKit.hpp"

namespace {

using namespace QMX::MapObjects;
using SS = QMX::Core::ProductSaleState;
using SL = QMX::Core::ProductSaleSlotState;

struct Valuation final : IProductMoneyValuation
{
    float GetMoneyValuationForPlayer(const std::string&) const override { return 25; }
};

struct SalesRig
{
    prodtest::Kit kit;
    Valuation valuation;
    Storage* region = nullptr;
    ProductSeller* seller = nullptr;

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

    QMX::Persistence::ProductSellerComponentSaveModel one;
    one.SaleSlots.emplace().push_back(QMX::Persistence::Box<QMX::Persistence::ProductSaleSlotSaveModel>(
        QMX::Persistence::ProductSaleSlotSaveModel{SL::Unlocked, nullptr}));
    SalesRig loaded;
    ProductSeller& l = loaded.Make(&one);
    ASSERT_EQ(l.ProductSaleSlots().size(), 3u);
    EXPECT_EQ(l.ProductSaleSlots()[2]->SlotState(), SL::Locked);
}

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
    ProductSale* sale = First().Sale();
    EXPECT_FLOAT_EQ(sale->MoneyValue(), 105);
    EXPECT_DOUBLE_EQ(sale->Duration(), 630);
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
    later.kit.world.clock.Now = kit.world.clock.Now + 7200;
    const auto save =
        QMX::Persistence::SaveSerializer::Deserialize<QMX::Persistence::ProductSellerComponentSaveModel>(bytes);
    later.Make(&save);
    EXPECT_EQ(prodtest::Bytes(later.seller->GetSaveSnapshot()), bytes);
    later.kit.Frame(0);
    ASSERT_NE(later.First().Sale(), nullptr);
    EXPECT_EQ(later.First().Sale()->State(), SS::ReadyToClaim);
    EXPECT_DOUBLE_EQ(later.First().Sale()->SaleProgressedTime(), 630);
}

TEST_F(SalesFixture, BoostRecordsItsPriceInTheClaim)
{
    Make();
    Sell(7);
    kit.Frame(540); // 90 s left
    ProductSale* sale = First().Sale();
    const int price = static_cast<int>(std::ceil(kit.diamonds.TimeSecToDiamonds(90)));
    EXPECT_EQ(sale->GetCurrentBoostPrice(), price);
    EXPECT_TRUE(sale->BoostWithPremium());
    sale->ClaimSale();
    EXPECT_NE(kit.analytics.Events.back().find("\"diamonds_spent\":" + std::to_string(price)), std::string::npos);
}

TEST_F(SalesFixture, UnlockingTwiceRefusesTheSecond)
{
    Make();
    ProductSaleSlot& second = *seller->ProductSaleSlots()[1];
    EXPECT_EQ(second.GetCurrentBoostPrice(), 500);
    EXPECT_FALSE(second.CanUseFreeBoosts());
    EXPECT_TRUE(second.BoostWithPremium());
    EXPECT_EQ(second.SlotState(), SL::Unlocked);
    EXPECT_FALSE(second.BoostWithPremium());
    EXPECT_FALSE(First().BoostWithPremium());
}

} // namespace
