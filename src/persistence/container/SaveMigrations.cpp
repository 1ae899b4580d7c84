/*
 * Upgrades an already deserialised save tree in place, one data version per Execute.
 * ForEachFrozenRegion hands the regional systems of frozen regions to the steps that change them,
 * while BestRegion finds the region whose level decides whether the tutorial changes apply.
 * Missing optional records are skipped, except the tutorial records, which are created when
 * needed. The steps share no state beyond the tree.
 */
#include "persistence/container/SaveMigrations.hpp"

#include <cmath>

#include "core/shared/IdGenerator.hpp"
#include "engine/log/Log.hpp"

namespace QMX::Persistence {

namespace {

const engine::Logger kLog{"Persistence"};

// Every strategic region that keeps a frozen regional map, with its regional systems.
template <class F> void ForEachFrozenRegion(SaveModel& save, F&& f)
{
    // The callback gets references into the save, so its changes stay in the tree; a region
    // lacking a link of this chain is passed over.
    if (!save.World || !save.World->StrategicRegions) return;
    for (auto& [id, region] : *save.World->StrategicRegions) {
        if (!region || !region->FrozenRegionSaveModel || !region->FrozenRegionSaveModel->RegionSaveModel) continue;
        RegionSaveModel& frozen = *region->FrozenRegionSaveModel->RegionSaveModel;
        if (frozen.RegionalSystemsSaveModel) f(*region, *frozen.RegionalSystemsSaveModel);
    }
}

StrategicRegionSaveModel* BestRegion(SaveModel& save)
{
    StrategicRegionSaveModel* best = nullptr;
    if (!save.World || !save.World->StrategicRegions) return nullptr;
    for (auto& [id, region] : *save.World->StrategicRegions) {
        if (!region) continue;
        // Missing level data counts as level 0, so the result can be a region without LevelData
        // and callers have to check for it.
        const std::int32_t level = region->LevelData ? region->LevelData->Level : 0;
        const std::int32_t bestLevel = best && best->LevelData ? best->LevelData->Level : 0;
        // The strict comparison keeps the first region met when levels tie: levels 3, 7, 7 give
        // the second one.
        if (!best || level > bestLevel) best = region.get();
    }
    return best;
}

void AppendFinished(SaveModel& save, std::initializer_list<const char*> tutorials)
{
    // Both the system and its list may be unset in a save, so they are created before the names go
    // in. Names are appended without looking for earlier entries.
    if (!save.TutorialSystem) save.TutorialSystem.Emplace();
    auto& finished = save.TutorialSystem->FinishedTutorials;
    if (!finished) finished.emplace();
    for (const char* name : tutorials)
        finished->emplace_back(name);
}

} // namespace

void Migrate31To32::Execute(SaveModel& save)
{
    StrategicRegionSaveModel* best = BestRegion(save);
    if (best && best->LevelData && best->LevelData->Level >= 10)
        AppendFinished(save, {"GlobalProductionTutorial", "RegionalDeliveriesTutorial"});

    ForEachFrozenRegion(save, [&](StrategicRegionSaveModel&, RegionalSystemsSaveModel& systems) {
        if (!systems.Cities || !systems.Cities->Cities) return;
        for (auto& city : *systems.Cities->Cities) {
            if (!city) continue;
            // The old id is copied before the city is changed, because the orders and missions
            // below are matched against it after city->Id already holds the new one.
            const NullableString oldId = city->Id;
            const std::string newId = Core::IdGenerator::GenerateNewUniqueId(16);
            city->Id = newId;
            if (city->StorageComponent) city->StorageComponent->AttachedObjectId = newId;
            if (city->TargetableComponent) city->TargetableComponent->RelatedObjectId = newId;
            // Orders belong to the same regional systems as the city, so they need no region
            // check, unlike the transport missions, which are held once for the whole save.
            if (systems.ProductOrders && systems.ProductOrders->ProductOrders)
                for (auto& order : *systems.ProductOrders->ProductOrders)
                    if (order && order->RelatedMapObjectId == oldId) order->RelatedMapObjectId = newId;
            if (save.TransportManager && save.TransportManager->TransportMissions)
                for (auto& mission : *save.TransportManager->TransportMissions) {
                    // Only missions of the city's own region are touched, so an equal id used in
                    // another region keeps its meaning.
                    if (!mission || mission->RegionId != city->RegionId) continue;
                    // One mission can name the city in several roles, so the three fields are
                    // compared independently.
                    for (NullableString* place : {&mission->PickPlaceId, &mission->DropPlaceId, &mission->OwnerId})
                        if (*place == oldId) *place = newId;
                }
        }
    });
}

void Migrate32To33::Execute(SaveModel& save)
{
    StrategicRegionSaveModel* best = BestRegion(save);
    // Only a best level of exactly 1 qualifies; a save with no regions or no level data is left
    // alone.
    if (!best || !best->LevelData || best->LevelData->Level != 1) return;
    if (!save.TutorialSystem) save.TutorialSystem.Emplace();
    auto& current = save.TutorialSystem->CurrentTutorial;
    // A player in the middle of the old tutorial continues with its replacement. With any tutorial
    // now current the step ends at the next line, so nothing is marked finished and no money is
    // granted.
    if (current == "BuildingUpgradesTutorial") current = "ProcessorConstructionTutorial";
    if (current) return;
    AppendFinished(save, {"ProcessorConstructionTutorial", "ProcessorProductionTutorial"});
    // Without a world-scope money balance there is nothing to add to: the starting amount is not known here.
    if (!save.CurrencySystem || !save.CurrencySystem->CurrencySets) return;
    // RegionId 0 marks the world-scope set and currency 0 is the money. A balance of 1000 there
    // becomes 3500.
    for (auto& set : *save.CurrencySystem->CurrencySets) {
        if (!set || set->RegionId != 0) continue;
        if (set->Currencies)
            if (double* money = set->Currencies->Find(0)) *money += 2500;
        // Leaving at the first world set keeps the grant to one at most. The warning below is
        // reached only when the list holds no such set.
        return;
    }
    kLog.Warning("No world currency set to grant the migration's money to");
}

std::int32_t FillerOrderExperience(std::int32_t orderPower)
{
    // A straight line from 10 at power 5 to 2 at power 15, a drop of 0.8 per point: power 8 gives
    // 7.6, floored to 7, and power 14 gives 2.8, floored to 2.
    float x = (static_cast<float>(orderPower) - 5.0f) * (2.0f - 10.0f) / (15.0f - 5.0f) + 10.0f;
    // The clamp comes before the floor, so powers outside 5 to 15 still end at 10 or 2.
    x = x < 2.0f ? 2.0f : std::min(x, 10.0f);
    return static_cast<std::int32_t>(std::floor(x));
}

void Migrate33To34::Execute(SaveModel& save)
{
    ForEachFrozenRegion(save, [&](StrategicRegionSaveModel& region, RegionalSystemsSaveModel& systems) {
        if (!systems.ProductOrders || !systems.ProductOrders->ProductOrders) return;
        for (auto& order : *systems.ProductOrders->ProductOrders) {
            // Filler is the only category changed; an order that already has an experience reward
            // keeps it.
            if (!order || order->ProductOrderCategory != ProductOrderCategory::Filler) continue;
            // An order without any reward package keeps it that way: there is nothing to attach the reward to.
            if (!order->RewardPackage || order->RewardPackage->ExperienceReward) continue;
            // The city is looked up only for its position. When none matches the order, the reward
            // is still made and GivingEntityPosition keeps its default.
            const CitySaveModel* city = nullptr;
            if (systems.Cities && systems.Cities->Cities)
                for (const auto& candidate : *systems.Cities->Cities)
                    if (candidate && candidate->Id == order->RelatedMapObjectId) {
                        city = candidate.get();
                        break;
                    }
            ExperienceRewardSaveModel reward;
            reward.Id = Core::IdGenerator::GenerateNewUniqueId(16);
            reward.Amount = static_cast<float>(FillerOrderExperience(order->OrderPower));
            reward.Rarity = Rarity::Common;
            reward.ReceiverId = region.Id;
            if (city) reward.GivingEntityPosition = city->Position;
            reward.SchemaVersion = 1;
            // This record is built by hand and not read from a save, so the hook is called
            // explicitly once its fields are set.
            reward.OnAfterDeserialize();
            order->RewardPackage->ExperienceReward = Box<ExperienceRewardSaveModel>(std::move(reward));
        }
    });
}

} // namespace QMX::Persistence
