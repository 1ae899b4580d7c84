#pragma once

/// The player's backend inventory on the device: every owned item as an entitlement of a catalog package and the
/// diamond balance; consuming an item applies its package (currencies, premium items, vehicles, reward boxes),
/// and once the game is ready every item still pending from an earlier run is consumed and applied.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/shared/SharedEnums.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/OwnerLifetime.hpp"
#include "engine/tasks/Task.hpp"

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
struct PremiumDropStashDataDefinition;
struct PremiumPackageDefinition;

/// One owned item: its backend instance and the catalog package it is.
struct PlayfabPremiumInventoryEntitlement
{
    std::string InstanceId;
    const PremiumPackageDefinition* Package = nullptr;
    bool operator==(const PlayfabPremiumInventoryEntitlement&) const = default;
};

/// The diamonds of a bought package, granted through the store's diamond-transfer lock; the backend grants them
/// once the package's item was consumed.
class IPackageDiamondGrants
{
public:
    virtual ~IPackageDiamondGrants() = default;
    virtual engine::Task<bool> GrantPackageDiamonds(int32_t amount, std::string itemInstanceId) = 0;
};

class IPremiumInventorySystem
{
public:
    virtual ~IPremiumInventorySystem() = default;
    virtual engine::Task<> RefreshInventory() = 0;
    virtual void UpdateDiamondBalance(int32_t newBalance) = 0;
    virtual engine::Task<PlayfabPremiumInventoryEntitlement> ConsumeItem(std::string itemInstanceId,
                                                                         bool applyImmediately) = 0;
    /// `itemInstanceId` is the consumed item the package came in; the backend grants a package's diamonds only
    /// against it.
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
    void GrantDropStash(const PremiumDropStashDataDefinition& stash);
    /// Consumes and applies every pending item, newest first; saves once when anything was consumed.
    engine::Task<> ConsumeAllPendingItems();

    void Initialize() override;
    void Dispose() override;

    /// The rarity a rolled reward shows for its roll chance (-1 for guaranteed content).
    static Core::Rarity GetRarityFromDropChance(float chance);

private:
    Services services_;
    std::vector<PlayfabPremiumInventoryEntitlement> owned_;
    std::optional<int32_t> diamonds_;
    engine::Subscription onGameReady_;
    engine::Task<> pendingPass_;
    // A game scene torn down within a frame of its start resumes nothing of it.
    engine::OwnerLifetime lifetime_;
    bool consoleRegistered_ = false;
};

} // namespace QMX::Premium
