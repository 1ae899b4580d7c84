/*
 * Offers the needs level to the rest of the game through getters, events and one command,
 * ClaimLevelUp. One of the two Initialize calls has to come first, on an object that already has
 * its Storage, since they build the state machine the command fires on. After that the component
 * runs by itself: stock changes drive the checks and frames drive the grace time. A level up waits
 * for a claim, whereas a level is lost without one when the grace time ends.
 */
#pragma once

/// A needs level fed by the stock of its sibling storage: one needed product per tier, thresholds in powers of 5,
/// a claimable level up when all are met and a grace period before a level is lost.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/shared/EventArgs.hpp"
#include "core/util/StateMachine.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Event.hpp"
#include "engine/signals/Subscription.hpp"
#include "persistence/records/ComponentRecords.hpp"

namespace QMX::Core {
class ITimeSystem;
class IProductionChainConfig;
} // namespace QMX::Core

namespace QMX::MapObjects {

class Storage;

// Normal is the hub: the other two states are entered from it and lead back to it, so a grace
// period never turns directly into a claim.
enum class ProductNeederState : int32_t
{
    Normal = 0,
    GracePeriod = 1,
    ReadyToClaimLevel = 2,
};

// Normal accepts StartGracePeriod and EarnLevelUpClaim, the grace period its interruption or its
// end, and ReadyToClaimLevel the claim or its loss.
enum class ProductNeederAction : int32_t
{
    StartGracePeriod = 0,
    GracePeriodInterrupted = 1,
    GracePeriodFinished = 2,
    EarnLevelUpClaim = 3,
    LooseLevelUpClaim = 4,
    ClaimLevelUp = 5,
};

class ProductNeeder final : public engine::Component
{
public:
    // The smallest power of 5 that counts as a requirement; a tier has to be at least one below
    // the level to reach it.
    static constexpr int64_t BaseProductTierRequirement = 5;
    static constexpr float GracePeriodSeconds = 30;

    ProductNeeder() = default;
    ProductNeeder(Core::ITimeSystem& clock, const Core::IProductionChainConfig& config)
        : clock_(&clock), config_(&config)
    {}

    void Initialize(const Economy::IProductionChainDefinition& productionChain, int32_t maximumNeedsLevel);
    /// Throws KeyNotFoundError when the snapshot lacks a tier's product.
    void Initialize(const Economy::IProductionChainDefinition& productionChain, int32_t maximumNeedsLevel,
                    const Persistence::ProductNeederComponentSaveModel& saveSnapshot);
    // Holds the level, the grace time left and the product of each tier. State and fulfilment are
    // left out, as loading works them out from the stock.
    Persistence::ProductNeederComponentSaveModel GetSaveSnapshot() const;

    /// Only while ready to claim; otherwise the state machine's refusal.
    void ClaimLevelUp();
    // False for a product that belongs to no tier, and for one whose tier is still too high for
    // the level.
    bool IsNeedingProduct(const std::string& productId) const;
    /// 5 to the power (level − tier), or −1 (no requirement) below 5.
    static int64_t GetRequiredProductAmountForNeedsLevel(int32_t needsLevel, int32_t productTier);

    ProductNeederState CurrentNeederState() const { return state_; }
    int32_t NeedsLevel() const { return needsLevel_; }
    // Sets the level without a range check and raises the event even if the value is the same.
    // Neither grace nor level up is checked again until the stock changes.
    void SetNeedsLevel(int32_t level);
    int32_t MaxNeedsLevel() const { return maxNeedsLevel_; }
    float GraceTimeLeftThisLevel() const { return graceTimeLeft_; }
    const std::map<int32_t, std::string>& NeededProductByTier() const { return neededProductByTier_; }
    const std::map<int32_t, float>& FulfillmentByTier() const { return fulfillmentByTier_; }

    engine::Event<Core::ValueChangedArgs<int32_t>>& OnNeedsLevelChange() { return onLevelChange_; }
    engine::Event<const Core::NeedsFulfillmentChangedArgs&>& OnNeedsFulfillmentChanged() { return onFulfillment_; }
    engine::Event<>& OnGracePeriodStarted() { return onGraceStarted_; }
    engine::Event<>& OnGracePeriodEnded() { return onGraceEnded_; }
    // Raised when a claim is earned, taken or lost. It carries no value, so handlers read
    // CurrentNeederState.
    engine::Event<>& OnCanLevelUpChanged() { return onCanLevelUpChanged_; }

protected:
    void Inject(engine::Container& container) override;
    void Update() override;
    // The storage handler captures this component, so it must not outlive it.
    void OnDestroy() override { onStorageChanged_.Unsubscribe(); }

private:
    void CommonStart(const Economy::IProductionChainDefinition& productionChain, int32_t maximumNeedsLevel);
    void BuildStateMachine();
    void GenerateProductNeedsByTier();
    void UpdateFulfillment();
    void CheckForGrace();
    void CheckForLevelUp();
    void TopUpForGrace();
    int32_t HighestTier() const;

    Core::ITimeSystem* clock_ = nullptr;
    const Core::IProductionChainConfig* config_ = nullptr;
    const Economy::IProductionChainDefinition* productionChain_ = nullptr;
    // Found on the same object by CommonStart and not owned.
    Storage* storage_ = nullptr;
    // Seconds left, counted down only during grace and kept when the grace is interrupted.
    float graceTimeLeft_ = GracePeriodSeconds;
    int32_t needsLevel_ = 1;
    int32_t maxNeedsLevel_ = 0;
    ProductNeederState state_ = ProductNeederState::Normal;
    std::map<int32_t, std::string> neededProductByTier_;
    // The stock of each tier's product at the last update; the grace and level-up checks compare
    // this with the requirements.
    std::map<int32_t, float> fulfillmentByTier_;
    // Null until Initialize; its handlers capture this component.
    std::unique_ptr<Core::StateMachine<ProductNeederState, ProductNeederAction>> machine_;
    engine::Subscription onStorageChanged_;
    engine::Event<Core::ValueChangedArgs<int32_t>> onLevelChange_;
    engine::Event<const Core::NeedsFulfillmentChangedArgs&> onFulfillment_;
    engine::Event<> onGraceStarted_;
    engine::Event<> onGraceEnded_;
    engine::Event<> onCanLevelUpChanged_;
};

} // namespace QMX::MapObjects
