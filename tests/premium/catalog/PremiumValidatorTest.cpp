// The authoring rules, each with its message, and damaged catalog files: every one ends in a clear message that
// names the asset, never in a crash.

#include "premium/catalog/PremiumValidator.hpp"

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetStore.hpp"
#include "engine/assets/Definitions.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/MemorySink.hpp"
#include "premium/catalog/CatalogTestKit.hpp"
#include "premium/catalog/PremiumCatalogLoader.hpp"
#include "support/TestFolder.hpp"

namespace {

using namespace catalogtest;
using nlohmann::json;

// Matches by substring, so a case may quote only the telling part of a message, such as "Product
// is null.", and leave out the context around it. An empty list of messages gives false.
bool Has(const std::vector<std::string>& messages, const std::string& text)
{
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string& m) { return m.find(text) != std::string::npos; });
}

/// A valid one-category catalog: a box product, a diamonds product and an offer, all in memory.
struct SmallCatalog
{
    // The grants, the packages and the catalog hold plain pointers to these members, so the struct
    // has to stay where it was built. A copy would still point at the grants and the stash of the
    // original.
    PremiumItemDefinition Item{"CarsSpeed", QMX::Core::PremiumIds::Item::CarsSpeed, "🏎️", {}, {}};
    PremiumDropStashDataDefinition Stash = Box("shop.box");
    PremiumGrantDefinition BoxGrant;
    PremiumGrantDefinition DiamondGrant;
    PremiumCatalogDefinition Catalog{"shop"};

    SmallCatalog()
    {
        // With the empty weight of 1 the weights add up to 5: 100 Premium comes up in 1 of 5
        // draws, Money in 3 of 5, nothing in 1 of 5. That is 20 diamonds on average, well under
        // the box price of 100, so the yield rule holds.
        Stash.Currencies = {Drawn(CurrencyType::Premium, 100, 1), Drawn(CurrencyType::Money, 500, 3)};
        Stash.EmptyWeight = 1;
        BoxGrant.AssetName = "BoxGrant";
        BoxGrant.DropStashes = {&Stash};
        DiamondGrant.AssetName = "DiamondGrant";
        DiamondGrant.Currencies = {Currency(CurrencyType::Premium, 500)};

        PremiumCategoryDefinition category{"shop.main", {}, {}};
        auto box = Product("shop.main.box");
        // StashContents needs a StashDescriptor, so the two are set together. The case that nulls
        // the descriptor breaks exactly this pair.
        box->DescriptionType = PremiumProductDescriptionType::StashContents;
        box->StashDescriptor = &Stash;
        // A package priced in DI needs an id that starts with its product's id, here
        // shop.main.box. The RM packages below carry store ids such as store_diamonds_500, which
        // are accepted without that prefix.
        box->Packages = {Package("shop.main.box.one", &BoxGrant, "DI", 100)};
        auto diamonds = Product("shop.main.diamonds");
        diamonds->Packages = {Package("store_diamonds_500", &DiamondGrant, "RM", 499)};
        // The products are held through pointers, so the copy of the category pushed into the
        // catalog refers to the same box and diamonds objects.
        category.Products = {box, diamonds};
        Catalog.Categories.push_back(category);
        // This category has no products, yet the catalog passes, while emptying shop.main is an
        // error. It is here as the parent named by the offer below.
        Catalog.Categories.push_back({"shop.special", {}, {}});

        SpecialOfferDefinition offer;
        offer.Id = "Starter";
        offer.CategoryParent = "shop.special";
        offer.Product = Product("shop.special.starter");
        offer.Product->Packages = {Package("store_starter", &DiamondGrant, "RM", 299)};
        Catalog.Specials.push_back(offer);
        // An unset default, or one that names no product of the catalog, gives a warning. All
        // seven therefore point at an existing product, or the baseline test below would not find
        // the warnings empty.
        for (std::string* value : {&Catalog.DefaultProduct, &Catalog.DefaultDiamondProduct, &Catalog.DefaultCoinProduct,
                                   &Catalog.DefaultLandProduct, &Catalog.DefaultBusinessPointProduct,
                                   &Catalog.DefaultCertificateProduct, &Catalog.DefaultAdTicketProduct})
            *value = "shop.main.diamonds";
    }

    // These accessors rely on the order in the constructor: shop.main comes first and the box is
    // its first product. They look the object up at each call, so they must not be used after a
    // case has cleared the list they index.
    PremiumProductDefinition& BoxProduct() { return *Catalog.Categories[0].Products[0]; }
    PremiumPackageDefinition& BoxPackage() { return *BoxProduct().Packages[0]; }
    SpecialOfferDefinition& Offer() { return Catalog.Specials[0]; }
};

// The baseline for the damage cases: because the untouched catalog gives no error and no warning,
// a message in a case comes from that case's damage.
TEST(PremiumValidator, TheSmallCatalogIsValid)
{
    SmallCatalog small;
    PremiumValidator validator;
    ValidateCatalog(small.Catalog, validator);
    EXPECT_TRUE(validator.IsValid()) << (validator.Errors().empty() ? "" : validator.Errors().front());
    EXPECT_TRUE(validator.Warnings().empty());
}

// One damage per case; the message is what a designer reads, warnings do not make the catalog invalid.
TEST(PremiumValidator, EachDamageReportsItsMessage)
{
    // One row of the table. The damage edits a fresh catalog in place, and the expected texts are
    // fragments looked up with Has. Warnings default to none, so most rows can end after their
    // errors.
    struct Case
    {
        const char* name;
        std::function<void(SmallCatalog&)> damage;
        std::vector<std::string> errors;
        std::vector<std::string> warnings = {};
    };
    const std::vector<Case> cases = {
        {"category outside the catalog",
         [](SmallCatalog& s) { s.Catalog.Categories[0].Id = "other.main"; },
         {"Identifier other.main doesn't start with parent identifier. Needs to be in format shop.thisId"}},
        {"empty category",
         [](SmallCatalog& s) { s.Catalog.Categories[0].Products.clear(); },
         {"Category shop.main has no products"}},
        {"product named Not set",
         [](SmallCatalog& s) { s.BoxProduct().Id = "Not set"; },
         {"Duplicate product id: Not set"}},
        {"duplicate product",
         [](SmallCatalog& s) { s.Catalog.Categories[0].Products[1]->Id = "shop.main.box"; },
         {"Duplicate product id: shop.main.box"}},
        {"blank product id",
         [](SmallCatalog& s) { s.BoxProduct().Id = "  "; },
         {"Identifier is empty for a child of shop.main."}},
        {"missing icon",
         [](SmallCatalog& s) { s.BoxProduct().Icon = "box"; },
         {"Icon is missing or invalid in shop.main.box."}},
        {"package icon",
         [](SmallCatalog& s) { s.BoxPackage().Icon.clear(); },
         {"Icon is missing or invalid in shop.main.box -> shop.main.box.one -> Icon."}},
        {"no packages",
         [](SmallCatalog& s) { s.BoxProduct().Packages.clear(); },
         {"Product shop.main.box has no packages."}},
        {"stash description without stash",
         [](SmallCatalog& s) { s.BoxProduct().StashDescriptor = nullptr; },
         {"Product Product: shop.main.box has stash contents description type but no stash descriptor assigned."}},
        {"grant description with another grant",
         [](SmallCatalog& s) {
             // The descriptor names DiamondGrant while the package still sells BoxGrant, and the
             // rule wants the described grant to be the one sold. The message quotes the sold one.
             s.BoxProduct().DescriptionType = PremiumProductDescriptionType::Grant;
             s.BoxProduct().GrantDescriptor = &s.DiamondGrant;
         },
         {"has a content grant descriptor that is not the same as the product's offered grant (BoxGrant)."}},
        {"diamond id outside its product",
         [](SmallCatalog& s) { s.BoxPackage().PackageId = "box.one"; },
         {"Identifier box.one doesn't start with parent identifier."}},
        {"diamond price below the yield",
         [](SmallCatalog& s) {
             // The grant yields 500 diamonds, and with the 5% house edge the price has to reach
             // 500 * 1.05 = 525, so 500 is refused although it equals the yield.
             s.BoxPackage().PurchaseResult = &s.DiamondGrant;
             // The package no longer sells the stash, so a description by stash contents would not
             // fit it any more. Textual keeps the case about the price.
             s.BoxProduct().DescriptionType = PremiumProductDescriptionType::Textual;
             s.BoxPackage().Price.CurrencyUnitPrice = 500;
         },
         {"Package price is too low for the expected diamond yield from results. Expected at least 525 (including "
          "house edge: 5%), but got 500 \nin package: shop.main.box -> shop.main.box.one."}},
        {"no purchase result",
         [](SmallCatalog& s) { s.BoxPackage().PurchaseResult = nullptr; },
         {"PurchaseResult is not defined in shop.main.box.one."}},
        {"real money of 0",
         [](SmallCatalog& s) { s.Catalog.Categories[0].Products[1]->Packages[0]->Price.CurrencyUnitPrice = 0; },
         {"Real money pricing is below minimum 50 cents.", "Virtual currency price is not set."}},
        {"unknown currency", [](SmallCatalog& s) { s.BoxPackage().Price.Currency = "di"; }, {"Currency is not valid."}},
        {"empty grant",
         [](SmallCatalog& s) { s.DiamondGrant.Currencies.clear(); },
         {"Purchase result definition is missing required fields."}},
        {"zero and medals",
         [](SmallCatalog& s) {
             // Replaces the whole currency list, so both rules are tried on one grant: Money fails
             // for its amount of 0, and Medals for its type, although 5 is a fine amount.
             s.DiamondGrant.Currencies = {Currency(CurrencyType::Money, 0), Currency(CurrencyType::Medals, 5)};
         },
         {"Amount is zero for currency type Money, context: store_diamonds_500",
          "Currency type Medals is not allowed in premium shop because it is tagged with  "
          "[NeverInPremiumShopAttribute], context: store_diamonds_500"}},
        {"items",
         [](SmallCatalog& s) {
             // The fields are expiration, item, amount and duration. Each row breaks one thing: a
             // permanent item with duration -1, a timed one with duration 0, a consumable with
             // amount 0, and an entry with usable numbers but no item.
             s.DiamondGrant.Items = {{PremiumItemExpiration::Permanent, &s.Item, 1, -1},
                                     {PremiumItemExpiration::Timed, &s.Item, 1, 0},
                                     {PremiumItemExpiration::Consumable, &s.Item, 0, 0},
                                     {PremiumItemExpiration::Timed, nullptr, 1, 5}};
         },
         {"Invalid duration or amount for permanent item: CarsSpeed, context store_diamonds_500",
          "Invalid duration for timed item: CarsSpeed, context store_diamonds_500",
          "Invalid amount for consumable item: CarsSpeed, context store_diamonds_500",
          "No item definition in premium purchase definition, context store_diamonds_500"}},
        {"one drawn entry always wins",
         [](SmallCatalog& s) {
             // The Lands entry is popped again two lines down, which leaves Money as the only
             // entry. With an empty weight of 0 its chance is 1 / 1, the 100.00% in the message.
             s.Stash.Currencies = {Drawn(CurrencyType::Money, 500, 1), Drawn(CurrencyType::Lands, 1, 1)};
             s.Stash.EmptyWeight = 0;
             s.Stash.Currencies.pop_back();
             // One random entry with one roll would also break the rule that duplicates must be
             // allowed when entries <= rolls. Allowing them leaves the certain win as the point of
             // the case.
             s.Stash.AllowDuplicateRandomWins = true;
         },
         {"shop.main.box.one -> Stash: shop.box -> Money will likely always (100.00%) be randomly selected."}},
        {"mixed box",
         [](SmallCatalog& s) {
             // A guaranteed entry joins the two drawn ones, which is the forbidden mix. The second
             // roll then breaks a rule of its own, since guaranteed entries may not be combined
             // with several rolls.
             s.Stash.Currencies.push_back(Given(CurrencyType::Lands, 2));
             s.Stash.RollCount = 2;
         },
         {"shop.main.box.one -> shop.box: Can't mix guaranteed and random rolls.",
          "shop.main.box.one -> shop.box: Using multiple rolls with guaranteed selection of items is not allowed."}},
        {"more rolls than entries",
         [](SmallCatalog& s) { s.Stash.RollCount = 2; },
         {"shop.main.box.one -> shop.box: Allowing duplicate random wins must be true when count of random items <= "
          "the roll count."}},
        {"empty box",
         [](SmallCatalog& s) {
             // Several faults at once, to show that validation goes on after the first. With 0
             // entries and 0 rolls the duplicates rule fails as well, because 0 <= 0, and the
             // cleared id leaves the gap between the two arrows in the EmptyWeight message.
             s.Stash.Currencies.clear();
             s.Stash.Id.clear();
             s.Stash.EmptyWeight = -1;
             s.Stash.RollCount = 0;
         },
         {"Allowing duplicate random wins must be true", "Either currencies or items or vehicles need to be defined",
          "Drop Stash id is empty in: shop.main.box.one", "RollCount must be at least 1.",
          "Stash: shop.main.box.one ->  -> EmptyWeight must be greater than or equal to zero. Current value: -1"}},
        {"rare entry",
         [](SmallCatalog& s) { s.Stash.Currencies.push_back(Drawn(CurrencyType::Lands, 1, 0.001f)); },
         {},
         {"Lands is not likely (0.02%) to be ever randomly selected. \nThis is allowed but it looks unintentional."}},
        {"offer without id and with two packages",
         [](SmallCatalog& s) {
             // With the id cleared, the message about the two packages cannot name the offer, so
             // the expected text starts after the place of the name.
             s.Offer().Id.clear();
             s.Offer().Product->Packages.push_back(Package("store_other", &s.DiamondGrant, "RM", 99));
         },
         {"Offer name is empty.", " has 2 packages. Only 1 is allowed."}},
        {"offer without product", [](SmallCatalog& s) { s.Offer().Product = nullptr; }, {"Product is null."}},
        {"offer limit",
         [](SmallCatalog& s) { s.Offer().LimitPurchases = true; },
         {"Starter has purchase limit set to 0. It must be at least 1 or the limithas to be disabled."}},
        {"offer in no category",
         [](SmallCatalog& s) { s.Offer().CategoryParent = "shop.nothing"; },
         {"Starter is hosted by category shop.nothing, which is not in the catalog."}},
        {"hot variants",
         [](SmallCatalog& s) {
             // Both variants have a hot cooldown of 1 hour, which is not above the cold one of 2
             // hours. The 120 min in the second message are those 2 hours, shorter than the
             // expiration of 180 minutes.
             SpecialOfferHotVariantDefinition hot;
             hot.ColdCooldownHours = 2;
             hot.HotCooldownHours = 1;
             hot.ExpirationMinutes = 180;
             // The two copies keep the same default trigger, LowDiamonds, which gives the
             // duplicate message. Neither sets extra diamonds, which gives the one about missing
             // diamonds.
             s.Offer().HotVariants = {hot, hot};
             // Only the first variant still respects the cold cooldown, so the rule that compares
             // the hot cooldown with the cold one is aimed at that one.
             s.Offer().HotVariants[1].IgnoreColdCooldown = true;
         },
         {"Hot variant of Starter: Hot cooldown (1) must be greater than cold cooldown (2)if we're respecting",
          "Hot variant of Starter: Cooldown (120 min) must be greater than expiration minutes (180 min)because",
          "Hot variant of Starter has no extra diamonds.",
          "Starter has multiple hot variants with the same trigger: LowDiamonds."}},
        {"defaults",
         [](SmallCatalog& s) {
             // One default is left unset and another names a product that does not exist. The case
             // expects no errors, so the catalog must stay valid with both warnings present.
             s.Catalog.DefaultProduct.clear();
             s.Catalog.DefaultCoinProduct = "shop.main.gone";
         },
         {},
         {"Default Store product is not set.", "Default Coin product is not in the catalog."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, because the damage changes products and grants in place and
        // would otherwise carry over into the next row.
        SmallCatalog small;
        c.damage(small);
        PremiumValidator validator;
        ValidateCatalog(small.Catalog, validator);
        // Checks that the listed messages are present, not that they are the only ones: a damage
        // may trigger further errors without failing the case.
        for (const std::string& error : c.errors)
            EXPECT_TRUE(Has(validator.Errors(), error))
                << "missing error: " << error
                << "\nfirst: " << (validator.Errors().empty() ? "" : validator.Errors()[0]);
        for (const std::string& warning : c.warnings)
            EXPECT_TRUE(Has(validator.Warnings(), warning)) << "missing warning: " << warning;
        // Works in both directions: a case with expected errors must be invalid, and a case that
        // lists only warnings must have no error at all.
        EXPECT_EQ(validator.IsValid(), c.errors.empty());
    }
}

TEST(PremiumValidator, AProductOnItsOwnLogsItsErrorsNamingIt)
{
    // The sink has to exist before ValidateProduct runs, since that call writes the errors to the
    // log itself. ValidateCatalog in the tests above is judged by the validator's lists instead.
    engine::ScopedMemorySink log(engine::LogLevel::Error);
    auto product = Product("lonely");
    const PremiumValidator validator = ValidateProduct(*product);
    EXPECT_FALSE(validator.IsValid());
    EXPECT_TRUE(log->Contains("Found following errors when validating premium product definition of Product: lonely:"));
    EXPECT_TRUE(log->Contains("Product lonely has no packages."));
}

TEST(PremiumValidator, IconsAreEmoji)
{
    // Covers the shapes an emoji can take in UTF-8: a single code point, one followed by a
    // variation selector, several joined into one picture, and a keycap that begins with a plain
    // ASCII digit.
    for (const char* icon : {"💎", "🏎️", "🎟", "👩‍💼", "1️⃣", "⚡"})
        EXPECT_TRUE(IsEmojiIcon(icon)) << icon;
    // An emoji followed by a letter fails, so the whole string counts and not just its start. The
    // two escaped strings are malformed UTF-8, the first a four-byte sequence cut after two bytes,
    // and must be refused without reading past the end.
    for (const char* icon : {"", "x", "💎x", "\xF0\x9F", "\xFE\x0F", "coin.png"})
        EXPECT_FALSE(IsEmojiIcon(icon)) << icon;
}

// ---- damaged files ----

/// A minimal catalog on disk, with the texts it names.
struct CatalogFiles
{
    // The catalog names its grants and stashes by file name without the extension, so "Gems"
    // stands for Grants/Gems.json. No grant uses the stash Box; it is reached through knownStashes
    // alone.
    json Catalog = json::parse(R"({
        "kind": "PremiumCatalogDefinition", "id": "shop",
        "knownGrants": ["Gems"], "knownStashes": ["Box"],
        "categories": [{"id": "shop.gems", "name": {"table": "PremiumStore", "entry": "Gems"},
            "products": [{"id": "shop.gems.pack", "name": {"table": "PremiumStore", "entry": "Gems"}, "icon": "💎",
                "packages": [{"packageId": "store_gems", "name": {"table": "PremiumStore", "entry": "Gems"},
                    "description": {"table": "PremiumStore", "entry": "Gems"}, "icon": "💎",
                    "purchaseResult": "Gems", "price": {"currency": "RM", "currencyUnitPrice": 99}}]}]},
            {"id": "shop.special", "name": {"table": "PremiumStore", "entry": "Gems"}}],
        "specials": [],
        "defaultProduct": "shop.gems.pack", "defaultDiamondProduct": "shop.gems.pack",
        "defaultCoinProduct": "shop.gems.pack", "defaultLandProduct": "shop.gems.pack",
        "defaultBusinessPointProduct": "shop.gems.pack", "defaultCertificateProduct": "shop.gems.pack",
        "defaultAdTicketProduct": "shop.gems.pack"})");
    // Grants 80 diamonds and one vehicle. The 80 is what the case with the low price counts on
    // further down.
    json Grant = json::parse(R"({"kind": "PremiumGrantDefinition", "dropStashes": [], "items": [],
        "currencies": [{"currencyType": "Premium", "amount": 80}], "vehicles": ["GoldVan"]})");
    // Its id is "box" while its file is Box.json: the catalog lists it by the file name, but
    // FindDropStash looks it up by the id.
    json Stash = json::parse(R"({"kind": "PremiumDropStashDataDefinition", "id": "box", "dropStashNormalIcon": "🎁",
        "dropStashOpenedIcon": "📭", "dropStashTitle": {"table": "PremiumStore", "entry": "Gems"},
        "currencies": [{"content": {"currencyType": "Money", "amount": 5}, "weight": 1}],
        "items": [{"content": {"expiration": "Timed", "itemDefinition": "Cars", "itemDuration": 2}, "weight": 1}],
        "rollCount": 1})");
    // Stored as Cars.json, so the stash refers to it as "Cars". The itemId is a separate value
    // that has to be one of the known premium items.
    json Item = json::parse(R"({"kind": "PremiumItemDefinition", "itemId": "CarsSpeed", "itemIcon": "🏎️",
        "itemName": {"table": "PremiumStore", "entry": "Gems"}, "itemDescription": {"table": "PremiumStore", "entry": "Gems"}})");
    // The vehicle must be marked as a player vehicle, because the grant sells it; with false the
    // load stops at this file.
    json Vehicle = json::parse(R"({"kind": "TransporterDefinition", "icon": "🚐", "isPlayerVehicle": true, "type": 0,
        "nameString": {"table": "Vehicles", "entry": "GoldVan"}})");

    // The paths matter as much as the contents, because references are resolved through folder and
    // file name. Writing to the same folder again replaces the files of the earlier call.
    void WriteTo(const qmxtest::TestFolder& folder) const
    {
        folder.Write("Definitions/Premium/PremiumCatalog.json", Catalog.dump());
        folder.Write("Definitions/Premium/Grants/Gems.json", Grant.dump());
        folder.Write("Definitions/Premium/Stashes/Box.json", Stash.dump());
        folder.Write("Definitions/Premium/Items/Cars.json", Item.dump());
        folder.Write("Definitions/Vehicles/GoldVan.json", Vehicle.dump());
    }
};

// Holds every text the files name, and no more. A reference to an entry missing here stops the
// load, as the case "missing text" shows.
engine::Localization Texts()
{
    engine::Localization texts;
    texts.AddEntry("en", "PremiumStore", "Gems", "^CURRENCY:$COUNT^ ^CURRENCY:PREMIUM^");
    texts.AddEntry("en", "Vehicles", "GoldVan", "Golden Van");
    return texts;
}

TEST(PremiumCatalogLoader, TheSmallFilesLoadWithTheirReferences)
{
    qmxtest::TestFolder folder("premium-catalog");
    CatalogFiles().WriteTo(folder);
    const engine::AssetStore store(folder.Path());
    const PremiumCatalogDefinition catalog = PremiumCatalogLoader::LoadValidated(store, Texts());
    const PremiumPackageDefinition* package = catalog.FindPackage("store_gems");
    // ASSERT rather than EXPECT, because the lines below dereference the pointer and a failed
    // lookup would crash the test instead of reporting it.
    ASSERT_NE(package, nullptr);
    ASSERT_NE(package->PurchaseResult, nullptr);
    EXPECT_EQ(package->PurchaseResult->AssetName, "Gems");
    ASSERT_EQ(package->PurchaseResult->Vehicles.size(), 1u);
    EXPECT_EQ(package->PurchaseResult->Vehicles[0]->Icon, "🚐");
    // Follows the chain by hand: stash by id, its first item entry, and the item definition that
    // "Cars" was resolved to. The call at(0) throws if the entry is missing.
    EXPECT_EQ(catalog.FindDropStash("box")->Items.at(0).Content.ItemDefinition->AssetName, "Cars");

    // An offer stored before its defaults were set gets them over what it stored; a later one keeps its values.
    CatalogFiles files;
    // Both offers store minPlayHours 5 and differ only in the flag defaultValuesInitialized.
    // Without the flag the stored 5 gives way to the default 0; with it the 5 stays.
    files.Catalog["specials"] = json::array(
        {{{"id", "Old"}, {"categoryParent", "shop.special"}, {"minPlayHours", 5}},
         {{"id", "New"}, {"categoryParent", "shop.special"}, {"minPlayHours", 5}, {"defaultValuesInitialized", true}}});
    files.WriteTo(folder);
    // Load and not LoadValidated, since these offers have no product and the rules would refuse
    // them. The store is the one from before the rewrite, so this load has to pick up the new
    // catalog file.
    const PremiumCatalogDefinition offers = PremiumCatalogLoader::Load(store, Texts());
    ASSERT_EQ(offers.Specials.size(), 2u);
    EXPECT_EQ(offers.Specials[0].MinPlayHours, 0);
    EXPECT_EQ(offers.Specials[0].MaxLTV, 100000000u);
    EXPECT_EQ(offers.Specials[1].MinPlayHours, 5);
}

// Every damaged file stops the load with an error naming the file (and the field where there is one).
TEST(PremiumCatalogLoader, DamagedFilesGiveMessagesNamingTheAsset)
{
    // The file is the exact path the error must carry, which may differ from the catalog's when
    // the damage is in a grant, stash, item or vehicle. The other text is a fragment of the
    // message.
    struct Case
    {
        const char* name;
        std::function<void(CatalogFiles&)> damage;
        std::string file;
        std::string says;
    };
    const std::string catalogFile = "Definitions/Premium/PremiumCatalog.json";
    const std::vector<Case> cases = {
        {"wrong kind", [](CatalogFiles& f) { f.Catalog["kind"] = "Catalog"; }, catalogFile,
         "must be \"PremiumCatalogDefinition\""},
        {"no categories", [](CatalogFiles& f) { f.Catalog.erase("categories"); }, catalogFile, "categories"},
        {"unknown grant", [](CatalogFiles& f) { f.Catalog["knownGrants"] = {"Gold"}; }, catalogFile,
         "names no asset \"Gold\" in Definitions/Premium/Grants"},
        {"missing text", [](CatalogFiles& f) { f.Catalog["categories"][0]["name"]["entry"] = "Nope"; }, catalogFile,
         "names no text \"Nope\" in the table \"PremiumStore\""},
        {"price as text",
         [](CatalogFiles& f) {
             // The number is put in quotes: the loader must refuse a JSON string here instead of
             // converting it.
             f.Catalog["categories"][0]["products"][0]["packages"][0]["price"]["currencyUnitPrice"] = "99";
         },
         catalogFile, "must be a whole number"},
        {"unknown window",
         [](CatalogFiles& f) {
             f.Catalog["specials"] =
                 json::array({{{"id", "x"}, {"categoryParent", "shop.special"}, {"showcaseWindowType", "Huge"}}});
         },
         catalogFile, "\"Huge\" is not a showcase window"},
        {"flash sale granting no currency",
         [](CatalogFiles& f) {
             // The grant keeps its vehicle but loses its currencies, and the offer sells it
             // through a copy of the pack. A FlashSale window displays the granted currency, so it
             // would have nothing to show.
             f.Grant["currencies"] = json::array();
             json product = f.Catalog["categories"][0]["products"][0];
             // The copied product gets an id of its own, so it does not clash with the pack it was
             // copied from.
             product["id"] = "flash";
             f.Catalog["specials"] = json::array({{{"id", "Flash"},
                                                   {"categoryParent", "shop.special"},
                                                   {"showcaseWindowType", "FlashSale"},
                                                   {"product", product}}});
         },
         catalogFile, "is FlashSale, whose window shows the currency"},
        {"grant without lists", [](CatalogFiles& f) { f.Grant.erase("items"); }, "Definitions/Premium/Grants/Gems.json",
         "items"},
        {"unknown currency", [](CatalogFiles& f) { f.Grant["currencies"][0]["currencyType"] = "Gold"; },
         "Definitions/Premium/Grants/Gems.json", "\"Gold\" is not a currency"},
        {"negative diamond grant", [](CatalogFiles& f) { f.Grant["currencies"][0]["amount"] = -80; },
         "Definitions/Premium/Grants/Gems.json", "field 'currencies[0].amount' must not be negative"},
        {"negative currency in a box", [](CatalogFiles& f) { f.Stash["currencies"][0]["content"]["amount"] = -5; },
         "Definitions/Premium/Stashes/Box.json", "amount' must not be negative"},
        {"negative extra diamonds on a hot offer",
         [](CatalogFiles& f) {
             // The explicit json::array calls keep these nested braces lists. Without them
             // nlohmann reads a brace list of pairs that start with a string as an object.
             f.Catalog["specials"] = json::array(
                 {{{"id", "Hot"},
                   {"categoryParent", "shop.special"},
                   {"hotVariants", json::array({{{"hotTrigger", "LowDiamonds"}, {"extraDiamonds", -50}}})}}});
         },
         catalogFile, "extraDiamonds' must not be negative"},
        {"unknown vehicle", [](CatalogFiles& f) { f.Grant["vehicles"] = {"Rocket"}; },
         "Definitions/Premium/Grants/Gems.json", "names no vehicle \"Rocket\""},
        {"ambient vehicle", [](CatalogFiles& f) { f.Vehicle["isPlayerVehicle"] = false; },
         "Definitions/Vehicles/GoldVan.json", "must be true for a vehicle the shop sells"},
        {"unknown item", [](CatalogFiles& f) { f.Item["itemId"] = "Jetpack"; }, "Definitions/Premium/Items/Cars.json",
         "\"Jetpack\" is not a premium item"},
        {"box entry without content", [](CatalogFiles& f) { f.Stash["currencies"][0].erase("content"); },
         "Definitions/Premium/Stashes/Box.json", "content"},
        {"broken JSON", [](CatalogFiles& f) { f.Stash = "{"; }, "Definitions/Premium/Stashes/Box.json", ""},
        {"rule broken: price too low",
         [](CatalogFiles& f) {
             // The grant yields 80 diamonds, so with the 5% edge the price would have to be at
             // least 84, and 80 DI is too low. The files are well formed here; it is a catalog
             // rule that stops the load.
             auto& price = f.Catalog["categories"][0]["products"][0]["packages"][0]["price"];
             price["currency"] = "DI";
             price["currencyUnitPrice"] = 80;
             // The price is now in DI, so the package id has to start with the product's id.
             // Leaving store_gems would break that rule as well.
             f.Catalog["categories"][0]["products"][0]["packages"][0]["packageId"] = "shop.gems.pack.one";
         },
         catalogFile, "Package price is too low for the expected diamond yield"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qmxtest::TestFolder folder("premium-catalog");
        CatalogFiles files;
        c.damage(files);
        files.WriteTo(folder);
        // Assigning "{" to the json object only makes it a JSON string, which dump() writes with
        // quotes and which parses. The bare brace has to be written over the file by hand, after
        // WriteTo. Comparing through std::string compares the text and not the pointers.
        if (c.name == std::string("broken JSON")) folder.Write("Definitions/Premium/Stashes/Box.json", "{");
        const engine::AssetStore store(folder.Path());
        engine::ScopedMemorySink log(engine::LogLevel::Error);
        try {
            PremiumCatalogLoader::LoadValidated(store, Texts());
            // Reached only if nothing was thrown. It records a failure without throwing, so the
            // loop goes on to the remaining cases.
            ADD_FAILURE() << "loaded";
        } catch (const engine::DefinitionError& error) {
            EXPECT_EQ(error.File(), c.file) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
        }
    }
}

TEST(PremiumCatalogLoader, AMissingCatalogNamesItsFile)
{
    // Nothing is written into the folder, so the catalog itself is what cannot be found. The error
    // must still carry the path where it was expected.
    qmxtest::TestFolder folder("premium-catalog");
    const engine::AssetStore store(folder.Path());
    try {
        PremiumCatalogLoader::Load(store, Texts());
        ADD_FAILURE() << "loaded";
    } catch (const engine::DefinitionError& error) {
        EXPECT_EQ(error.File(), "Definitions/Premium/PremiumCatalog.json");
        EXPECT_NE(std::string(error.what()).find("the premium catalog file is missing"), std::string::npos);
    }
}

} // namespace
