// The grants on a real strategic map whose first region plays a beet and sugar chain of real definitions.

#include <gtest/gtest.h>

#include "TutorialScriptsTestKit.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/definitions/BuildingDefinitions.hpp"
#include "mapobjects/definitions/PricingDefinitions.hpp"
#include "mapobjects/definitions/ProductDefinitions.hpp"
#include "world/strategic/StrategicFixture.hpp"

namespace {

using namespace QMX;
using namespace QMX::MapObjects;
using namespace QMX::World::testing;
using S = Guidance::TutorialScript;

/// Beets from a farm, sugar from a mill that takes four beets a job as written (twelve at run time).
struct SugarChain
{
    // The definitions refer to each other by plain address, so a SugarChain must stay where it was
    // built; a copy would still point into the original.
    ProductDefinition beet, sugar, cane;
    ResourcePatchDefinition beetField, caneField;
    SharedValue farmCost, millCost, caneCost, time;
    PurchasableData farmPurchase, millPurchase, canePurchase;
    ProductExtractorBuildingDefinition farm, caneFarm;
    CraftingRecipeDefinition recipe;
    ProductProcessorBuildingDefinition mill;
    ProductionChainDefinition chain;

    SugarChain()
    {
        beet.SetName("Beetroot");
        sugar.SetName("Sugar");
        sugar.ProductTier = 1;
        cane.SetName("Cane");
        cane.ProductTier = 1;
        beetField.ExtractableProductDefinition = &beet;
        caneField.ExtractableProductDefinition = &cane;
        time.Value = 60;
        // The three prices differ, so the amount granted tells which building was chosen.
        Price(farmPurchase, farmCost, 100);
        Price(millPurchase, millCost, 250);
        Price(canePurchase, caneCost, 175);
        farm.SetName("BeetFarm");
        farm.ResourcePatch = &beetField;
        farm.Purchase = &farmPurchase;
        caneFarm.SetName("CaneFarm");
        caneFarm.ResourcePatch = &caneField;
        caneFarm.Purchase = &canePurchase;
        recipe.SetName("SugarRecipe");
        recipe.InputProducts = {{&beet, 4}};
        recipe.OutputProduct = {&sugar, 1};
        recipe.Initialize();
        mill.SetName("SugarMill");
        mill.Recipe = &recipe;
        mill.Purchase = &millPurchase;
        chain.SetName("SugarChain");
        // The cane farm is left out on purpose; the gold test adds it for its second run.
        chain.ExtractorBuildings = {&farm};
        chain.ProcessorBuildings = {&mill};
        chain.Final = &sugar;
    }
    // Stores addresses, so both the cost and the shared time must outlive the purchase. All three
    // buildings use the one time value, for buying and selling alike.
    void Price(PurchasableData& purchase, SharedValue& cost, float value)
    {
        cost.Value = value;
        purchase.CostValue = &cost;
        purchase.PurchaseTimeValue = &time;
        purchase.SellTimeValue = &time;
    }
};

class GrantScripts : public StrategicFixture
{
protected:
    void SetUp() override
    {
        for (const ProductDefinition* product : {&sugarChain.beet, &sugarChain.sugar, &sugarChain.cane})
            products.Add(*product);
        // Put in place before MakeWorld(), so that the region can take this chain; the last
        // assertion in this method confirms that it did.
        chains.list[0] = &sugarChain.chain;
        MakeWorld();
        rig.lookup.WorldValue = world;
        Region(1).UnlockRegion(false);
        engine::Task<> switched = world->SetCurrentRegion(Region(1), false);
        // The switch to the region runs as a task and needs frames to complete; without them the
        // next check would find it unfinished.
        Frame(4);
        ASSERT_TRUE(switched.IsCompletedSuccessfully());
        ASSERT_EQ(world->CurrentRegion()->RegionProductionChain(), &sugarChain.chain);
    }

    SugarChain sugarChain;
    tuttest::ScriptRig rig{&bus};
};

TEST_F(GrantScripts, GoldForTheSecondBuildingPaysTheFirstTierOneBuildingExtractorsFirst)
{
    rig.Start(S::GrantGoldForSecondBuilding)->OnEnd();
    // The region refers to this very chain object, so the change reaches the second run without a
    // new world.
    sugarChain.chain.ExtractorBuildings = {&sugarChain.farm, &sugarChain.caneFarm};
    rig.Start(S::GrantGoldForSecondBuilding)->OnEnd();
    ASSERT_EQ(rig.wallet.Deposits.size(), 2u);
    // The beet farm is cheaper at 100 but is passed over, because its product is not of tier 1.
    EXPECT_EQ(rig.wallet.Deposits[0].Amount, 250) << "no tier-1 extractor: the mill";
    // The beet farm still stands first in the list, so the choice goes by tier and not just by
    // position.
    EXPECT_EQ(rig.wallet.Deposits[1].Amount, 175) << "a tier-1 extractor comes before the mill";
    for (const auto& deposit : rig.wallet.Deposits) {
        EXPECT_EQ(deposit.Type, Core::CurrencyType::Money);
        EXPECT_EQ(deposit.Reason, Core::CurrencyDepositReason::TutorialGrant);
        EXPECT_EQ(deposit.Scope, -1);
    }
}

TEST_F(GrantScripts, BeetsForSugarAreOneJobOfTheMillsRecipe)
{
    MapObjects::Storage& storage = *Region(1).Components().Storage();
    rig.Start(S::AddBeetsForSugar)->OnEnd();
    // The recipe is written with 4 beets, and a job takes three times that at run time: 4 * 3 =
    // 12. A grant read from the written amount would fall short.
    EXPECT_EQ(storage.GetStoredProductAmount("Beetroot"), 12);
    // The grant hands over what the job consumes, not what it makes.
    EXPECT_EQ(storage.GetStoredProductAmount("Sugar"), 0);
}

TEST_F(GrantScripts, ThreeBeetsGoIntoTheHeadquartersBuffer)
{
    engine::SceneObject& hq = scene.CreateObject("Hq");
    auto& storage = hq.AddComponent<MapObjects::Storage>(products, productFactory, identifiables);
    // Initialized before the buffer, which is handed this storage when it is initialized itself.
    storage.Initialize("HQ");
    auto& buffer =
        hq.AddComponent<MapObjects::StorageBuffer>(MapObjects::StorageBufferServices{&productFactory, nullptr});
    buffer.Initialize("HQ", 100, storage);
    // The script finds the buffer through the lookup, so it has to be set before the script
    // starts.
    rig.lookup.Region.LocalRegionStorageBuffer = &buffer;
    rig.Start(S::AddBeetsToHqBuffer)->OnEnd();
    EXPECT_EQ(buffer.GetBufferedProduct("Beetroot").Amount(), 3);
}

} // namespace
