/*
 * Tests how pushed progress turns into randomly chosen utility currencies, and how the lists
 * behind it are read from definition files. PushProgress adds to a running fraction; each whole
 * unit makes the randomizer pick a currency, which is deposited into the region's balances, and
 * the remainder is kept. None of this happens until the BuildingUpgrades flag is held globally.
 * The balances, the randomizer and the progress share one bus, through which they are saved and
 * loaded.
 */
#include "economy/currencies/UtilityCurrencyDrops.hpp"

#include <map>

#include <gtest/gtest.h>

#include "core/random/DefaultRandomnessSource.hpp"
#include "core/shared/Errors.hpp"
#include "economy/fakes/EconomyFakes.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/assets/Definitions.hpp"
#include "engine/log/MemorySink.hpp"
#include "support/TestFolder.hpp"
#include "support/fakes/FakeClock.hpp"
#include "support/fakes/FakeProgress.hpp"

namespace {

using namespace econtest;
using QMX::Core::CurrencyType;
namespace P = QMX::Persistence;

// Member order matters here. Droppable() runs while randomizer is being constructed and hands out
// pointers into definitions, so definitions must come first and stay in place; progress in turn
// needs currencies and randomizer. Fixed seeds keep the rolls repeatable.
class Drops : public ::testing::Test
{
protected:
    Drops()
    {
        world.Current = 4;
        progress.Initialize();
    }
    static CurrencyDefinitions MakeDefinitions()
    {
        CurrencyDefinitions d;
        d.Add({"BusinessPoints", CurrencyScope::Region, CurrencyType::BusinessPoints, {}, 0, "💼"});
        d.Add({"Lands", CurrencyScope::Region, CurrencyType::Lands, {}, 0, "🏠"});
        d.Add({"Certificates", CurrencyScope::Region, CurrencyType::Certificates, {}, 0, "📜"});
        return d;
    }
    std::vector<const CurrencyDefinition*> Droppable() const
    {
        return {&definitions.Get(CurrencyType::BusinessPoints), &definitions.Get(CurrencyType::Lands),
                &definitions.Get(CurrencyType::Certificates)};
    }
    // Sums the three droppable currencies in region 4, the current region that drops are paid
    // into. The currency system is mutable because this method is const, while reading a balance
    // may create it.
    double Total() const
    {
        double total = 0;
        for (auto type : {CurrencyType::BusinessPoints, CurrencyType::Lands, CurrencyType::Certificates})
            total += currencies.GetAbsoluteValue(type, 4);
        return total;
    }
    // Scope 0 makes the flag global. No event is fired, so PushProgress has to look at the flags
    // at the time of the call.
    void UnlockUpgrades() { flags.Held.insert({QMX::Core::ProgressUnlockType::BuildingUpgrades, 0}); }

    Bus<CurrencyChangedSignal> bus;
    CurrencyDefinitions definitions = MakeDefinitions();
    FakeWorld world;
    FakeAnalytics analytics;
    qmxtest::FakeClock clock;
    qmxtest::FakeProgress flags;
    mutable CurrencySystem currencies{bus, world, definitions, analytics, nullptr};
    QMX::Core::RandomGenerator picks{42};
    UtilityCurrencyDropRandomizer randomizer{bus, clock, Droppable(),
                                             std::make_unique<QMX::Core::DefaultRandomnessSource>(7), picks};
    UtilityCurrencyDropProgress progress{currencies, randomizer, flags, bus};
};

TEST_F(Drops, NothingCountsBeforeBuildingUpgrades)
{
    EXPECT_TRUE(progress.PushProgress(UtilityCurrencyPushReason::ProductOrderCompleted, 1).empty());
    EXPECT_TRUE(progress.PushProgress(5.0f).empty());
    // Progress pushed too early is discarded, not banked for the moment the upgrades unlock.
    EXPECT_EQ(progress.CurrentProgress(), 0);
    flags.Held.insert({QMX::Core::ProgressUnlockType::BuildingUpgrades, 4}); // a region's flag is not enough
    EXPECT_TRUE(progress.PushProgress(5.0f).empty());
}

TEST_F(Drops, EachWholeUnitOfProgressDropsOneCurrency)
{
    UnlockUpgrades();
    EXPECT_TRUE(progress.PushProgress(0.9f).empty());
    const CurrencyDrops one = progress.PushProgress(UtilityCurrencyPushReason::ProductOrderCompleted, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].second, 1);
    // A completed product order is worth 0.55: 0.9 + 0.55 = 1.45, which pays one drop and leaves
    // 0.45.
    EXPECT_NEAR(progress.CurrentProgress(), 0.45f, 1e-6);
    EXPECT_EQ(Total(), 1);

    // A negative push is accepted and lowers the fraction, so the next part starts from about 0.
    // Pushing 2.3 then pays two drops and leaves 0.3, and the total rises from 1 to 3.
    progress.PushProgress(-0.45f); // back to nothing
    const CurrencyDrops two = progress.PushProgress(2.3f);
    float count = 0;
    for (const auto& [type, n] : two)
        count += n;
    EXPECT_EQ(count, 2);
    EXPECT_LE(two.size(), 2u); // the same currency twice is one pair with count 2
    EXPECT_NEAR(progress.CurrentProgress(), 0.3f, 1e-5);
    EXPECT_EQ(Total(), 3);
    EXPECT_EQ(UtilityCurrencyDropProgress::ProgressPerPush(UtilityCurrencyPushReason::WarehouseUnloaded), 0.003f);
    EXPECT_THROW(UtilityCurrencyDropProgress::ProgressPerPush(static_cast<UtilityCurrencyPushReason>(9)),
                 QMX::Core::InvalidOperationError);
}

TEST_F(Drops, OneCurrencyIsRarerAndALoadRestoresWhichOne)
{
    const auto& weights = randomizer.DroppableCurrenciesWeights();
    ASSERT_EQ(weights.size(), 3u);
    EXPECT_EQ(weights[0].second, 30);
    EXPECT_EQ(weights[1].second, 50);
    EXPECT_EQ(weights[2].second, 50);

    std::map<CurrencyType, int> counts;
    // The weights add up to 130, so 13000 rolls should give about 3000 for the weight of 30 and
    // 5000 for a weight of 50. The tolerance of 250 is more than four standard deviations, wide
    // enough for chance but far too narrow for equal odds, which would give about 4333 each.
    for (const auto& [type, n] : randomizer.RollNext(13000))
        counts[type] = static_cast<int>(n);
    EXPECT_NEAR(counts[weights[0].first->Type], 3000, 250); // 30/130
    EXPECT_NEAR(counts[weights[1].first->Type], 5000, 250); // 50/130

    // Saving at 500 and loading at 90000 tells the times apart: the restored value is 0, the
    // moment of the last weight change, and neither of these.
    clock.Now = 500;
    P::SaveModel save;
    bus.Fire(P::SaveSignal{&save});
    auto read = RoundTrip(save);
    const auto saved = weights;

    Bus<> otherBus;
    qmxtest::FakeClock later;
    later.Now = 90000;
    // The different seed, 12345, means that equal weights and an equal weights seed have to come
    // from the save.
    UtilityCurrencyDropRandomizer loaded(otherBus, later, Droppable(),
                                         std::make_unique<QMX::Core::DefaultRandomnessSource>(12345));
    otherBus.Fire(P::LoadSignal{read.get()});
    EXPECT_EQ(loaded.DroppableCurrenciesWeights(), saved);
    EXPECT_EQ(loaded.WeightsSeed(), randomizer.WeightsSeed());
    EXPECT_EQ(loaded.LastWeightsChangeTime(), 0);

    // The daily change comes a day of game time after the saved change.
    later.Now = 86399;
    loaded.Tick();
    EXPECT_EQ(loaded.LastWeightsChangeTime(), 0);
    later.Now = 86400;
    loaded.Tick();
    EXPECT_EQ(loaded.LastWeightsChangeTime(), 86400);
}

TEST_F(Drops, ProgressRoundTripsThroughTheSave)
{
    UnlockUpgrades();
    progress.PushProgress(0.7f);
    P::SaveModel save;
    bus.Fire(P::SaveSignal{&save});
    auto read = RoundTrip(save);
    // Moves the live value to 0.8 after the save, so getting 0.7 back proves that loading replaces
    // the progress instead of adding to it or leaving it alone.
    progress.PushProgress(0.1f);
    bus.Fire(P::LoadSignal{read.get()});
    EXPECT_FLOAT_EQ(progress.CurrentProgress(), 0.7f);
}

// Reads the real asset folder instead of a fixture, so it fails when the committed definitions
// change. The order of the droppable list is compared too.
TEST(UtilityCurrencyDropsDefinition, CommittedListNamesTheThreeUtilityCurrencies)
{
    const engine::AssetStore store(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
    const CurrencyDefinitions definitions(store);
    ASSERT_EQ(definitions.All().size(), 5u);
    EXPECT_EQ(definitions.Get(CurrencyType::AdTickets).Scope, CurrencyScope::World);
    EXPECT_EQ(definitions.Get(CurrencyType::Certificates).Scope, CurrencyScope::Region);
    const auto drops = UtilityCurrencyDropsDefinition::Load(store, definitions);
    std::vector<CurrencyType> types;
    for (const auto* d : drops.DroppableCurrencies)
        types.push_back(d->Type);
    EXPECT_EQ(types, (std::vector<CurrencyType>{CurrencyType::BusinessPoints, CurrencyType::Lands,
                                                CurrencyType::Certificates}));
}

} // namespace

namespace {

// Gives each test a folder of its own, so broken definitions can be written without touching the
// committed assets.
class CurrencyFiles : public ::testing::Test
{
protected:
    void Write(const std::string& rel, const std::string& text) { folder.Write(rel, text); }
    qmxtest::TestFolder folder{"qmx-currency-defs"};
};

// Faults are handled at two levels. A currency file with a bad value is logged by path and
// skipped, so one of the three remains. A drop list naming an unknown currency, or two files
// claiming the same type, cannot be resolved by skipping and throws a DefinitionError that carries
// the field.
TEST_F(CurrencyFiles, BadFilesNameTheFileAndTheField)
{
    Write("Definitions/Currencies/Money.json", R"({"Scope": 0, "Type": 0, "StartingAmount": 10})");
    Write("Definitions/Currencies/Gold.json", R"({"Scope": 0, "Type": 250})");
    Write("Definitions/Currencies/Odd.json", R"({"Scope": 7, "Type": 300})");
    // Gold has a file, but it was skipped for its type, so the list refers to a currency that was
    // never loaded.
    Write("Definitions/Economy/UtilityCurrencyDrops.json", R"({"droppableCurrencies": ["Money", "Gold"]})");
    engine::ScopedMemorySink log;
    const engine::AssetStore store(folder.Path());
    const CurrencyDefinitions definitions(store);
    EXPECT_EQ(definitions.All().size(), 1u);
    EXPECT_TRUE(log->Contains("Definitions/Currencies/Gold.json"));
    EXPECT_TRUE(log->Contains("Definitions/Currencies/Odd.json"));
    EXPECT_TRUE(log->Contains("Scope"));
    try {
        UtilityCurrencyDropsDefinition::Load(store, definitions);
        ADD_FAILURE();
    } catch (const engine::DefinitionError& e) {
        EXPECT_EQ(e.File(), "Definitions/Economy/UtilityCurrencyDrops.json");
        EXPECT_EQ(e.Field(), "droppableCurrencies");
        EXPECT_NE(std::string(e.what()).find("Gold"), std::string::npos);
    }

    // Uses type 0 like Money.json. The store made earlier is reused and still finds this new file.
    Write("Definitions/Currencies/Coins.json", R"({"Scope": 1, "Type": 0})");
    try {
        const CurrencyDefinitions twice(store);
        ADD_FAILURE();
    } catch (const engine::DefinitionError& e) {
        EXPECT_EQ(e.Field(), "Type"); // two definitions of Money
    }
}

} // namespace
