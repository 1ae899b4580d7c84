// The pauses before a finish on real construction, extraction and unloading timers of the production kit.

#include <gtest/gtest.h>

#include "TutorialScriptsTestKit.hpp"
#include "mapobjects/buildings/BuildingSystem.hpp"
#include "mapobjects/buildings/BuildingsTestKit.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/components/StorageBufferUnloader.hpp"
#include "mapobjects/components/WorkUnit.hpp"
#include "mapobjects/production/ProductExtractor.hpp"
#include "mapobjects/production/Purchasable.hpp"

namespace {

using namespace QMX;
using namespace QMX::MapObjects;
using S = Guidance::TutorialScript;

// Kit and rig share one bus. The scripts find their targets through `rig.lookup.Region`, so a test
// has to register its building or set its unloader there before it starts a script.
struct PauseRig : ::testing::Test
{
    prodtest::Kit kit;
    tuttest::ScriptRig rig{&kit.bus};
    BuildingSystem* buildings = nullptr;

    PauseRig()
    {
        // Both signals are declared before a test puts a storage buffer or an unloader on this
        // bus.
        kit.bus.Declare<StorageBufferDepositSignal>(true);
        kit.bus.Declare<StorageBufferTransferSignal>(true);
        buildings = &kit.world.Object("Buildings").AddComponent<BuildingSystem>(BuildingSystemServices{}, nullptr);
        rig.lookup.Region.Buildings = buildings;
    }

    /// A construction of 100 s under way.
    Purchasable& Construction(const bldtest::Definition& definition)
    {
        // The order matters: the purchase is initialised from the definition, its object is
        // registered so that scripts can find it, and only then is it bought. The frame of length
        // 0 lets the work begin without using any of the 100 s, so every later second is exactly
        // one percent.
        engine::SceneObject& object = kit.world.Object("Mill");
        auto& purchasable = object.AddComponent<Purchasable>(kit.Services());
        purchasable.Initialize(definition.purchase);
        buildings->RegisterBuilding(object);
        purchasable.Purchase(true, false);
        kit.Frame(0);
        return purchasable;
    }
};

TEST_F(PauseRig, AConstructionHoldsFromNinetyPercentAndGoesOnWithoutThePausedSpan)
{
    bldtest::Definition mill("Mill", 100);
    Purchasable& purchasable = Construction(mill);
    ASSERT_EQ(purchasable.State(), Core::PurchasableState::PurchaseInProgress);
    kit.Frame(89);
    auto script = rig.Start(S::PauseBuildingConstructionBeforeFinish);
    EXPECT_FALSE(purchasable.ProgressPaused()) << "0.89";
    // Time alone does not pause anything; the script looks at the progress when it is updated, so
    // each check after a frame needs an `Update` first.
    kit.Frame(1);
    script->Update();
    EXPECT_NEAR(purchasable.Work()->Progress(), 0.9f, 1e-6f);
    EXPECT_TRUE(purchasable.ProgressPaused()) << "at 0.9 exactly";

    // 50 s more would carry 0.9 past the end, so an unchanged progress and state prove the hold.
    kit.Frame(50);
    script->Update();
    EXPECT_NEAR(purchasable.Work()->Progress(), 0.9f, 1e-6f) << "held";
    EXPECT_EQ(purchasable.State(), Core::PurchasableState::PurchaseInProgress);

    script->OnEnd();
    EXPECT_FALSE(purchasable.ProgressPaused());
    // 0.9 plus 5 s of 100 gives 0.95. Had the held 50 s counted, the construction would be
    // complete by now.
    kit.Frame(5);
    EXPECT_NEAR(purchasable.Work()->Progress(), 0.95f, 1e-4f) << "the 50 paused seconds were not worked off";
    EXPECT_EQ(purchasable.State(), Core::PurchasableState::PurchaseInProgress);
}

TEST_F(PauseRig, AConstructionAlreadyPastTheMarkPausesAtTheStart)
{
    bldtest::Definition mill("Mill", 100);
    Purchasable& purchasable = Construction(mill);
    kit.Frame(95);
    // No update is called: the start checks the progress too, and 0.95 is already past 0.9.
    auto script = rig.Start(S::PauseBuildingConstructionBeforeFinish);
    EXPECT_TRUE(purchasable.ProgressPaused());
    script->OnEnd();
}

TEST_F(PauseRig, TheFirstExtractorHoldsFromThreeQuarters)
{
    prodtest::Producer producer;
    producer.Time = 100;
    producer.Product = kit.world.products.ById["A"];
    // Registered before the extractor, so the script has to pass over a building without one
    // instead of stopping at the first entry.
    buildings->RegisterBuilding(kit.world.Object("Headquarters")); // no extractor on it
    engine::SceneObject& object = kit.world.Object("Extractor_1");
    auto& storage = object.AddComponent<Storage>(kit.world.products, kit.world.factory, kit.world.ids);
    storage.Initialize("E1");
    auto& buffer = object.AddComponent<StorageBuffer>(StorageBufferServices{
        &kit.world.factory, &kit.bus, &kit.world.effects, &kit.world.clock, &kit.stats, &kit.region, nullptr});
    buffer.Initialize("E1", 100, storage);
    auto& extractor = object.AddComponent<ProductExtractor>(kit.Services());
    extractor.Initialize(producer, std::string("E1"), buffer);
    extractor.TurnOnOff(true);
    buildings->RegisterBuilding(object);
    kit.Frame(0);

    // 74 of 100 s is just below the mark of 0.75.
    kit.Frame(74);
    auto script = rig.Start(S::PauseExtractorBeforeFinish);
    EXPECT_FALSE(extractor.ProgressPaused()) << extractor.Work()->Progress();
    kit.Frame(1.1); // the extraction's steps start a little after the frame's boundary
    script->Update();
    EXPECT_TRUE(extractor.ProgressPaused()) << extractor.Work()->Progress();
    // Another 100 s would finish a batch if the extractor were running, so an empty buffer shows
    // that it stands still.
    kit.Frame(100);
    script->Update();
    EXPECT_EQ(buffer.GetBufferedProduct("A").Amount(), 0) << "held before its first batch";
    script->OnEnd();
    EXPECT_FALSE(extractor.ProgressPaused());
    // About 75 s were worked before the hold, so 10 more give about 85 and no batch yet.
    kit.Frame(10);
    EXPECT_EQ(buffer.GetBufferedProduct("A").Amount(), 0) << "the held time is not caught up";
    // 74 + 1.1 + 10 + 16 = 101.1 s of work passes the 100 s of one batch, and exactly one amount
    // arrives.
    kit.Frame(16);
    EXPECT_EQ(buffer.GetBufferedProduct("A").Amount(), producer.Amount);
}

TEST_F(PauseRig, TheUnloaderHoldsOnlyAboveThreeQuartersOfItsTick)
{
    engine::SceneObject& object = kit.world.Object("Hq");
    auto& storage = object.AddComponent<Storage>(kit.world.products, kit.world.factory, kit.world.ids);
    storage.Initialize("HQ");
    auto& buffer = object.AddComponent<StorageBuffer>(StorageBufferServices{&kit.world.factory, &kit.bus});
    buffer.Initialize("HQ", 100, storage);
    struct Case
    {
        float Share;
        bool Paused;
    };
    // The mark itself does not pause here: 0.75 runs on and 0.76 holds, unlike the construction,
    // which already holds at exactly 0.9.
    for (const Case& c : {Case{0.5f, false}, Case{0.75f, false}, Case{0.76f, true}}) {
        // Each row adds a fresh unloader and points the lookup at it, so no accumulator or pause
        // carries over from the row before.
        auto& unloader = object.AddComponent<StorageBufferUnloader>(kit.world.clock, &kit.world.effects, &kit.bus);
        Persistence::StorageBufferUnloaderSaveModel saved;
        saved.AttachedToObjectId = std::string("HQ");
        // The share is turned into an accumulator value, which puts the unloader at the wanted
        // point of its tick without running any frames.
        saved.UnloadAccumulator = c.Share * StorageBufferUnloader::RequiredAccumulatorForTickBase;
        unloader.Initialize(saved, buffer);
        rig.lookup.Region.LocalStorageBufferUnloader = &unloader;
        auto script = rig.Start(S::PauseAutoUnloadBeforeFinish);
        EXPECT_EQ(unloader.ProgressPaused(), c.Paused) << c.Share;
        script->OnEnd();
        EXPECT_FALSE(unloader.ProgressPaused()) << c.Share;
    }
}

} // namespace
