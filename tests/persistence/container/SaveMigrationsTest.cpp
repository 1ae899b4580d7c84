/*
 * Builds saves marked with older game data versions, sends them through packing and unpacking, and
 * checks what the migrations changed. OldSave supplies the data, UnpackAs runs the round trip and
 * checks that the result is marked as version 34, and Finished, Frozen and Money pick out the
 * parts to compare. The tests look at city ids, tutorial marks, granted money and order
 * experience, and at data that must stay as it was. Expected values depend on the order in which
 * OldSave adds its entries.
 */
#include <gtest/gtest.h>

#include "engine/log/MemorySink.hpp"
#include "persistence/container/SaveMigrations.hpp"
#include "persistence/container/SaveWrapperPacked.hpp"

namespace QMX::Persistence {
namespace {

using Bytes = std::vector<std::uint8_t>;

/// A save as an older version wrote it: one frozen region (id 7) with two cities, their orders and missions.
SaveWrapper OldSave(std::int32_t version, std::int32_t bestLevel)
{
    SaveWrapper save = SaveWrapper::CreateNewGame();
    // The version in the metadata is what marks the save as old; the model itself is built with
    // the current types.
    save.MetaData->GameDataVersion = version;
    SaveModel& m = *save.Model();
    m.Time.Emplace();
    auto& regions = m.World.Emplace().StrategicRegions.emplace();
    auto& other = regions[8];
    other = Box<StrategicRegionSaveModel>::Make();
    other->RegionId = 8;
    // The callers give region 7 a level of at least 1, so this region never has the higher level.
    other->LevelData.Emplace().Level = 1;
    // Looked up after the other region: adding to the map moves its entries.
    auto& frozen = regions[7];
    frozen = Box<StrategicRegionSaveModel>::Make();
    frozen->Id = "0007";
    frozen->RegionId = 7;
    frozen->LevelData.Emplace().Level = bestLevel;

    auto& systems =
        frozen->FrozenRegionSaveModel.Emplace().RegionSaveModel.Emplace().RegionalSystemsSaveModel.Emplace();
    auto& cities = systems.Cities.Emplace().Cities.emplace();
    // The city's id is repeated in both components, and a migration that renames the city has to
    // follow it there. "storage" is the component's own id and must survive. The position
    // reappears in the experience rewards.
    for (const char* id : {"CityA", "CityB"}) {
        auto city = Box<CitySaveModel>::Make();
        city->Id = id;
        city->RegionId = 7;
        city->Position = Vector3SaveModel(1, 2, 3);
        city->StorageComponent.Emplace().AttachedObjectId = id;
        city->StorageComponent->Id = "storage";
        city->TargetableComponent.Emplace().RelatedObjectId = id;
        cities.push_back(std::move(city));
    }
    auto& orders = systems.ProductOrders.Emplace().ProductOrders.emplace();
    // Tests refer to these orders by index. The first and last are filler orders without
    // experience and should receive some; the second has the wrong category and the third already
    // has a reward.
    struct OrderCase
    {
        const char* city;
        ProductOrderCategory category;
        std::int32_t power;
        bool hasExperience;
    } const orderCases[] = {{"CityA", ProductOrderCategory::Filler, 9, false},
                            {"CityB", ProductOrderCategory::Standard, 9, false},
                            {"CityA", ProductOrderCategory::Filler, 3, true},
                            {"CityB", ProductOrderCategory::Filler, 20, false}};
    for (const auto& c : orderCases) {
        auto order = Box<ProductOrderSaveModel>::Make();
        order->RelatedMapObjectId = c.city;
        order->ProductOrderCategory = c.category;
        order->OrderPower = c.power;
        order->RewardPackage.Emplace();
        if (c.hasExperience) order->RewardPackage->ExperienceReward.Emplace().Amount = 99;
        orders.push_back(std::move(order));
    }
    auto& missions = m.TransportManager.Emplace().TransportMissions.emplace();
    // The second mission uses the name CityA in region 9, which shows whether renaming is limited
    // to the region that owns the city.
    for (auto [region, pick, drop] : {std::tuple{7, "CityA", "Depot"}, std::tuple{9, "CityA", "CityA"}}) {
        auto mission = Box<TransportMissionSaveModel>::Make();
        mission->RegionId = region;
        mission->PickPlaceId = pick;
        mission->DropPlaceId = drop;
        mission->OwnerId = "Depot";
        missions.push_back(std::move(mission));
    }
    // Money() reads currency 0 of the first set, so this set has to be at index 0.
    auto& money = m.CurrencySystem->CurrencySets->emplace_back(Box<CurrencyCollection>::Make());
    money->RegionId = 0;
    money->Currencies.emplace().Set(0, 100.0);
    return save;
}

// Passes the save through real packed bytes, so migration happens in Unpack as it would for a
// stored save. Both metadata objects are checked after that call, since it must bring the reader's
// own metadata to 34 as well as the returned save's. The signature is not checked, so the key is
// arbitrary.
SaveWrapper UnpackAs(SaveWrapper save)
{
    SaveWrapperPacked packed(save, "k");
    SaveWrapperPacked read(Bytes(packed.Blob().begin(), packed.Blob().end()));
    SaveWrapper out = read.Unpack();
    EXPECT_EQ(read.MetaData().GameDataVersion, 34);
    EXPECT_EQ(out.MetaData->GameDataVersion, 34);
    return out;
}

std::vector<std::string> Finished(const SaveWrapper& save)
{
    std::vector<std::string> out;
    // A missing name becomes "<null>", so it shows up as a mismatch in the comparison.
    for (const auto& name : *save.Model()->TutorialSystem->FinishedTutorials)
        out.push_back(name.value_or("<null>"));
    return out;
}

// Returns a reference into the save, so the caller must keep the save in a variable for as long as
// it is used. Nothing is checked on the way: region 7 and its frozen data must exist, as they do
// in saves from OldSave.
RegionalSystemsSaveModel& Frozen(const SaveWrapper& save)
{
    return *(*save.Model()->World->StrategicRegions->Find(7))
                ->FrozenRegionSaveModel->RegionSaveModel->RegionalSystemsSaveModel;
}

double Money(const SaveWrapper& save)
{
    return *(*save.Model()->CurrencySystem->CurrencySets)[0]->Currencies->Find(0);
}

TEST(SaveMigrations, From31CitiesGetNewIdsEverywhereTheyAreNamed)
{
    const SaveWrapper save = UnpackAs(OldSave(31, 9));
    auto& systems = Frozen(save);
    const auto& cityA = *(*systems.Cities->Cities)[0];
    ASSERT_TRUE(cityA.Id);
    EXPECT_EQ(cityA.Id->size(), 16u);
    // Both cities must get ids of their own; a shared one would make references ambiguous.
    EXPECT_NE(cityA.Id, (*systems.Cities->Cities)[1]->Id);
    EXPECT_EQ(cityA.StorageComponent->AttachedObjectId, cityA.Id);
    EXPECT_EQ(cityA.StorageComponent->Id, "storage");
    EXPECT_EQ(cityA.TargetableComponent->RelatedObjectId, cityA.Id);
    EXPECT_EQ((*systems.ProductOrders->ProductOrders)[0]->RelatedMapObjectId, cityA.Id);
    const auto& missions = *save.Model()->TransportManager->TransportMissions;
    EXPECT_EQ(missions[0]->PickPlaceId, cityA.Id);
    EXPECT_EQ(missions[0]->DropPlaceId, "Depot");
    EXPECT_EQ(missions[1]->PickPlaceId, "CityA"); // another region's mission keeps its ids
}

TEST(SaveMigrations, From31TutorialMarksDependOnTheBestLevel)
{
    // Level 10 is where the two marks from 31 begin: 9 gives none. A save from 30 ends up like one
    // from 31. From 32 at level 1 the money grows by 2500, from 100 to 2600, while from 33 neither
    // marks nor money change.
    struct Case
    {
        std::int32_t version, level;
        std::vector<std::string> finished;
        double money;
    } const cases[] = {
        {31, 9, {}, 100},
        {31, 10, {"GlobalProductionTutorial", "RegionalDeliveriesTutorial"}, 100},
        {30, 10, {"GlobalProductionTutorial", "RegionalDeliveriesTutorial"}, 100},
        // The best region is 7 at level 1: the processor tutorials are marked and money granted.
        {32, 1, {"ProcessorConstructionTutorial", "ProcessorProductionTutorial"}, 2600},
        {33, 1, {}, 100},
    };
    for (const Case& c : cases) {
        const SaveWrapper save = UnpackAs(OldSave(c.version, c.level));
        EXPECT_EQ(Finished(save), c.finished) << c.version << "/" << c.level;
        EXPECT_EQ(Money(save), c.money) << c.version << "/" << c.level;
    }
}

TEST(SaveMigrations, From32ARunningUpgradeTutorialContinuesWithConstructionAndNoMoney)
{
    SaveWrapper old = OldSave(32, 1);
    // Apart from this, the save equals the 32 at level 1 case above, which gets two marks and
    // 2600. The running tutorial is replaced instead, and both of those are left out.
    old.Model()->TutorialSystem->CurrentTutorial = "BuildingUpgradesTutorial";
    const SaveWrapper save = UnpackAs(std::move(old));
    EXPECT_EQ(save.Model()->TutorialSystem->CurrentTutorial, "ProcessorConstructionTutorial");
    EXPECT_TRUE(Finished(save).empty());
    EXPECT_EQ(Money(save), 100);
}

TEST(SaveMigrations, From33OnlyFillerOrdersWithoutExperienceGetIt)
{
    const SaveWrapper save = UnpackAs(OldSave(33, 4));
    const auto& orders = *Frozen(save).ProductOrders->ProductOrders;
    const auto& reward = orders[0]->RewardPackage->ExperienceReward;
    // Ends the test before the checks below dereference a missing reward.
    ASSERT_TRUE(reward);
    // The order has power 9, which is worth 6 experience. The receiver is the region's id and the
    // position is that of the city the order belongs to.
    EXPECT_EQ(reward->Amount, 6);
    EXPECT_EQ(reward->Rarity, Rarity::Common);
    EXPECT_EQ(reward->ReceiverId, "0007");
    EXPECT_EQ(reward->GivingEntityPosition, Vector3SaveModel(1, 2, 3));
    EXPECT_EQ(reward->SchemaVersion, 1);
    EXPECT_EQ(reward->Id->size(), 16u);
    EXPECT_FALSE(orders[1]->RewardPackage->ExperienceReward);          // standard order
    EXPECT_EQ(orders[2]->RewardPackage->ExperienceReward->Amount, 99); // had one already
    EXPECT_EQ(orders[3]->RewardPackage->ExperienceReward->Amount, 2);  // power 20
}

TEST(SaveMigrations, ExperienceByOrderPower)
{
    // Powers up to 5, negative ones included, give 10. The value then falls by one per step,
    // except that 9 and 10 share 6, and stays at 2 from power 14 on.
    const std::pair<int, int> table[] = {{-3, 10}, {5, 10}, {6, 9},  {7, 8},  {8, 7},  {9, 6}, {10, 6},
                                         {11, 5},  {12, 4}, {13, 3}, {14, 2}, {15, 2}, {99, 2}};
    for (auto [power, experience] : table)
        EXPECT_EQ(FillerOrderExperience(power), experience) << power;
}

TEST(SaveMigrations, AMigratedSaveIsNotMigratedAgain)
{
    SaveWrapper once = UnpackAs(OldSave(31, 10));
    // Installed after the first unpacking, so the log holds only messages from the second.
    engine::ScopedMemorySink log;
    SaveWrapper twice = UnpackAs(std::move(once));
    EXPECT_FALSE(log->Contains("Starting migration"));
    // Still the two marks from the first run; marking them again would lengthen the list.
    EXPECT_EQ(Finished(twice).size(), 2u);
}

TEST(SaveMigrations, AnEmptyOldSaveMigratesWithoutChanges)
{
    // No regions, cities, orders or missions are added here, so the migrations have to cope with
    // finding nothing to change.
    SaveWrapper save = SaveWrapper::CreateNewGame();
    save.MetaData->GameDataVersion = 31;
    const SaveWrapper out = UnpackAs(std::move(save));
    EXPECT_TRUE(Finished(out).empty());
}

} // namespace
} // namespace QMX::Persistence
