/*
 * Checks price formulas directly, then map object and vehicle definitions read from JSON files
 * that each test writes to a temporary folder, and last the recipe lookup over the committed
 * assets. The folder tests share a fixture: they write files first, open a log sink, and only then
 * call Load, because reading and validation happen while ProductionDefinitions is built. Two
 * outcomes are kept apart. A file that cannot be read is skipped and Find returns null, while a
 * readable definition with unusable values logs an error, is counted by ValidateMapObjects and
 * stays loaded.
 */
#include <gtest/gtest.h>

#include "core/shared/Errors.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/MemorySink.hpp"
#include "mapobjects/definitions/ProductionDefinitions.hpp"
#include "mapobjects/definitions/RecipeLibrary.hpp"
#include "support/TestFolder.hpp"

namespace {

using namespace QMX::MapObjects;
using QMX::Core::CurrencyType;

TEST(CurrencyPricing, RowsFollowTheirScaling)
{
    // In the linear rows level 1 costs the base and each further level adds the factor: 100 at
    // level 1, 100 + 2 * 50 = 200 at level 3. The geometric and exponential rows are already above
    // their base at level 1, so only the linear scaling starts at the base price.
    struct Case
    {
        PriceScaling scaling;
        float base, factor;
        int32_t level;
        float price;
    } const cases[] = {{PriceScaling::Linear, 100, 50, 1, 100},     {PriceScaling::Linear, 100, 50, 3, 200},
                       {PriceScaling::Geometric, 100, 2, 1, 104},   {PriceScaling::Geometric, 100, 2, 2, 109},
                       {PriceScaling::Exponential, 100, 2, 1, 108}, {PriceScaling::Exponential, 100, 2, 2, 124}};
    for (const auto& c : cases) {
        const CurrencyPricingDefinition row{CurrencyType::Money, c.scaling, c.base, c.factor};
        EXPECT_FLOAT_EQ(row.GetPriceForLevel(c.level), c.price) << static_cast<int>(c.scaling) << " " << c.level;
    }
    // The value 7 is no scaling the pricing knows. Such a row can be constructed, and the error
    // comes only when a price is asked of it.
    const CurrencyPricingDefinition bad{CurrencyType::Money, static_cast<PriceScaling>(7), 1, 1};
    EXPECT_THROW(bad.GetPriceForLevel(1), QMX::Core::ArgumentOutOfRangeError);
}

TEST(CurrencyPricing, ModelRoundsEachRowUpAndListsThemInOrder)
{
    CurrencyPricingModelDefinition model;
    // With a factor of 0 the Money row stays at 104.2 for every level and is rounded up to 105.
    // The Medals row gives 3 + 1 = 4 at level 2, already whole, so rounding leaves it alone.
    model.Pricing = {{CurrencyType::Money, PriceScaling::Linear, 104.2f, 0},
                     {CurrencyType::Medals, PriceScaling::Linear, 3, 1}};
    const auto prices = model.GetPriceForLevel(2);
    ASSERT_EQ(prices.size(), 2u);
    EXPECT_EQ(prices[0], (std::pair{CurrencyType::Money, 105.0f}));
    EXPECT_EQ(prices[1], (std::pair{CurrencyType::Medals, 4.0f}));
    // Level 0 is below the first priced level: the model answers with an empty list and an empty
    // text instead of throwing.
    EXPECT_TRUE(model.GetPriceForLevel(0).empty());
    EXPECT_EQ(model.GetPriceString(0), "");
    const std::string text = model.GetPriceString(2);
    // The blank belongs between prices only, so neither end of the text may carry one.
    EXPECT_EQ(text.front() == ' ' || text.back() == ' ', false);
    EXPECT_NE(text.find("105"), std::string::npos);
    EXPECT_NE(text.find(' ', text.find("105")), std::string::npos); // one blank between the two prices
    // Order is checked by position, since the text around the numbers is not fixed here. The
    // search from the end finds the last 4, which must come after the 105 of the first row.
    EXPECT_LT(text.find("105"), text.rfind('4'));
}

TEST(VehiclePrice, GrowsWithTheOwnedCount)
{
    // The type decides how many owned vehicles pass before the price rises. T1Car goes from 1000
    // to 1800 with the first one owned, T0Plane stays at 1000 with one owned and T0Car with four,
    // after which both continue with the same 1800. A negative count is treated like none owned.
    // Results below 10000, such as 3483 and 7225, are whole but not rounded to hundreds.
    struct Case
    {
        const char* type;
        int32_t owned;
        float price;
    } const cases[] = {{"T1Car", 0, 1000},   {"T1Car", 1, 1800},   {"T1Car", 2, 3483}, {"T1Car", 3, 7225},
                       {"T1Car", 4, 12100},  {"T1Car", 5, 18100},  {"T0Car", 4, 1000}, {"T0Car", 5, 1800},
                       {"T0Plane", 1, 1000}, {"T0Plane", 2, 1800}, {"T1Car", -3, 1000}};
    for (const auto& c : cases)
        EXPECT_EQ(PurchasableVehicleDefinition::GetOwnedCountAdjustedVehiclePrice(c.type, 1000, c.owned), c.price)
            << c.type << " " << c.owned;
    // Above 10000 whole hundreds, halves to the even hundred; 10000 itself stays.
    struct Rounding
    {
        // 12350 is 123.5 hundreds and goes to the even 124, while 12250 is 122.5 and goes to 122.
        // 10050.5 ends at 10000 only because its fraction goes first: 10050 is 100.5 hundreds and
        // falls to the even 100, whereas 100.505 would have given 101.
        float base, price;
    } const rounding[] = {{12350, 12400}, {12250, 12200}, {12251, 12300}, {10000, 10000}, {10050.5f, 10000}};
    // With none owned the price does not grow, so only the rounding acts on the base.
    for (const auto& r : rounding)
        EXPECT_EQ(PurchasableVehicleDefinition::GetOwnedCountAdjustedVehiclePrice("X", r.base, 0), r.price) << r.base;
}

// Owns the folder, the texts and the asset store for one test. Members are destroyed in reverse
// order, so the store goes before the texts and the folder, and the definitions a test holds in a
// local variable go before all three.
class MapObjectFiles : public ::testing::Test
{
protected:
    // Has to be called before Load for a file to be seen, because Load builds the store and the
    // definitions in one go.
    void Write(const std::string& rel, const std::string& text) { folder_.Write(rel, text); }
    std::unique_ptr<ProductionDefinitions> Load()
    {
        // Gives the entries N and D of table T the texts "Text N" and "Text D". Other entries of
        // that table stay untranslated, which the Nameless case relies on.
        for (const char* key : {"N", "D"})
            l10n.AddEntry("en", "T", key, std::string("Text ") + key);
        l10n.AddEntry("en", "Products", "OreName", "Ore");
        // Kept in a member because the definitions are built from a reference to it and are handed
        // to the caller. A second Load in the same test would replace the store under the first
        // result.
        store = std::make_unique<engine::AssetStore>(folder_.Path());
        return std::make_unique<ProductionDefinitions>(*store, l10n);
    }
    void Basics()
    {
        // These values are referred to by file name from other definitions. All are 60, so a time
        // or cost that is read through such a name shows up as 60 in the checks.
        for (const char* value : {"T0ProductionTime", "T0BuildingCost", "T0ConstructionTime", "T0UpgradeTime"})
            Write(std::string("Definitions/SharedValues/") + value + ".json", R"({"Value": 60})");
        // A reference that resolves but holds 0, for the cases where a time is present and still
        // unusable.
        Write("Definitions/SharedValues/Zero.json", R"({"Value": 0})");
        Write("Definitions/Products/Ore.json",
              R"({"tier": 0, "icon": "🪨", "productNameString": {"table": "Products", "entry": "OreName"}})");
        Write("Definitions/MapObjects/OrePatch.json",
              R"({"kind": "ResourcePatchDefinition", "nameString": {"table": "T", "entry": "N"},
                  "extractableProduct": "Ore", "resourceType": 0})");
        // A linear row of 100 plus 50 per further level, so level 3 costs 200.
        Write("Definitions/MapObjects/Pricing.json",
              R"({"kind": "CurrencyPricingModelDefinition", "pricing": [{"currencyType": 0, "priceScaling": 0,
                  "basePrice": 100, "priceFactor": 50}]})");
        Write("Definitions/MapObjects/Purchase.json",
              R"({"kind": "PurchasableData", "purchaseTime": "T0ConstructionTime", "sellTime": "T0ConstructionTime",
                  "costCurrencyType": 0, "cost": "T0BuildingCost"})");
    }
    /// A complete building of the kind with the fields given replacing or adding to the defaults.
    static std::string Building(const std::string& kind, const std::string& extra, bool complete = true)
    {
        // The extra text is appended as it stands before the closing brace, so it must be empty or
        // begin with a comma.
        std::string json = R"({"kind": ")" + kind + R"(", "nameString": {"table": "T", "entry": "N"},
            "descriptionString": {"table": "T", "entry": "D"}, "buildingIcon": "🏭", "unlockedWith": 1)";
        // Without these fields the building still loads but fails its validity test. Passing false
        // also lets a test supply one of them itself without the key appearing twice in the
        // object.
        if (complete)
            json += R"(, "gameModel": {"emoji": "🏭", "shape": 1, "colour": [0.5, 0.5, 0.5]},
                "purchasableData": "Purchase", "sharedUpgradeTime": "T0UpgradeTime", "upgradePricingModel": "Pricing",
                "applicableEffects": "SomeEffects", "maxLevel": 10, "maxInRegion": 3)";
        return json + extra + "}";
    }

    qmxtest::TestFolder folder_{"qmx-mapobject-defs"};
    engine::Localization l10n;
    std::unique_ptr<engine::AssetStore> store;
};

TEST_F(MapObjectFiles, EveryKindReadsItsFieldsAndAnswersItsValues)
{
    Basics();
    // The defaults name "SomeEffects", for which no file exists, and the load must still raise no
    // warning: the effects name is kept as text and not resolved here.
    Write("Definitions/MapObjects/Station.json",
          Building("FuelStationBuildingDefinition", R"(, "speedIncrease": 0.2, "radius": 3)"));
    Write("Definitions/MapObjects/Hq.json", Building("RegionAccessBuildingDefinition", R"(, "isASpawnPoint": true)"));
    Write("Definitions/MapObjects/Town.json",
          R"({"kind": "CityDefinition", "nameString": {"table": "T", "entry": "N"}, "icon": "🏙️",
              "gameModel": {"emoji": "🏙️"}})");
    // Purchasable data may stand inline with plain numbers, as here, instead of being named like
    // the buildings' "Purchase". The file lies among the map objects and is still found under
    // Vehicles, so the kind decides where a definition goes and not the folder.
    Write("Definitions/MapObjects/Van.json",
          R"({"kind": "TransporterDefinition", "nameString": {"table": "T", "entry": "N"}, "icon": "🚐",
              "baseSpeed": 0.02, "isPlayerVehicle": true, "type": 0, "subType": 1, "vehicleTier": 2,
              "purchasableData": {"purchaseTime": 5, "sellTime": 2, "costResourceType": 0, "cost": 900},
              "baseCapacity": 12.7, "unlockedWith": 22})");
    engine::ScopedMemorySink log;
    auto defs = Load();
    // Comes before the lookups so that a skipped file shows its own message ahead of the failed
    // lookup it causes.
    for (const auto& e : log->Events())
        EXPECT_LT(e.Level, engine::LogLevel::Warning) << e.Message;

    auto station = std::dynamic_pointer_cast<FuelStationBuildingDefinition>(defs->Buildings().Find("Station"));
    ASSERT_TRUE(station);
    EXPECT_FLOAT_EQ(station->Radius(), 3);
    EXPECT_FLOAT_EQ(station->SpeedIncrease(), 0.2f);
    EXPECT_EQ(station->BuildingTypeId(), "Station");
    EXPECT_FLOAT_EQ(station->UpgradeTime(), 60);
    EXPECT_EQ(station->MaxLevel(), 10);
    EXPECT_EQ(station->MaxInRegion(), 3);
    // The cost passes through two names: the building points to Purchase, which points to
    // T0BuildingCost with the value 60.
    EXPECT_FLOAT_EQ(station->PurchasableDataDefinition()->Cost(), 60);
    EXPECT_EQ(station->PricingModel()->GetPriceForLevel(3).at(0).second, 200);
    EXPECT_EQ(station->GameModel().BaseShape, GameModelDefinition::Shape::Circle);
    EXPECT_EQ(station->TranslatedName(), "Text N");
    EXPECT_TRUE(
        std::dynamic_pointer_cast<RegionAccessBuildingDefinition>(defs->Buildings().Find("Hq"))->IsASpawnPoint());
    EXPECT_EQ(defs->Cities().Find("Town")->Icon(), "🏙️");

    auto van = std::dynamic_pointer_cast<TransporterDefinition>(defs->Vehicles().Find("Van"));
    ASSERT_TRUE(van);
    // The capacity of 12.7 is cut to 12, not rounded to 13.
    EXPECT_EQ(van->StorageCapacity(), 12);
    EXPECT_EQ(van->VehicleTier(), 2);
    EXPECT_EQ(van->SubType(), VehicleSubtype::Van);
    EXPECT_FLOAT_EQ(van->PurchasableData()->Cost(), 900);
    EXPECT_EQ(van->PurchasableData()->CostCurrencyType(), CurrencyType::Money);
    EXPECT_TRUE(van->IsDefinitionValid());
}

TEST_F(MapObjectFiles, ValidityTestsLogTheFirstFailureOfEachKind)
{
    Basics();
    // The first four buildings add one missing field after another, which pins the order of the
    // tests: pricing model, effects, purchasable data, upgrade time. NoPricing lacks all four and
    // must report the pricing model.
    struct Case
    {
        const char* file;
        std::string json;
        const char* message;
    } const cases[] = {
        {"NoPricing", Building("WholesalerBuildingDefinition", "", false),
         "BuildableBuildingDefinition: NoPricing has no upgrade pricing model attached."},
        {"NoEffects", Building("TradeCenterBuildingDefinition", R"(, "upgradePricingModel": "Pricing")", false),
         "BuildableBuildingDefinition: NoEffects has no upgrade effect scaling model."},
        {"NoPurchase",
         Building("TradeCenterBuildingDefinition", R"(, "upgradePricingModel": "Pricing", "applicableEffects": "E")",
                  false),
         "BuildableBuildingDefinition: NoPurchase has no purchasable data."},
        {"NoUpgradeTime",
         Building("TradeCenterBuildingDefinition",
                  R"(, "upgradePricingModel": "Pricing", "applicableEffects": "E", "purchasableData": "Purchase")",
                  false),
         "BuildableBuildingDefinition: NoUpgradeTime has no SharedValue provided for upgrade time."},
        {"TinyRadius", Building("FuelStationBuildingDefinition", R"(, "speedIncrease": 0.1, "radius": 0.001)"),
         "FuelStationBuildingDefinition: TinyRadius has a radius increase set to zero or below."},
        {"NoAmount",
         Building(
             "ProductExtractorBuildingDefinition",
             R"(, "extractionAmount": 0, "extractionTime": "T0ProductionTime", "resourcePatchDefinition": "OrePatch")"),
         "ProductExtractorBuildingDefinition: NoAmount has a negative or zero extraction speed."},
        {"InstantExtractor",
         Building("ProductExtractorBuildingDefinition",
                  R"(, "extractionAmount": 1, "extractionTime": "Zero", "resourcePatchDefinition": "OrePatch")"),
         "ProductExtractorBuildingDefinition: InstantExtractor has an extraction time of zero or below."},
        {"InstantProcessor",
         Building("ProductProcessorBuildingDefinition", R"(, "craftingRecipe": "OreRecipe", "productionTime": "Zero")"),
         "ProductProcessorBuildingDefinition: InstantProcessor has a production time of zero or below."},
        {"Slow", R"({"kind": "VehicleDefinition", "nameString": {"table": "T", "entry": "N"}, "icon": "🚗",
                    "baseSpeed": 0, "type": 0, "subType": 0})",
         "VehicleDefinition: Slow has a negative base speed (or zero)."},
        {"Unpriced", R"({"kind": "PurchasableVehicleDefinition", "nameString": {"table": "T", "entry": "N"},
                        "icon": "🚗", "baseSpeed": 1, "type": 0, "subType": 0})",
         "PurchasableVehicleDefinition: Unpriced lacks purchasable data."},
        {"Tiny", R"({"kind": "TransporterDefinition", "nameString": {"table": "T", "entry": "N"}, "icon": "🚐",
                    "baseSpeed": 1, "type": 0, "subType": 1, "baseCapacity": 0.9, "unlockedWith": 22,
                    "purchasableData": {"purchaseTime": 5, "sellTime": 2, "costCurrencyType": 0, "cost": 9}})",
         "TransporterDefinition: Tiny has a negative storage capacity (or zero)."},
        {"Nameless",
         R"({"kind": "CityDefinition", "nameString": {"table": "T", "entry": "Missing"}, "icon": "🏙️"})",
         "MapObjectDefinition: Nameless name needs translated phrase."},
    };
    // Uses Ore for both input and output. It exists so that the InstantProcessor recipe resolves
    // and its production time of zero is the thing that fails.
    Write("Definitions/Recipes/OreRecipe.json",
          R"({"inputProducts": [{"product": "Ore"}], "outputProduct": {"product": "Ore"}})");
    for (const auto& c : cases)
        Write(std::string("Definitions/MapObjects/") + c.file + ".json", c.json);
    // Sits just above the limit that TinyRadius hits: 0.001 is refused and 0.0011 passes, so the
    // smallest accepted radius is not simply anything above zero.
    Write("Definitions/MapObjects/Okay.json",
          Building("FuelStationBuildingDefinition", R"(, "speedIncrease": 0.1, "radius": 0.0011)"));
    engine::ScopedMemorySink log;
    auto defs = Load();
    // The errors are already in the log at this point, before ValidateMapObjects is called, so
    // loading runs the same tests.
    for (const auto& c : cases)
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, c.message)) << c.file;
    EXPECT_FALSE(log->Contains("Okay"));
    // The result counts failing definitions and not single faults: NoPricing lacks several fields
    // and adds one. The helper definitions and Okay add nothing.
    EXPECT_EQ(defs->ValidateMapObjects(), static_cast<int>(std::size(cases)));
    // A failing definition stays loaded and usable.
    EXPECT_TRUE(defs->Buildings().Find("TinyRadius"));
}

TEST_F(MapObjectFiles, AFileOfNoKnownKindIsReportedByName)
{
    Basics();
    // Three ways for the kind to be unusable: an unknown name, no field at all, and a value that
    // is not text. For the last one only the start of the message is compared, up to the field
    // name.
    struct Case
    {
        const char* file;
        const char* json;
        const char* message;
    } const cases[] = {
        {"Definitions/MapObjects/Saucer.json", R"({"kind": "FlyingSaucerDefinition", "icon": "🛸"})",
         "Definition skipped: Definitions/MapObjects/Saucer.json: field 'kind' names no kind of map object or vehicle "
         "(\"FlyingSaucerDefinition\")"},
        {"Definitions/Vehicles/Kindless.json", R"({"icon": "🚗", "baseSpeed": 1})",
         "Definition skipped: Definitions/Vehicles/Kindless.json: field 'kind' is missing"},
        {"Definitions/MapObjects/Numbered.json", R"({"kind": 7})",
         "Definition skipped: Definitions/MapObjects/Numbered.json: field 'kind'"},
    };
    for (const auto& c : cases)
        Write(c.file, c.json);
    engine::ScopedMemorySink log;
    // The returned definitions are dropped at once, as this test reads only the log.
    Load();
    for (const auto& c : cases)
        EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, c.message)) << c.file;
}

TEST_F(MapObjectFiles, MalformedFilesNameTheFileAndTheField)
{
    Basics();
    // The file is well-formed JSON, but 5 matches no price scaling. The currency type 7 in the
    // next file is refused in the same way.
    Write("Definitions/MapObjects/BadScaling.json",
          R"({"kind": "CurrencyPricingModelDefinition", "pricing": [{"currencyType": 0, "priceScaling": 5,
              "basePrice": 1, "priceFactor": 1}]})");
    Write("Definitions/MapObjects/BadCurrency.json",
          R"({"kind": "PurchasableData", "purchaseTime": "T0ConstructionTime", "sellTime": "T0ConstructionTime",
              "costCurrencyType": 7, "cost": "T0BuildingCost"})");
    // Built without the defaults because they already contain a gameModel. The other missing
    // fields would only fail validity and leave the building loaded, so the null result below
    // comes from the colour value of 2.
    Write("Definitions/MapObjects/BadColour.json",
          Building("WholesalerBuildingDefinition", R"(, "gameModel": {"emoji": "🏪", "colour": [2, 0, 0]})", false));
    Write("Definitions/MapObjects/BadPurchase.json",
          Building("WholesalerBuildingDefinition", R"(, "purchasableData": "Nope")", false));
    // Ends in the middle of the object, so the parse itself fails and no kind can be read from it.
    Write("Definitions/MapObjects/Truncated.json", R"({"kind": "CityDefinition", )");
    engine::ScopedMemorySink log;
    auto defs = Load();
    // Every kind reads the folder from one parse: a broken file is reported once, not once per kind.
    int truncated = 0;
    // Adds 1 for each message that mentions the file, since the comparison yields a bool.
    for (const auto& e : log->Events())
        truncated += e.Message.find("Truncated.json") != std::string::npos;
    EXPECT_EQ(truncated, 1);
    EXPECT_EQ(defs->PricingModels().Find("BadScaling"), nullptr);
    EXPECT_EQ(defs->PurchasableDataDefinitions().Find("BadCurrency"), nullptr);
    EXPECT_EQ(defs->Buildings().Find("BadColour"), nullptr);
    EXPECT_EQ(defs->Buildings().Find("BadPurchase"), nullptr);
    // Each text may appear in any message of the log; the loop does not tie a field to its file.
    for (const char* expected : {"BadScaling.json", "priceScaling", "BadCurrency.json", "costCurrencyType",
                                 "BadColour.json", "colour", "BadPurchase.json", "purchasableData", "Nope"})
        EXPECT_TRUE(log->Contains(expected)) << expected;
}

} // namespace

namespace {

TEST(RecipeLibrary, FindsTheCommittedRecipesByName)
{
    const engine::AssetStore store(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
    engine::Localization l10n;
    l10n.LoadFromAssets(store);
    const QMX::MapObjects::ProductionDefinitions definitions(store, l10n);
    // Opened after the definitions are loaded, so the two messages checked below come from
    // building the recipe library.
    engine::ScopedMemorySink log;
    QMX::MapObjects::RecipeLibrary recipes(definitions);
    EXPECT_TRUE(log->Contains("Loading recipe definitions."));
    EXPECT_TRUE(log->Contains("Finished loading recipe definitions."));
    EXPECT_EQ(recipes.GetRecipeDefinitionById("PlankRecipe").Output()->Product().ProductId(), "Plank");
    // Equal sizes show that the library passes on the recipes without dropping any.
    EXPECT_EQ(recipes.AvailableRecipes().Definitions().size(), definitions.AvailableRecipes().Definitions().size());
    // An unknown id throws here, unlike Find on the definition collections, which returns null.
    EXPECT_THROW(recipes.GetRecipeDefinitionById("NoSuchRecipe"), QMX::Core::KeyNotFoundError);
}

} // namespace
