/*
 * Checks what catalog definitions work out from their raw fields: the id of a new catalog, the
 * look-up maps, item amounts and durations, price data and offer defaults. Catalogs are put
 * together in memory, without the asset files. The lists are filled first and BuildMaps is called
 * after them, before anything is looked up.
 */
#include "premium/catalog/PremiumCatalogDefinition.hpp"

#include <gtest/gtest.h>

#include "engine/log/MemorySink.hpp"
#include "premium/catalog/CatalogTestKit.hpp"

namespace {

using namespace catalogtest;

// The milliseconds are cut off, not rounded: 1767225600999 ms gives the id 1767225600, although
// the next second is only 1 ms away.
TEST(PremiumCatalogDefinition, ANewCatalogIsNamedAfterItsCreationSecond)
{
    const auto at = std::chrono::system_clock::time_point(std::chrono::milliseconds(1767225600999));
    const PremiumCatalogDefinition catalog = PremiumCatalogDefinition::CreateNew(at);
    EXPECT_EQ(catalog.Id, "1767225600");
    EXPECT_TRUE(catalog.Categories.empty());
    // Even an empty catalog offers one entry, the "Not set" choice, so code that lists product ids
    // never gets an empty list from it.
    ASSERT_EQ(catalog.GetAllProductIds().size(), 1u);
    EXPECT_EQ(catalog.GetAllProductIds()[0], (std::pair<std::string, std::string>{"Not set", ""}));
}

TEST(PremiumCatalogDefinition, ARepeatedPackageIdKeepsTheFirstAndWarnsOnce)
{
    PremiumGrantDefinition grant;
    PremiumCatalogDefinition catalog("shop");
    auto first = Product("shop.a.p");
    first->Packages = {Package("shared", &grant)};
    auto second = Product("shop.b.p");
    // A separate package object under the same id, so the address found later tells which of the
    // two was kept.
    second->Packages = {Package("shared", &grant)};
    catalog.Categories = {{"shop.a", {}, {first}}, {"shop.b", {}, {second}}};
    SpecialOfferDefinition offer;
    offer.Product = Product("offer");
    offer.Product->Packages = {Package("offered", &grant)};
    catalog.Specials = {offer};
    // Listed only under KnownStashes and in no grant, which is how a box withdrawn from sale stays
    // reachable.
    PremiumDropStashDataDefinition retired = Box("retired.box");
    catalog.KnownStashes = {&retired};

    // Must exist before BuildMaps runs, since the duplicate is reported while the maps are filled.
    engine::ScopedMemorySink log(engine::LogLevel::Warning);
    catalog.BuildMaps();
    EXPECT_EQ(catalog.FindPackage("shared"), first->Packages[0].get());
    EXPECT_EQ(catalog.FindPackage("offered"), offer.Product->Packages[0].get());
    EXPECT_EQ(log->Count(), 1u);
    EXPECT_TRUE(log->Contains("Duplicate package id shared found in catalog shop."));
    EXPECT_EQ(catalog.FindDropStash("retired.box"), &retired) << "a box no product offers still resolves";
    EXPECT_EQ(catalog.GetExistingCategories(), (std::vector<std::string>{"shop.a", "shop.b"}));
}

TEST(PremiumCatalogDefinition, ItemsAndPricesDeriveTheirValues)
{
    PremiumItemDefinition item;
    // The stored 4 and 12 make no sense for a permanent item: normalising turns the duration into
    // -1, and the amount reads as 1.
    PremiumPurchaseItemContentDefinition permanent{PremiumItemExpiration::Permanent, &item, 4, 12};
    permanent.NormaliseDuration();
    EXPECT_EQ(permanent.ItemDuration, -1);
    EXPECT_EQ(permanent.Amount(), 1);
    EXPECT_FALSE(permanent.Duration());
    // A timed item also counts as one whatever amount is stored. Its duration is held in hours and
    // read in seconds: 1.5 * 3600 = 5400.
    const PremiumPurchaseItemContentDefinition timed{PremiumItemExpiration::Timed, &item, 4, 1.5};
    EXPECT_EQ(timed.Amount(), 1);
    ASSERT_TRUE(timed.Duration());
    EXPECT_DOUBLE_EQ(timed.Duration()->count(), 5400);
    // Only here does the stored amount count. The 8 hours are cleared to 0, because a consumable
    // does not run out with time.
    PremiumPurchaseItemContentDefinition consumable{PremiumItemExpiration::Consumable, &item, 3, 8};
    consumable.NormaliseDuration();
    EXPECT_EQ(consumable.Amount(), 3);
    EXPECT_EQ(consumable.ItemDuration, 0);
    EXPECT_FALSE(consumable.Duration());

    // The currency code decides the kind of purchase: "DI" yields a store price map and no
    // platform id, while "RM" yields the package's own id.
    const auto diamonds = Package("shop.p.one", nullptr, "DI", 120);
    EXPECT_FALSE(diamonds->IsRealMoneyPurchase());
    EXPECT_EQ(diamonds->RealMoneyPurchasePlatformId(), std::nullopt);
    EXPECT_EQ(diamonds->BaselinePlayfabStorePricingData(), (std::map<std::string, uint32_t>{{"DI", 120}}));
    const auto money = Package("store_pack", nullptr, "RM", 499);
    EXPECT_TRUE(money->IsRealMoneyPurchase());
    EXPECT_EQ(money->RealMoneyPurchasePlatformId(), "store_pack");
}

// The fields are set away from their defaults first, so the reset has something to undo. The
// default expiry of 876000 hours is 36500 days, a hundred years of 365 days, which in practice
// means no expiry.
TEST(PremiumCatalogDefinition, AnOfferResetsToItsDefaults)
{
    SpecialOfferDefinition offer;
    offer.MinPlayHours = 5;
    offer.MaxLTV = 7;
    offer.RequireAllTriggers = false;
    offer.HotVariants.resize(2);
    offer.ResetToDefaultValues();
    EXPECT_EQ(offer.MinPlayHours, 0);
    EXPECT_EQ(offer.MaxLTV, 100000000u);
    EXPECT_TRUE(offer.RequireAllTriggers);
    EXPECT_EQ(offer.ExpirationHours, 876000);
    EXPECT_TRUE(offer.HotVariants.empty());
}

} // namespace
