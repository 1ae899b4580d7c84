#pragma once

/// Which nodes of a built region's production chain are available and which are produced: the order needs
/// generator and the construction view ask it. Rebuilt from the flags and buildings each time the region is built.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/shared/SharedEnums.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/signals/Subscription.hpp"

namespace QMX::Economy {

class IProductDefinition;
class IProductionChainDefinition;
class IProgressSystem;

enum class ProductionChainNodeState : int32_t
{
    Unavailable = 0,
    UnlockedNoProduction = 2,
    UnlockedCanProduce = 4,
};

/// What the chain progress reads of its built region and its buildings.
class IChainProgressRegion
{
public:
    virtual ~IChainProgressRegion() = default;
    virtual int32_t RegionId() const = 0;
    /// The region's level divided by the levels per tier.
    virtual int32_t RegionTier() const = 0;
    virtual const IProductionChainDefinition* ProductionChain() const = 0;
    /// The products made by the region's buildings that have a producer and are purchased (built).
    virtual std::vector<const IProductDefinition*> ProductsOfPurchasedProducers() const = 0;

    /// Raised when a building of the region has finished its construction.
    engine::Event<> OnBuildingConstructionFinished;
};

class IRegionProductionChainProgress
{
public:
    virtual ~IRegionProductionChainProgress() = default;
    /// A chain product's or the final product's state; an unknown id throws ArgumentError.
    virtual ProductionChainNodeState GetProductState(const std::string& productId) const = 0;
    /// An unknown tier throws ArgumentError.
    virtual ProductionChainNodeState GetProductTierState(int32_t tier) const = 0;
    virtual bool IsReady() const = 0;
};

class RegionProgressSystem final : public IRegionProductionChainProgress
{
public:
    RegionProgressSystem(IChainProgressRegion& region, const IProgressSystem& flags, engine::SignalBus& bus);

    /// Fills the maps, follows flag changes and finished constructions, and evaluates the chain once.
    /// A chain whose tiers skip a number, repeat one or pass 6 throws InvalidOperationError.
    void Start();

    ProductionChainNodeState GetProductState(const std::string& productId) const override;
    ProductionChainNodeState GetProductTierState(int32_t tier) const override;
    bool IsReady() const override { return isReady_; }

    /// Tier t (0 to 6) is gated by the flag with value t + 1.
    static Core::ProgressUnlockType ProductTierToUnlockType(int32_t tier);
    static int32_t UnlockTypeToProductTier(Core::ProgressUnlockType unlockType);

private:
    void EvaluateChain();
    bool ProducesTier(int32_t tier) const;

    IChainProgressRegion& region_;
    const IProgressSystem& flags_;
    engine::SignalBus& bus_;
    std::map<std::string, ProductionChainNodeState> nodeStates_;
    std::map<int32_t, ProductionChainNodeState> nodeStatesTier_;
    bool isReady_ = false;
    engine::Subscription onFlags_;
    engine::Subscription onConstruction_;
};

} // namespace QMX::Economy
