/*
 * Drives ProductNeeder through its levels by moving products in and out of a sibling Storage and
 * letting fake time pass. The fixture builds a chain with a single product for each tier, which
 * makes the needer's draw predictable, and initializes the storage before a test initializes the
 * needer. Deposits and withdrawals change the needer's state at once, while Frame is what uses up
 * grace time. The level 3 tests start from a save, so that they need not claim their way up.
 */
#include "mapobjects/components/ProductNeeder.hpp"

#include <gtest/gtest.h>

#include "core/config/GameConfig.hpp"
#include "core/shared/Errors.hpp"
#include "engine/log/MemorySink.hpp"
#include "mapobjects/components/MapObjectsTestKit.hpp"
#include "mapobjects/components/Storage.hpp"

namespace {

using namespace QMX::MapObjects;

struct TierConfig final : QMX::Core::IProductionChainConfig
{
    int32_t HighestPossibleProductTier() const override { return 2; }
};

/// A chain with one extractor of tier 0 and processors of tiers 1 and 2.
struct NeederFixture : ::testing::Test
{
    motest::World world;
    TierConfig config;
    // The products come before the recipes and the chain because those take their addresses.
    const econtest::FakeProduct& ore = world.products.Add("Ore", 0);
    const econtest::FakeProduct& bar = world.products.Add("Bar", 1);
    const econtest::FakeProduct& tool = world.products.Add("Tool", 2);
    econtest::FakeExtractor mine{"Mine", 5, 10, &ore};
    econtest::FakeRecipe barRecipe{"BarRecipe", {{&ore, 3}}, {&bar, 10}};
    econtest::FakeRecipe toolRecipe{"ToolRecipe", {{&bar, 3}}, {&tool, 10}};
    econtest::FakeProcessor smelter{"Smelter", 10, 10, &barRecipe};
    econtest::FakeProcessor smithy{"Smithy", 10, 10, &toolRecipe};
    econtest::FakeChain chain{"Chain", 0, &tool};
    engine::SceneObject& object = world.Object("Needer");
    // The needer works on the Storage of the same object, so both components are added to one
    // object.
    Storage& storage = object.AddComponent<Storage>(world.products, world.factory, world.ids);
    ProductNeeder& needer = object.AddComponent<ProductNeeder>(world.clock, config);

    void SetUp() override
    {
        chain.Extractors = {&mine};
        chain.Processors = {&smelter, &smithy};
        // Runs before each test body, so the storage is ready by the time the needer is
        // initialized and reads its amounts.
        storage.Initialize("N");
    }
    void Frame(float dt)
    {
        // The delta has to be set before the update, because components read it from the clock
        // while they are being updated.
        world.clock.Delta = dt;
        world.scenes.Update();
    }
};

TEST(ProductNeederRequirements, PowersOfFiveAboveTheTier)
{
    struct Case
    {
        // The amount is 5 to the power of level minus tier, and -1 when the level is not above the
        // tier. Level 3 asks for 5³ = 125 of tier 0, 5² = 25 of tier 1 and 5 of tier 2, while tier
        // 3 is not needed yet.
        int32_t level, tier;
        int64_t required;
    } const cases[] = {{1, 0, 5}, {1, 1, -1}, {1, 2, -1}, {3, 0, 125}, {3, 1, 25}, {3, 2, 5}, {3, 3, -1}, {0, 0, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(ProductNeeder::GetRequiredProductAmountForNeedsLevel(c.level, c.tier), c.required)
            << c.level << " " << c.tier;
}

TEST_F(NeederFixture, DrawsOneProductPerTierAndEarnsAClaimableLevel)
{
    needer.Initialize(chain, 3);
    // Products are drawn for all tiers at the start, including those the current level does not
    // ask for.
    EXPECT_EQ(needer.NeededProductByTier(), (std::map<int32_t, std::string>{{0, "Ore"}, {1, "Bar"}, {2, "Tool"}}));
    EXPECT_EQ(needer.NeedsLevel(), 1);
    EXPECT_TRUE(needer.IsNeedingProduct("Ore"));
    // Bar is already chosen for tier 1, but at level 1 the required amount for that tier is -1, so
    // it does not count as needed.
    EXPECT_FALSE(needer.IsNeedingProduct("Bar"));
    int canLevel = 0;
    std::vector<int32_t> levels;
    auto a = needer.OnCanLevelUpChanged().Subscribe([&] { ++canLevel; });
    auto b = needer.OnNeedsLevelChange().Subscribe(
        [&](QMX::Core::ValueChangedArgs<int32_t> v) { levels.push_back(v.CurrentValue); });
    // Claiming too early throws and leaves the level alone: the list of level changes below holds
    // just the 2 from the later, valid claim.
    EXPECT_THROW(needer.ClaimLevelUp(), QMX::Core::InvalidOperationError);
    // Level 1 asks for 5¹ = 5 ore and nothing else, so this single deposit completes it.
    storage.Deposit("Ore", 5);
    EXPECT_EQ(needer.CurrentNeederState(), ProductNeederState::ReadyToClaimLevel);
    EXPECT_EQ(canLevel, 1);
    needer.ClaimLevelUp();
    EXPECT_EQ(needer.NeedsLevel(), 2);
    EXPECT_EQ(levels, (std::vector<int32_t>{2}));
    EXPECT_EQ(needer.CurrentNeederState(), ProductNeederState::Normal);
    storage.Deposit("Ore", 1); // level 2 needs 25 ore and 5 bars: nothing to claim yet
    EXPECT_EQ(needer.CurrentNeederState(), ProductNeederState::Normal);
}

QMX::Persistence::ProductNeederComponentSaveModel LevelThree()
{
    QMX::Persistence::ProductNeederComponentSaveModel saved;
    // Level 3 is the first level that needs all three tiers, so each of them has an amount to
    // watch.
    saved.NeedsLevel = 3;
    saved.GracePeriodThisLevel = 30;
    saved.NeededProductByTier.emplace();
    saved.NeededProductByTier->Set(0, std::string("Ore"));
    saved.NeededProductByTier->Set(1, std::string("Bar"));
    saved.NeededProductByTier->Set(2, std::string("Tool"));
    return saved;
}

TEST_F(NeederFixture, AtTheLevelUnderneathGraceStartsAndNothingIsToppedUp)
{
    // Exactly the amounts of level 3, so initializing neither starts grace nor deposits anything.
    storage.Deposit("Ore", 125);
    storage.Deposit("Bar", 25);
    storage.Deposit("Tool", 5);
    needer.Initialize(chain, 3, LevelThree());
    EXPECT_EQ(needer.CurrentNeederState(), ProductNeederState::Normal); // the highest level: nothing to claim
    int started = 0, ended = 0;
    auto g = needer.OnGracePeriodStarted().Subscribe([&] { ++started; });
    auto e = needer.OnGracePeriodEnded().Subscribe([&] { ++ended; });
    // Level 2, the one underneath, asks for 25 ore. Reaching that amount is enough to start grace,
    // but a top-up needs less than it, so the storage keeps exactly 25.
    storage.Withdraw("Ore", 100); // 25 is not below 25
    EXPECT_EQ(started, 1);
    EXPECT_EQ(needer.CurrentNeederState(), ProductNeederState::GracePeriod);
    EXPECT_EQ(storage.GetStoredProductAmount("Ore"), 25);
    Frame(20);
    // 20 of the 30 saved seconds are used, which leaves 10.
    EXPECT_FLOAT_EQ(needer.GraceTimeLeftThisLevel(), 10);
    // 26 ore is above 25 and ends the grace period, although it is still far from the 125 of level
    // 3.
    storage.Deposit("Ore", 1); // above the level underneath again: interrupted, the used grace stays used
    EXPECT_EQ(needer.CurrentNeederState(), ProductNeederState::Normal);
    EXPECT_EQ(ended, 1);
    EXPECT_FLOAT_EQ(needer.GraceTimeLeftThisLevel(), 10);
}

TEST_F(NeederFixture, BelowTheLevelUnderneathTheDifferenceIsDepositedAndTheLevelGoesWhenGraceRunsOut)
{
    // One below the 25 ore of level 2, so grace begins during Initialize and the missing unit is
    // added.
    storage.Deposit("Ore", 24);
    storage.Deposit("Bar", 25);
    storage.Deposit("Tool", 5);
    needer.Initialize(chain, 3, LevelThree());
    EXPECT_EQ(needer.CurrentNeederState(), ProductNeederState::GracePeriod);
    EXPECT_EQ(storage.GetStoredProductAmount("Ore"), 25); // one unit given
    std::vector<int32_t> levels;
    auto b = needer.OnNeedsLevelChange().Subscribe(
        [&](QMX::Core::ValueChangedArgs<int32_t> v) { levels.push_back(v.CurrentValue); });
    // 29 seconds leave one of the 30, so the level still holds; the next 1.5 seconds overrun it
    // and cost exactly one level.
    Frame(29);
    EXPECT_EQ(needer.NeedsLevel(), 3);
    Frame(1.5f);
    EXPECT_EQ(needer.NeedsLevel(), 2);
    EXPECT_EQ(levels, (std::vector<int32_t>{2}));
    EXPECT_EQ(needer.CurrentNeederState(), ProductNeederState::Normal);
    // The lower level starts with a full grace period; the half second of overrun is not taken
    // from it.
    EXPECT_FLOAT_EQ(needer.GraceTimeLeftThisLevel(), 30);
}

TEST_F(NeederFixture, ASaveWithoutATiersProductIsRefused)
{
    QMX::Persistence::ProductNeederComponentSaveModel saved;
    // Level 1 needs only tier 0, yet the save is refused because tiers 1 and 2 have no product.
    // Completeness is checked against the chain, not against the current level.
    saved.NeedsLevel = 1;
    saved.NeededProductByTier.emplace();
    saved.NeededProductByTier->Set(0, std::string("Ore"));
    EXPECT_THROW(needer.Initialize(chain, 3, saved), QMX::Core::KeyNotFoundError);
}

TEST(ProductNeeder, WithoutASiblingStorageItFailsLoudly)
{
    motest::World world;
    TierConfig config;
    econtest::FakeChain chain{"Chain", 0};
    auto& needer = world.Object("Alone").AddComponent<ProductNeeder>(world.clock, config);
    // The sink must exist before Initialize runs, since it has to catch the message logged on the
    // way to the exception.
    engine::ScopedMemorySink log;
    EXPECT_THROW(needer.Initialize(chain, 3), QMX::Core::InvalidOperationError);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error,
                              "ProductsNeeder component on object Alone lacks a sibling Storage component."));
}

TEST_F(NeederFixture, SnapshotHoldsLevelGraceAndEveryTier)
{
    needer.Initialize(chain, 3);
    const auto saved = needer.GetSaveSnapshot();
    EXPECT_EQ(saved.NeedsLevel, 1);
    EXPECT_EQ(saved.GracePeriodThisLevel, 30);
    EXPECT_EQ(saved.NeededProductByTier->size(), 3u);
    // Tier 2 is saved although level 1 does not need it, so that a load passes the check for
    // missing tiers.
    EXPECT_EQ(**saved.NeededProductByTier->Find(2), "Tool");
}

} // namespace
