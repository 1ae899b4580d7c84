/*
 * Checks the JSON form of the store request and answer: key names, optional fields, and what
 * reading does when something is absent. Writing and reading are compared in a round trip, then
 * incomplete or mistyped input is parsed directly.
 */
#include "wire/StoreItems.hpp"

#include <gtest/gtest.h>

namespace wire {

// The game reads what the backend writes: keys and shapes must be the same on both ends.
TEST(WireStoreItems, AnswerRoundTripsWithItsKeys)
{
    GetStoreItemsResult result{FullStoreId, "1767052800", {}};
    // The two items differ in CustomData: an empty object here is a value, while null in the next
    // item means there is none. The round trip must keep them apart.
    result.Store.push_back({"shop.diamonds.small", {{RealMoneyCurrencyCode, 199}}, nlohmann::json::object()});
    result.Store.push_back({"shop.coins.small.p1", {{DiamondCurrencyCode, 50}}, nullptr});

    const nlohmann::json j = result;
    EXPECT_EQ(j.at("Store").at(0).at("ItemId"), "shop.diamonds.small");
    EXPECT_EQ(j.at("Store").at(1).at("VirtualCurrencyPrices").at("DI"), 50);
    EXPECT_FALSE(j.at("Store").at(1).contains("CustomData"));
    EXPECT_EQ(j.get<GetStoreItemsResult>(), result);

    const nlohmann::json request = GetStoreItemsRequest{FullStoreId, "1767052800"};
    // The JSON library sorts object keys, so CatalogVersion comes first although StoreId is given
    // first.
    EXPECT_EQ(request.dump(), R"({"CatalogVersion":"1767052800","StoreId":"FullStore"})");
}

TEST(WireStoreItems, MissingListsReadAsEmptyAndAnItemNeedsItsId)
{
    const auto empty = nlohmann::json::parse(R"({"StoreId":"FullStore"})").get<GetStoreItemsResult>();
    EXPECT_TRUE(empty.Store.empty());
    const auto bare = nlohmann::json::parse(R"({"ItemId":"a"})").get<StoreItem>();
    EXPECT_TRUE(bare.VirtualCurrencyPrices.empty());
    EXPECT_TRUE(bare.CustomData.is_null());
    EXPECT_THROW(nlohmann::json::parse(R"({"VirtualCurrencyPrices":{}})").get<StoreItem>(), nlohmann::json::exception);
    EXPECT_THROW(nlohmann::json::parse(R"({"ItemId":"a","VirtualCurrencyPrices":{"DI":"x"}})").get<StoreItem>(),
                 nlohmann::json::exception);
}

} // namespace wire
