/*
 * Checks a product stack, whose amount, reserved and delivered counters each report changes
 * through their own event, and follows it through saving, restoring and reading an older save
 * layout. The factory needs an initialized library to resolve product ids, so the save test builds
 * one first. The remaining tests cover the text icons, the rule for what a region imports, and the
 * colour keys of rarities.
 */
#include "economy/products/Product.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "economy/fakes/EconomyFakes.hpp"
#include "economy/products/ProductFactory.hpp"
#include "economy/products/RaritySystem.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/MemorySink.hpp"
#include "persistence/encoding/SaveSerializer.hpp"

namespace {

using namespace econtest;

// Records the changes of one counter as pairs of previous and current value. The handler captures
// this, so an instance has to stay where it was constructed for as long as it is subscribed.
struct Seen
{
    std::vector<std::pair<int64_t, int64_t>> Changes;
    engine::Subscription Subscription;
    explicit Seen(AmountChangedEvent& event)
    {
        Subscription = event.Subscribe([this](const IProduct&, QMX::Core::ValueChangedArgs<int64_t> a) {
            Changes.emplace_back(a.PreviousValue, a.CurrentValue);
        });
    }
};

// Reserving and delivering leave the amount alone: five calls produce one amount event, from
// SetAmount. Counters may drop below zero, as freeing 4 of 3 reserved units gives -1.
TEST(Product, CountersRaiseTheirOwnEventsAndNeverClamp)
{
    FakeProduct wood("Wood", 0);
    Product stack(wood, 5);
    Seen amount(stack.OnAmountChanged()), reserved(stack.OnReservedAmountChanged()),
        delivered(stack.OnDeliveredAmountChanged());
    stack.SetAmount(5); // unchanged still reports
    stack.LockReservation(3);
    stack.FreeReservation(4); // more than reserved: goes negative
    stack.LockDelivery(2);
    stack.FreeDelivery(1);
    EXPECT_EQ(amount.Changes, (std::vector<std::pair<int64_t, int64_t>>{{5, 5}}));
    EXPECT_EQ(reserved.Changes, (std::vector<std::pair<int64_t, int64_t>>{{0, 3}, {3, -1}}));
    EXPECT_EQ(delivered.Changes, (std::vector<std::pair<int64_t, int64_t>>{{0, 2}, {2, 1}}));
    EXPECT_EQ(stack.Amount(), 5);
    EXPECT_EQ(stack.ToString(), "Wood (5)");
    EXPECT_EQ(stack.ProductName(), "Wood name");

    engine::ScopedMemorySink log;
    stack.LockReservation(0); // reported, still applied
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Assertion failed"));
    // Two changes came from the lock and free above; the third is the zero lock, which raises its
    // event even though the value stays at -1.
    EXPECT_EQ(reserved.Changes.size(), 3u);
}

// A mark loaded at the edge of its range (an edited save) saturates when a mission books on top of it.
TEST(Product, AMarkAtTheEdgeOfItsRangeSaturates)
{
    FakeProduct wood("Wood", 0);
    QMX::Persistence::ProductSaveModel saved;
    saved.ProductId = "Wood";
    saved.LockedReservationAmount = std::numeric_limits<int64_t>::max() - 1;
    saved.LockedDeliveryAmount = std::numeric_limits<int64_t>::min() + 1;
    Product stack(wood, saved);
    // The sum max - 1 + 10 would overflow a signed 64-bit integer, so the counter stops at max.
    // Freeing 10 from min + 1 stops at min in the same way. Zero is no such limit.
    stack.LockReservation(10);
    stack.FreeDelivery(10);
    EXPECT_EQ(stack.ReservedAmount(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(stack.DeliveredAmount(), std::numeric_limits<int64_t>::min());
}

TEST(Product, RestoresSilentlyAndSavesAsSnapshot)
{
    FakeProduct wood("Wood", 0);
    FakeProductData data;
    data.ProductList = {&wood};
    // The library refuses to initialize without a chain, so a single tier 0 chain is supplied
    // although nothing here asks for it.
    FakeChain chain("Chain", 0);
    data.ChainList = {&chain};
    FakeWorld world;
    engine::Localization l10n;
    ProductLibrary library(data, data, world, l10n);
    library.Initialize();
    ProductFactory factory(library);

    auto made = factory.Create("Wood", 7);
    made->LockReservation(2);
    made->LockDelivery(4);
    auto bytes = QMX::Persistence::SaveSerializer::Serialize(
        *std::make_unique<QMX::Persistence::ProductSaveModel>(made->GetSaveSnapshot()));
    auto read = QMX::Persistence::SaveSerializer::Deserialize<QMX::Persistence::ProductSaveModel>(bytes);
    EXPECT_EQ(read.SchemaVersion, 1);

    auto restored = factory.Create(read);
    Seen amount(restored->OnAmountChanged());
    // The reservation of 2 is not taken out of the amount, because this save carries version 1.
    // Compare the version 0 save below.
    EXPECT_EQ(restored->Amount(), 7);
    EXPECT_EQ(restored->ReservedAmount(), 2);
    EXPECT_EQ(restored->DeliveredAmount(), 4);
    restored->SetAmount(8);
    EXPECT_EQ(amount.Changes, (std::vector<std::pair<int64_t, int64_t>>{{7, 8}})); // first change: restored as old

    // A stack from before reserved units left the amount: the reservation is taken out once it is read.
    QMX::Persistence::ProductSaveModel old;
    old.ProductId = "Wood";
    old.ProductAmount = 10;
    old.LockedReservationAmount = 3;
    std::vector<uint8_t> oldBytes;
    {
        // The record is written by hand to give it version 0. The header count of 5 is the number
        // of key and value pairs that follow, so it must change with them.
        QMX::Persistence::SaveWriter writer;
        writer.MapHeader(5);
        writer.String("V"), writer.Int(0), writer.String("Id"), writer.String("Wood"), writer.String("Amount"),
            writer.Int(10);
        writer.String("ResAmount"), writer.Int(3), writer.String("DelAmount"), writer.Int(0);
        oldBytes = writer.Take();
    }
    auto fixed = QMX::Persistence::SaveSerializer::Deserialize<QMX::Persistence::ProductSaveModel>(oldBytes);
    // Saved as 10 with 3 reserved under version 0, so the restored amount is 10 - 3 = 7.
    EXPECT_EQ(factory.Create(fixed)->Amount(), 7);

    // The two ways to create a stack treat an unknown product differently: from a save the result
    // is null, which callers must check, while a direct request by id throws.
    QMX::Persistence::ProductSaveModel unknown;
    unknown.ProductId = "Gold";
    EXPECT_EQ(factory.Create(unknown), nullptr) << "a saved stack of an unknown product is dropped";
    EXPECT_THROW(factory.Create("Gold", 1), QMX::Core::KeyNotFoundError);
}

TEST(Product, InTextIconsAndImports)
{
    // The first argument selects the sprite sheet and the second the sprite within it. Without a
    // colour argument the tint is opaque white; colours are written as RRGGBBAA, so opaque red
    // becomes FF0000FF.
    EXPECT_EQ(Product::GetProductInTextIcon(2, 5), "<sprite=\"ProductionChain2\" color=#FFFFFFFF name=product-5>");
    EXPECT_EQ(Product::GetMacroProductInTextIcon("Cake", engine::Color(1, 0, 0, 1)),
              "<sprite=\"MacroProducts\" color=#FF0000FF name=Cake>");

    FakeProduct coal("Coal", 0), cake("Cake", 20), car("Car", 20);
    FakeExtractor mine("CoalMine", 10, 60, &coal);
    FakeChain chain("Chain", 0, &cake);
    chain.Extractors = {&mine};
    StrategicRegionInfo region{1, QMX::Core::RegionState::Playable, 0, "R", &chain};
    // A product counts as local if an extractor of the region's chain makes it or it is the
    // chain's final product. Car is neither and so is imported.
    EXPECT_FALSE(Product::IsImportedProduct(region, coal));
    EXPECT_FALSE(Product::IsImportedProduct(region, "Cake")); // the chain's final product
    EXPECT_TRUE(Product::IsImportedProduct(region, car));
    // A region without a chain is an error, not a region that imports everything.
    region.ProductionChain = nullptr;
    EXPECT_THROW(Product::IsImportedProduct(region, "Coal"), QMX::Core::ArgumentError);
}

TEST(RaritySystem, ColourKeys)
{
    EXPECT_EQ(RaritySystem::GetRarityColorKey(QMX::Core::Rarity::Common), "RarityCommon");
    EXPECT_EQ(RaritySystem::GetRarityColorKey(QMX::Core::Rarity::Bonus), "RarityBonus");
    // A value without a colour key throws instead of falling back to some default colour.
    EXPECT_THROW(RaritySystem::GetRarityColorKey(static_cast<QMX::Core::Rarity>(15)),
                 QMX::Core::ArgumentOutOfRangeError);
}

} // namespace
