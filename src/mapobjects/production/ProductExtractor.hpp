/*
 * Declares the extractor component and the little state it keeps between frames. After
 * construction one of the two Initialize overloads must run before the first Step, which throws
 * while the state is still NotInitialized. Outside code steers it through the switch, the pause
 * flag and the premium boost, while Step carries out the state changes that follow from the switch
 * and the buffer.
 */
#pragma once

/// Produces one product out of nothing in timed cycles into an output buffer, or past it when a chance rolls;
/// speed and amount follow effects, and the work catches up for closed time.

#include <memory>
#include <string>

#include "core/contracts/Premium.hpp"
#include "core/shared/IIdentifiable.hpp"
#include "economy/effects/IGameValue.hpp"
#include "economy/products/IProductDefinitions.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Event.hpp"
#include "mapobjects/production/ProductionServices.hpp"
#include "persistence/records/ComponentRecords.hpp"

namespace QMX::Core {
class IRandomnessSource;
}

namespace QMX::MapObjects {

class StorageBuffer;
using Core::ProductExtractorState;

// The definition, buffer and work unit are held as plain pointers and must outlive their use here;
// only the amount tracker and the fallback random source are owned.
class ProductExtractor final : public engine::Component, public Core::IPremiumBoostable, public Core::IIdentifiable
{
public:
    // The speed given to the work unit before effects change it.
    static constexpr float BaseWorkSpeed = 1.0f;

    explicit ProductExtractor(const ProductionServices& services);
    // Defined in the source file because the owned random source is only forward declared here,
    // and its deletion needs the full type.
    ~ProductExtractor() override;

    void Initialize(const Economy::IProducerDefinition& definition, const std::string& attachedToObjectId,
                    StorageBuffer& outputBuffer);
    void Initialize(const Economy::IProducerDefinition& definition,
                    const Persistence::ProductExtractorComponentSaveModel& save, StorageBuffer& outputBuffer);
    /// Re-reads an initialised extractor from a save (not the leftover), without events.
    void Reload(const Persistence::ProductExtractorComponentSaveModel& save);

    // Records the wish only. The state follows in a later Step, and turning on also waits for free
    // space in the buffer.
    void TurnOnOff(bool turnOn) { turnOnSwitch_ = turnOn; }
    // Throws for NotInitialized, so an extractor cannot be put back to its unset state.
    void GoToState(ProductExtractorState toState);
    void ProvideBufferSkip(int64_t amount);
    /// One frame's step; the owner calls it from its update, or the component's own update does.
    void Step();

    bool ProgressPaused() const override { return progressPaused_; }
    void SetProgressPaused(bool paused) override { progressPaused_ = paused; }
    bool BoostWithPremium() override;
    Core::DiamondSpendReason PremiumBoostSpendReason() const override
    {
        return Core::DiamondSpendReason::BoostProductExtractor;
    }
    int32_t GetCurrentBoostPrice() const override;
    bool CanUseFreeBoosts() const override { return true; }

    std::string Id() const override { return id_; }
    std::string ObjectName() const override { return "ProductExtractor_" + id_; }
    std::string AnalyticalType() const override;

    ProductExtractorState CurrentState() const { return state_; }
    bool TurnOnSwitch() const { return turnOnSwitch_; }
    float ProductionAmount() const;
    float ProductionLeftover() const { return productionLeftover_; }
    const Economy::IProducerDefinition* ProductionData() const { return definition_; }
    // Null before Initialize, and replaced by Reload, so callers should not hold on to it.
    WorkUnit* Work() const { return workUnit_; }
    StorageBuffer* Buffer() const { return buffer_; }
    engine::Event<ProductExtractor&>& OnStateChanged() { return onStateChanged_; }

    Persistence::ProductExtractorComponentSaveModel GetSaveSnapshot() const;

protected:
    void Update() override { Step(); }
    void OnDestroy() override;

private:
    void CommonSetUp(StorageBuffer& outputBuffer);
    void CreateWorkUnit(const Persistence::WorkUnitSaveModel* saved);
    bool AbortTest();
    int64_t CompleteCycle(double time);
    void ExtractionTick(float amount);
    void DeliverBufferSkip(int64_t total);
    const std::string& ProductId() const;

    ProductionServices services_;
    // Filled only when the services bring no random source; random_ points to whichever one is in
    // use.
    std::unique_ptr<Core::IRandomnessSource> ownRandom_;
    Core::IRandomnessSource* random_ = nullptr;
    std::unique_ptr<Economy::IGameValue> amountTracker_;
    StorageBuffer* buffer_ = nullptr;
    const Economy::IProducerDefinition* definition_ = nullptr;
    WorkUnit* workUnit_ = nullptr;
    std::string id_;
    std::string attachedToObjectId_;
    float productionLeftover_ = 0;
    ProductExtractorState state_ = ProductExtractorState::NotInitialized;
    // What the player or owner wants, whereas state_ is what is happening: with a full buffer the
    // switch is on and the state is TurnedOff.
    bool turnOnSwitch_ = false;
    bool progressPaused_ = false;
    // Tells that CommonSetUp has run, so Reload and OnDestroy know there is a registration to
    // undo.
    bool registered_ = false;
    engine::Event<ProductExtractor&> onStateChanged_;
};

} // namespace QMX::MapObjects
