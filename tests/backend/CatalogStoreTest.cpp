/*
 * Checks how the store's items are read from the premium catalog. The first test reads the default
 * catalog twice, once through ReadCatalogStore and once as plain JSON, and expects the same
 * package ids in the same order; it then pins some prices, diamond grants and hot bonuses as
 * literals. The second test writes small broken catalogs into a throwaway folder and expects a
 * std::runtime_error whose text names the fault. The two tests share no state, so either can run
 * alone.
 */
#include "backend/CatalogStore.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

namespace backend {
namespace {

using nlohmann::json;

/// A folder of its own for one case, gone with it.
struct CaseDir
{
    // The process id keeps parallel test runs apart and the counter keeps the cases of one run
    // apart, so that two cases do not share a folder.
    std::filesystem::path Path = std::filesystem::temp_directory_path() /
                                 ("catalog-store-" + std::to_string(::getpid()) + "-" + std::to_string(++Count));
    CaseDir() { std::filesystem::create_directories(Path); }
    ~CaseDir() { std::filesystem::remove_all(Path); }
    static inline int Count = 0;
};

/// Every package id of the designers' catalog, in its order: the categories', then the special offers'.
std::vector<std::string> CatalogPackages()
{
    std::ifstream in(DefaultPremiumCatalogDir() / "PremiumCatalog.json");
    const json catalog = json::parse(in);
    std::vector<std::string> ids;
    for (const json& category : catalog["categories"])
        for (const json& product : category["products"])
            for (const json& package : product["packages"])
                ids.push_back(package["packageId"]);
    // A special holds one "product" object where a category holds a "products" array, so there is
    // no loop over products here.
    for (const json& special : catalog["specials"])
        for (const json& package : special["product"]["packages"])
            ids.push_back(package["packageId"]);
    return ids;
}

TEST(CatalogStore, TheStoreSellsEveryPackageOfTheCatalogAsTheCatalogPricesIt)
{
    const std::vector<ServerStoreItem> store = ReadCatalogStore(DefaultPremiumCatalogDir());
    std::vector<std::string> ids;
    for (const ServerStoreItem& item : store)
        ids.push_back(item.Item.ItemId);
    // Vector equality covers count and order too, so a package left out, sold twice or moved fails
    // here.
    EXPECT_EQ(ids, CatalogPackages());
    struct Case
    {
        const char* id;
        const char* currency;
        uint32_t price;
        int64_t diamonds;
    } const cases[] = {
        {"qmx_diamonds_80", "RM", 99, 80},                 // a diamond pack: its grant's diamonds
        {"qmx_fleet_pro", "RM", 999, 500},                 // an offer for money with diamonds inside
        {"1767225600.boosters.carspeed.1d", "DI", 80, 0},  // bought with diamonds: nothing to credit
        {"1767225600.special.fortune.pack", "DI", 350, 0}, // a special offer's package
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto it = std::find_if(store.begin(), store.end(), [&](const auto& item) { return item.Item.ItemId == c.id; });
        ASSERT_NE(it, store.end());
        // Comparing the whole map also rules out a second currency beside the expected one.
        EXPECT_EQ(it->Item.VirtualCurrencyPrices, (std::map<std::string, uint32_t>{{c.currency, c.price}}));
        EXPECT_EQ(it->DiamondGrant, c.diamonds);
    }
    // A hot variant's bonus diamonds go with its offer's package only.
    for (const ServerStoreItem& item : store) {
        const std::string& id = item.Item.ItemId;
        const bool hotOffer = id == "qmx_flash_diamonds_1000" || id == "qmx_fleet_pro" || id == "qmx_logistics_master";
        EXPECT_EQ(item.HotBonuses.empty(), !hotOffer) << id;
    }
    auto flash = std::find_if(store.begin(), store.end(),
                              [](const auto& item) { return item.Item.ItemId == "qmx_flash_diamonds_1000"; });
    ASSERT_NE(flash, store.end());
    // The assertion stops the test before HotBonuses[0] could index an empty vector.
    ASSERT_EQ(flash->HotBonuses.size(), 1u);
    EXPECT_EQ(flash->HotBonuses[0].OfferId, "DiamondFlashSale");
    EXPECT_EQ(flash->HotBonuses[0].Trigger, "LowDiamonds");
    EXPECT_EQ(flash->HotBonuses[0].ExtraDiamonds, 100);
    EXPECT_EQ(flash->HotBonuses[0].CooldownHours, 72);
}

TEST(CatalogStore, ACatalogTheStoreCannotUseIsNamedWithWhatIsWrong)
{
    struct Case
    {
        const char* what;
        std::string catalog;
        std::string message;
    } const cases[] = {
        {"no catalog", "", "Cannot read the premium catalog's"},
        {"not an object", "[1, 2]", "is not a JSON object"},
        {"a package without an id", R"({"categories": [{"products": [{"id": "p", "packages": [{}]}]}]})",
         "has a package without \"packageId\""},
        {"an unknown price currency",
         R"({"categories": [{"products": [{"id": "p", "packages": [{"packageId": "x", "price": {"currency": "EUR",
            "currencyUnitPrice": 3}}]}]}]})",
         "package x has the price currency \"EUR\""},
        {"a price that is not a whole number",
         R"({"specials": [{"product": {"id": "p", "packages": [{"packageId": "y", "price": {"currency": "DI",
            "currencyUnitPrice": -4}}]}}]})",
         "package y has no whole \"currencyUnitPrice\""},
        {"a money package whose grant is missing",
         R"({"categories": [{"products": [{"id": "p", "packages": [{"packageId": "z", "purchaseResult": "Nope",
            "price": {"currency": "RM", "currencyUnitPrice": 99}}]}]}]})",
         "Nope.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CaseDir dir;
        // For the empty text no file is written, so the reader meets a folder without a catalog.
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before ReadCatalogStore opens it.
        if (!c.catalog.empty()) std::ofstream(dir.Path / "PremiumCatalog.json") << c.catalog;
        try {
            ReadCatalogStore(dir.Path);
            ADD_FAILURE() << "read";
        } catch (const std::runtime_error& e) {
            // The expected text need only occur somewhere in the message. Only std::runtime_error
            // is caught: nlohmann's exceptions derive from std::exception directly, so a raw parse
            // or type error escaping the reader fails the test.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace backend
