/*
 * Runs an extractor's cycles and decides where each yield goes. Step is the driver: while on, it
 * lets the work unit catch up to now, and every finished cycle goes through CompleteCycle, which
 * either deposits into the buffer or returns an amount meant for the storage behind it. AbortTest
 * ends the run when the buffer is full or the switch is off, and Step turns it on again once both
 * allow. Initialize must come first, since it sets the definition, buffer, amount tracker and work
 * unit that the other methods dereference.
 */
#include "mapobjects/production/ProductExtractor.hpp"

#include <algorithm>
#include <cmath>

#include "core/contracts/Tutorial.hpp"
#include "core/random/DefaultRandomnessSource.hpp"
#include "core/shared/Errors.hpp"
#include "core/shared/IdGenerator.hpp"
#include "core/shared/IdentifiableSystem.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "economy/rewardcollection/RewardCollectionGUIUtility.hpp"
#include "economy/shared/EnumNames.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/StorageBuffer.hpp"

namespace QMX::MapObjects {

using St = ProductExtractorState;

namespace {
// Speed effects are handed to the work unit and change how fast a cycle runs; amount effects feed
// the tracker and change what a cycle yields.
constexpr Core::ApplicableGameProperty SpeedProperties[] = {Core::ApplicableGameProperty::ExtractionSpeedIncrease};
constexpr Core::ApplicableGameProperty AmountProperties[] = {Core::ApplicableGameProperty::ExtractionAmountIncrease};
} // namespace

// A random source given by the services is borrowed; otherwise the extractor creates and owns one,
// so random_ is set either way.
ProductExtractor::ProductExtractor(const ProductionServices& services) : services_(services)
{
    if (services_.Random) {
        random_ = services_.Random;
    } else {
        ownRandom_ = std::make_unique<Core::DefaultRandomnessSource>();
        random_ = ownRandom_.get();
    }
}

ProductExtractor::~ProductExtractor() = default;

// The ids must be set before CommonSetUp, which registers under id_ and builds the tracker for
// attachedToObjectId_. The work unit must exist before GoToState, which pauses it. Leaving
// NotInitialized counts as a change, so listeners hear of the first TurnedOff.
void ProductExtractor::Initialize(const Economy::IProducerDefinition& definition, const std::string& attachedToObjectId,
                                  StorageBuffer& outputBuffer)
{
    definition_ = &definition;
    id_ = Core::IdGenerator::GenerateNewUniqueId(16);
    attachedToObjectId_ = attachedToObjectId;
    CommonSetUp(outputBuffer);
    CreateWorkUnit(nullptr);
    GoToState(St::TurnedOff);
}

// The saved state is written straight to state_ rather than through GoToState, which would restart
// or pause the restored work unit and fire the change event.
void ProductExtractor::Initialize(const Economy::IProducerDefinition& definition,
                                  const Persistence::ProductExtractorComponentSaveModel& save,
                                  StorageBuffer& outputBuffer)
{
    definition_ = &definition;
    id_ = save.Id.value_or("");
    attachedToObjectId_ = save.AttachedToObjectId.value_or("");
    CommonSetUp(outputBuffer);
    CreateWorkUnit(save.WorkUnit.get());
    turnOnSwitch_ = save.TurnOnSwitch;
    state_ = save.ExtractorState;
    productionLeftover_ = save.ProductionLeftOver;
}

void ProductExtractor::Reload(const Persistence::ProductExtractorComponentSaveModel& save)
{
    // The old id has to leave the registry before id_ is overwritten, or its entry could no longer
    // be found by this object.
    if (registered_ && services_.Ids) services_.Ids->UnregisterIdentifiable(id_);
    id_ = save.Id.value_or("");
    attachedToObjectId_ = save.AttachedToObjectId.value_or("");
    turnOnSwitch_ = save.TurnOnSwitch;
    state_ = save.ExtractorState;
    // The tracker is bound to the attached object's id, which the save may have changed, so it is
    // built anew.
    amountTracker_ = services_.EffectFactory->CreateEffectValueTracker(
        static_cast<float>(definition_->ProductionAmount()), AmountProperties, std::string_view(attachedToObjectId_));
    // The old work unit is destroyed first, so that the object does not keep two of them for one
    // extractor.
    if (workUnit_) workUnit_->Destroy();
    CreateWorkUnit(save.WorkUnit.get());
    if (services_.Ids) services_.Ids->RegisterIdentifiable(id_, *this);
    registered_ = true;
}

void ProductExtractor::CommonSetUp(StorageBuffer& outputBuffer)
{
    buffer_ = &outputBuffer;
    amountTracker_ = services_.EffectFactory->CreateEffectValueTracker(
        static_cast<float>(definition_->ProductionAmount()), AmountProperties, std::string_view(attachedToObjectId_));
    if (services_.Ids) services_.Ids->RegisterIdentifiable(id_, *this);
    registered_ = true;
}

// A null save means a fresh work unit. Speed effects are attached in both cases, so a restored
// unit follows them like a new one.
void ProductExtractor::CreateWorkUnit(const Persistence::WorkUnitSaveModel* saved)
{
    const WorkUnitFactory factory(services_.WorkUnits());
    workUnit_ = saved ? &factory.CreateFromSave(Object(), BaseWorkSpeed, definition_->ProductionTime(), *saved)
                      : &factory.CreateNew(Object(), BaseWorkSpeed, definition_->ProductionTime());
    workUnit_->AffectByEffectSystem(SpeedProperties, attachedToObjectId_);
}

// An extractor that was never initialised has no registry entry to remove.
void ProductExtractor::OnDestroy()
{
    if (registered_ && state_ != St::NotInitialized && services_.Ids) services_.Ids->UnregisterIdentifiable(id_);
}

std::string ProductExtractor::AnalyticalType() const
{
    return "extractor." + Economy::LowerSnakeCase(ProductId());
}

const std::string& ProductExtractor::ProductId() const
{
    return definition_->ProducedProduct()->ProductId();
}

// Before Initialize there is no tracker and the amount reads as 0.
float ProductExtractor::ProductionAmount() const
{
    return amountTracker_ ? amountTracker_->GetValue() : 0.0f;
}

// Accepts only TurnedOn and TurnedOff. Asking for the current state still restarts or pauses the
// work, but fires no event. The state is stored before the event, so listeners already read the
// new one.
void ProductExtractor::GoToState(ProductExtractorState toState)
{
    if (toState != St::TurnedOn && toState != St::TurnedOff) throw Core::ArgumentOutOfRangeError("toState");
    const bool changed = toState != state_;
    state_ = toState;
    if (toState == St::TurnedOn)
        workUnit_->Restart();
    else
        workUnit_->Pause();
    if (changed) onStateChanged_.Invoke(*this);
}

void ProductExtractor::Step()
{
    switch (state_) {
    case St::TurnedOn: {
        if (progressPaused_) return;
        // Cycles that skip the buffer are summed over the whole catch-up and delivered once: three
        // skipping cycles of 10 give one deposit and one flying text of 30.
        int64_t skipTotal = 0;
        workUnit_->AdvanceToNow([this] { return AbortTest(); }, {},
                                [this, &skipTotal](double t) { skipTotal += CompleteCycle(t); });
        if (skipTotal > 0) DeliverBufferSkip(skipTotal);
        return;
    }
    case St::TurnedOff:
        // A full buffer turns the extractor off but leaves the switch on, so this check resumes it
        // as soon as space appears. The work itself is advanced from the next step.
        if (turnOnSwitch_ && buffer_->GetFreeBufferSpace(ProductId()) > 0) GoToState(St::TurnedOn);
        return;
    case St::NotInitialized:
        break;
    }
    // Reached when Step runs before Initialize, or with a state outside the enum.
    throw Core::ArgumentOutOfRangeError("CurrentState");
}

// More than a question: when the answer is true it has already moved the extractor to TurnedOff
// and paused the work.
bool ProductExtractor::AbortTest()
{
    if (buffer_->GetFreeBufferSpace(ProductId()) > 0 && turnOnSwitch_) return false;
    GoToState(St::TurnedOff);
    return true;
}

// Returns the units that skip the buffer, or 0 when the yield went into it. The caller must
// deliver a positive result, as nothing is deposited for it here.
int64_t ProductExtractor::CompleteCycle(double time)
{
    // Amount and chance are read at the cycle's own time, so cycles caught up later use the
    // effects that held then.
    const float amount = amountTracker_->GetValue(time);
    const float chance =
        ChanceOf(*services_.Effects, Core::ApplicableGameProperty::BufferAutoTransferChance, attachedToObjectId_, time);
    // The number is drawn even at a zero chance, so each cycle takes exactly one from the source.
    const double r = random_->NextDouble();
    int64_t result = 0;
    // A 0 % chance never skips the buffer.
    if (chance > 0 && r <= chance)
        result = static_cast<int64_t>(std::trunc(amount + productionLeftover_));
    else
        ExtractionTick(amount);
    // Both outcomes count as a finished production for the tutorial; the second trigger needs the
    // player's current region to be the one this extractor is attached to.
    if (services_.Bus) {
        services_.Bus->Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::ExtractorProductionFinish});
        if (services_.World && services_.World->CurrentStrategicRegionId() == attachedToObjectId_)
            services_.Bus->Fire(
                Core::FireTutorialTriggerSignal{Core::TutorialTrigger::GlobalExtractorProductionFinish});
    }
    return result;
}

void ProductExtractor::ExtractionTick(float amount)
{
    const auto whole = static_cast<int64_t>(std::trunc(productionLeftover_ + amount));
    // The deposit is cut to the free space and never goes below zero: a yield of 12 with room for
    // 5 deposits 5, and the statistics count those 5.
    const int64_t deposited = std::max<int64_t>(0, std::min(whole, buffer_->GetFreeBufferSpace(ProductId())));
    buffer_->Deposit(ProductId(), deposited);
    if (services_.Stats)
        (*services_.Stats->Regional(StatsRegionOf(services_, *this)).Products)[ProductId()].ProducedAmount += deposited;
    engine::Log::Debug("ProductExtractor {Id} on {GameObject}: Produced {ProducedProduct} ({Amount}).", id_,
                       Object().Name(), ProductId(), deposited);
}

// Lets other code send an amount past the buffer; zero and negative amounts are ignored.
void ProductExtractor::ProvideBufferSkip(int64_t amount)
{
    if (amount > 0) DeliverBufferSkip(amount);
}

// Expects a positive total, which each of its callers checks, and a buffer that has an attached
// storage.
void ProductExtractor::DeliverBufferSkip(int64_t total)
{
    engine::Log::Verbose("ProductExtractor: on object: {ObjectId} had a production tick (amount: {Amount:N0}) which "
                         "rolled a successful skip of the StorageBuffer.",
                         attachedToObjectId_, total);
    buffer_->AttachedStorage()->Deposit(ProductId(), total);
    if (services_.Stats)
        (*services_.Stats->Regional(StatsRegionOf(services_, *this)).Products)[ProductId()].ProducedAmount += total;
    // The goods are already stored and counted here; only the flying icon depends on the local map
    // view and on no minigame running.
    if (services_.Bus && services_.World && services_.World->CurrentMapViewState() == Core::MapViewState::Local &&
        !services_.World->IsMinigameInProgress()) {
        Economy::EmitSimpleItemDropSignal drop;
        drop.ItemSprite = definition_->ProducedProduct()->Icon();
        if (services_.Texts) {
            drop.ItemText = services_.Texts->Translate("AutoCollectedLabel", std::to_string(total));
            drop.ItemTextColor = services_.Texts->RarityColor(Core::Rarity::Bonus);
        }
        drop.Position = Object().Transform().Position();
        drop.IsPositionInWorldSpace = true;
        drop.Scale = 0.7f;
        services_.Bus->Fire(drop);
    }
}

// Does nothing unless turned on. It takes no diamonds itself, and a skipped buffer is delivered
// inside the callback, cycle by cycle, not summed as in Step.
bool ProductExtractor::BoostWithPremium()
{
    if (state_ != St::TurnedOn) return false;
    workUnit_->FinishWork([this] { return AbortTest(); }, {},
                          [this](double t) {
                              const int64_t result = CompleteCycle(t);
                              if (result > 0) DeliverBufferSkip(result);
                          });
    return true;
}

int32_t ProductExtractor::GetCurrentBoostPrice() const
{
    return workUnit_->GetBoostPrice(*services_.Diamonds);
}

// Holds what the loading Initialize reads back, including the leftover, which Reload leaves alone.
Persistence::ProductExtractorComponentSaveModel ProductExtractor::GetSaveSnapshot() const
{
    Persistence::ProductExtractorComponentSaveModel save;
    save.Id = id_;
    save.AttachedToObjectId = attachedToObjectId_;
    save.TurnOnSwitch = turnOnSwitch_;
    save.ExtractorState = state_;
    save.ProductionLeftOver = productionLeftover_;
    if (workUnit_) save.WorkUnit = Persistence::Box<Persistence::WorkUnitSaveModel>(workUnit_->GetSaveSnapshot());
    return save;
}

} // namespace QMX::MapObjects
