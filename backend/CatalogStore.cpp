/*
 * Builds the flat list of packages for sale from the catalog's JSON files, reading grant and box
 * files from disk as packages name them. ReadCatalogStore walks the categories and then the
 * specials; AddPackagesOf has ItemOf check each package's price and add up its diamonds, and a
 * special's hot bonuses are then copied onto the packages it has just appended. Nothing is kept
 * between calls. A file or package that fails a check throws, so the caller gets the complete list
 * or none.
 */
#include "backend/CatalogStore.hpp"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "wire/StoreItems.hpp"

namespace backend {

namespace {

using nlohmann::json;

// Parses with exceptions off: bad syntax comes back as a discarded value, so the error thrown here
// can name the file.
json ReadJson(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in) throw std::runtime_error("Cannot read the premium catalog's " + file.string());
    json data = json::parse(in, nullptr, false);
    if (data.is_discarded() || !data.is_object())
        throw std::runtime_error("The premium catalog's " + file.string() + " is not a JSON object");
    return data;
}

/// The diamonds a grant holds ("currencies" of type "Premium").
int64_t DiamondsOf(const std::filesystem::path& grantFile)
{
    const json grant = ReadJson(grantFile);
    int64_t diamonds = 0;
    // A missing key falls back to the default given to value(), so a grant without "currencies"
    // yields 0. A key of the wrong type throws json::exception instead, which ReadCatalogStore
    // turns into a runtime_error.
    for (const json& currency : grant.value("currencies", json::array()))
        if (currency.value("currencyType", std::string{}) == "Premium")
            diamonds += currency.value("amount", int64_t{0});
    return diamonds;
}

/// The most diamonds a box can roll: its sure ones and, of the others, as many of the largest as it rolls (the
/// largest each time when a roll may win again).
int64_t BoxDiamondsOf(const std::filesystem::path& stashFile)
{
    const json stash = ReadJson(stashFile);
    int64_t sure = 0;
    std::vector<int64_t> rolled;
    for (const json& entry : stash.value("currencies", json::array())) {
        const json content = entry.value("content", json::object());
        if (content.value("currencyType", std::string{}) != "Premium") continue;
        const int64_t amount = content.value("amount", int64_t{0});
        if (entry.value("isGuaranteed", false))
            sure += amount;
        else
            rolled.push_back(amount);
    }
    // Sorting through reverse iterators puts the largest amount first, which both ways of counting
    // below rely on. With 3 sure diamonds, rolled amounts 5, 20 and 10 and a "rollCount" of 2, the
    // result is 3 + 20 + 10 = 33, or 3 + 2 * 20 = 43 when a roll may win again.
    std::sort(rolled.rbegin(), rolled.rend());
    // A missing count means one roll, and a negative one is raised to 0 so that it cannot subtract
    // from the sure diamonds.
    const int64_t rolls = std::max<int64_t>(stash.value("rollCount", int64_t{1}), 0);
    // Must come before front(), which is undefined on an empty vector.
    if (rolled.empty()) return sure;
    if (stash.value("allowDuplicateRandomWins", false)) return sure + rolls * rolled.front();
    // Without repeats each entry wins once at most, so the loop ends with the list or the rolls,
    // whichever runs out first: 5 rolls over 3 entries add 3 amounts.
    for (std::size_t i = 0; i < rolled.size() && static_cast<int64_t>(i) < rolls; ++i)
        sure += rolled[i];
    return sure;
}

/// What the boxes of a grant can roll together.
int64_t BoxDiamondsOfGrant(const std::filesystem::path& catalogDir, const std::string& grant)
{
    int64_t diamonds = 0;
    // value() returns a copy that the loop keeps alive, so it does not matter that ReadJson's own
    // result is gone by then. A box listed twice counts twice, and an entry that is not a text is
    // skipped.
    for (const json& stash : ReadJson(catalogDir / "Grants" / (grant + ".json")).value("dropStashes", json::array()))
        if (stash.is_string()) diamonds += BoxDiamondsOf(catalogDir / "Stashes" / (stash.get<std::string>() + ".json"));
    return diamonds;
}

ServerStoreItem ItemOf(const json& package, const std::filesystem::path& catalogDir, const std::string& where)
{
    const std::string id = package.value("packageId", std::string{});
    if (id.empty()) throw std::runtime_error(where + " has a package without \"packageId\"");
    const json price = package.value("price", json::object());
    const std::string currency = price.value("currency", std::string{});
    if (currency != wire::DiamondCurrencyCode && currency != wire::RealMoneyCurrencyCode)
        throw std::runtime_error(where + ": package " + id + " has the price currency \"" + currency +
                                 "\", not \"DI\" or \"RM\"");
    const json unit = price.value("currencyUnitPrice", json());
    // The parser stores whole numbers from 0 up as unsigned, so 499 passes while -1 and 4.99 are
    // refused. A missing price is null and fails the same check.
    if (!unit.is_number_unsigned())
        throw std::runtime_error(where + ": package " + id + " has no whole \"currencyUnitPrice\"");
    ServerStoreItem item;
    item.Item.ItemId = id;
    item.Item.VirtualCurrencyPrices[currency] = unit.get<uint32_t>();
    // Box diamonds are worked out for both currencies, unlike DiamondGrant below, which stays 0
    // for a package priced in diamonds.
    if (const std::string grant = package.value("purchaseResult", std::string{}); !grant.empty())
        item.BoxDiamonds = BoxDiamondsOfGrant(catalogDir, grant);
    // Diamonds bought with real money are the backend's to credit when the purchase is confirmed.
    if (currency == wire::RealMoneyCurrencyCode) {
        const std::string grant = package.value("purchaseResult", std::string{});
        // Only a real-money package must name a grant; one priced in diamonds may go without.
        if (grant.empty()) throw std::runtime_error(where + ": package " + id + " has no \"purchaseResult\"");
        item.DiamondGrant = DiamondsOf(catalogDir / "Grants" / (grant + ".json"));
    }
    return item;
}

// Appends to the end of `out` and leaves earlier items alone; the specials loop depends on this to
// tell its own packages apart. A product without "packages" adds nothing.
void AddPackagesOf(const json& product, const std::filesystem::path& catalogDir, const std::string& where,
                   std::vector<ServerStoreItem>& out)
{
    for (const json& package : product.value("packages", json::array()))
        out.push_back(ItemOf(package, catalogDir, where + " product " + product.value("id", std::string{})));
}

/// The bonus diamonds of an offer's hot variants that give any.
std::vector<ServerHotBonus> HotBonusesOf(const json& special, const std::string& where)
{
    std::vector<ServerHotBonus> bonuses;
    const std::string offer = special.value("id", std::string{});
    for (const json& variant : special.value("hotVariants", json::array())) {
        ServerHotBonus bonus{offer, variant.value("hotTrigger", std::string{}),
                             variant.value("extraDiamonds", int64_t{0}), variant.value("hotCooldownHours", int64_t{0})};
        // Skipped before the check below, so a variant without bonus diamonds may lack a trigger,
        // and its offer an id.
        if (bonus.ExtraDiamonds <= 0) continue;
        if (offer.empty() || bonus.Trigger.empty())
            throw std::runtime_error(where + ": a hot variant with bonus diamonds needs its offer's \"id\" and its "
                                             "\"hotTrigger\"");
        bonuses.push_back(std::move(bonus));
    }
    return bonuses;
}

} // namespace

std::vector<ServerStoreItem> ReadCatalogStore(const std::filesystem::path& catalogDir)
{
    const std::filesystem::path file = catalogDir / "PremiumCatalog.json";
    const json catalog = ReadJson(file);
    const std::string where = file.string();
    std::vector<ServerStoreItem> items;
    try {
        for (const json& category : catalog.value("categories", json::array()))
            for (const json& product : category.value("products", json::array()))
                AddPackagesOf(product, catalogDir, where, items);
        for (const json& special : catalog.value("specials", json::array())) {
            // Marks where this offer's packages begin. If 12 items are already listed and the
            // offer adds two, the bonuses go to items 12 and 13 only. An index stays valid when
            // the vector grows, which an iterator might not.
            const std::size_t first = items.size();
            AddPackagesOf(special.value("product", json::object()), catalogDir, where, items);
            const std::vector<ServerHotBonus> bonuses = HotBonusesOf(special, where);
            for (std::size_t i = first; i < items.size(); ++i)
                items[i].HotBonuses = bonuses;
        }
    } catch (const json::exception& e) {
        // Only the JSON library's errors are reworded here; the runtime_errors of the helpers pass
        // through with their own, more exact text.
        throw std::runtime_error("The premium catalog " + where + " holds a malformed entry: " + e.what());
    }
    return items;
}

} // namespace backend
