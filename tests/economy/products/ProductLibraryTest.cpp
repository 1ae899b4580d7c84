/*
 * Builds a product library from fake products, chains and buildings, then checks what it refuses,
 * how it finds and names producers, and the time and money values an estimator derives from it.
 * The fixture owns the products and chains, while buildings and recipes are locals of each test. A
 * test first registers its definitions and only then calls Library(), which hands them over and
 * initializes the library. Where a log message is checked, the memory sink is opened before the
 * call expected to write it.
 */
#include "economy/products/ProductLibrary.hpp"

#include <gtest/gtest.h>

#include "economy/fakes/EconomyFakes.hpp"
#include "economy/products/ProductValueEstimatorSystem.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/MemorySink.hpp"

namespace {

using namespace econtest;
using QMX::Core::RegionState;

class ProductData : public ::testing::Test
{
protected:
    ProductData()
    {
        // Each label resolves to its own key in angle brackets, so an expected
        // "<FutureRegionLabel>" can only come from a translation lookup and not from a raw key.
        for (const char* key : {"FutureRegionLabel", "GlobalProductionLabel", "LockedBuildingLabel"})
            l10n.AddEntry("en", "QMXLang", key, std::string("<") + key + ">");
    }

    // Call this once every AddProduct and AddChain is done, since later additions do not reach
    // data. It appends to the lists instead of replacing them, so a second call in one test needs
    // chains and data emptied first, or the earlier definitions would be listed twice.
    ProductLibrary& Library()
    {
        for (auto& p : products)
            data.ProductList.push_back(p.get());
        for (auto& c : chains)
            data.ChainList.push_back(c.get());
        library = std::make_unique<ProductLibrary>(data, data, world, l10n);
        library->Initialize();
        return *library;
    }
    // The returned pointer stays valid as more products are added: growing the vector moves the
    // unique_ptrs, not the products they own.
    const FakeProduct* AddProduct(const std::string& id, int32_t tier = 0)
    {
        products.push_back(std::make_unique<FakeProduct>(id, tier));
        return products.back().get();
    }
    // Returns a mutable chain so that a test can still fill in its Extractors before calling
    // Library().
    FakeChain* AddChain(const std::string& id, int32_t tier, const IProductDefinition* final = nullptr)
    {
        chains.push_back(std::make_unique<FakeChain>(id, tier, final));
        return chains.back().get();
    }

    engine::Localization l10n;
    FakeWorld world;
    FakeProductData data;
    std::vector<std::unique_ptr<FakeProduct>> products;
    std::vector<std::unique_ptr<FakeChain>> chains;
    // Declared last, so it is destroyed before the data, world and localization it was constructed
    // with.
    std::unique_ptr<ProductLibrary> library;
};

// The tiers present must be exactly 0 up to the highest one. With 0, 1 and 3 the highest is 3 and
// 2 is reported as missing; with 1 and 2 the gap is at 0, so starting above zero is also an error.
TEST_F(ProductData, ChainTiersMustRunFromZeroWithoutGaps)
{
    struct Case
    {
        std::vector<int> tiers;
        const char* message;
    } const cases[] = {
        {{0, 1, 3},
         "There is a maximum Production Chain Tier of 3 but there is a chain missing in between. Missing "
         "Chain Tier is: 2"},
        {{1, 2},
         "There is a maximum Production Chain Tier of 2 but there is a chain missing in between. Missing "
         "Chain Tier is: 0"},
    };
    for (const auto& c : cases) {
        // Both are emptied for each case: leftover chains would fill the gap under test, and data
        // would keep raw pointers to chains that clear() has just destroyed.
        chains.clear();
        data = {};
        for (int t : c.tiers)
            AddChain("Chain" + std::to_string(t), t);
        engine::ScopedMemorySink log;
        try {
            Library();
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const QMX::Core::InvalidOperationError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // The same text is expected twice, once in the exception and once as an error in the log.
        EXPECT_TRUE(log->Contains(engine::LogLevel::Error, c.message));
    }
    chains.clear();
    data = {};
    EXPECT_THROW(Library(), QMX::Core::InvalidOperationError); // no chain at all
}

// Cake has two producers, the CakeMaker building and CakeChain, whose final product it is. The
// lookup answers with the building, and the warning lists both, building first, each followed by a
// comma and a space.
TEST_F(ProductData, ProducerLookupsPreferBuildingsAndWarnAboutTwoProducers)
{
    const auto* coal = AddProduct("Coal");
    const auto* cake = AddProduct("Cake", 20);
    FakeExtractor mine("CoalMine", 10, 60, coal);
    FakeExtractor cakeMaker("CakeMaker", 1, 1, cake);
    data.BuildingList = {&mine, &cakeMaker};
    auto* chain = AddChain("CakeChain", 0, cake);
    chain->Extractors = {&mine};
    engine::ScopedMemorySink log;
    auto& lib = Library();

    EXPECT_EQ(lib.GetProductProducer("Coal"), &mine);
    EXPECT_EQ(lib.GetProductProducer("Cake"), &cakeMaker);
    EXPECT_EQ(lib.GetProductProducer("Nothing"), nullptr);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning,
                              "Cake is produced by more than one producer. Producers: CakeMaker, CakeChain, "));
    // CoalMine appears both in the building list and among the chain's extractors, but that is
    // still one producer, so no warning is due.
    EXPECT_FALSE(log->Contains(engine::LogLevel::Warning, "Coal is produced"));
    EXPECT_EQ(lib.GetProductionChainTierForProduct("Coal"), std::vector<int32_t>{0});
    EXPECT_TRUE(lib.GetProductionChainTierForProduct("Cake").empty()); // the final product is not in the chain
    EXPECT_EQ(lib.GetProductionChainByTier(0), chain);
    EXPECT_EQ(lib.GetProductionChainByTier(4), nullptr);
    // Definition lookups throw for an unknown id, unlike the producer and tier lookups above,
    // which answer null.
    EXPECT_THROW(lib.GetProductDefinitionById("Nothing"), QMX::Core::KeyNotFoundError);
    EXPECT_THROW(lib.GetRecipeDefinitionById("Nothing"), QMX::Core::KeyNotFoundError);
}

TEST_F(ProductData, ProducerNamesAndHomeRegions)
{
    const auto* iron = AddProduct("Iron");
    const auto* house = AddProduct("House", 20);
    FakeExtractor mine("IronMine", 10, 60, iron);
    FakeExtractor unused("UnusedMine", 10, 60, iron);
    data.BuildingList = {&mine, &unused};
    auto* houses = AddChain("HouseChain", 0, house);
    houses->Extractors = {&mine};
    auto* future = AddChain("FutureChain", 1, AddProduct("Car", 20));
    // Both regions run HouseChain, and no region runs FutureChain. That difference drives the
    // expected labels below.
    world.Regions = {{3, RegionState::Playable, 2, "Aberdeen", houses}, {9, RegionState::Frozen, 1, "Bergen", houses}};
    data.Locked = {&unused};
    auto& lib = Library();

    EXPECT_EQ(lib.GetProductProducerName(mine), "IronMine title");
    // Being locked replaces the building's title with the label; the mine, which is not locked,
    // keeps its title.
    EXPECT_EQ(lib.GetProductProducerName(unused), "<LockedBuildingLabel>");
    EXPECT_EQ(lib.GetProductProducerName(*houses), "Aberdeen");
    EXPECT_EQ(lib.GetProductProducerName(*future), "<FutureRegionLabel>");
    // The mine belongs to HouseChain, so the names of both regions running that chain are joined,
    // the frozen one included. The unused mine is in no chain and gets the future label instead.
    EXPECT_EQ(lib.GetProductProducerParentRegionName(mine), "Aberdeen & Bergen");
    EXPECT_EQ(lib.GetProductProducerParentRegionName(unused), "<FutureRegionLabel>");
    // For a chain without a region the two lookups differ: its name is the future label, its
    // parent region the global one.
    EXPECT_EQ(lib.GetProductProducerParentRegionName(*future), "<GlobalProductionLabel>");
    EXPECT_EQ(lib.GetProductProducerIcon(mine), "🏭");
    EXPECT_EQ(lib.GetProductProducerIcon(*future), ProductLibrary::LargeCityIcon);

    // Implements the producer interface directly, being neither a building nor a chain, to show
    // that the name, icon and region lookups throw for a kind they do not know.
    struct Stranger final : IProducerDefinition
    {
        std::string id = "Stranger";
        int64_t ProductionAmount() const override { return 1; }
        float ProductionTime() const override { return 1; }
        const IProductDefinition* ProducedProduct() const override { return nullptr; }
        const std::string& ProducerAssetName() const override { return id; }
    } stranger;
    EXPECT_THROW(lib.GetProductProducerName(stranger), QMX::Core::InvalidOperationError);
    EXPECT_THROW(lib.GetProductProducerIcon(stranger), QMX::Core::InvalidOperationError);
    EXPECT_THROW(lib.GetProductProducerParentRegionName(stranger), QMX::Core::InvalidOperationError);
}

// A unit's time is the producer's time divided by its amount, plus the unit time of each
// ingredient. Part takes 120 / 2 = 60 s of its own plus 6 for ore and 12 for sand, giving 78.
// Ingredient quantities do not multiply: Heavy lists 5 ore, yet its value is 60 + 6 = 66.
TEST_F(ProductData, ValuesProductsByProductionTime)
{
    const auto* ore = AddProduct("Ore");
    const auto* sand = AddProduct("Sand");
    const auto* part = AddProduct("Part", 1);
    const auto* heavy = AddProduct("Heavy", 1);
    const auto* imported = AddProduct("Imported", 20);
    const auto* lonely = AddProduct("Lonely");
    const auto* forty = AddProduct("Forty");
    const auto* fortyPlus = AddProduct("FortyPlus");
    FakeExtractor oreMine("OreMine", 10, 60, ore);   // 6 s a unit
    FakeExtractor sandPit("SandPit", 10, 120, sand); // 12 s a unit
    FakeExtractor slow("Slow", 1, 40, forty);
    FakeExtractor slower("Slower", 10, 401, fortyPlus);
    FakeRecipe partRecipe{"PartRecipe", {{ore, 1}, {sand, 1}}, {part, 2}};
    FakeProcessor factory("Factory", 2, 120, &partRecipe); // 60 s of its own a unit
    FakeRecipe heavyRecipe{"HeavyRecipe", {{ore, 5}}, {heavy, 1}};
    FakeProcessor press("Press", 1, 60, &heavyRecipe);
    data.BuildingList = {&oreMine, &sandPit, &slow, &slower, &factory, &press};
    AddChain("Chain", 0, imported);
    auto& lib = Library();
    ProductValueEstimatorSystem values(lib, lib);

    struct Case
    {
        const char* id;
        double seconds;
        // The expected prices fit the seconds divided by 40 and rounded up: 720 gives 18, 78 gives
        // 2, and the pair 40 and 40.1 gives 1 and 2, pinning the step.
        float money;
    } const cases[] = {
        {"Ore", 6, 1},    {"Imported", 720, 18}, {"Part", 78, 2},
        {"Heavy", 66, 2}, {"Forty", 40, 1},      {"FortyPlus", 40.1, 2},
    };
    for (const auto& c : cases) {
        // Time is compared with a tolerance because a value such as 40.1 has no exact binary form;
        // the money values are whole and compared exactly.
        EXPECT_NEAR(values.GetTimeValuationSec(c.id), c.seconds, 1e-4) << c.id;
        EXPECT_EQ(values.GetMoneyValuationForPlayer(c.id), c.money) << c.id;
    }
    engine::ScopedMemorySink log;
    // A known product without a producer falls back to 1 s with a warning, and so to a price of 1.
    // An id the library does not know throws instead.
    EXPECT_EQ(values.GetTimeValuationSec("Lonely"), 1);
    EXPECT_TRUE(
        log->Contains(engine::LogLevel::Warning,
                      "Tried to estimate product Lonely time value for product that seems to have no producer."));
    EXPECT_EQ(values.GetMoneyValuationForPlayer("Lonely"), 1);
    EXPECT_THROW(values.GetMoneyValuationForPlayer("Unknown"), QMX::Core::KeyNotFoundError);
    (void)lonely;
}

} // namespace
