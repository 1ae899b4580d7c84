#pragma once

/// The player's backend inventory on the device: every owned item as an entitlement of a catalog package and the
/// diamond balance; consuming an item applies its package (currencies, premium items, vehicles, reward boxes),
/// and once the game is ready every item still pending from an earlier run is consumed and applied.
///
/// A crash must not split an item's consumption from its content. The backend credits an item's diamonds in the
/// step that consumes it; what the game applies itself is applied first, noted as applied in the purchase history
/// and saved with it, and only then is the item consumed. An item still owned whose content a save already holds
/// is consumed without applying it again.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/shared/SharedEnums.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/AsyncSemaphore.hpp"
#include "engine/tasks/OwnerLifetime.hpp"
#include "engine/tasks/Task.hpp"
#include "wire/Economy.hpp"

namespace engine {
class ConsoleRegistry;
}

namespace QMX::Core {
class IPremiumShopSystem;
class IRandomnessSource;
} // namespace QMX::Core

namespace QMX::Economy {
class DropStashFactory;
class IDropStashQueue;
class ICurrencyManipulation;
class RewardFactory;
} // namespace QMX::Economy

namespace QMX::Persistence {
class IPersistenceSystem;
}

namespace QMX::Premium {

class PremiumBackend;
class PremiumCatalogDefinition;
class PurchaseHistory;
struct PremiumDropStashDataDefinition;
struct PremiumPackageDefinition;

/// One owned item: its backend instance and the catalog package it is.
struct PlayfabPremiumInventoryEntitlement
{
    std::string InstanceId;
    const PremiumPackageDefinition* Package = nullptr;
    bool operator==(const PlayfabPremiumInventoryEntitlement&) const = default;
};

/// The diamonds of a bought package. The backend credits them as it consumes the package's item; a package
/// applied without an item (from the console) asks for them through the store's diamond-transfer lock.
class IPackageDiamondGrants
{
public:
    virtual ~IPackageDiamondGrants() = default;
    virtual engine::Task<bool> GrantPackageDiamonds(int32_t amount, std::string itemInstanceId) = 0;
    /// The backend credited `amount` diamonds with a consumed item; `balance` is the balance after it.
    virtual void PackageDiamondsCredited(int32_t amount, int32_t balance) = 0;
};

class IPremiumInventorySystem
{
public:
    virtual ~IPremiumInventorySystem() = default;
    virtual engine::Task<> RefreshInventory() = 0;
    virtual void UpdateDiamondBalance(int32_t newBalance) = 0;
    virtual engine::Task<PlayfabPremiumInventoryEntitlement> ConsumeItem(std::string itemInstanceId,
                                                                         bool applyImmediately) = 0;
    /// `itemInstanceId` is the item the package came in, whose consumption credits the package's diamonds; without
    /// one (the console) the diamonds are asked for on their own.
    virtual engine::Task<> ApplyPackage(std::string id, std::string itemInstanceId = {}) = 0;
    virtual const std::vector<PlayfabPremiumInventoryEntitlement>& OwnedPackages() const = 0;
    virtual std::optional<int32_t> Diamonds() const = 0;
};

class PlayfabPremiumInventory final : public IPremiumInventorySystem,
                                      public engine::IInitializable,
                                      public engine::IDisposable
{
public:
    struct Services
    {
        const PremiumCatalogDefinition& Catalog;
        PremiumBackend& Backend;
        engine::SignalBus& Bus;
        Economy::RewardFactory& Rewards;
        Economy::DropStashFactory& Stashes;
        Economy::IDropStashQueue& StashQueue;
        Economy::ICurrencyManipulation& Currencies;
        /// Found when first needed: the store it names holds this inventory too.
        std::function<IPackageDiamondGrants&()> Diamonds;
        Persistence::IPersistenceSystem& Persistence;
        engine::ConsoleRegistry* Console = nullptr;
        Core::IRandomnessSource& Random;
        /// Which items' content is in the game already.
        PurchaseHistory& History;
    };

    explicit PlayfabPremiumInventory(Services services);
    ~PlayfabPremiumInventory() override;

    engine::Task<> RefreshInventory() override;
    void UpdateDiamondBalance(int32_t newBalance) override { diamonds_ = newBalance; }
    engine::Task<PlayfabPremiumInventoryEntitlement> ConsumeItem(std::string itemInstanceId,
                                                                 bool applyImmediately) override;
    engine::Task<> ApplyPackage(std::string id, std::string itemInstanceId = {}) override;
    const std::vector<PlayfabPremiumInventoryEntitlement>& OwnedPackages() const override { return owned_; }
    std::optional<int32_t> Diamonds() const override { return diamonds_; }

    /// The box goes to the back of the unopened boxes; its rewards apply when the player opens it.
    /// The box's diamonds are paid by the backend against the bought package `itemInstanceId` (none: no package).
    void GrantDropStash(const PremiumDropStashDataDefinition& stash, const std::string& itemInstanceId);
    /// Applies every pending item, newest first, saves that, then consumes them; saves again when anything was
    /// consumed.
    engine::Task<> ConsumeAllPendingItems();

    void Initialize() override;
    void Dispose() override;

    /// The rarity a rolled reward shows for its roll chance (-1 for guaranteed content).
    static Core::Rarity GetRarityFromDropChance(float chance);

private:
    /// Applies the package's own content unless the history says it is in the game already, and notes it as
    /// applied (also when applying it failed part-way: nothing of it is applied twice). Answers whether it applied.
    bool ApplyOnce(const PlayfabPremiumInventoryEntitlement& entitlement);
    /// Saves what was applied; the items are consumed only once it is on disk.
    engine::Task<> SaveApplied();
    /// Consumes an applied item; the backend credits its diamonds in the same step.
    engine::Task<> ConsumeApplied(const PlayfabPremiumInventoryEntitlement& entitlement);
    /// The game content of a package: everything but its diamonds, which come with the item's consumption.
    // The item's instance id lets the backend recognise a box's diamonds as granted once.
    void ApplyContent(const PremiumPackageDefinition& package, const std::string& itemInstanceId);
    wire::ItemInstance OwnedItem(const PlayfabPremiumInventoryEntitlement& entitlement) const;

    Services services_;
    std::vector<PlayfabPremiumInventoryEntitlement> owned_;
    std::vector<wire::ItemInstance> ownedItems_; // the backend's items behind `owned_`
    // One delivery at a time: the pending pass and a purchase the app store delivers again may name one item.
    engine::AsyncSemaphore deliveryLock_{1, 1};
    std::optional<int32_t> diamonds_;
    engine::Subscription onGameReady_;
    engine::Task<> pendingPass_;
    // A game scene torn down within a frame of its start resumes nothing of it.
    engine::OwnerLifetime lifetime_;
    bool consoleRegistered_ = false;
};

} // namespace QMX::Premium
