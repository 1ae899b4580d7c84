#include "premium/inventory/PlayfabPremiumInventory.hpp"

#include <algorithm>
#include <stdexcept>

#include "core/contracts/Premium.hpp"
#include "core/shared/SharedSignals.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/dropstashes/DropStash.hpp"
#include "economy/dropstashes/DropStashData.hpp"
#include "economy/dropstashes/DropStashFactory.hpp"
#include "economy/rewards/RewardFactory.hpp"
#include "economy/rewards/RewardKinds.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/log/Log.hpp"
#include "engine/tasks/Delay.hpp"
#include "online/backend/PlayfabQmxException.hpp"
#include "persistence/store/IPersistenceSystem.hpp"
#include "premium/catalog/PremiumCatalogDefinition.hpp"
#include "premium/catalog/PremiumDropStashRolls.hpp"
#include "premium/inventory/PremiumBackend.hpp"
#include "wire/StoreItems.hpp"

namespace QMX::Premium {

namespace {

const engine::Logger kLog{"PremiumInventory"};

/// Seconds of an item's duration; -1 for an item without one.
double DurationSeconds(const PremiumPurchaseItemContentDefinition& item)
{
    auto duration = item.Duration();
    return duration ? duration->count() : -1.0;
}

} // namespace

PlayfabPremiumInventory::PlayfabPremiumInventory(Services services) : services_(services) {}

PlayfabPremiumInventory::~PlayfabPremiumInventory() = default;

Core::Rarity PlayfabPremiumInventory::GetRarityFromDropChance(float chance)
{
    if (chance < 0) return Core::Rarity::Rare;
    if (chance < 0.01f) return Core::Rarity::Epic;
    if (chance < 0.05f) return Core::Rarity::Rare;
    return Core::Rarity::Common;
}

void PlayfabPremiumInventory::Initialize()
{
    onGameReady_ = services_.Bus.Subscribe<Core::GameReadySignal>([this](const Core::GameReadySignal&) {
        pendingPass_ = [](PlayfabPremiumInventory& self) -> engine::Task<> {
            engine::Task<> frame = self.lifetime_.Guard(engine::NextFrame());
            co_await frame;
            co_await self.ConsumeAllPendingItems();
        }(*this);
    });
    if (services_.Console) {
        services_.Console->Add("premium_apply_package", "Applies a premium package by its id", [this](std::string id) {
            if (!services_.Catalog.FindPackage(id))
                throw std::invalid_argument("Package with id " + id + " not found in catalog");
            ApplyPackage(id).Forget();
        });
        services_.Console->Add("premium_apply_stash", "Applies a premium stash by its id", [this](std::string id) {
            const PremiumDropStashDataDefinition* stash = services_.Catalog.FindDropStash(id);
            if (!stash) throw std::invalid_argument("Premium stash with id " + id + " not found in catalog");
            GrantDropStash(*stash);
        });
        consoleRegistered_ = true;
    }
}

void PlayfabPremiumInventory::Dispose()
{
    onGameReady_ = {};
    if (consoleRegistered_ && services_.Console) {
        services_.Console->Unregister("premium_apply_package");
        services_.Console->Unregister("premium_apply_stash");
    }
    consoleRegistered_ = false;
}

engine::Task<> PlayfabPremiumInventory::RefreshInventory()
{
    const std::optional<int32_t> before = diamonds_;
    if (!services_.Backend.IsAvailable()) throw Online::TemporarilyUnavailableException();
    engine::Task<wire::GetUserInventoryResult> call = services_.Backend.GetInventory();
    wire::GetUserInventoryResult answer = co_await call;
    std::vector<PlayfabPremiumInventoryEntitlement> owned;
    for (const wire::ItemInstance& item : answer.Inventory) {
        if (const PremiumPackageDefinition* package = services_.Catalog.FindPackage(item.ItemId))
            owned.push_back({item.ItemInstanceId, package});
        else
            kLog.Warning("Player owns item that is not recognized: {ItemId}", item.ItemId);
    }
    owned_ = std::move(owned);
    auto balance = answer.VirtualCurrency.find(wire::DiamondCurrencyCode);
    if (balance == answer.VirtualCurrency.end())
        throw std::runtime_error("The inventory answer holds no diamond balance");
    diamonds_ = balance->second;
    if (before && *before != *diamonds_) {
        const double change = *diamonds_ - *before;
        if (change > 0)
            services_.Bus.Fire(Economy::CurrencyChangedSignal(
                0, *diamonds_, *before, change, Core::CurrencyType::Premium, Core::CurrencyDepositReason::Undefined));
        else
            services_.Bus.Fire(Economy::CurrencyChangedSignal(
                0, *diamonds_, *before, change, Core::CurrencyType::Premium, Core::CurrencySpendingReason::Undefined));
    }
    kLog.Debug("Discovered {ItemCount} pending premium items", owned_.size());
}

engine::Task<PlayfabPremiumInventoryEntitlement> PlayfabPremiumInventory::ConsumeItem(std::string itemInstanceId,
                                                                                      bool applyImmediately)
{
    auto it = std::find_if(owned_.begin(), owned_.end(),
                           [&](const PlayfabPremiumInventoryEntitlement& e) { return e.InstanceId == itemInstanceId; });
    if (it == owned_.end()) throw std::invalid_argument("No owned item " + itemInstanceId);
    PlayfabPremiumInventoryEntitlement entitlement = *it;
    kLog.Information("Consuming item {PackageId}, instance {InstanceId} ", entitlement.Package->PackageId,
                     entitlement.InstanceId);
    if (!services_.Backend.IsAvailable()) throw Online::TemporarilyUnavailableException();
    engine::Task<wire::ConsumeItemResult> call = services_.Backend.ConsumeItem(itemInstanceId);
    co_await call;
    kLog.Information("Item {InstanceId} consumed successfully.", entitlement.InstanceId);
    std::erase(owned_, entitlement);
    if (applyImmediately) {
        engine::Task<> apply = ApplyPackage(entitlement.Package->PackageId, entitlement.InstanceId);
        co_await apply;
    }
    co_return entitlement;
}

engine::Task<> PlayfabPremiumInventory::ApplyPackage(std::string id, std::string itemInstanceId)
{
    kLog.Information("Applying package {PackageId}", id);
    const PremiumPackageDefinition* package = services_.Catalog.FindPackage(id);
    if (!package) throw std::invalid_argument("Package with id " + id + " not found in catalog");
    const PremiumGrantDefinition* grant = package->PurchaseResult;
    if (!grant) co_return;
    for (const PremiumPurchaseCurrencyContentDefinition& currency : grant->Currencies) {
        kLog.Information("Applying premium package currency {CurrencyId} with amount {Amount}",
                         static_cast<int>(currency.CurrencyType), currency.Amount);
        if (currency.CurrencyType == Core::CurrencyType::Premium) {
            engine::Task<bool> granted = services_.Diamonds().GrantPackageDiamonds(currency.Amount, itemInstanceId);
            co_await granted;
            engine::Task<> refresh = RefreshInventory();
            co_await refresh;
        } else {
            services_.Currencies.Deposit(currency.CurrencyType, currency.Amount,
                                         Core::CurrencyDepositReason::PremiumPurchase, -1);
        }
    }
    for (const PremiumPurchaseItemContentDefinition& item : grant->Items) {
        if (!item.ItemDefinition) continue;
        kLog.Information("Applying premium package item {Item}", static_cast<int>(item.ItemDefinition->ItemId));
        services_.Rewards.CreatePremiumItemReward(item.ItemDefinition->ItemId, item.Amount(), DurationSeconds(item))
            ->ApplyReward();
    }
    for (const PremiumVehicleDefinition* vehicle : grant->Vehicles) {
        if (!vehicle) continue;
        kLog.Information("Applying premium package item {Item}", vehicle->VehicleTypeId);
        services_.Rewards.CreateVehicleReward(vehicle->VehicleTypeId)->ApplyReward();
    }
    for (const PremiumDropStashDataDefinition* stash : grant->DropStashes) {
        if (!stash) continue;
        kLog.Information("Applying premium package drop stash {DropStashId}", stash->Id);
        GrantDropStash(*stash);
    }
}

void PlayfabPremiumInventory::GrantDropStash(const PremiumDropStashDataDefinition& stash)
{
    auto data = std::make_shared<Economy::PremiumDropStashData>(Economy::PremiumDropStashDataDefinition{
        stash.Id, stash.DropStashNormalIcon, stash.DropStashOpenedIcon,
        Economy::LocalizedString{stash.DropStashTitle.TableName(), stash.DropStashTitle.Key()}});
    const StashRollResult roll = PremiumDropStashRolls::Roll(stash, services_.Random);
    std::vector<Economy::RewardPtr> rewards;
    for (const RolledPremiumCurrencyContentDefinition& c : roll.Currencies) {
        if (c.Currency->CurrencyType == Core::CurrencyType::Premium) {
            rewards.push_back(services_.Rewards.CreatePremiumCurrencyReward(c.Currency->Amount,
                                                                            Core::DiamondGrantReason::PremiumBox));
        } else {
            auto reward = services_.Rewards.CreateCurrencyReward(c.Currency->CurrencyType, c.Currency->Amount,
                                                                 Core::CurrencyDepositReason::PremiumStash, false);
            reward->SetRarity(GetRarityFromDropChance(c.RollChance));
            rewards.push_back(reward);
        }
    }
    for (const RolledPremiumItemContentDefinition& i : roll.Items) {
        auto reward = services_.Rewards.CreatePremiumItemReward(i.Item->ItemDefinition->ItemId, i.Item->Amount(),
                                                                DurationSeconds(*i.Item));
        reward->SetRarity(GetRarityFromDropChance(i.RollChance));
        rewards.push_back(reward);
    }
    for (const RolledVehicleContentDefinition& v : roll.Vehicles) {
        auto reward = services_.Rewards.CreateVehicleReward(v.Vehicle->VehicleTypeId);
        reward->SetRarity(GetRarityFromDropChance(v.RollChance));
        rewards.push_back(reward);
    }
    auto box = services_.Stashes.CreateCustomStash(data, std::move(rewards), {});
    services_.StashQueue.GrantDropStash(box, false);
}

engine::Task<> PlayfabPremiumInventory::ConsumeAllPendingItems()
{
    engine::Task<> refresh = RefreshInventory();
    co_await refresh;
    int consumed = 0;
    for (int i = static_cast<int>(owned_.size()) - 1; i >= 0; --i) {
        if (i >= static_cast<int>(owned_.size())) continue;
        engine::Task<PlayfabPremiumInventoryEntitlement> consume = ConsumeItem(owned_[i].InstanceId, true);
        co_await consume;
        ++consumed;
    }
    if (consumed > 0)
        services_.Persistence
            .Save(Persistence::CloudSyncMode::SendNow, Persistence::SerializationThreadMode::MainThread,
                  Persistence::SaveSyncBlockingMode::NonBlocking)
            .Forget();
}

} // namespace QMX::Premium
