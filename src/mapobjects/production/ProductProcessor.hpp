/*
 * Splits production between a component that runs jobs and a queue object that counts the waiting
 * ones and the slots they may fill. The component owns the queue, and the queue keeps a reference
 * back to it. Initialize brings in the input storage, the definition and the base queue size, with
 * or without a save record; from then on the engine's Update drives Step. Both types can be
 * boosted with diamonds, and each has its own price, spend reason and pause flag. Events report
 * changes of state, production, queue length and slots to listeners.
 */
#pragma once

/// Turns a recipe's inputs into its output job by job: a queue with bought slots, inputs taken when a job is
/// queued, bonus output, half-input refunds and reward boxes rolled per finished job, and catch-up for closed time.

#include <memory>
#include <string>

#include "core/contracts/Premium.hpp"
#include "core/shared/IIdentifiable.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Event.hpp"
#include "mapobjects/components/MapObjectInterfaces.hpp"
#include "mapobjects/production/ProductionServices.hpp"
#include "persistence/records/ComponentRecords.hpp"

namespace QMX::Core {
class IRandomnessSource;
}

namespace QMX::MapObjects {

// Declared ahead because the queue below holds a reference to the processor, while the processor
// owns the queue by its full type.
class ProductProcessor;
class Storage;
using Core::ProductProcessorState;

/// A finished job's output, for the player task of producing a product.
struct OnProductProcessingCompletion
{
    ProductTransfer ProducedProduct;
    bool operator==(const OnProductProcessingCompletion&) const = default;
    std::string ToString() const
    {
        return "OnProductProcessingCompletion { ProducedProduct = " + ProducedProduct.ProductId + " x" +
               std::to_string(ProducedProduct.Amount) + " }";
    }
};

/// Waiting jobs of a processor; extra slots are bought with diamonds.
class ProductProcessorProductionQueue final : public Core::IPremiumBoostable
{
public:
    // Upper limit on what one slot costs. With an output of tier 10 and 4 slots already bought,
    // the formula gives (100 + 4) × 5 = 520, so the price is 500; with tier 3 and 2 slots it is (9
    // + 4) × 3 = 39.
    static constexpr int32_t MaxSlotPrice = 500;

    // The two defaulted counts describe a fresh queue; a restored one passes its saved counts,
    // which are stored as given and raise no event here.
    ProductProcessorProductionQueue(ProductProcessor& processor, int32_t baseJobQueueSize, int32_t queuedJobCount = 0,
                                    int32_t additionalSlots = 0)
        : processor_(processor), baseJobQueueSize_(baseJobQueueSize), queuedJobCount_(queuedJobCount),
          additionalSlotCount_(additionalSlots)
    {}

    int32_t QueuedJobCount() const { return queuedJobCount_; }
    void SetQueuedJobCount(int32_t count);
    // Adding and removing both go through SetQueuedJobCount, so anything that must happen when the
    // count changes belongs in that one method.
    void AddToQueue() { SetQueuedJobCount(queuedJobCount_ + 1); }
    void RemoveFromQueue() { SetQueuedJobCount(queuedJobCount_ - 1); }
    int32_t AdditionalSlotCount() const { return additionalSlotCount_; }
    void AddSlot();
    // Bought slots add to the base size: a base of 2 with 3 bought slots holds 5 waiting jobs, so
    // CanQueue is true at 4 and false at 5.
    int32_t MaxQueueSize() const { return baseJobQueueSize_ + additionalSlotCount_; }
    bool CanQueue() const { return queuedJobCount_ < MaxQueueSize(); }

    /// The price of the next slot: (t² + 4) × (slots + 1) with t the output's tier (at least 1), at most 500.
    static int32_t SlotPrice(int32_t tier, int32_t additionalSlots);

    bool ProgressPaused() const override { return progressPaused_; }
    void SetProgressPaused(bool paused) override { progressPaused_ = paused; }
    /// Buys a slot (the caller charged its price).
    bool BoostWithPremium() override;
    Core::DiamondSpendReason PremiumBoostSpendReason() const override
    {
        return Core::DiamondSpendReason::ProcessorQueueSlotUnlock;
    }
    int32_t GetCurrentBoostPrice() const override;
    // A slot is a lasting purchase that free boosts cannot pay for, unlike the processor's own
    // boost, which accepts them.
    bool CanUseFreeBoosts() const override { return false; }

    // The base size is not part of the record, since Initialize receives it again on load; a
    // changed base size therefore applies to old saves too. The values are positional and must
    // follow the field order of the save model.
    Persistence::ProductProcessorProductionQueueSaveModel GetSaveSnapshot() const
    {
        return {queuedJobCount_, additionalSlotCount_};
    }

    engine::Event<>& OnQueuedJobCountChanged() { return onQueuedJobCountChanged_; }
    engine::Event<>& OnSlotsCountChanged() { return onSlotsCountChanged_; }

private:
    // The reference has to stay valid for the queue's whole life, which holds as long as the queue
    // lives inside its processor.
    ProductProcessor& processor_;
    int32_t baseJobQueueSize_;
    int32_t queuedJobCount_;
    int32_t additionalSlotCount_;
    // Belongs to the queue's own boost and is separate from the two pause flags of the processor.
    bool progressPaused_ = false;
    engine::Event<> onQueuedJobCountChanged_;
    engine::Event<> onSlotsCountChanged_;
};

class ProductProcessor final : public engine::Component, public Core::IPremiumBoostable, public Core::IIdentifiable
{
public:
    static constexpr float BaseWorkSpeed = 1.0f;
    static constexpr const char* IdleNotificationTemplate = "FactoriesIdle";

    explicit ProductProcessor(const ProductionServices& services);
    // Defined out of line because IRandomnessSource is only forward-declared here, and deleting
    // ownRandom_ needs the complete type.
    ~ProductProcessor() override;

    // The fresh start. Storage and definition are kept as plain pointers, so both must outlive
    // this component.
    void Initialize(Storage& inputSourcingStorage, const Economy::IProductProcessorDefinition& definition,
                    int32_t baseQueueSize, const std::string& attachedToObjectId);
    /// A schema-0 record is converted by its loader (its job count becomes the queue's).
    void Initialize(Storage& inputSourcingStorage, const Economy::IProductProcessorDefinition& definition,
                    int32_t baseQueueSize, const Persistence::ProductProcessorComponentSaveModel& save);

    void QueueProduction(bool ignoreInputCost);
    bool HasInputProducts() const;
    void CancelQueuedProduction();
    void CancelActiveProduction();
    void GrantBonusDropStashes();
    /// One frame's step.
    void Step();

    // Two independent flags sit side by side: this pair implements the boost interface through
    // progressPaused_, while IsProgressPaused and its setter use isProgressPaused_. Setting one
    // leaves the other unchanged.
    bool ProgressPaused() const override { return progressPaused_; }
    void SetProgressPaused(bool paused) override { progressPaused_ = paused; }
    bool IsProgressPaused() const { return isProgressPaused_; }
    void SetIsProgressPaused(bool paused) { isProgressPaused_ = paused; }
    bool BoostWithPremium() override;
    Core::DiamondSpendReason PremiumBoostSpendReason() const override
    {
        return Core::DiamondSpendReason::BoostProductProcessor;
    }
    int32_t GetCurrentBoostPrice() const override;
    bool CanUseFreeBoosts() const override { return true; }
    /// Set by the premium confirmation before the boost; reported with the next finished job.
    void SetConsumedDiamondsForLastBoost(int32_t diamonds) { consumedDiamondsForLastBoost_ = diamonds; }

    std::string Id() const override { return id_; }
    std::string ObjectName() const override { return "ProductProcessor_" + id_; }
    std::string AnalyticalType() const override;

    ProductProcessorState CurrentProcessorState() const { return state_; }
    // Dereferences queue_ without a check, so it may be called only once the queue exists; its
    // base size is not known before Initialize.
    ProductProcessorProductionQueue& ProductionQueue() { return *queue_; }
    // This and the other pointer getters can return null, because the members behind them start as
    // null.
    const Economy::IRecipeDefinition* CraftingRecipe() const { return recipe_; }
    const Economy::IProductProcessorDefinition* ProductionData() const { return definition_; }
    Storage* InputSourcingStorage() const { return inputSourcingStorage_; }
    WorkUnit* Work() const { return workUnit_; }
    const ProductionServices& Services() const { return services_; }
    int32_t ProducedTier() const;

    engine::Event<ProductProcessor&>& OnStateChanged() { return onStateChanged_; }
    engine::Event<ProductProcessor&>& OnProductionChanged() { return onProductionChanged_; }

    Persistence::ProductProcessorComponentSaveModel GetSaveSnapshot() const;

protected:
    // Forwards to the public Step, so the same step can also be run directly, without the engine's
    // frame loop.
    void Update() override { Step(); }
    void OnDestroy() override;

private:
    // Bonus results gathered during one step: RollBonuses writes into them by reference and
    // Deliver then reads them. The amounts are 64-bit because many finished jobs can add up in one
    // step after a long absence.
    struct StepTotals
    {
        int64_t Doubled = 0;
        int64_t Tripled = 0;
        int32_t Refunds = 0;
    };

    void CommonSetUp(const Economy::IProductProcessorDefinition& definition);
    // Takes a pointer so that null can stand for having no saved work to restore.
    void CreateWorkUnit(const Persistence::WorkUnitSaveModel* saved);
    void SetState(ProductProcessorState state);
    void StartNextJob();
    bool AbortTest();
    void FinishJob(int64_t amount);
    void RollBonuses(StepTotals& totals);
    void Deliver(const StepTotals& totals);
    bool Roll(Core::ApplicableGameProperty property);
    void RollBox(Core::ApplicableGameProperty property);
    void RefundInputs();
    void FlyingText(const std::string& sprite, const std::string& text, Core::Rarity rarity);
    const std::string& OutputId() const;
    int32_t StatsRegion() const;

    // Held by value, so the struct passed to the constructor need not outlive the component.
    ProductionServices services_;
    std::unique_ptr<Core::IRandomnessSource> ownRandom_;
    // Non-owning, in contrast to ownRandom_, which deletes its source together with the component.
    Core::IRandomnessSource* random_ = nullptr;
    Storage* inputSourcingStorage_ = nullptr;
    Storage* storage_ = nullptr;
    int32_t consumedDiamondsForLastBoost_ = 0;
    std::string attachedToObjectId_;
    const Economy::IRecipeDefinition* recipe_ = nullptr;
    const Economy::IProductProcessorDefinition* definition_ = nullptr;
    ProductProcessorState state_ = ProductProcessorState::Waiting;
    std::string id_;
    bool isProgressPaused_ = false;
    bool progressPaused_ = false;
    bool registered_ = false;
    // Allocated separately, so the queue keeps its address while references from ProductionQueue
    // are in use; replacing it invalidates them.
    std::unique_ptr<ProductProcessorProductionQueue> queue_;
    // Not deleted through this pointer; null until there is a work unit.
    WorkUnit* workUnit_ = nullptr;
    engine::Event<ProductProcessor&> onStateChanged_;
    engine::Event<ProductProcessor&> onProductionChanged_;
};

} // namespace QMX::MapObjects
