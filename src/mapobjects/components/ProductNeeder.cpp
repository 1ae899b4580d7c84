/*
 * Turns stock changes in the sibling storage into gains and losses of the needs level. CommonStart
 * subscribes to the storage; each change refreshes the fulfilment per tier, then tests for grace,
 * then for a level up, and the tests fire actions on the state machine. The machine's entry
 * handlers change the level and raise the events, while Update lets the grace time run down. The
 * tests read the cached fulfilment and not the storage, so UpdateFulfillment has to come first.
 */
#include "mapobjects/components/ProductNeeder.hpp"

#include <cmath>
#include <limits>
#include <vector>

#include "core/config/GameConfig.hpp"
#include "core/geometry/extensions/Extensions.hpp"
#include "core/shared/Errors.hpp"
#include "core/time/ITimeSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/log/Log.hpp"
#include "mapobjects/components/Storage.hpp"

namespace QMX::MapObjects {

namespace {

// The cast drops the fraction, so a negative exponent gives 0: 5 to the power -1 is 0.2 and
// becomes 0. Exponent 0 gives 1 and exponent 3 gives 125.
int64_t PowerOfFive(int32_t exponent)
{
    return static_cast<int64_t>(std::pow(5.0f, static_cast<float>(exponent)));
}

} // namespace

void ProductNeeder::Inject(engine::Container& container)
{
    if (!clock_) clock_ = container.TryGet<Core::ITimeSystem>(); // the HUD's own tests compose views without it
    if (!config_)
        config_ = container.TryGet<Core::IProductionChainConfig>(); // the HUD's own tests compose views without it
}

int64_t ProductNeeder::GetRequiredProductAmountForNeedsLevel(int32_t needsLevel, int32_t productTier)
{
    // At level 3, tier 0 requires 125, tier 1 requires 25 and tier 2 requires 5; tier 3 comes to
    // 1, which is under the base of 5, and so gives -1.
    const int64_t value = PowerOfFive(needsLevel - productTier);
    return value < BaseProductTierRequirement ? -1 : value;
}

int32_t ProductNeeder::HighestTier() const
{
    // Without a config only tier 0 exists.
    return config_ ? config_->HighestPossibleProductTier() : 0;
}

void ProductNeeder::CommonStart(const Economy::IProductionChainDefinition& productionChain, int32_t maximumNeedsLevel)
{
    productionChain_ = &productionChain;
    maxNeedsLevel_ = maximumNeedsLevel;
    // The storage has to sit on the object before Initialize; otherwise this throws before
    // anything is subscribed or the machine is built.
    storage_ = GetComponent<Storage>();
    if (!storage_) {
        const std::string message =
            "ProductsNeeder component on object " + Object().Name() + " lacks a sibling Storage component.";
        engine::Log::Error("{Message}", message);
        throw Core::InvalidOperationError(message);
    }
    // The order matters: both checks use the refreshed fulfilment, and CheckForLevelUp grants a
    // claim only from Normal, the state to which CheckForGrace may just have returned.
    onStorageChanged_ =
        storage_->OnProductAmountChanged().Subscribe([this](Storage&, const Core::ProductAmountChangedArgs&) {
            UpdateFulfillment();
            CheckForGrace();
            CheckForLevelUp();
        });
    BuildStateMachine();
}

void ProductNeeder::Initialize(const Economy::IProductionChainDefinition& productionChain, int32_t maximumNeedsLevel)
{
    CommonStart(productionChain, maximumNeedsLevel);
    GenerateProductNeedsByTier();
    graceTimeLeft_ = GracePeriodSeconds;
    needsLevel_ = 1;
    // Takes in whatever the storage already holds. The grace and level-up checks wait for the next
    // stock change.
    UpdateFulfillment();
}

void ProductNeeder::Initialize(const Economy::IProductionChainDefinition& productionChain, int32_t maximumNeedsLevel,
                               const Persistence::ProductNeederComponentSaveModel& saveSnapshot)
{
    CommonStart(productionChain, maximumNeedsLevel);
    neededProductByTier_.clear();
    for (int32_t tier = 0; tier <= HighestTier(); ++tier) {
        // A tier whose key is saved without a product counts as missing too.
        const auto* saved = saveSnapshot.NeededProductByTier ? saveSnapshot.NeededProductByTier->Find(tier) : nullptr;
        if (!saved || !*saved)
            throw Core::KeyNotFoundError("The given key '" + std::to_string(tier) +
                                         "' was not present in the dictionary.");
        neededProductByTier_[tier] = **saved;
    }
    // Level and grace time are restored directly, so loading raises no level change event.
    needsLevel_ = saveSnapshot.NeedsLevel;
    graceTimeLeft_ = saveSnapshot.GracePeriodThisLevel;
    UpdateFulfillment();
    // The state itself is not saved. A stock still too low for the restored level brings the grace
    // period back here, with the saved time left.
    CheckForGrace();
}

Persistence::ProductNeederComponentSaveModel ProductNeeder::GetSaveSnapshot() const
{
    Persistence::ProductNeederComponentSaveModel save;
    save.NeedsLevel = needsLevel_;
    save.GracePeriodThisLevel = graceTimeLeft_;
    save.NeededProductByTier.emplace();
    for (int32_t tier = 0; tier <= HighestTier(); ++tier) {
        const auto it = neededProductByTier_.find(tier);
        if (it != neededProductByTier_.end()) save.NeededProductByTier->Set(tier, it->second);
    }
    return save;
}

void ProductNeeder::SetNeedsLevel(int32_t level)
{
    const int32_t previous = needsLevel_;
    // The level is stored before the event, so a handler that asks for NeedsLevel gets the new
    // value.
    needsLevel_ = level;
    onLevelChange_.Invoke(Core::ValueChangedArgs<int32_t>{previous, level});
}

void ProductNeeder::BuildStateMachine()
{
    using S = ProductNeederState;
    using A = ProductNeederAction;
    // The machine keeps its state in state_ through these two functions, so CurrentNeederState and
    // the checks read the same value that it moves.
    machine_ = std::make_unique<Core::StateMachine<S, A>>([this] { return state_; }, [this](S s) { state_ = s; });
    machine_->Configure(S::Normal)
        .OnEntryFrom(A::LooseLevelUpClaim, [this] { onCanLevelUpChanged_.Invoke(); })
        .OnEntryFrom(A::ClaimLevelUp,
                     [this] {
                         // The level goes up first, so handlers of the claim event already see it.
                         SetNeedsLevel(needsLevel_ + 1);
                         onCanLevelUpChanged_.Invoke();
                     })
        .OnEntryFrom(A::GracePeriodFinished,
                     [this] {
                         // CheckForGrace starts a grace period only from level 2 up, which leaves
                         // a level to lose. The full 30 seconds are given back here but not after
                         // an interruption, so repeated shortages share one allowance.
                         SetNeedsLevel(needsLevel_ - 1);
                         graceTimeLeft_ = GracePeriodSeconds;
                     })
        .Permit(A::EarnLevelUpClaim, S::ReadyToClaimLevel)
        .Permit(A::StartGracePeriod, S::GracePeriod);
    machine_->Configure(S::ReadyToClaimLevel)
        .OnEntry([this] { onCanLevelUpChanged_.Invoke(); })
        .Permit(A::ClaimLevelUp, S::Normal)
        .Permit(A::LooseLevelUpClaim, S::Normal);
    machine_->Configure(S::GracePeriod)
        .OnEntry([this] {
            onGraceStarted_.Invoke();
            TopUpForGrace();
        })
        .OnExit([this] { onGraceEnded_.Invoke(); })
        .OnUpdate([this] {
            // Without a clock no time passes and the grace period does not run out.
            graceTimeLeft_ -= clock_ ? clock_->DeltaTime() : 0.0f;
            if (graceTimeLeft_ <= 0) machine_->Fire(A::GracePeriodFinished);
        })
        .Permit(A::GracePeriodInterrupted, S::Normal)
        .Permit(A::GracePeriodFinished, S::Normal);
}

void ProductNeeder::TopUpForGrace()
{
    for (const auto& [tier, productId] : neededProductByTier_) {
        // This is the amount that holds the current level. At level 3 tier 0 needs 25, so a stock
        // of 20 gets 5 more. A tier without a requirement gives -1, which no stock of zero or more
        // falls below.
        const int64_t required = GetRequiredProductAmountForNeedsLevel(needsLevel_ - 1, tier);
        const int64_t stored = storage_->GetStoredProductAmount(productId);
        if (stored < required) storage_->Deposit(productId, required - stored);
    }
}

void ProductNeeder::GenerateProductNeedsByTier()
{
    neededProductByTier_.clear();
    std::vector<const Economy::IProductDefinition*> extracted;
    // Tier 0 is drawn from the extractors' products, whatever tier they state; higher tiers come
    // from processors and are matched by tier.
    for (const auto* extractor : productionChain_->ExtractorBuildingsList())
        extracted.push_back(extractor->ProducedProduct());
    neededProductByTier_[0] = Core::Extensions::Random(extracted)->ProductId();
    const auto processors = productionChain_->ProcessorBuildingsList();
    for (int32_t tier = 1; tier <= HighestTier(); ++tier) {
        std::vector<const Economy::IProductDefinition*> candidates;
        for (const auto* processor : processors)
            if (processor->ProducedProduct() && processor->ProducedProduct()->Tier() == tier)
                candidates.push_back(processor->ProducedProduct());
        // The pick is dereferenced, so the chain has to offer at least one product for each tier
        // up to the highest.
        neededProductByTier_[tier] = Core::Extensions::Random(candidates)->ProductId();
    }
}

void ProductNeeder::UpdateFulfillment()
{
    for (int32_t tier = 0; tier <= HighestTier(); ++tier) {
        float& fulfillment = fulfillmentByTier_[tier];
        const auto product = neededProductByTier_.find(tier);
        // A tier without a needed product keeps its entry at 0 and raises no event.
        if (product == neededProductByTier_.end()) continue;
        const auto stored = static_cast<float>(storage_->GetStoredProductAmount(product->second));
        // The smallest positive float as threshold means that any difference counts as a change.
        if (std::abs(fulfillment - stored) >= std::numeric_limits<float>::denorm_min())
            onFulfillment_.Invoke(Core::NeedsFulfillmentChangedArgs{product->second, fulfillment});
        fulfillment = stored;
    }
}

void ProductNeeder::CheckForGrace()
{
    bool below = false;
    if (needsLevel_ >= 2)
        for (const auto& [tier, fulfillment] : fulfillmentByTier_) {
            // Holding a level is measured against the level below: level 3 needs more than 25 of
            // tier 0 and more than 5 of tier 1. Equality still counts as short, so a top-up to
            // exactly 25 does not end the grace period by itself.
            const int64_t required = GetRequiredProductAmountForNeedsLevel(needsLevel_ - 1, tier);
            if (required != -1 && fulfillment <= static_cast<float>(required)) {
                below = true;
                break;
            }
        }
    if (below) {
        // Fired only from Normal, so a further drop during grace does not start it again.
        if (state_ == ProductNeederState::Normal) machine_->Fire(ProductNeederAction::StartGracePeriod);
    } else if (state_ == ProductNeederState::GracePeriod) {
        machine_->Fire(ProductNeederAction::GracePeriodInterrupted);
    }
}

void ProductNeeder::CheckForLevelUp()
{
    bool lacking = false;
    // Climbing is measured against the current level: level 2 needs at least 25 of tier 0 and 5 of
    // tier 1. Tiers without a requirement compare with -1 and are never lacking.
    for (const auto& [tier, fulfillment] : fulfillmentByTier_)
        if (fulfillment < static_cast<float>(GetRequiredProductAmountForNeedsLevel(needsLevel_, tier))) {
            lacking = true;
            break;
        }
    if (lacking) {
        // A claim that was earned but not taken is lost once the stock falls short again.
        if (state_ == ProductNeederState::ReadyToClaimLevel) machine_->Fire(ProductNeederAction::LooseLevelUpClaim);
    } else if (needsLevel_ < maxNeedsLevel_ && state_ == ProductNeederState::Normal) {
        machine_->Fire(ProductNeederAction::EarnLevelUpClaim);
    }
}

void ProductNeeder::ClaimLevelUp()
{
    machine_->Fire(ProductNeederAction::ClaimLevelUp);
}

bool ProductNeeder::IsNeedingProduct(const std::string& productId) const
{
    for (const auto& [tier, id] : neededProductByTier_) {
        if (id != productId) continue;
        // Below the maximum, the amount for the next claim decides. At the maximum there is no
        // further claim, so the amount that holds the level does: with a maximum of 5, tier 3
        // gives 5 and is needed, tier 4 gives 1 and is not.
        const int32_t exponent = needsLevel_ < maxNeedsLevel_ ? needsLevel_ - tier : maxNeedsLevel_ - tier - 1;
        return PowerOfFive(exponent) > 4;
    }
    return false;
}

void ProductNeeder::Update()
{
    // The machine exists only after Initialize, and frames may come earlier.
    if (machine_) machine_->Update(false, false, nullptr);
}

} // namespace QMX::MapObjects
