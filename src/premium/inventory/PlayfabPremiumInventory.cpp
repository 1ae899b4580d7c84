/*
 * Delivers bought premium packages to the player: a package's content is applied to the game, the
 * game is saved if anything new was applied, and the item is then consumed in the backend.
 * RefreshInventory fills the owned lists and the diamond balance that the other steps work from.
 * One item is delivered on request, or all pending ones after the game-ready signal; both paths
 * hold deliveryLock_ from start to end. The purchase history marks applied instances, so a
 * repeated delivery does not grant the same content again. Diamonds listed directly in a bought
 * package are not applied locally, since consuming the item credits them.
 */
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
#include "premium/offers/PurchaseHistory.hpp"
#include "wire/ErrorCodes.hpp"
#include "wire/StoreItems.hpp"

namespace QMX::Premium {

namespace {

const engine::Logger kLog{"PremiumInventory"};

/// Holds one permit of the lock until it goes, when it was acquired.
struct Permit
{
    // Borrowed, so the semaphore must outlive the coroutine frame that holds the permit.
    engine::AsyncSemaphore& Lock;
    // Stays false while the wait is pending. If that wait throws, the destructor must not give
    // back a permit that was never taken, or two deliveries could run at once.
    bool Acquired = false;
    ~Permit()
    {
        if (Acquired) Lock.Release();
    }
};

/// Seconds of an item's duration; -1 for an item without one.
double DurationSeconds(const PremiumPurchaseItemContentDefinition& item)
{
    auto duration = item.Duration();
    return duration ? duration->count() : -1.0;
}

} // namespace

PlayfabPremiumInventory::PlayfabPremiumInventory(Services services) : services_(services) {}

// Leaves the console commands registered although their handlers capture this object, so Dispose
// has to run first.
PlayfabPremiumInventory::~PlayfabPremiumInventory() = default;

// Turns a roll chance into a rarity by upper bounds that are themselves excluded: 0.005 gives
// Epic, 0.01 gives Rare, 0.05 gives Common.
Core::Rarity PlayfabPremiumInventory::GetRarityFromDropChance(float chance)
{
    // Has to come first: a negative chance would otherwise pass the next test and count as Epic.
    if (chance < 0) return Core::Rarity::Rare;
    if (chance < 0.01f) return Core::Rarity::Epic;
    if (chance < 0.05f) return Core::Rarity::Rare;
    return Core::Rarity::Common;
}

void PlayfabPremiumInventory::Initialize()
{
    // The subscription lasts as long as this handle is kept; Dispose drops it by assigning an
    // empty one.
    onGameReady_ = services_.Bus.Subscribe<Core::GameReadySignal>([this](const Core::GameReadySignal&) {
        // The object is passed as a parameter instead of captured: parameters live in the
        // coroutine frame, while captures would die with this temporary lambda at the first
        // suspension. The task is kept in a member because nobody awaits it.
        pendingPass_ = [](PlayfabPremiumInventory& self) -> engine::Task<> {
            engine::Task<> frame = self.lifetime_.Guard(engine::NextFrame());
            co_await frame;
            co_await self.ConsumeAllPendingItems();
        }(*this);
    });
    if (services_.Console) {
        services_.Console->Add("premium_apply_package", "Applies a premium package by its id", [this](std::string id) {
            // Checked before the task starts, so an unknown id throws straight out of the command
            // instead of only being logged by the detached task.
            if (!services_.Catalog.FindPackage(id))
                throw std::invalid_argument("Package with id " + id + " not found in catalog");
            // A package that cannot be applied now (no region holds its coins yet) is a console error, not a crash.
            const auto apply = [](PlayfabPremiumInventory& self, std::string package) -> engine::Task<> {
                try {
                    engine::Task<> applied = self.ApplyPackage(package);
                    co_await applied;
                } catch (const std::exception& e) {
                    kLog.Error("Package {PackageId} could not be applied: {Error}", package, std::string(e.what()));
                }
            };
            // Moving the id into a by-value parameter keeps the string alive in the coroutine
            // frame after the command has returned.
            apply(*this, std::move(id)).Forget();
        });
        services_.Console->Add("premium_apply_stash", "Applies a premium stash by its id", [this](std::string id) {
            const PremiumDropStashDataDefinition* stash = services_.Catalog.FindDropStash(id);
            if (!stash) throw std::invalid_argument("Premium stash with id " + id + " not found in catalog");
            // No bought item stands behind this box, so diamonds rolled in it carry an empty
            // claim.
            GrantDropStash(*stash, {});
        });
        consoleRegistered_ = true;
    }
}

// Undoes Initialize. The flag limits unregistering to commands this object added, and a second
// call finds nothing left to do.
void PlayfabPremiumInventory::Dispose()
{
    onGameReady_ = {};
    if (consoleRegistered_ && services_.Console) {
        services_.Console->Unregister("premium_apply_package");
        services_.Console->Unregister("premium_apply_stash");
    }
    consoleRegistered_ = false;
}

// Asks the backend for the inventory, replaces both owned lists and the balance, and fires a
// signal when the balance moved. An unavailable backend throws before any of them changes. It
// takes no lock, so the delivery methods can call it while holding theirs.
engine::Task<> PlayfabPremiumInventory::RefreshInventory()
{
    // Read before the request, so the change is measured from the balance known when the refresh
    // began. While no balance is known yet it is empty, and no signal is fired.
    const std::optional<int32_t> before = diamonds_;
    if (!services_.Backend.IsAvailable()) throw Online::TemporarilyUnavailableException();
    engine::Task<wire::GetUserInventoryResult> call = services_.Backend.GetInventory();
    wire::GetUserInventoryResult answer = co_await call;
    std::vector<PlayfabPremiumInventoryEntitlement> owned;
    std::vector<wire::ItemInstance> items;
    for (const wire::ItemInstance& item : answer.Inventory) {
        // Both lists grow together, one entry each per recognized item. An unknown item enters
        // neither, so it is not applied or consumed and stays in the backend. The entitlement
        // points into the catalog, whose packages must outlive it.
        if (const PremiumPackageDefinition* package = services_.Catalog.FindPackage(item.ItemId)) {
            owned.push_back({item.ItemInstanceId, package});
            items.push_back(item);
        } else {
            kLog.Warning("Player owns item that is not recognized: {ItemId}", item.ItemId);
        }
    }
    owned_ = std::move(owned);
    ownedItems_ = std::move(items);
    auto balance = answer.VirtualCurrency.find(wire::DiamondCurrencyCode);
    // A missing balance is an error and not zero, which would be announced as the player spending
    // everything. The owned lists have been replaced by this point; the old balance stays.
    if (balance == answer.VirtualCurrency.end())
        throw std::runtime_error("The inventory answer holds no diamond balance");
    diamonds_ = balance->second;
    if (before && *before != *diamonds_) {
        // The change keeps its sign: going from 100 to 150 fires 50 with a deposit reason, going
        // from 100 to 70 fires -30 with a spending reason.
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

// Finds the item in the owned list, so a refresh must have listed it before. Without
// applyImmediately the content is neither applied nor marked in the history; the item is just
// consumed. An instance already delivered returns its entitlement as if it had been consumed now.
engine::Task<PlayfabPremiumInventoryEntitlement> PlayfabPremiumInventory::ConsumeItem(std::string itemInstanceId,
                                                                                      bool applyImmediately)
{
    // Declared ahead of the wait so that every way out, exceptions included, returns the permit.
    // It spans applying, saving and consuming, which keeps the pending pass from handling the same
    // item in between.
    Permit permit{deliveryLock_};
    engine::Task<> locked = lifetime_.Guard(deliveryLock_.WaitAsync());
    co_await locked;
    permit.Acquired = true;
    // Searched only once the lock is held, because the delivery that held it before may have
    // removed the entry.
    auto it = std::find_if(owned_.begin(), owned_.end(),
                           [&](const PlayfabPremiumInventoryEntitlement& e) { return e.InstanceId == itemInstanceId; });
    if (it == owned_.end()) {
        // Delivered while this waited (the pending pass), or in an earlier run that quit before the app store
        // heard of it: its content is in the game.
        const Persistence::PurchaseRecord* record = services_.History.Find(itemInstanceId);
        // The record must be marked applied and its package must still be in the catalog;
        // otherwise the instance counts as unknown and the call throws.
        const PremiumPackageDefinition* package = record && record->Applied && record->PackageId
                                                      ? services_.Catalog.FindPackage(*record->PackageId)
                                                      : nullptr;
        if (package) {
            kLog.Information("Item {InstanceId} was delivered before", itemInstanceId);
            co_return PlayfabPremiumInventoryEntitlement{itemInstanceId, package};
        }
        throw std::invalid_argument("No owned item " + itemInstanceId);
    }
    // A copy, because ConsumeApplied erases the list entry and may rebuild the whole list while
    // still using the entitlement it was given by reference.
    PlayfabPremiumInventoryEntitlement entitlement = *it;
    if (applyImmediately && ApplyOnce(entitlement)) {
        engine::Task<> save = SaveApplied();
        co_await save;
    }
    engine::Task<> consume = ConsumeApplied(entitlement);
    co_await consume;
    co_return entitlement;
}

// Returns true only when the content was applied by this call, which tells the caller that there
// is something to save.
bool PlayfabPremiumInventory::ApplyOnce(const PlayfabPremiumInventoryEntitlement& entitlement)
{
    // Copied up front, so the history entry written afterwards does not depend on the owned list
    // staying unchanged while content is applied.
    const wire::ItemInstance item = OwnedItem(entitlement);
    if (services_.History.IsApplied(entitlement.InstanceId)) {
        kLog.Information("Item {InstanceId} was applied before; it is only consumed", entitlement.InstanceId);
        return false;
    }
    kLog.Information("Applying package {PackageId}", entitlement.Package->PackageId);
    try {
        ApplyContent(*entitlement.Package, entitlement.InstanceId);
    } catch (...) {
        // Marked even on failure: currencies may have been deposited before an item threw, and a
        // second attempt would deposit them again.
        services_.History.MarkApplied(item);
        throw;
    }
    services_.History.MarkApplied(item);
    return true;
}

// Saves without a cloud send; the pending pass sends once at its end. Throwing when saving is
// disabled is what keeps the callers from going on to consume.
engine::Task<> PlayfabPremiumInventory::SaveApplied()
{
    engine::Task<> save = lifetime_.Guard(services_.Persistence.Save(Persistence::CloudSyncMode::DontSendNow,
                                                                     Persistence::SerializationThreadMode::MainThread,
                                                                     Persistence::SaveSyncBlockingMode::NonBlocking));
    co_await save;
    // Consumed unsaved, the content would be lost with the next crash: the item waits for a save that can be made.
    if (services_.Persistence.IsForceDisabled())
        throw std::runtime_error("The game cannot be saved now; bought items are consumed once it can");
}

// Holds the entitlement by reference across its awaits, so the caller must keep it alive and must
// not pass an element of owned_, which is erased here.
engine::Task<> PlayfabPremiumInventory::ConsumeApplied(const PlayfabPremiumInventoryEntitlement& entitlement)
{
    kLog.Information("Consuming item {PackageId}, instance {InstanceId} ", entitlement.Package->PackageId,
                     entitlement.InstanceId);
    if (!services_.Backend.IsAvailable()) throw Online::TemporarilyUnavailableException();
    wire::ConsumeItemResult consumed;
    // Any other failure, or this error for an instance the history does not show as applied,
    // reaches the caller with both owned lists untouched, so the item can be tried again.
    try {
        engine::Task<wire::ConsumeItemResult> call = services_.Backend.ConsumeItem(entitlement.InstanceId);
        consumed = co_await call;
    } catch (const Online::PlayfabQmxException& e) {
        // Consumed already (a listing from before its consumption): its content is in the game, nothing is left.
        if (static_cast<int>(e.Code()) != static_cast<int>(wire::ErrorCode::NoRemainingUses) ||
            !services_.History.IsApplied(entitlement.InstanceId))
            throw;
        kLog.Information("Item {InstanceId} was consumed before", entitlement.InstanceId);
    }
    kLog.Information("Item {InstanceId} consumed successfully.", entitlement.InstanceId);
    // Removed from both lists to keep them matching, and before the refresh below, so a failing
    // refresh does not leave a consumed item listed.
    std::erase(owned_, entitlement);
    std::erase_if(ownedItems_,
                  [&](const wire::ItemInstance& item) { return item.ItemInstanceId == entitlement.InstanceId; });
    if (consumed.DiamondsGranted > 0) {
        kLog.Information("The backend credited {Amount} diamonds with item {InstanceId}",
                         static_cast<int>(consumed.DiamondsGranted), entitlement.InstanceId);
        services_.Diamonds().PackageDiamondsCredited(consumed.DiamondsGranted, consumed.Balance);
        // Fetches the credited balance, which also fires the currency signal, and rebuilds the
        // owned lists as a side effect.
        engine::Task<> refresh = RefreshInventory();
        co_await refresh;
    }
}

wire::ItemInstance PlayfabPremiumInventory::OwnedItem(const PlayfabPremiumInventoryEntitlement& entitlement) const
{
    for (const wire::ItemInstance& item : ownedItems_)
        if (item.ItemInstanceId == entitlement.InstanceId) return item;
    // For an entitlement without a listed item, a record with just the package id and the instance
    // id is built, so the history can still be marked.
    wire::ItemInstance item;
    item.ItemId = entitlement.Package->PackageId;
    item.ItemInstanceId = entitlement.InstanceId;
    return item;
}

// Applies a package directly: unlike ApplyOnce it neither asks nor marks the history, so each call
// grants again. It does not save either. An unknown id throws, while a package without a grant
// ends quietly.
engine::Task<> PlayfabPremiumInventory::ApplyPackage(std::string id, std::string itemInstanceId)
{
    kLog.Information("Applying package {PackageId}", id);
    const PremiumPackageDefinition* package = services_.Catalog.FindPackage(id);
    if (!package) throw std::invalid_argument("Package with id " + id + " not found in catalog");
    const PremiumGrantDefinition* grant = package->PurchaseResult;
    if (!grant) co_return;
    // With an item, its consumption credits the diamonds; without one they are asked for here.
    if (itemInstanceId.empty())
        for (const PremiumPurchaseCurrencyContentDefinition& currency : grant->Currencies) {
            // Other currencies are left to ApplyContent, which in turn skips diamonds, so no entry
            // is granted by both.
            if (currency.CurrencyType != Core::CurrencyType::Premium) continue;
            kLog.Information("Applying premium package currency {CurrencyId} with amount {Amount}",
                             static_cast<int>(currency.CurrencyType), currency.Amount);
            engine::Task<bool> granted = services_.Diamonds().GrantPackageDiamonds(currency.Amount, {});
            co_await granted;
            engine::Task<> refresh = RefreshInventory();
            co_await refresh;
        }
    // Comes after the diamonds: if their request throws, none of the local content has been
    // applied.
    ApplyContent(*package, itemInstanceId);
}

// Grants everything except directly listed diamonds, without suspending. It has no guard against
// repetition; for bought items ApplyOnce provides it.
void PlayfabPremiumInventory::ApplyContent(const PremiumPackageDefinition& package, const std::string& itemInstanceId)
{
    const PremiumGrantDefinition* grant = package.PurchaseResult;
    if (!grant) return;
    for (const PremiumPurchaseCurrencyContentDefinition& currency : grant->Currencies) {
        if (currency.CurrencyType == Core::CurrencyType::Premium) continue;
        kLog.Information("Applying premium package currency {CurrencyId} with amount {Amount}",
                         static_cast<int>(currency.CurrencyType), currency.Amount);
        services_.Currencies.Deposit(currency.CurrencyType, currency.Amount,
                                     Core::CurrencyDepositReason::PremiumPurchase, -1);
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
        // The instance id travels along because diamonds rolled in the box need it as their claim.
        GrantDropStash(*stash, itemInstanceId);
    }
}

// Rolls the box now and queues it with finished rewards, so its outcome is settled before the
// player opens it.
void PlayfabPremiumInventory::GrantDropStash(const PremiumDropStashDataDefinition& stash,
                                             const std::string& itemInstanceId)
{
    auto data = std::make_shared<Economy::PremiumDropStashData>(Economy::PremiumDropStashDataDefinition{
        stash.Id, stash.DropStashNormalIcon, stash.DropStashOpenedIcon,
        Economy::LocalizedString{stash.DropStashTitle.TableName(), stash.DropStashTitle.Key()}});
    const StashRollResult roll = PremiumDropStashRolls::Roll(stash, services_.Random);
    std::vector<Economy::RewardPtr> rewards;
    for (const RolledPremiumCurrencyContentDefinition& c : roll.Currencies) {
        if (c.Currency->CurrencyType == Core::CurrencyType::Premium) {
            auto diamonds =
                services_.Rewards.CreatePremiumCurrencyReward(c.Currency->Amount, Core::DiamondGrantReason::PremiumBox);
            // Ties the diamonds to the bought item they came from. Unlike the other rewards, they
            // get no rarity from their roll chance here.
            diamonds->SetClaim(itemInstanceId);
            rewards.push_back(std::move(diamonds));
        } else {
            auto reward = services_.Rewards.CreateCurrencyReward(c.Currency->CurrencyType, c.Currency->Amount,
                                                                 Core::CurrencyDepositReason::PremiumStash, false);
            // A currency rolled at a chance of 0.02 is shown as Rare, one at 0.3 as Common.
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

// Refreshes, applies, saves and consumes everything the player still owns, all under one permit. A
// ConsumeItem call waiting meanwhile finds its item gone and answers from the history.
engine::Task<> PlayfabPremiumInventory::ConsumeAllPendingItems()
{
    Permit permit{deliveryLock_};
    engine::Task<> locked = lifetime_.Guard(deliveryLock_.WaitAsync());
    co_await locked;
    permit.Acquired = true;
    engine::Task<> refresh = RefreshInventory();
    co_await refresh;
    // Newest first. All are applied and saved before the first is consumed: one save for the lot.
    const std::vector<PlayfabPremiumInventoryEntitlement> pending(owned_.rbegin(), owned_.rend());
    bool applied = false;
    // ApplyOnce stands left of the || so that it runs for each item; the other way round, the
    // first success would skip the rest. Results of true, false, true leave the flag true.
    for (const PlayfabPremiumInventoryEntitlement& entitlement : pending)
        applied = ApplyOnce(entitlement) || applied;
    if (applied) {
        engine::Task<> save = SaveApplied();
        co_await save;
    }
    int consumed = 0;
    // Walks the copy, since each consumption changes owned_. A failure ends the pass; the
    // remaining items are already marked applied, so a later pass consumes them without granting
    // again.
    for (const PlayfabPremiumInventoryEntitlement& entitlement : pending) {
        engine::Task<> consume = ConsumeApplied(entitlement);
        co_await consume;
        ++consumed;
    }
    // Sends the delivered state to the cloud without waiting for the result. It is reached only if
    // every consumption succeeded, and skipped when nothing was pending.
    if (consumed > 0) {
        kLog.Information("Delivered {ItemCount} pending premium items", consumed);
        services_.Persistence
            .Save(Persistence::CloudSyncMode::SendNow, Persistence::SerializationThreadMode::MainThread,
                  Persistence::SaveSyncBlockingMode::NonBlocking)
            .Forget();
    }
}

} // namespace QMX::Premium
