/*
 * Loads the committed content and checks that it fits together: products, buildings, recipes, the
 * regional production chains, effects, currencies and icons. The first test builds the
 * definitions, then a building library on top of them, then a product library that must be
 * initialized before its chains are queried. The later tests use a fixture that writes small JSON
 * files to a temporary folder and loads them, to pin how amounts are derived, how a chain lists
 * its products and how unreadable files are reported. Expected numbers in the first test follow
 * the assets and move with them, while those in the fixture tests follow only the code.
 */
#include "mapobjects/definitions/ProductionDefinitions.hpp"

#include <map>
#include <set>

#include <gtest/gtest.h>

#include "core/config/GameConfig.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "economy/effects/EffectDefinitions.hpp"
#include "economy/fakes/EconomyFakes.hpp"
#include "economy/products/ProductLibrary.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/font/FontLibrary.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/MemorySink.hpp"
#include "support/TestFolder.hpp"
#include "support/fakes/FakeProgress.hpp"

namespace {

using namespace QMX::MapObjects;
using QMX::Core::ProgressUnlockType;

TEST(ProductionDefinitions, CommittedContentLoadsCleanly)
{
    // Opened before anything is loaded, so the check below covers messages from reading the files
    // as well as from building the libraries.
    engine::ScopedMemorySink log;
    const engine::AssetStore store(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
    engine::Localization l10n;
    l10n.LoadFromAssets(store);
    ProductionDefinitions definitions(store, l10n);
    econtest::FakeWorld world;
    qmxtest::FakeProgress flags;
    ProducerBuildingLibrary buildings(definitions, world, flags);
    QMX::Economy::ProductLibrary library(definitions, buildings, world, l10n);
    library.Initialize();

    for (const auto& e : log->Events())
        EXPECT_LT(e.Level, engine::LogLevel::Warning) << e.Message; // skipped files are warned about
    // Searched by text in addition to the level check, so the message counts at whatever level it
    // is logged.
    EXPECT_FALSE(log->Contains("is produced by more than one producer"));

    EXPECT_EQ(definitions.AvailableProducts().Definitions().size(), 80u);
    EXPECT_EQ(definitions.SharedValues().Definitions().size(), 55u);
    // Stops the test on a mismatch, because the rest is written for six chains with the tiers 0 to
    // 5.
    ASSERT_EQ(library.AvailableProductionChains().size(), 6u);
    for (const auto& [id, product] : definitions.AvailableProducts().Definitions()) {
        EXPECT_TRUE(product->IsDefinitionValid()) << id;
        // The name a product reports has to equal the text looked up directly under its own entry
        // in the Products table.
        EXPECT_EQ(l10n.Get("Products", product->ProductNameString.Entry), product->ProductName());
    }
    for (const auto& [id, patch] : definitions.ResourcePatches().Definitions())
        EXPECT_TRUE(patch->IsDefinitionValid()) << id;
    for (const auto& [id, building] : definitions.Buildings().Definitions())
        EXPECT_TRUE(building->IsDefinitionValid()) << id;
    EXPECT_EQ(definitions.ValidateMapObjects(), 0);

    // Every building the game places or offers, by its type id and kind.
    for (const char* id : {"MainRegionAccessBuilding", "SecondaryRegionAccessBuilding"})
        EXPECT_TRUE(std::dynamic_pointer_cast<RegionAccessBuildingDefinition>(definitions.Buildings().Find(id))) << id;
    EXPECT_TRUE(std::dynamic_pointer_cast<FuelStationBuildingDefinition>(definitions.Buildings().Find("FuelStation")));
    EXPECT_TRUE(
        std::dynamic_pointer_cast<WholesalerBuildingDefinition>(definitions.Buildings().Find("WholesalerBuilding")));
    EXPECT_TRUE(
        std::dynamic_pointer_cast<TradeCenterBuildingDefinition>(definitions.Buildings().Find("TradeCenterBuilding")));
    EXPECT_TRUE(definitions.Buildings().Find("MainRegionAccessBuilding")->IsASpawnPoint());
    EXPECT_EQ(definitions.Buildings().Find("MainRegionAccessBuilding")->MaxInRegion(), 1);
    // The upgrade effects of the producing buildings are groups the effect system loads.
    const QMX::Economy::EffectDefinitions effectDefinitions(store);
    // Built from the effect definitions of the same store, so a group named by a building is
    // looked up in the committed content.
    const QMX::Economy::EffectLevelScalingLibrary scaling(store, effectDefinitions);
    for (const auto* producer : definitions.ProducerBuildings()) {
        // The list hands out producers, and the effects name belongs to the building side of the
        // same object, so a cast across the two is needed. A null result means a producer that is
        // no building.
        const auto* building = dynamic_cast<const BuildingDefinition*>(producer);
        ASSERT_NE(building, nullptr);
        // Loading keeps the effects name as plain text without resolving it, so a misspelt name
        // would pass the load and is caught here.
        EXPECT_NE(scaling.Find(building->ApplicableEffectsModel()), nullptr) << building->BuildingTypeId();
    }
    for (const char* id : {"SmallCity", "MediumCity", "LargeCity"}) {
        ASSERT_TRUE(definitions.Cities().Find(id)) << id;
        EXPECT_TRUE(definitions.Cities().Find(id)->IsDefinitionValid()) << id;
    }
    for (const auto& [id, building] : definitions.Buildings().Definitions()) {
        EXPECT_TRUE(building->GameModel().IsSet()) << id;
        // The prices and times must be above zero and not merely present.
        EXPECT_GT(building->PurchasableDataDefinition()->PurchaseTime(), 0) << id;
        EXPECT_GT(building->PurchasableDataDefinition()->Cost(), 0) << id;
        EXPECT_GT(building->UpgradeTime(), 0) << id;
        EXPECT_GE(building->MaxLevel(), 1) << id;
        EXPECT_GE(building->MaxInRegion(), 1) << id;
        // Asks for the highest level, the last one a player can reach, and expects at least one
        // price there.
        EXPECT_FALSE(building->PricingModel()->GetPriceForLevel(building->MaxLevel()).empty()) << id;
    }

    // The game's highest product tier is the highest tier the regional chains make.
    int32_t highestTier = 0;
    // Tiers from 20 up belong to the products that close a chain and are left out. With them the
    // result would be at least 20 and not the 6 expected below.
    for (const auto& [id, product] : definitions.AvailableProducts().Definitions())
        if (product->Tier() < 20) highestTier = std::max(highestTier, product->Tier());
    EXPECT_EQ(QMX::Core::GameConfig{}.HighestPossibleProductTier(), highestTier);
    EXPECT_EQ(highestTier, 6);

    // Each region's stages in order: the building of product tier 0, 1, ... 6 of its chain.
    const std::vector<std::vector<std::string>> stages{
        {"BeetrootExtractor", "SugarProcessingBuilding", "SaltExtractor", "WheatExtractor", "FlourProcessingBuilding",
         "YeastProcessingBuilding", "DoughProcessingBuilding"},
        {"CoalExtractor", "SootProcessingBuilding", "AluminumExtractor", "RubberExtractor", "TiresProcessingBuilding",
         "WheelHubsProcessingBuilding", "WheelsProcessingBuilding"},
        {"IronExtractor", "NailProcessingBuilding", "HingeProcessingBuilding", "LogExtractor",
         "PlanksProcessingBuilding", "WoodenFrameProcessingBuilding", "FurnitureProcessingBuilding"},
        {"IronExtractor", "SteelProcessingBuilding", "CopperExtractor", "RubberExtractor",
         "CopperFoilProcessingBuilding", "CableProcessingBuilding", "TransformerProcessingBuilding"},
        {"CoalExtractor", "ClayExtractor", "CopperExtractor", "CeramicsProcessingBuilding",
         "GraphiteProcessingBuilding", "TransistorsProcessingBuilding", "PrintedCircuitBoardsProcessingBuilding"},
        {"BeetrootExtractor", "SugarProcessingBuilding", "CornExtractor", "MeatProcessingBuilding",
         "GelatinProcessingBuilding", "GlucoseProcessingBuilding", "EdibleCapsulesProcessingBuilding"}};
    // Rebuilds each region's stages from the loaded chain, sorting buildings by the tier of what
    // they make, and compares them with the table above.
    for (int32_t tier = 0; tier < 6; ++tier) {
        const auto* chain = library.GetProductionChainByTier(tier);
        ASSERT_NE(chain, nullptr);
        // One slot for each tier from 0 to 6. A tier nobody makes leaves an empty string and
        // breaks the comparison, and a tier above 6 makes at() throw.
        std::vector<std::string> byTier(7);
        for (const auto* e : chain->ExtractorBuildingsList())
            byTier.at(static_cast<size_t>(e->ProducedProduct()->Tier())) = e->BuildingTypeId();
        // Writes into the same slots as the extractors, because the two sorts of building
        // alternate within a chain: in region 0 the SaltExtractor makes tier 2, between the sugar
        // and the wheat stages.
        for (const auto* p : chain->ProcessorBuildingsList())
            byTier.at(static_cast<size_t>(p->ProducedProduct()->Tier())) = p->BuildingTypeId();
        EXPECT_EQ(byTier, stages[static_cast<size_t>(tier)]) << "region " << tier;
    }

    // The six region chains: tiers 0 to 5 without a gap, each product tier made once, a closing macro product.
    const std::vector<std::string> closing{"Cake", "Car", "House", "Drill", "Processor", "Medicine"};
    std::set<std::string> producedOnce;
    for (int32_t tier = 0; tier < 6; ++tier) {
        ASSERT_NE(library.GetProductionChainByTier(tier), nullptr) << tier;
        // The position in the list is the chain tier, so tier 0 must end in Cake and tier 5 in
        // Medicine.
        EXPECT_EQ(library.GetProductionChainByTier(tier)->FinalProduct()->ProductId(), closing[tier]);
        std::map<int32_t, int> perTier;
        // Counts the makers of each product tier. The set of tiers further down would hide a
        // second maker, since a set keeps equal values once.
        for (const auto* p : library.GetProductionChainByTier(tier)->ProductsInChain())
            ++perTier[p->Tier()];
        for (const auto& [productTier, count] : perTier)
            EXPECT_EQ(count, 1) << "chain " << tier << " product tier " << productTier;
        const auto* chain = library.GetProductionChainByTier(tier);
        ASSERT_NE(chain, nullptr) << tier;
        EXPECT_TRUE(chain->IsDefinitionValid());
        ASSERT_NE(chain->FinalProduct(), nullptr);
        // The closing product stands outside the numbered stages: its tier is 20 or more, while
        // the products listed in the chain must stay below 20.
        EXPECT_GE(chain->FinalProduct()->Tier(), 20);
        const auto products = chain->ProductsInChain();
        std::set<int32_t> tiers;
        std::set<std::string> ids;
        for (const auto* p : products) {
            EXPECT_LT(p->Tier(), 20);
            tiers.insert(p->Tier());
            ids.insert(p->ProductId());
        }
        // Together with the counts above this means exactly seven products per chain, one for each
        // tier without a gap.
        EXPECT_EQ(tiers, (std::set<int32_t>{0, 1, 2, 3, 4, 5, 6})) << "chain tier " << tier;
        for (const auto* processor : chain->ProcessorBuildingsList()) {
            const int32_t made = processor->ProducedProduct()->Tier();
            // Unlock levels run one ahead of product tiers: a processor making tier 1 is unlocked
            // with 2, and one making tier 6 with 7.
            EXPECT_EQ(static_cast<int32_t>(processor->UnlockedWith()), made + 1) << processor->BuildingTypeId();
            EXPECT_EQ(processor->ProductionAmount(), 10);
            for (const auto* input : processor->CraftingRecipe()->Inputs()) {
                // A recipe may use only lower tiers, which rules out circles, and the next check
                // demands that each input is made within the same chain. A region can therefore
                // supply its processors from its own buildings.
                EXPECT_LT(input->Product().Tier(), made) << processor->BuildingTypeId();
                EXPECT_TRUE(ids.contains(input->Product().ProductId())) << processor->BuildingTypeId();
                // Written input amounts are tripled on loading, so a loaded amount that does not
                // divide by 3 cannot come from a whole written one.
                EXPECT_EQ(input->Amount() % 3, 0);
            }
        }
        for (const auto* extractor : chain->ExtractorBuildingsList())
            EXPECT_EQ(static_cast<int32_t>(extractor->UnlockedWith()), extractor->ProducedProduct()->Tier() + 1);
    }
    // Every producing building has a home chain, so none stays locked for good.
    for (const auto* building : buildings.ProducerBuildings()) {
        bool used = false;
        for (const auto* chain : library.AvailableProductionChains())
            for (const auto* p : chain->ProductsInChain())
                used = used || p == building->ProducedProduct();
        EXPECT_TRUE(used) << building->BuildingTypeId();
    }
    EXPECT_EQ(library.GetProductProducerName(*library.GetProductProducer("Salt")),
              l10n.Get("QMXLang", "LockedBuildingLabel")); // no region has the chain yet
    // A new player can pay for a first extractor.
    const QMX::Economy::CurrencyDefinitions currencies(store);
    // Compares the starting money with the building cost only; other expenses are not part of this
    // check.
    EXPECT_GE(currencies.Get(QMX::Core::CurrencyType::Money).StartingAmount,
              definitions.SharedValues().Find("T0BuildingCost")->Value);
    for (const auto& [type, currency] : currencies.All())
        EXPECT_FALSE(currency.CurrencyName.Translate(&l10n).empty()) << currency.Id;
    // The asset name of a producer is the building's type id, here that of the building that makes
    // planks.
    EXPECT_EQ(library.GetProductProducer("Plank")->ProducerAssetName(), "PlanksProcessingBuilding");
    // The name is reached through the building interface of the producer. The cast result is used
    // at once, so a producer that is no building would crash here instead of failing a check.
    EXPECT_EQ(
        dynamic_cast<const QMX::Economy::IBuildingProducerDefinition*>(library.GetProductProducer("Salt"))->Name(),
        "Salt Mine");
}

// Decodes the first UTF-8 sequence of the text and ignores what follows, such as the variation
// selector after the mountain icon. The text must be valid UTF-8, as continuation bytes are masked
// and not checked. An empty text yields 0, because the string's closing zero byte is read.
char32_t FirstCodePoint(const std::string& text)
{
    // Plain char may be signed, and then a lead byte such as 0xF0 would be negative and pass for a
    // single-byte character.
    const auto* b = reinterpret_cast<const unsigned char*>(text.data());
    if (b[0] < 0x80) return b[0];
    // The lead byte tells the length: below 0xE0 two bytes, below 0xF0 three, otherwise four. Each
    // continuation byte adds six bits.
    if (b[0] < 0xE0) return (b[0] & 0x1Fu) << 6 | (b[1] & 0x3Fu);
    if (b[0] < 0xF0) return (b[0] & 0x0Fu) << 12 | (b[1] & 0x3Fu) << 6 | (b[2] & 0x3Fu);
    // The factory icon is F0 9F 8F AD: the lead byte adds 0, then 0x1F << 12, 0x0F << 6 and 0x2D
    // make 0x1F3ED.
    return (b[0] & 0x07u) << 18 | (b[1] & 0x3Fu) << 12 | (b[2] & 0x3Fu) << 6 | (b[3] & 0x3Fu);
}

// Icons are emoji of the colour emoji font: every one a player sees must have its glyph.
TEST(ProductionDefinitions, EveryIconIsInTheEmojiFont)
{
    engine::FontLibrary fonts;
    // The font comes from the machine and not from the assets, so without it the test is skipped
    // and does not fail.
    if (!fonts.FileOf(engine::FontFace::Emoji)) GTEST_SKIP() << "no emoji font on this machine";
    const engine::AssetStore store(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
    // Left empty on purpose of this test alone: it reads icons and no translated names, and it
    // does not look at the log.
    engine::Localization l10n;
    ProductionDefinitions definitions(store, l10n);
    // Pairs a label for the failure message with an icon. The suffix " picture" tells the model's
    // emoji from the icon of the same building or city.
    std::vector<std::pair<std::string, std::string>> icons;
    for (const auto& [id, product] : definitions.AvailableProducts().Definitions())
        icons.emplace_back(id, product->Icon());
    for (const auto& [id, building] : definitions.Buildings().Definitions()) {
        icons.emplace_back(id, building->BuildingIconEmoji);
        icons.emplace_back(id + " picture", building->GameModel().Emoji);
    }
    for (const auto& [id, city] : definitions.Cities().Definitions()) {
        icons.emplace_back(id, city->Icon());
        icons.emplace_back(id + " picture", city->GameModel().Emoji);
    }
    const QMX::Economy::CurrencyDefinitions currencies(store);
    for (const auto& [type, currency] : currencies.All())
        icons.emplace_back(currency.Id, currency.CurrencyIcon);
    for (const auto& [id, icon] : icons) {
        // Stops at the first missing icon, before there is nothing left to decode.
        ASSERT_FALSE(icon.empty()) << id;
        const char32_t first = FirstCodePoint(icon);
        EXPECT_TRUE(fonts.HasGlyph(engine::FontFace::Emoji, first)) << id << " " << icon;
    }
}

// Holds the folder, texts and store for tests on small hand-written definitions. Its buildings
// leave out pricing, effects and purchasable data, so loading logs validity errors for them while
// they stay available. The tests therefore look for particular messages and do not expect a quiet
// log.
class DefinitionFiles : public ::testing::Test
{
protected:
    void Write(const std::string& rel, const std::string& text) { folder_.Write(rel, text); }
    std::unique_ptr<ProductionDefinitions> Load()
    {
        // Only the two product names are translated; the texts of table T that the buildings refer
        // to are not registered.
        l10n.AddEntry("en", "Products", "OreName", "Ore");
        l10n.AddEntry("en", "Products", "BarName", "Bar");
        // Built from the folder as the test has filled it, so files have to be written first. The
        // member keeps the store alive for as long as the returned definitions are used in the
        // test.
        store = std::make_unique<engine::AssetStore>(folder_.Path());
        return std::make_unique<ProductionDefinitions>(*store, l10n);
    }
    void Basics()
    {
        Write("Definitions/SharedValues/T0ProductionTime.json", R"({"Value": 60})");
        Write("Definitions/Products/Ore.json",
              R"({"tier": 0, "icon": "🪨", "productNameString": {"table": "Products", "entry": "OreName"}})");
        Write("Definitions/Products/Bar.json",
              R"({"tier": 1, "icon": "🧱", "productNameString": {"table": "Products", "entry": "BarName"}})");
        // An extractor names this patch and not a product, so the Ore it produces is found through
        // the patch.
        Write("Definitions/MapObjects/OrePatch.json",
              R"({"kind": "ResourcePatchDefinition", "nameString": {"table": "T", "entry": "P"},
                  "extractableProduct": "Ore", "resourceType": 1})");
    }
    std::string Extractor(const std::string& amount, const std::string& patch = "OrePatch")
    {
        // The amount is pasted in unquoted and has to be a JSON number, whereas the patch name is
        // put in quotes here.
        return R"({"kind": "ProductExtractorBuildingDefinition", "nameString": {"table": "T", "entry": "N"},
                   "descriptionString": {"table": "T", "entry": "D"}, "buildingIcon": "⛰️", "unlockedWith": 1,
                   "extractionAmount": )" +
               amount + R"(, "extractionTime": "T0ProductionTime", "resourcePatchDefinition": ")" + patch + "\"}";
    }

    qmxtest::TestFolder folder_{"qmx-production-defs"};
    engine::Localization l10n;
    std::unique_ptr<engine::AssetStore> store;
};

TEST_F(DefinitionFiles, DerivedAmountsFollowTheDesignersNumbers)
{
    Basics();
    // Extraction amounts are multiplied before the fraction is cut: 1.5 * 5 = 7.5 gives 7, and for
    // Trickle 0.3 * 5 = 1.5 gives 1. Cutting first would leave Trickle with 0.
    Write("Definitions/MapObjects/Quarry.json", Extractor("1.5"));
    Write("Definitions/MapObjects/Trickle.json", Extractor("0.3"));
    // Recipe amounts are cut before they are multiplied, the other way round from extraction: an
    // output of 1.9 becomes 1 and then 10, not 19, and an input of 2 becomes 6.
    Write(
        "Definitions/Recipes/BarRecipe.json",
        R"({"inputProducts": [{"product": "Ore", "amount": 2}], "outputProduct": {"product": "Bar", "amount": 1.9}})");
    // An input of 0.5 is cut to 0, which makes the recipe invalid, but it stays in the collection
    // so that it can still be found.
    Write("Definitions/Recipes/HalfRecipe.json",
          R"({"inputProducts": [{"product": "Ore", "amount": 0.5}], "outputProduct": {"product": "Bar"}})");
    // Has to be open before Load, since the error about HalfRecipe is logged during loading.
    engine::ScopedMemorySink log;
    auto defs = Load();
    auto quarry = std::dynamic_pointer_cast<ProductExtractorBuildingDefinition>(defs->Buildings().Find("Quarry"));
    ASSERT_TRUE(quarry);
    EXPECT_EQ(quarry->ProductionAmount(), 7);
    EXPECT_EQ(quarry->ProductionTime(), 60);
    // Follows the reference from the quarry to OrePatch and on to its extractable product.
    EXPECT_EQ(quarry->ProducedProduct()->ProductId(), "Ore");
    EXPECT_EQ(std::dynamic_pointer_cast<ProductExtractorBuildingDefinition>(defs->Buildings().Find("Trickle"))
                  ->ProductionAmount(),
              1);

    auto bar = defs->AvailableRecipes().Find("BarRecipe");
    EXPECT_EQ(bar->Output()->Amount(), 10); // 1.9 is read as 1
    EXPECT_EQ(bar->Inputs().at(0)->Amount(), 6);
    bar->Initialize(); // again: from the written amounts, not multiplied twice
    EXPECT_EQ(bar->Output()->Amount(), 10);
    EXPECT_TRUE(bar->IsDefinitionValid());
    EXPECT_FALSE(defs->AvailableRecipes().Find("HalfRecipe")->IsDefinitionValid());
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error,
                              "Recipe definition: HalfRecipe has one of the inputs amount specified as 0 or less."));
}

TEST_F(DefinitionFiles, ChainsListProcessorOutputsFirst)
{
    Basics();
    // Three quarries and two smelters, so the numbers of Ore and Bar entries tell which list each
    // came from.
    Write("Definitions/MapObjects/QuarryA.json", Extractor("2"));
    Write("Definitions/MapObjects/QuarryB.json", Extractor("2"));
    Write("Definitions/MapObjects/QuarryC.json", Extractor("2"));
    Write("Definitions/Recipes/BarRecipe.json",
          R"({"inputProducts": [{"product": "Ore"}], "outputProduct": {"product": "Bar"}})");
    for (const char* name : {"SmelterA", "SmelterB"})
        Write(std::string("Definitions/MapObjects/") + name + ".json",
              R"({"kind": "ProductProcessorBuildingDefinition", "nameString": {"table": "T", "entry": "N"},
                  "descriptionString": {"table": "T", "entry": "D"}, "buildingIcon": "🏭", "unlockedWith": 2,
                  "craftingRecipe": "BarRecipe", "productionTime": "T0ProductionTime"})");
    // The file names the extractors first, yet the loaded chain must list the processors' products
    // first.
    Write("Definitions/ProductionChains/BarChain.json",
          R"({"chainType": 0, "chainTier": 0, "extractorBuildingsList": ["QuarryA", "QuarryB", "QuarryC"],
              "processorBuildingsList": ["SmelterA", "SmelterB"], "finalProduct": "Bar"})");
    auto defs = Load();
    auto chain = defs->AvailableProductionChains().Find("BarChain");
    ASSERT_TRUE(chain);
    std::vector<std::string> ids;
    for (const auto* p : chain->ProductsInChain())
        ids.push_back(p->ProductId());
    // One entry per building with repeats kept, processors before extractors. The final product
    // gets no entry of its own: the two Bars come from the two smelters.
    EXPECT_EQ(ids, (std::vector<std::string>{"Bar", "Bar", "Ore", "Ore", "Ore"}));
    EXPECT_EQ(chain->ProductionAmount(), 20);
    // The chain has a production time of its own; the buildings in it take 60.
    EXPECT_EQ(chain->ProductionTime(), 14400);
    // Takes its amount, time and product from the chain, so a producer can be made without any
    // building behind it.
    CustomProducerDefinition own(chain->ProductionAmount(), chain->ProductionTime(), chain->ProducedProduct());
    EXPECT_EQ(own.ProducedProduct()->ProductId(), "Bar");
}

TEST_F(DefinitionFiles, BrokenReferencesNameTheFileAndTheField)
{
    Basics();
    // The patch name resolves to nothing, so the building is skipped. The chain below names that
    // building and must be skipped in turn, which shows that one broken reference carries on to
    // whatever depends on it.
    Write("Definitions/MapObjects/Lost.json", Extractor("2", "NoSuchPatch"));
    Write("Definitions/ProductionChains/Bad.json",
          R"({"chainType": 0, "chainTier": 0, "extractorBuildingsList": ["Lost"], "processorBuildingsList": [],
              "finalProduct": "Bar"})");
    // The JSON is well-formed, but the tier is text where a number is needed.
    Write("Definitions/Products/Broken.json", R"({"tier": "high", "icon": "x"})");
    engine::ScopedMemorySink log;
    auto defs = Load();
    EXPECT_EQ(defs->Buildings().Find("Lost"), nullptr);
    EXPECT_EQ(defs->AvailableProductionChains().Find("Bad"), nullptr);
    EXPECT_EQ(defs->AvailableProducts().Find("Broken"), nullptr);
    // Each text is searched for separately in the whole log: the file, the field and, for the
    // patch, the name that could not be found.
    EXPECT_TRUE(log->Contains("Definitions/MapObjects/Lost.json"));
    EXPECT_TRUE(log->Contains("resourcePatchDefinition"));
    EXPECT_TRUE(log->Contains("NoSuchPatch"));
    EXPECT_TRUE(log->Contains("Definitions/ProductionChains/Bad.json"));
    EXPECT_TRUE(log->Contains("extractorBuildingsList"));
    EXPECT_TRUE(log->Contains("Definitions/Products/Broken.json"));
    EXPECT_TRUE(log->Contains("tier"));
}

TEST_F(DefinitionFiles, ANegativeLimitPerRegionIsRefusedNamingTheFileAndTheField)
{
    Basics();
    std::string limited = Extractor("2");
    // Position 1 is just behind the opening brace, and the inserted text ends with a comma, so the
    // object stays valid JSON. The helper writes no maxInRegion of its own, so the key appears
    // once.
    limited.insert(1, R"("maxInRegion": -1, )");
    Write("Definitions/MapObjects/Limited.json", limited);
    std::string fine = Extractor("2");
    fine.insert(1, R"("maxInRegion": 3, )");
    Write("Definitions/MapObjects/Fine.json", fine);
    engine::ScopedMemorySink log;
    auto defs = Load();
    // A negative limit stops the file from loading, unlike an extraction amount of 0, which only
    // fails the validity test and leaves the building available.
    EXPECT_EQ(defs->Buildings().Find("Limited"), nullptr);
    EXPECT_TRUE(log->Contains("Definitions/MapObjects/Limited.json"));
    EXPECT_TRUE(log->Contains("field 'maxInRegion' must not be negative"));
    // The same building with a limit of 3 loads, so the refusal above is due to the sign and not
    // to the field's presence or place.
    ASSERT_NE(defs->Buildings().Find("Fine"), nullptr);
    EXPECT_EQ(defs->Buildings().Find("Fine")->MaxInRegion(), 3);
}

} // namespace
