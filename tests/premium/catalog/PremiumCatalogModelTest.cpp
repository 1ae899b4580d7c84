/*
 * Checks the models the shop shows, built from definitions together with a context of texts,
 * currencies, a clock and a fallback icon. A definition is filled first and a model is then made
 * from it; the tests read the translated names, price labels, chances and purchase checks from the
 * model. Texts and currencies come from the real assets, while prices, boxes and offers are made
 * up here. Time is a plain fixture field, so expiry can be tested without waiting.
 */
#include "premium/catalog/PremiumCatalogModel.hpp"

#include <filesystem>

#include <gtest/gtest.h>

#include "core/shared/Errors.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/MemorySink.hpp"
#include "premium/catalog/CatalogTestKit.hpp"

namespace {

using namespace catalogtest;
using QMX::Core::PaymentCurrencyType;
using Clock = std::chrono::system_clock;

// Member order matters: currencies reads assets, and context is given texts and currencies, so
// each must be declared after what it uses.
struct ModelTest : ::testing::Test
{
    engine::AssetStore assets{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::Localization texts;
    QMX::Economy::CurrencyDefinitions currencies{assets};
    Clock::time_point now = Clock::time_point(std::chrono::hours(500000));
    // The clock captures the fixture and reads now when called, so a test can move time forward
    // after a model has been built.
    PremiumModelContext context{texts, currencies, [this] { return now; }, "❓", nullptr};

    ModelTest() { texts.LoadFromAssets(assets); }

    // Sets the baseline price and the current price separately, which is what makes a discount
    // possible. Without a price string the number itself is used as text. The grant is null, so
    // tests that show contents must set it.
    std::shared_ptr<PremiumPackageDefinition> Priced(std::string id, std::string currency, int32_t baseline,
                                                     int32_t price, std::string priceString = {})
    {
        // The currency is passed as a copy because it is needed again below as the current price's
        // currency.
        auto package = Package(std::move(id), nullptr, currency, baseline);
        package->PriceCurrency = currency;
        package->PriceAmt = price;
        package->PriceString = priceString.empty() ? std::to_string(price) : priceString;
        return package;
    }
};

// The discounted text holds the old baseline, not the reduced price: at 80 against a baseline of
// 100 it reads 100. At 100 or 120 nothing has been saved, so it stays empty.
TEST_F(ModelTest, DiamondPricesShowTheirTagAndADiscountBelowTheBaseline)
{
    const std::string tag = PremiumPackagePrice::DiamondTag();
    struct Case
    {
        int32_t price;
        std::string discounted;
    } const cases[] = {{80, tag + " 100"}, {100, ""}, {120, ""}};
    for (const Case& c : cases) {
        // The package is a temporary that is gone after this line, so the checks below need the
        // price object to hold its own values.
        const PremiumPackagePrice price(*Priced("p", "DI", 100, c.price));
        EXPECT_EQ(price.Price(), c.price);
        EXPECT_EQ(price.DisplayPrice(), tag + " " + std::to_string(c.price));
        EXPECT_EQ(price.DiscountedDisplayPrice(), c.discounted);
        EXPECT_EQ(price.GetPaymentCurrencyType(), PaymentCurrencyType::Diamonds);
    }
    // Real money shows the price string as given, keeping the currency sign and decimal comma; the
    // number 499 is not formatted.
    const PremiumPackagePrice money(*Priced("p", "RM", 499, 499, "4,99 €"));
    EXPECT_EQ(money.DisplayPrice(), "4,99 €");
    EXPECT_EQ(money.DiscountedDisplayPrice(), "");
    EXPECT_EQ(money.GetPaymentCurrencyType(), PaymentCurrencyType::RealMoney);
    // Only the current price's currency is changed; the baseline keeps "DI". The unknown code is
    // refused when the price is built, not later when it is displayed.
    auto odd = Priced("p", "DI", 100, 80);
    odd->PriceCurrency = "XX";
    EXPECT_THROW(PremiumPackagePrice{*odd}, QMX::Core::ArgumentOutOfRangeError);
}

// The packages are listed as 200, 50, 100, so a label taken from the first and last would read 200
// - 100. The right answer needs the lowest and highest, with the tag written once.
TEST_F(ModelTest, APriceLabelReadsOnePackageOrCheapestToDearest)
{
    auto product = Product("shop.p");
    product->Packages = {Priced("a", "DI", 200, 200), Priced("b", "DI", 50, 50), Priced("c", "DI", 100, 100)};
    const PremiumProduct several(*product, context);
    EXPECT_EQ(ResolvePriceLabel(several), PremiumPackagePrice::DiamondTag() + " 50 - 200");
    // Keeps only the first package, at 200; with a single price there is no range and no dash.
    product->Packages.resize(1);
    EXPECT_EQ(ResolvePriceLabel(PremiumProduct(*product, context)), PremiumPackagePrice::DiamondTag() + " 200");
    product->Packages = {Priced("small", "RM", 99, 99, "0,99 €"), Priced("big", "RM", 4999, 4999, "49,99 €")};
    EXPECT_EQ(ResolvePriceLabel(PremiumProduct(*product, context)), "0,99 € - 49,99 €")
        << "real money reads in its own prices, not in cents";
}

TEST_F(ModelTest, ABoxListsItsShownChancesAndRolls)
{
    // The weights are 1 and 3 and the empty weight is 4, a total of 8. The shown chances are 1/8 =
    // 0.125 and 3/8 = 0.375, and the empty weight accounts for the other half.
    PremiumDropStashDataDefinition box = Box();
    box.DropStashTitle = {"PremiumStore", "PremiumProductSurpriseBoxName"};
    box.Currencies = {Drawn(CurrencyType::Money, 500, 1), Drawn(CurrencyType::Lands, 3, 3)};
    box.EmptyWeight = 4;
    box.RollCount = 2;
    const auto content = PremiumContent::FromStashDefinition(box, context);
    ASSERT_EQ(content->Items().size(), 2u);
    EXPECT_FLOAT_EQ(content->Items()[0]->RollChance(), 0.125f);
    EXPECT_FLOAT_EQ(content->Items()[1]->RollChance(), 0.375f);
    EXPECT_EQ(content->Items()[1]->Amount(), 3);
    EXPECT_EQ(content->RolledItemsCount(), 2);
    ASSERT_NE(content->DropStashData(), nullptr);
    EXPECT_EQ(content->DropStashData()->DropStashTitle(), "Surprise Box");
    EXPECT_EQ(content->DropStashData()->DropStashNormalIcon(), "🎁");

    // With only guaranteed entries nothing is rolled, and -1 says so even though RollCount is
    // still 2.
    box.Currencies = {Given(CurrencyType::Money, 1), Given(CurrencyType::Lands, 1)};
    EXPECT_EQ(PremiumContent::FromStashDefinition(box, context)->RolledItemsCount(), -1);
    engine::ScopedMemorySink log(engine::LogLevel::Error);
    // Adding one drawn entry mixes both kinds. That is logged as an error but the content is still
    // built, with one rolled item.
    box.Currencies.push_back(Drawn(CurrencyType::Premium, 1, 1));
    EXPECT_EQ(PremiumContent::FromStashDefinition(box, context)->RolledItemsCount(), 1);
    EXPECT_TRUE(log->Contains("Stash box contains both guaranteed and random items."));
}

TEST_F(ModelTest, AGrantListsCurrenciesThenItemsThenVehiclesAndNoBoxes)
{
    // The icon is left empty on purpose, so the context's fallback picture has to step in.
    PremiumItemDefinition item{"CarsSpeed",
                               QMX::Core::PremiumIds::Item::CarsSpeed,
                               "",
                               {"PremiumStore", "PremiumProductCarSpeed"},
                               {"PremiumStore", "PremiumProductCarSpeedDescription"}};
    const PremiumVehicleDefinition truck{"T2PremiumCar", "🚚", {"Vehicles", "T2PremiumCar"}};
    PremiumDropStashDataDefinition box = Box();
    PremiumGrantDefinition grant;
    // Filled in the reverse of the expected order, so the listing order must come from the model
    // and not from the order of assignment. The box is in the grant but must not appear, leaving
    // three items.
    grant.Vehicles = {&truck};
    grant.DropStashes = {&box};
    // The stored amount of 7 is ignored for a timed item, which reads as 1. The 36 hours are cut
    // to one whole day, not rounded up to two.
    grant.Items = {{PremiumItemExpiration::Timed, &item, 7, 36}};
    grant.Currencies = {Currency(CurrencyType::Premium, 250)};
    const auto content = PremiumContent::FromGrantDescriptor(grant, context);
    ASSERT_EQ(content->Items().size(), 3u);
    EXPECT_EQ(content->RolledItemsCount(), -1);
    EXPECT_EQ(content->DropStashData(), nullptr);
    const auto& diamonds = *content->Items()[0];
    EXPECT_EQ(diamonds.ItemIcon(), "💎");
    EXPECT_EQ(diamonds.Amount(), 250);
    // Granted content is certain, so the chance is -1, meaning not rolled, rather than 1.
    EXPECT_EQ(diamonds.RollChance(), -1);
    const auto& boost = *content->Items()[1];
    EXPECT_EQ(boost.Name(), "Faster Cars");
    EXPECT_EQ(boost.Description(), "All your cars drive faster.");
    EXPECT_EQ(boost.ItemIcon(), "❓") << "an item without a picture shows the fallback";
    EXPECT_EQ(boost.DurationDays(), 1) << "36 hours are one whole day";
    EXPECT_EQ(boost.Amount(), 1);
    EXPECT_EQ(content->Items()[2]->Name(), "Golden Box Truck");
}

TEST_F(ModelTest, AProductTranslatesAndResolvesItsTextsAndExpiresByTheServerClock)
{
    PremiumGrantDefinition grant;
    grant.Currencies = {Currency(CurrencyType::Premium, 1200)};
    auto product = Product("shop.diamonds");
    product->Name = {"PremiumStore", "DiamondPackageCountName"};
    auto package = Priced("store_1200", "RM", 999, 999, "$9.99");
    package->PurchaseResult = &grant;
    package->Name = {"PremiumStore", "DiamondPackageCountName"};
    package->Sticker = {"PremiumStore", "PremiumStickerBestValue"};
    // Exactly one package, so the product's own name can use that package's grant: the count tag
    // becomes 1200.
    product->Packages = {package};
    const PremiumProduct model(*product, context);
    const std::string tag = "<sprite=\"TextIcons\" color=#FFFFFFFF name=premium>";
    EXPECT_EQ(model.Name(), "1200 " + tag) << "one package: its grant fills the tags";
    EXPECT_EQ(model.Description(), "") << "no description reference, no text";
    // The cast to a reference throws if the list holds another type, which fails the test at once
    // instead of reading a wrong object.
    const auto& shown = dynamic_cast<const PremiumPackage&>(*model.Packages().front());
    EXPECT_EQ(shown.Name(), "1200 " + tag);
    EXPECT_EQ(shown.Sticker(), "Best value");
    EXPECT_EQ(shown.PurchaseResult(), &grant);
    EXPECT_EQ(shown.PackagePrice().DisplayPrice(), "$9.99");
    EXPECT_FALSE(model.IsExpired());

    // Set on the definition after the first model was built, so a new model is made to test the
    // expiry.
    product->ExpirationDateServerUTC = now + std::chrono::seconds(1);
    const PremiumProduct expiring(*product, context);
    EXPECT_FALSE(expiring.IsExpired());
    // The same model changes its answer: the end lies 1 second after the old time, and the clock
    // is now 2 seconds on. Storing the answer when the model is built would break this.
    now += std::chrono::seconds(2);
    EXPECT_TRUE(expiring.IsExpired()) << "computed on every read";
}

TEST_F(ModelTest, PurchaseLimitsAndAnExpiredOfferCannotBeBought)
{
    using QMX::Core::PurchaseLimits;
    EXPECT_TRUE(PurchaseLimits::Unlimited().HasPurchasesLeft());
    // A count of 0 leaves nothing to buy, and so does a missing count when the second value is
    // set. Only the absence of both limits means unlimited.
    EXPECT_FALSE(PurchaseLimits(0).HasPurchasesLeft());
    EXPECT_FALSE(PurchaseLimits(std::nullopt, 3).HasPurchasesLeft());
    EXPECT_TRUE(PurchaseLimits(1, 3).HasPurchasesLeft());

    auto product = Product("shop.offer");
    // Already past by one second, so the offer is refused for its date.
    product->ExpirationDateServerUTC = now - std::chrono::seconds(1);
    PremiumSpecialOffer::Values values;
    values.Id = "Offer";
    const PremiumSpecialOffer expired(values, std::make_unique<PremiumProduct>(*product, context));
    EXPECT_FALSE(expired.CanPurchase());
    // With the date removed only the limit of 0 can refuse the purchase. The last case lifts that
    // as well and must succeed, which shows that each refusal had its own cause.
    product->ExpirationDateServerUTC.reset();
    values.Limits = PurchaseLimits(0);
    EXPECT_FALSE(PremiumSpecialOffer(values, std::make_unique<PremiumProduct>(*product, context)).CanPurchase());
    values.Limits = PurchaseLimits::Unlimited();
    EXPECT_TRUE(PremiumSpecialOffer(values, std::make_unique<PremiumProduct>(*product, context)).CanPurchase());
}

} // namespace
