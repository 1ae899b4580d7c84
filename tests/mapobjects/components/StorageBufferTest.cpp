/*
 * Follows products from a StorageBuffer into a Storage, first moved by direct calls and then by a
 * StorageBufferUnloader that works on accumulated time. The base fixture initializes storage and
 * buffer and counts the buffer's events; the unloader fixture adds the third component, which each
 * test initializes itself so that it can script effects beforehand. Size, speed and units per
 * unload come from scripted effects, and a change to them reaches a component that is already
 * initialized through the effect signal on the bus. The random source has a fixed seed, so the
 * random transfers repeat from run to run.
 */
#include "mapobjects/components/StorageBuffer.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "core/geometry/sampling/RandomGenerator.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/components/MapObjectsTestKit.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBufferUnloader.hpp"
#include "persistence/records/LoadRepairs.hpp"

namespace {

using namespace QMX::MapObjects;
using motest::ApplicableGameProperty;
using motest::EffectValueType;

// Gives the buffer a region id, under which its automatic unloads are counted in the statistics.
struct RegionSeven final : IParentHasRegionInformation
{
    int32_t RegionId() const override { return 7; }
};

struct BufferFixture : ::testing::Test
{
    motest::World world;
    engine::SignalBus bus;
    motest::Stats stats;
    RegionSeven region;
    QMX::Core::RandomGenerator random{42};
    engine::SceneObject& object = world.Object("Extractor");
    Storage& storage = object.AddComponent<Storage>(world.products, world.factory, world.ids);
    StorageBuffer& buffer = object.AddComponent<StorageBuffer>(
        StorageBufferServices{&world.factory, &bus, &world.effects, &world.clock, &stats, &region, &random});
    // Plain counters, raised by the subscriptions made in SetUp; tests compare them or set them
    // back to zero.
    int transfers = 0, deposits = 0, sizeEvents = 0, progressEvents = 0, transferSignals = 0;
    std::vector<engine::Subscription> subs;

    BufferFixture()
    {
        // Declared in the constructor, so the signals exist before SetUp initializes the buffer
        // and subscribes.
        bus.Declare<QMX::Economy::OnEffectChangedSignal>(true);
        bus.Declare<StorageBufferDepositSignal>(true);
        bus.Declare<StorageBufferTransferSignal>(true);
    }
    void SetUp() override
    {
        storage.Initialize("OWNER");
        buffer.Initialize("OWNER", 100, storage);
        // Subscribing after Initialize keeps events raised during initialization out of the
        // counters.
        subs.push_back(buffer.OnTransfer().Subscribe([this] { ++transfers; }));
        subs.push_back(buffer.OnDeposit().Subscribe([this](const DepositArgs&) { ++deposits; }));
        subs.push_back(buffer.OnBufferSizeChanged().Subscribe([this] { ++sizeEvents; }));
        subs.push_back(
            buffer.OnProgressChanged().Subscribe([this](QMX::Core::ProgressionStatus) { ++progressEvents; }));
        subs.push_back(bus.Subscribe<StorageBufferTransferSignal>([this](const auto&) { ++transferSignals; }));
    }
    void FireSizeEffect(float value)
    {
        // Replaces the entries instead of adding to them, so the argument is the whole bonus: 0.4
        // followed by 0.9 means 0.9, not 1.3. The entries must be in place before the signal
        // fires, because listeners read the new value while they handle it.
        world.effects.Entries = {{ApplicableGameProperty::StorageBufferSize, EffectValueType::Flat, value}};
        bus.Fire(motest::EffectChanged(ApplicableGameProperty::StorageBufferSize));
    }
};

TEST_F(BufferFixture, SizeLimitsEachProductOnItsOwn)
{
    buffer.Deposit("A", 100);
    buffer.Deposit("B", 30);
    EXPECT_TRUE(buffer.IsAnyFull());
    // The size of 100 applies to each product separately: A is full while B still has 100 - 30 =
    // 70.
    EXPECT_EQ(buffer.GetFreeBufferSpace("A"), 0);
    EXPECT_EQ(buffer.GetFreeBufferSpace("B"), 70);
    // Progress sums over the products, (100 + 30) / 100 = 1.3, so it can pass 1 with more than one
    // product in the buffer.
    EXPECT_FLOAT_EQ(buffer.Progress(), 1.3f);
    EXPECT_EQ(deposits, 2);
    buffer.Deposit("A", 20); // not refused: depositors ask for free space first
    EXPECT_EQ(buffer.GetBufferedProduct("A").Amount(), 120);
    // With 120 in a buffer of 100 the free space is held at 0 and does not become -20.
    EXPECT_EQ(buffer.GetFreeBufferSpace("A"), 0);
}

TEST_F(BufferFixture, FreeSpaceOfAProductNeverBufferedLeavesAnEmptyStack)
{
    EXPECT_EQ(buffer.GetFreeBufferSpace("C"), 100);
    // The query itself creates the stack, so the number of stacks says nothing about content.
    // IsEmpty goes by amounts and stays true.
    EXPECT_EQ(buffer.CollectedProducts().size(), 1u);
    EXPECT_TRUE(buffer.IsEmpty());
}

TEST_F(BufferFixture, TransferWarnsAndMovesWhatThereIs)
{
    buffer.Deposit("A", 20);
    engine::ScopedMemorySink log;
    // A asks for more than the 20 there are, and D was never buffered. Neither stops the call: A
    // moves 20 and D is skipped.
    buffer.Transfer({{"A", 50}, {"D", 3}});
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning,
                              "Tried to transfer 50 of product from StorageBuffer to Storage "
                              "but there was less product than specified in the buffer."));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "no product with specified id D in the buffer. Skipping."));
    EXPECT_EQ(storage.GetStoredProductAmount("A"), 20);
    // A stack that a transfer empties is removed, unlike the empty stack left behind by a free
    // space query.
    EXPECT_TRUE(buffer.CollectedProducts().empty());
    // The event and the signal go out once per call, not once per product in the request.
    EXPECT_EQ(transfers, 1);
    EXPECT_EQ(transferSignals, 1);
}

TEST_F(BufferFixture, TransferRandomMovesOnlyUnitsThatExist)
{
    buffer.GetFreeBufferSpace("B"); // an empty stack must not give a unit
    buffer.Deposit("A", 2);
    // Three units are asked for but only two exist, so two move and the remaining draw gives
    // nothing.
    buffer.TransferRandom(3);
    EXPECT_EQ(storage.GetStoredProductAmount("A"), 2);
    EXPECT_EQ(storage.GetStoredProductAmount("B"), 0);
    EXPECT_EQ(storage.ProductsCount(), 2);
    EXPECT_EQ(transfers, 1);
    // Region 7 comes from RegionSeven, and the count is of units really moved, 2 and not the 3
    // requested.
    EXPECT_EQ(stats.Product(7, "A").AutoUnloadedAmount, 2);
    buffer.TransferRandom(1); // nothing to move: still one transfer event
    EXPECT_EQ(transfers, 2);
}

TEST_F(BufferFixture, TransferRandomPicksStacksWithEqualChance)
{
    // Large enough that 200 single draws cannot exhaust A, so both stacks are there to choose from
    // in each round.
    buffer.Deposit("A", 1000);
    buffer.Deposit("B", 1);
    int fromB = 0;
    for (int i = 0; i < 200; ++i) {
        // Refills B to one unit if the last round took it, so B enters each draw with exactly 1;
        // otherwise 0 is deposited.
        buffer.Deposit("B", buffer.GetBufferedProduct("B").Amount() == 0 ? 1 : 0);
        const int64_t before = storage.GetStoredProductAmount("B");
        buffer.TransferRandom(1);
        fromB += storage.GetStoredProductAmount("B") > before;
    }
    // An even choice gives about 100 of 200 with a standard deviation near 7, so the limits lie
    // more than five deviations away. Weighting by amount would give 200 / 1001, which is less
    // than one.
    EXPECT_GT(fromB, 60); // not weighted by amount: about half, not 1 in 1000
    EXPECT_LT(fromB, 140);
}

TEST_F(BufferFixture, SizeEffectChangesRaiseEventsOnlyWhenTheWholeSizeMoves)
{
    // The size counts in whole units: 100.4 and 100.9 both stay 100, and only 101.2 makes it 101.
    FireSizeEffect(0.4f);
    FireSizeEffect(0.9f);
    EXPECT_EQ(sizeEvents, 0);
    EXPECT_EQ(buffer.BufferSize(), 100);
    // Cleared so that the check below counts only what the last change raises.
    progressEvents = 0;
    FireSizeEffect(1.2f);
    EXPECT_EQ(sizeEvents, 1);
    EXPECT_EQ(progressEvents, 1);
    EXPECT_EQ(buffer.BufferSize(), 101);
}

TEST_F(BufferFixture, SaveLoadAndReload)
{
    // B goes in before A, so that the check on the first loaded stack shows the saved order is
    // kept and not sorted by id.
    buffer.Deposit("B", 4);
    buffer.Deposit("A", 2);
    const auto saved = buffer.GetSaveSnapshot();
    EXPECT_EQ(saved.AttachedToObjectId, "OWNER");

    auto& other = world.Object("Other");
    auto& otherStorage = other.AddComponent<Storage>(world.products, world.factory, world.ids);
    otherStorage.Initialize("X");
    // Only the factory and the bus are supplied; loading has to work without the other services.
    auto& loaded = other.AddComponent<StorageBuffer>(StorageBufferServices{&world.factory, &bus});
    int loadedDeposits = 0;
    auto sub = loaded.OnDeposit().Subscribe([&](const DepositArgs&) { ++loadedDeposits; });
    // The size comes from the caller and the owner id from the save, hence 80 and OWNER, not the X
    // of the storage. Stacks restored here raise no deposit events, although a listener is already
    // subscribed.
    loaded.Initialize(otherStorage, 80, saved);
    EXPECT_EQ(loadedDeposits, 0);
    EXPECT_EQ(loaded.AttachedToObjectId(), "OWNER");
    EXPECT_EQ(loaded.BufferSize(), 80);
    ASSERT_EQ(loaded.CollectedProducts().size(), 2u);
    EXPECT_EQ(loaded.CollectedProducts()[0]->ProductDefinition().ProductId(), "B");

    loaded.Reload(saved); // a buffer that lives on announces each restored stack
    EXPECT_EQ(loadedDeposits, 2);
    // Reload replaces the content: two stacks remain, not four.
    EXPECT_EQ(loaded.CollectedProducts().size(), 2u);
    loaded.ClearBuffer();
    EXPECT_TRUE(loaded.IsEmpty());
}

struct UnloaderFixture : BufferFixture
{
    StorageBufferUnloader& unloader = object.AddComponent<StorageBufferUnloader>(world.clock, &world.effects, &bus);
};

TEST_F(UnloaderFixture, OneUnitEverySixtySecondsWithoutEffects)
{
    unloader.Initialize("OWNER", buffer);
    buffer.Deposit("A", 5);
    EXPECT_TRUE(unloader.IsWorking());
    // Time is fed in by hand, so the test does not depend on the clock or on frames.
    unloader.Advance(59);
    EXPECT_EQ(storage.GetStoredProductAmount("A"), 0);
    unloader.Advance(16); // 59 → 75: one unload, and the excess is dropped
    EXPECT_EQ(storage.GetStoredProductAmount("A"), 1);
    EXPECT_EQ(unloader.UnloadAccumulator(), 0);
    // While paused the elapsed time is discarded, so even 100 seconds, enough for an unload, leave
    // the accumulator at 0.
    unloader.SetProgressPaused(true);
    unloader.Advance(100);
    EXPECT_EQ(unloader.UnloadAccumulator(), 0);
}

TEST_F(UnloaderFixture, EffectsSetSpeedAndUnitsPerUnload)
{
    // Set before Initialize, which reads the effects itself, so no signal is needed here.
    world.effects.Entries = {{ApplicableGameProperty::AutoUnloadSpeedIncrease, EffectValueType::Percentage, 0.5f},
                             {ApplicableGameProperty::AutoUnloadTickAmount, EffectValueType::Flat, 2.5f}};
    unloader.Initialize("OWNER", buffer);
    // The base time of 60 seconds is divided by 1 + 0.5, giving 40. The quotient is checked, so it
    // does not matter whether the speed or the threshold carries the bonus.
    EXPECT_FLOAT_EQ(unloader.RequiredAccumulatorForTick() / unloader.AccumulatorPerSecond(), 40);
    // The flat bonus is rounded on its own and then added to the one basic unit, 2 + 1 = 3.
    // Rounding 1 + 2.5 = 3.5 as a whole would give 4.
    EXPECT_EQ(unloader.SingleUnloadAmount(), 3); // 2.5 rounds to the even 2
    buffer.Deposit("A", 10);
    // 39.9 seconds stay just short of the 40 needed; 0.2 more make 40.1 and release all three
    // units in one unload.
    unloader.Advance(39.9f);
    EXPECT_EQ(storage.GetStoredProductAmount("A"), 0);
    unloader.Advance(0.2f);
    EXPECT_EQ(storage.GetStoredProductAmount("A"), 3);

    struct Case
    {
        float flat;
        // With halves going to the even number, 0.5 gives 0 + 1, 1.5 gives 2 + 1, 0.49 gives 0 + 1
        // and 3.6 gives 4 + 1. Neighbouring cases must differ in their result, starting from the 3
        // above, or the check for a stale value could not hold.
        int32_t units;
    } const cases[] = {{0.5f, 1}, {1.5f, 3}, {0.49f, 1}, {3.6f, 5}};
    for (const auto& c : cases) {
        world.effects.Entries = {{ApplicableGameProperty::AutoUnloadTickAmount, EffectValueType::Flat, c.flat}};
        bus.Fire(motest::EffectChanged(ApplicableGameProperty::AutoUnloadSpeedIncrease)); // another property
        // The entries have changed already, but a signal for another property must not refresh the
        // amount; only the signal for its own property does.
        EXPECT_NE(unloader.SingleUnloadAmount(), c.units);
        bus.Fire(motest::EffectChanged(ApplicableGameProperty::AutoUnloadTickAmount));
        EXPECT_EQ(unloader.SingleUnloadAmount(), c.units) << c.flat;
    }
}

TEST_F(UnloaderFixture, EmptyBufferDoesNotAccumulateAndSaveKeepsTheAccumulator)
{
    unloader.Initialize("OWNER", buffer);
    // Waiting with an empty buffer earns nothing, so the first product still has to wait the full
    // time.
    unloader.Advance(30);
    EXPECT_EQ(unloader.UnloadAccumulator(), 0);
    buffer.Deposit("A", 1);
    unloader.Advance(30);
    const auto saved = unloader.GetSaveSnapshot();
    EXPECT_EQ(saved.UnloadAccumulator, 30);
    auto& again = world.Object("Again").AddComponent<StorageBufferUnloader>(world.clock, &world.effects, &bus);
    // The owner id is taken from the save, so this overload needs only the model and the buffer.
    again.Initialize(saved, buffer);
    EXPECT_EQ(again.UnloadAccumulator(), 30);
    EXPECT_EQ(again.AttachedObjectId(), "OWNER");
}

TEST_F(UnloaderFixture, ASavedAccumulatorThatIsNoAmountStartsAtZero)
{
    // A comparison with NaN is false, infinity exceeds any threshold and a negative value would
    // delay the first unload, so none of them can serve as a starting amount.
    for (const float saved : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -5.0f}) {
        // Adds the value to failure messages, since all three rounds share the same checks.
        SCOPED_TRACE(saved);
        QMX::Persistence::StorageBufferUnloaderSaveModel model;
        model.AttachedToObjectId = std::string("OWNER");
        model.UnloadAccumulator = saved;
        auto& loaded = world.Object("Loaded").AddComponent<StorageBufferUnloader>(world.clock, &world.effects, &bus);
        QMX::Persistence::LoadRepairs repairs;
        {
            // Notes are collected while this object lives, so it has to enclose Initialize; the
            // inner block ends it before the notes are read.
            QMX::Persistence::LoadRepairs::Scope collecting(repairs);
            loaded.Initialize(model, buffer);
        }
        EXPECT_EQ(loaded.UnloadAccumulator(), 0);
        // The load goes through without throwing, but leaves exactly one note, which names the
        // owner so that the repaired unloader can be found.
        ASSERT_EQ(repairs.Notes().size(), 1u);
        EXPECT_NE(repairs.Notes()[0].find("the unloader of OWNER"), std::string::npos) << repairs.Notes()[0];
    }
}

} // namespace
