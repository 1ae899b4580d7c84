// Processing the committed catalog against a store reply as the backend sends it, and the rules of pricing,
// dropping and placing special offers on a small catalog.

#include "premium/catalog/CatalogProcessor.hpp"

#include <filesystem>
#include <map>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "economy/currencies/CurrencyDefinitions.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/MemorySink.hpp"
#include "premium/catalog/CatalogTestKit.hpp"
#include "premium/catalog/PremiumCatalogLoader.hpp"
#include "wire/StoreItems.hpp"

namespace {

using namespace catalogtest;
using Clock = std::chrono::system_clock;

/// The app store knows the products it was given, with their texts.
struct FakeAppStore final : IAppStorePrices
{
    // Localized price by product id. Tests add entries between two runs of the same processor, and
    // the next run sees them.
    std::map<std::string, std::string> Prices;
    std::string GetLocalizedPriceString(const std::string& productId) const override
    {
        const auto it = Prices.find(productId);
        // Throwing is how this fake reports an unknown product; the processor is expected to log a
        // warning and drop the package, not to pass the exception on.
        if (it == Prices.end()) throw std::runtime_error("Failed to get price string for product " + productId);
        return it->second;
    }
};

/// Offers are visible when the test says so, in catalog order.
struct FakeOffers final : ISpecialOfferProcessor
{
    // Keyed by offer id. An entry makes the offer visible with exactly these values, and erasing
    // it hides the offer again for the next run.
    std::map<std::string, ProcessedSpecialOffer> Visible;
    // Offer ids in the order they should be processed; left empty, the catalog order stands.
    std::vector<std::string> Order;
    std::vector<const SpecialOfferDefinition*>
    SortByPriorityAndDate(const std::vector<SpecialOfferDefinition>& offers) override
    {
        // Holds pointers into the caller's vector, so they last only as long as that vector is
        // left unchanged.
        std::vector<const SpecialOfferDefinition*> sorted;
        for (const auto& offer : offers)
            sorted.push_back(&offer);
        if (!Order.empty())
            std::stable_sort(sorted.begin(), sorted.end(), [this](const auto* a, const auto* b) {
                // Compares positions in Order: with {"Second", "Offer"}, Second is at 0 and Offer
                // at 1, so Second comes first. An id not listed gets the end position and sorts
                // last, and the stable sort keeps several such offers in catalog order. Priority
                // plays no part here.
                return std::find(Order.begin(), Order.end(), a->Id) < std::find(Order.begin(), Order.end(), b->Id);
            });
        return sorted;
    }
    std::optional<ProcessedSpecialOffer> Process(const SpecialOfferDefinition& offer) override
    {
        const auto it = Visible.find(offer.Id);
        if (it == Visible.end()) return std::nullopt;
        return it->second;
    }
};

// Real texts and currencies from the asset folder, with the app store and the offer rules faked.
// The tests change the fakes between runs of one processor to see what a refresh does to a catalog
// that was already processed.
struct ProcessingTest : ::testing::Test
{
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::Localization texts;
    // Built from assets, which therefore has to be declared above it.
    QMX::Economy::CurrencyDefinitions currencies{assets};
    // A fixed instant, so an expiry such as now plus 48 hours can be compared exactly.
    Clock::time_point now = Clock::time_point(std::chrono::hours(500000));
    FakeAppStore appStore;
    FakeOffers offers;

    ProcessingTest() { texts.LoadFromAssets(assets); }
    PremiumModelContext Context()
    {
        // The clock is a lambda that reads now through this fixture, so the fixture has to outlive
        // every processor given the context.
        return {texts, currencies, [this] { return now; }, "❓", nullptr};
    }
    // Returns the ids in list order, so comparing them checks where a product stands as well as
    // whether it is there.
    std::vector<std::string> ProductIds(const PremiumCategoryDefinition& category) const
    {
        std::vector<std::string> ids;
        for (const auto& product : category.Products)
            ids.push_back(product->Id);
        return ids;
    }
};

// The store reply the backend sends for the committed catalog: every package at its design price, the app store
// knowing every real-money product. Everything is on sale and the offers the rules show are placed.
TEST_F(ProcessingTest, TheCommittedCatalogBecomesTheShopFromAStoreReply)
{
    PremiumCatalogDefinition catalog(PremiumCatalogLoader::Load(assets, texts));
    nlohmann::json reply = {
        {"StoreId", wire::FullStoreId}, {"CatalogVersion", catalog.Id}, {"Store", nlohmann::json::array()}};
    // The map covers the packages of special offers too, which puts them on sale along with the
    // regular ones.
    for (const auto& [id, package] : catalog.PackageMap()) {
        reply["Store"].push_back(
            {{"ItemId", id},
             {"VirtualCurrencyPrices", {{package->Price.Currency, package->Price.CurrencyUnitPrice}}},
             {"CustomData", nlohmann::json::object()}});
        // The two cent digits are written one by one to keep a leading zero: 99 gives "$0.99", and
        // 1005 would give "$10.05".
        if (package->IsRealMoneyPurchase())
            appStore.Prices[id] = "$" + std::to_string(package->Price.CurrencyUnitPrice / 100) + "." +
                                  std::to_string(package->Price.CurrencyUnitPrice % 100 / 10) +
                                  std::to_string(package->Price.CurrencyUnitPrice % 10);
    }
    // Going through text and back makes the items pass the same JSON reading as a reply from the
    // wire.
    const auto storeItems = nlohmann::json::parse(reply.dump()).get<wire::GetStoreItemsResult>();
    // The last value marks the offer as new: true here and false for FortunePack, which is why
    // only StarterPack is expected in NewSpecialOffers.
    offers.Visible["StarterPack"] = {now + std::chrono::hours(48), QMX::Core::PurchaseLimits(1), std::nullopt, true};
    offers.Visible["FortunePack"] = {now + std::chrono::hours(48), QMX::Core::PurchaseLimits(2, 2),
                                     QMX::Core::PremiumSpecialOfferHotExtras{50, "LowDiamonds"}, false};

    CatalogProcessor processor(catalog, offers, &appStore, Context());
    const ProcessedCatalog shop = processor.ProcessCatalog(storeItems.Store);

    ASSERT_EQ(shop.Categories.size(), catalog.Categories.size());
    // Category ids carry the catalog id as a prefix, so the test builds them from catalog.Id and
    // does not depend on its value.
    const auto* diamonds = shop.FindCategory(catalog.Id + ".diamonds");
    ASSERT_NE(diamonds, nullptr);
    EXPECT_EQ(diamonds->Name(), "Diamonds");
    const auto packages = diamonds->Products().front()->Packages();
    ASSERT_EQ(packages.size(), 5u);
    EXPECT_EQ(packages[0]->PackagePrice().DisplayPrice(), "$0.99");
    // The name joins the amount with a sprite tag for the currency icon, so it is rich text and
    // not plain words.
    EXPECT_EQ(packages[0]->Name(), "80 <sprite=\"TextIcons\" color=#FFFFFFFF name=premium>");
    EXPECT_EQ(packages[2]->Sticker(), "Most popular");

    const auto* special = shop.FindCategory(catalog.Id + ".special");
    ASSERT_EQ(special->Products().size(), 1u) << "the visible starter pack, at the front";
    EXPECT_EQ(special->Products()[0]->ProductId(), catalog.Id + ".special.starter");
    const auto* boosters = shop.FindCategory(catalog.Id + ".boosters");
    // The product id says "special", yet the product stands in the boosters: the hosting category
    // is a matter of the offer, not of the id.
    EXPECT_EQ(boosters->Products().front()->ProductId(), catalog.Id + ".special.fortune") << "moved to the front";
    EXPECT_EQ(boosters->Products().size(), 9u);

    ASSERT_EQ(shop.Offers.AllSpecialOffers.size(), 2u);
    EXPECT_EQ(shop.Offers.AllSpecialOffers[0]->Id(), "StarterPack") << "highest priority first";
    EXPECT_EQ(shop.Offers.AllSpecialOffers[0]->StickerText(), "Must have");
    EXPECT_EQ(shop.Offers.AllSpecialOffers[0]->WindowVariant(), QMX::Core::SpecialOfferWindowVariant::StarterPack);
    EXPECT_TRUE(shop.Offers.AllSpecialOffers[0]->CanPurchase());
    EXPECT_EQ(shop.Offers.AllSpecialOffers[1]->HotExtras()->ExtraDiamonds, 50);
    ASSERT_EQ(shop.Offers.NewSpecialOffers.size(), 1u);
    // The list of new offers refers to the same objects as the full list, not to copies.
    EXPECT_EQ(shop.Offers.NewSpecialOffers[0], shop.Offers.AllSpecialOffers[0]);
    EXPECT_EQ(shop.Offers.AllSpecialOffers[0]->Product().ExpirationDateServerUTC(), now + std::chrono::hours(48));
    EXPECT_NE(&shop.Offers.AllSpecialOffers[0]->Product(), special->Products()[0]) << "equal, but built twice";

    // A default entry is enough to make an offer visible: no expiry, no extras, not new. The same
    // processor runs again on the same store items.
    offers.Visible["DiamondFlashSale"] = {};
    const ProcessedCatalog again = processor.ProcessCatalog(storeItems.Store);
    // Looked up by id because its position depends on the priorities in the committed catalog.
    const auto flash = std::find_if(again.Offers.AllSpecialOffers.begin(), again.Offers.AllSpecialOffers.end(),
                                    [](const auto& o) { return o->Id() == "DiamondFlashSale"; });
    ASSERT_NE(flash, again.Offers.AllSpecialOffers.end());
    const std::optional<std::string> sticker = (*flash)->StickerText();
    EXPECT_EQ(sticker, "2× value") << "the sticker parameter fills the text";
}

/// A small catalog: a category of two products and one offer hosted by it.
struct Small
{
    // Every package below is built with this address. Declared before Catalog, it is destroyed
    // after it.
    PremiumGrantDefinition Grant;
    PremiumCatalogDefinition Catalog{"shop"};
    Small()
    {
        Grant.Currencies = {Currency(CurrencyType::Money, 100)};
        PremiumCategoryDefinition category{"shop.main", {}, {}};
        auto coins = Product("shop.main.coins");
        // Two packages with the default price and one for real money at a design price of 99
        // cents. The tests send 199 for that one, so they can tell the store's price from the
        // design price.
        coins->Packages = {Package("shop.main.coins.s", &Grant), Package("shop.main.coins.m", &Grant),
                           Package("store_coins_rm", &Grant, "RM", 99)};
        auto only = Product("shop.main.only");
        only->Packages = {Package("shop.main.only.one", &Grant)};
        category.Products = {coins, only};
        Catalog.Categories.push_back(category);
        SpecialOfferDefinition offer;
        offer.Id = "Offer";
        offer.CategoryParent = "shop.main";
        offer.Product = Product("shop.offer");
        offer.Product->Packages = {Package("shop.offer.pack", &Grant)};
        Catalog.Specials.push_back(offer);
        // The copy takes over the category and priority, and also the pointer to the first offer's
        // product. Second therefore gets a new product; editing the copied one would change both
        // offers.
        SpecialOfferDefinition second = offer;
        second.Id = "Second";
        second.Product = Product("shop.second");
        second.Product->Packages = {Package("shop.second.pack", &Grant)};
        Catalog.Specials.push_back(second);
        // Has to come after the last package is added, since the look-ups are built from what the
        // catalog holds at this moment.
        Catalog.BuildMaps();
    }
};

// Builds the store's answer from ids and prices: the first list is priced in diamonds, the second
// in real-money cents. A package named in neither list counts as not on sale.
std::vector<OnlineCatalogPackage> Online(std::initializer_list<std::pair<const char*, int>> diamonds,
                                         std::initializer_list<std::pair<const char*, int>> cents = {})
{
    std::vector<OnlineCatalogPackage> out;
    for (auto [id, price] : diamonds)
        out.push_back({id, price, 0, true, "DI"});
    for (auto [id, price] : cents)
        out.push_back({id, 0, price, false, "RM"});
    return out;
}

TEST_F(ProcessingTest, PackagesNotOnSaleAreDroppedAndStayDropped)
{
    Small small;
    engine::ScopedMemorySink log(engine::LogLevel::Warning);
    CatalogProcessor processor(small.Catalog, offers, &appStore, Context());
    // Of the four regular packages only shop.main.coins.m survives. The two others priced in
    // diamonds are missing from the answer, and store_coins_rm is in it but unknown to the app
    // store.
    auto shop = processor.ProcessCatalog(Online({{"shop.main.coins.m", 45}}, {{"store_coins_rm", 199}}));
    EXPECT_TRUE(
        log->Contains("Skipping expected real-money purchase that is missing on platform store: store_coins_rm"));
    const auto& coins = *small.Catalog.Categories[0].Products[0];
    ASSERT_EQ(coins.Packages.size(), 1u);
    EXPECT_EQ(coins.Packages[0]->PackageId, "shop.main.coins.m");
    // The amount, currency and text come from the store's answer and replace what the catalog was
    // built with.
    EXPECT_EQ(coins.Packages[0]->PriceAmt, 45);
    EXPECT_EQ(coins.Packages[0]->PriceCurrency, "DI");
    EXPECT_EQ(coins.Packages[0]->PriceString, "45");
    EXPECT_EQ(ProductIds(small.Catalog.Categories[0]), std::vector<std::string>{"shop.main.coins"})
        << "a product left without packages goes; the category stays";
    EXPECT_NE(small.Catalog.FindPackage("shop.main.coins.s"), nullptr) << "the look-up keeps dropped packages";
    EXPECT_EQ(shop.Categories[0]->Products().size(), 1u);

    appStore.Prices["store_coins_rm"] = "1,99 €";
    // Now every regular package is on sale and the app store knows the real-money one. The first
    // run took the others out of the catalog object itself, so this run has nothing left to price
    // but shop.main.coins.m.
    shop = processor.ProcessCatalog(Online(
        {{"shop.main.coins.s", 40}, {"shop.main.coins.m", 45}, {"shop.main.only.one", 10}}, {{"store_coins_rm", 199}}));
    EXPECT_EQ(ProductIds(small.Catalog.Categories[0]), std::vector<std::string>{"shop.main.coins"})
        << "nothing dropped comes back";
    EXPECT_EQ(shop.Categories[0]->Products()[0]->Packages().size(), 1u);
}

TEST_F(ProcessingTest, RealMoneyIsPricedByTheAppStoreOrDropped)
{
    Small small;
    appStore.Prices["store_coins_rm"] = "1,99 €";
    CatalogProcessor withStore(small.Catalog, offers, &appStore, Context());
    // shop.main.coins.m is not in the answer and is dropped, which moves the real-money package up
    // to index 1.
    withStore.ProcessCatalog(Online({{"shop.main.coins.s", 40}}, {{"store_coins_rm", 199}}));
    const auto& coins = *small.Catalog.Categories[0].Products[0];
    ASSERT_EQ(coins.Packages.size(), 2u);
    // The text is the app store's own, taken over unchanged, while the amount of 199 below comes
    // from the backend's answer.
    EXPECT_EQ(coins.Packages[1]->PriceString, "1,99 €");
    EXPECT_EQ(coins.Packages[1]->PriceAmt, 199);
    EXPECT_EQ(coins.Packages[1]->PriceCurrency, "RM");

    // A fresh catalog, because the run above has already dropped packages from the first one for
    // good.
    Small noAppStore;
    engine::ScopedMemorySink log(engine::LogLevel::Warning);
    // With no app store at all, the real-money package is dropped just like one the app store does
    // not know, which leaves shop.main.coins.s alone.
    CatalogProcessor without(noAppStore.Catalog, offers, nullptr, Context());
    without.ProcessCatalog(Online({{"shop.main.coins.s", 40}}, {{"store_coins_rm", 199}}));
    EXPECT_EQ(noAppStore.Catalog.Categories[0].Products[0]->Packages.size(), 1u);
}

TEST_F(ProcessingTest, OffersComeAndGoInTheirCategoryOnce)
{
    Small small;
    CatalogProcessor processor(small.Catalog, offers, &appStore, Context());
    // Both offer packages are on sale in every run, so whether an offer shows depends on the fake
    // alone.
    const auto all = Online(
        {{"shop.main.coins.s", 40}, {"shop.main.only.one", 10}, {"shop.offer.pack", 30}, {"shop.second.pack", 30}});
    offers.Visible["Offer"] = {};
    processor.ProcessCatalog(all);
    // The second run meets the product placed by the first; the offer must not be added a second
    // time.
    processor.ProcessCatalog(all);
    EXPECT_EQ(ProductIds(small.Catalog.Categories[0]),
              (std::vector<std::string>{"shop.main.coins", "shop.main.only", "shop.offer"}))
        << "once, at the end";

    // Changes the catalog under a live processor. The offer already stands at the end, so the next
    // run has to move it. Offer goes to the front first and Second is then put before it, giving
    // Second, Offer.
    small.Catalog.Specials[0].MoveToFront = true;
    small.Catalog.Specials[1].MoveToFront = true;
    offers.Visible["Second"] = {};
    processor.ProcessCatalog(all);
    EXPECT_EQ(ProductIds(small.Catalog.Categories[0]),
              (std::vector<std::string>{"shop.second", "shop.offer", "shop.main.coins", "shop.main.only"}))
        << "the last processed front offer stands first";

    // A hidden offer leaves the category, while Second keeps its place at the front.
    offers.Visible.erase("Offer");
    auto shop = processor.ProcessCatalog(all);
    EXPECT_EQ(ProductIds(small.Catalog.Categories[0]),
              (std::vector<std::string>{"shop.second", "shop.main.coins", "shop.main.only"}));
    ASSERT_EQ(shop.Offers.AllSpecialOffers.size(), 1u);
    // Second was made visible with a default entry, which is not marked as new.
    EXPECT_TRUE(shop.Offers.NewSpecialOffers.empty());

    // Unlike a dropped package, a hidden offer can return, since its definition stays in Specials.
    // Its last value, true, also puts it among the new offers.
    offers.Visible["Offer"] = {std::nullopt, {}, std::nullopt, true};
    shop = processor.ProcessCatalog(all);
    EXPECT_EQ(ProductIds(small.Catalog.Categories[0]),
              (std::vector<std::string>{"shop.second", "shop.offer", "shop.main.coins", "shop.main.only"}))
        << "visible again, back in place";
    ASSERT_EQ(shop.Offers.NewSpecialOffers.size(), 1u);
    EXPECT_EQ(shop.Offers.NewSpecialOffers[0]->Id(), "Offer");
}

TEST_F(ProcessingTest, OffersOfEqualPriorityKeepTheirProcessingOrder)
{
    Small small;
    offers.Visible["Offer"] = {};
    offers.Visible["Second"] = {};
    // The reverse of the catalog order, so the result shows that a tie follows the processing
    // order and not the order of Specials.
    offers.Order = {"Second", "Offer"};
    CatalogProcessor processor(small.Catalog, offers, &appStore, Context());
    // Only the offer packages are on sale. The regular products lose all their packages and go,
    // but the category stays and can still host the offers.
    const auto all = Online({{"shop.offer.pack", 30}, {"shop.second.pack", 30}});
    auto shop = processor.ProcessCatalog(all);
    ASSERT_EQ(shop.Offers.AllSpecialOffers.size(), 2u);
    EXPECT_EQ(shop.Offers.AllSpecialOffers[0]->Id(), "Second");
    // The fake still hands out Second first, so Offer can only lead because the processor itself
    // sorts the finished offers by priority, with the higher number in front.
    small.Catalog.Specials[0].Priority = 5;
    shop = processor.ProcessCatalog(all);
    EXPECT_EQ(shop.Offers.AllSpecialOffers[0]->Id(), "Offer");
}

TEST_F(ProcessingTest, AStoreItemBecomesAnOnlinePackage)
{
    // A diamond price decides the currency whenever there is one: with RM 199 and DI 20 both
    // amounts are kept, but the package counts as priced in DI. With no price at all the currency
    // stays empty and both amounts are 0.
    struct Case
    {
        std::map<std::string, uint32_t> prices;
        OnlineCatalogPackage expected;
    } const cases[] = {
        {{{"DI", 50}}, {"x", 50, 0, true, "DI"}},
        {{{"RM", 199}}, {"x", 0, 199, false, "RM"}},
        {{{"RM", 199}, {"DI", 20}}, {"x", 20, 199, true, "DI"}},
        {{}, {"x", 0, 0, false, std::nullopt}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OnlineCatalogPackage::FromStoreItem({"x", c.prices, nullptr}), c.expected);

    // An id listed twice keeps its first item instead of failing the refresh.
    Small small;
    engine::ScopedMemorySink log(engine::LogLevel::Warning);
    CatalogProcessor processor(small.Catalog, offers, &appStore, Context());
    // The same id comes with 10 and then with 99; the first price holds and the second only leads
    // to a warning.
    processor.ProcessCatalog(Online({{"shop.main.only.one", 10}, {"shop.main.only.one", 99}}));
    // Index 0 is shop.main.only here, because shop.main.coins had no package on sale and was
    // removed.
    EXPECT_EQ(small.Catalog.Categories[0].Products[0]->Packages[0]->PriceAmt, 10);
    EXPECT_TRUE(log->Contains("lists shop.main.only.one twice"));
}

} // namespace
