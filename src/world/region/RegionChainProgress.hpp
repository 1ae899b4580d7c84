#pragma once
/// The built region's production-chain progress: which chain products are unlocked and produced, from the
/// unlock flags and the region's purchased producers. Sits on the region's root; its orders read it.

#include <memory>

#include "economy/chainprogress/RegionProgressSystem.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"

namespace QMX::World {

class Region;

class RegionChainProgress final : public engine::Component, public Economy::IChainProgressRegion
{
public:
    RegionChainProgress(const Economy::IProgressSystem& flags, engine::SignalBus& bus);
    ~RegionChainProgress() override;

    int32_t RegionId() const override;
    int32_t RegionTier() const override;
    const Economy::IProductionChainDefinition* ProductionChain() const override;
    std::vector<const Economy::IProductDefinition*> ProductsOfPurchasedProducers() const override;

    /// None until the region is built.
    const Economy::RegionProgressSystem* Progress() const { return progress_.get(); }
    /// Evaluates the chain once the region's buildings stand.
    void Initialize();

protected:
    void OnDestroy() override;

private:
    const Region* Owner() const;

    const Economy::IProgressSystem& flags_;
    engine::SignalBus& bus_;
    std::unique_ptr<Economy::RegionProgressSystem> progress_;
    engine::Subscription onFinished_;
};

} // namespace QMX::World
