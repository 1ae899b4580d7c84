/*
 * Turns input products into an output product, one queued job at a time. QueueProduction takes the
 * inputs at once and adds a job; Step moves jobs from the queue into the work unit, and each
 * finished one goes through FinishJob and RollBonuses, with the bonuses of a whole step paid out
 * by Deliver. The state is Producing while a job runs and Waiting otherwise, and AbortTest returns
 * it to Waiting when the queue runs dry. Inputs come from a sourcing storage passed in, while
 * output goes to the sibling Storage component.
 */
#include "mapobjects/production/ProductProcessor.hpp"

#include <algorithm>
#include <cmath>

#include "core/contracts/Tutorial.hpp"
#include "core/random/DefaultRandomnessSource.hpp"
#include "core/shared/Errors.hpp"
#include "core/shared/IdGenerator.hpp"
#include "core/shared/IdentifiableSystem.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "economy/rewardcollection/RewardCollectionGUIUtility.hpp"
#include "economy/shared/EnumNames.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/components/MapObject.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/definitions/BuildingDefinitions.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"

namespace QMX::MapObjects {

using St = ProductProcessorState;
using P = Core::ApplicableGameProperty;

namespace {
constexpr P SpeedProperties[] = {P::ProductionSpeedIncrease};
}

// Setting the same count again fires nothing, so listeners hear only real changes.
void ProductProcessorProductionQueue::SetQueuedJobCount(int32_t count)
{
    if (count == queuedJobCount_) return;
    queuedJobCount_ = count;
    onQueuedJobCountChanged_.Invoke();
}

void ProductProcessorProductionQueue::AddSlot()
{
    ++additionalSlotCount_;
    onSlotsCountChanged_.Invoke();
}

// The price is (tier² + 4) times the number of the next extra slot, capped at MaxSlotPrice. Tier 3
// with two extra slots costs (9 + 4) · 3 = 39. Tiers below 1 count as 1, and the product is formed
// in 64 bits so that the cap is applied before narrowing.
int32_t ProductProcessorProductionQueue::SlotPrice(int32_t tier, int32_t additionalSlots)
{
    const int64_t t = std::max(tier, 1);
    return static_cast<int32_t>(std::min<int64_t>((t * t + 4) * (additionalSlots + 1), MaxSlotPrice));
}

int32_t ProductProcessorProductionQueue::GetCurrentBoostPrice() const
{
    return SlotPrice(processor_.ProducedTier(), additionalSlotCount_);
}

bool ProductProcessorProductionQueue::BoostWithPremium()
{
    // The price must be read before the slot is added, since the new slot raises it: at tier 2
    // with no extra slots it is 8 before and 16 after. The slot index below, in contrast, already
    // includes the new slot.
    const int32_t price = GetCurrentBoostPrice();
    AddSlot();
    if (Online::IAnalyticsQueue* analytics = processor_.Services().Analytics)
        analytics->PushActionableEvent("queue_slot_unlocked", {{"product_tier", std::max(processor_.ProducedTier(), 1)},
                                                               {"slot_index", additionalSlotCount_},
                                                               {"diamonds_spent", price}});
    return true;
}

// Without a random source in the services the processor makes its own, so the rolls can use
// random_ unchecked.
ProductProcessor::ProductProcessor(const ProductionServices& services) : services_(services)
{
    if (services_.Random) {
        random_ = services_.Random;
    } else {
        ownRandom_ = std::make_unique<Core::DefaultRandomnessSource>();
        random_ = ownRandom_.get();
    }
}

ProductProcessor::~ProductProcessor() = default;

// The ids are set before CommonSetUp registers them, and the definition is stored there before
// CreateWorkUnit reads its production time. The first state is assigned directly, so no change
// event fires.
void ProductProcessor::Initialize(Storage& inputSourcingStorage, const Economy::IProductProcessorDefinition& definition,
                                  int32_t baseQueueSize, const std::string& attachedToObjectId)
{
    inputSourcingStorage_ = &inputSourcingStorage;
    id_ = Core::IdGenerator::GenerateNewUniqueId(16);
    attachedToObjectId_ = attachedToObjectId;
    queue_ = std::make_unique<ProductProcessorProductionQueue>(*this, baseQueueSize);
    CommonSetUp(definition);
    CreateWorkUnit(nullptr);
    state_ = St::Waiting;
}

void ProductProcessor::Initialize(Storage& inputSourcingStorage, const Economy::IProductProcessorDefinition& definition,
                                  int32_t baseQueueSize, const Persistence::ProductProcessorComponentSaveModel& save)
{
    inputSourcingStorage_ = &inputSourcingStorage;
    id_ = save.Id.value_or("");
    attachedToObjectId_ = save.AttachedToObjectId.value_or("");
    CommonSetUp(definition);
    CreateWorkUnit(save.WorkUnit.get());
    // A save without a queue record still carries a plain job count; it is loaded with that count
    // and no additional slots.
    const int32_t jobs = save.QueueSaveModel ? save.QueueSaveModel->QueuedJobCount : save.QueuedJobCount;
    const int32_t slots = save.QueueSaveModel ? save.QueueSaveModel->AdditionalSlots : 0;
    queue_ = std::make_unique<ProductProcessorProductionQueue>(*this, baseQueueSize, jobs, slots);
    state_ = save.CurrentProcessorState;
}

void ProductProcessor::CommonSetUp(const Economy::IProductProcessorDefinition& definition)
{
    recipe_ = definition.CraftingRecipe();
    definition_ = &definition;
    // Output goes to the Storage on the same scene object. If it is missing, this is logged and
    // the processor still runs, with its deposits skipped.
    storage_ = GetComponent<Storage>();
    if (!storage_)
        engine::Log::Error("ProductProcessor {Id} component on object {GameObject} lacks a sibling Storage component.",
                           id_, Object().Name());
    if (services_.Ids) services_.Ids->RegisterIdentifiable(id_, *this);
    registered_ = true;
}

// Builds a fresh work unit for a null save. The speed effects are attached afterwards in either
// case, under the id of the attached object.
void ProductProcessor::CreateWorkUnit(const Persistence::WorkUnitSaveModel* saved)
{
    const WorkUnitFactory factory(services_.WorkUnits());
    workUnit_ = saved ? &factory.CreateFromSave(Object(), BaseWorkSpeed, definition_->ProductionTime(), *saved)
                      : &factory.CreateNew(Object(), BaseWorkSpeed, definition_->ProductionTime());
    workUnit_->AffectByEffectSystem(SpeedProperties, attachedToObjectId_);
}

void ProductProcessor::OnDestroy()
{
    if (registered_ && services_.Ids) services_.Ids->UnregisterIdentifiable(id_);
}

const std::string& ProductProcessor::OutputId() const
{
    return recipe_->Output()->Product().ProductId();
}

int32_t ProductProcessor::ProducedTier() const
{
    return recipe_->Output()->Product().Tier();
}

std::string ProductProcessor::AnalyticalType() const
{
    return "processor." + Economy::LowerSnakeCase(OutputId());
}

int32_t ProductProcessor::StatsRegion() const
{
    return StatsRegionOf(services_, *this);
}

// The new state is stored before the event, so a listener that asks the processor sees it. An
// unchanged state is silent.
void ProductProcessor::SetState(ProductProcessorState state)
{
    if (state == state_) return;
    state_ = state;
    onStateChanged_.Invoke(*this);
}

// True only when every input is there in full, so a recipe without inputs always passes.
bool ProductProcessor::HasInputProducts() const
{
    for (const Economy::IProductInspector* input : recipe_->Inputs())
        if (!inputSourcingStorage_->HasProduct(input->Product().ProductId(), input->Amount())) return false;
    return true;
}

// Inputs are paid when the job is queued, not when it starts, which is why cancelling has to give
// them back. A full queue or missing inputs end the call before anything is taken.
void ProductProcessor::QueueProduction(bool ignoreInputCost)
{
    if (!queue_->CanQueue()) {
        engine::Log::Verbose(
            "ProductProcessor {Id} on {GameObject}: production queue is full. Aborting new production insertion.", id_,
            Object().Name());
        return;
    }
    if (!ignoreInputCost) {
        if (!HasInputProducts()) {
            engine::Log::Warning("ProductProcessor {Id} on {GameObject}: tried to queue a new job while not having "
                                 "enough input products in sourcing storage. Aborting.",
                                 id_, Object().Name());
            return;
        }
        // All inputs were checked above, so the loop does not begin taking some of them while
        // another is short.
        for (const Economy::IProductInspector* input : recipe_->Inputs()) {
            inputSourcingStorage_->Withdraw(input->Product().ProductId(), input->Amount());
            if (services_.Stats)
                (*services_.Stats->Regional(StatsRegion()).Products)[input->Product().ProductId()]
                    .ProductionConsumedAmount += input->Amount();
        }
    }
    queue_->AddToQueue();
    onProductionChanged_.Invoke(*this);
    engine::Log::Debug("ProductProcessor {Id} on {GameObject}: New job queued. Queue size: {QueueSize}", id_,
                       Object().Name(), queue_->QueuedJobCount());
    // The count excludes the job in progress, so this needs two jobs still waiting. The
    // notification is keyed by id_, by which CancelQueuedProduction withdraws it, and is meant
    // only for owners whose definition is a processor building.
    if (queue_->QueuedJobCount() > 1 && services_.Notifications && services_.World) {
        MapObject* owner = services_.World->FindMapObject(attachedToObjectId_);
        if (owner && dynamic_cast<const ProductProcessorBuildingDefinition*>(owner->MapObjectDefinitionData()))
            services_.Notifications->Schedule(IdleNotificationTemplate, workUnit_->FullProgressTime(), id_, 0,
                                              NotificationArguments{});
    }
    if (services_.Analytics)
        services_.Analytics->PushTraceEvent("processing", {{"action", "start"}, {"type", OutputId()}});
}

// Moves one job from the queue into work, so the queued count never includes the running job: with
// 3 queued, 2 remain. Step and AbortTest check that the queue is not empty first.
void ProductProcessor::StartNextJob()
{
    queue_->RemoveFromQueue();
    onProductionChanged_.Invoke(*this);
    SetState(St::Producing);
    engine::Log::Debug("ProductProcessor {Id} on {GameObject}: Starts production of {ProducedProduct}. Jobs queue "
                       "size: {QueueSize}.",
                       id_, Object().Name(), OutputId(), queue_->QueuedJobCount());
}

void ProductProcessor::Step()
{
    switch (state_) {
    case St::Waiting:
        // The job leaves the queue before the work unit restarts; progress is then made from the
        // next step on.
        if (queue_->QueuedJobCount() > 0) {
            StartNextJob();
            workUnit_->Restart();
        }
        return;
    case St::Producing: {
        // Either of the two pause flags holds the work.
        if (isProgressPaused_ || progressPaused_) return;
        // Bonuses of all jobs finished in this step are gathered here, so a long catch-up pays
        // them in one go instead of job by job.
        StepTotals totals;
        workUnit_->AdvanceToNow([this] { return AbortTest(); }, [this](double) { StartNextJob(); },
                                [this, &totals](double) {
                                    FinishJob(definition_->ProductionAmount());
                                    RollBonuses(totals);
                                });
        Deliver(totals);
        return;
    }
    }
    throw Core::ArgumentOutOfRangeError("CurrentProcessorState");
}

// Returns false while jobs are queued. On an empty queue it also pauses the work and goes to
// Waiting, so Step can start afresh when a job is added.
bool ProductProcessor::AbortTest()
{
    if (queue_->QueuedJobCount() > 0) return false;
    workUnit_->Pause();
    SetState(St::Waiting);
    return true;
}

// Stores and reports the base amount of one job, then rolls for both kinds of box. Bonus
// production is not part of it; RollBonuses adds that separately.
void ProductProcessor::FinishJob(int64_t amount)
{
    if (storage_) storage_->Deposit(OutputId(), amount);
    if (services_.Stats) (*services_.Stats->Regional(StatsRegion()).Products)[OutputId()].ProducedAmount += amount;
    if (services_.Bus) services_.Bus->Fire(OnProductProcessingCompletion{{OutputId(), amount}});
    engine::Log::Debug("ProductProcessor {Id} on {GameObject}: Produced {ProducedProduct} ({Amount}).", id_,
                       Object().Name(), OutputId(), amount);
    if (services_.Analytics)
        services_.Analytics->PushTraceEvent("processing", {{"action", "finish"},
                                                           {"amount", amount},
                                                           {"diamonds_spent", consumedDiamondsForLastBoost_},
                                                           {"type", OutputId()}});
    // Cleared only after the event above has reported it, so that the same spend is not reported
    // again with the next job.
    consumedDiamondsForLastBoost_ = 0;
    RollBox(P::ProcessingCommonBoxChance);
    RollBox(P::ProcessingRareBoxChance);
    if (services_.Bus)
        services_.Bus->Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::ProcessorProductionFinished});
}

// The number is drawn before the chance is tested, so each roll uses up one number even at 0 %.
// The explicit zero test is needed because a draw of exactly 0 would otherwise win. The chance is
// read at the clock's current time.
bool ProductProcessor::Roll(Core::ApplicableGameProperty property)
{
    const float chance = ChanceOf(*services_.Effects, property, attachedToObjectId_, services_.Clock->RealTime());
    const double r = random_->NextDouble();
    return chance != 0 && r <= chance;
}

// Triple is tried first, and double only if triple fails, so a job never gets both. The totals
// hold only the extra goods, as FinishJob has stored the base amount: with an amount of 10, triple
// adds 20 and double adds 10. The refund is rolled independently of them.
void ProductProcessor::RollBonuses(StepTotals& totals)
{
    const int64_t amount = definition_->ProductionAmount();
    if (Roll(P::ProcessorTripleProductionChance)) {
        totals.Tripled += 2 * amount;
        engine::Log::Debug("ProductProcessor {Id} on {GameObject}: Rolled triple production (bonus amount: "
                           "{Amount:N0}).",
                           id_, Object().Name(), 2 * amount);
    } else if (Roll(P::ProcessorDoubleProductionChance)) {
        totals.Doubled += amount;
        engine::Log::Debug("ProductProcessor {Id} on {GameObject}: Rolled doubled production (bonus amount: "
                           "{Amount:N0}).",
                           id_, Object().Name(), amount);
    }
    if (Roll(P::ProcessorInputRefundChance)) {
        ++totals.Refunds;
        engine::Log::Debug("ProductProcessor {Id} on {GameObject}: Rolled a refund of half of the input", id_,
                           Object().Name());
    }
}

void ProductProcessor::Deliver(const StepTotals& totals)
{
    // Pays one kind of bonus as a single deposit, signal and flying text, however many jobs rolled
    // it. A total of zero does nothing, so Deliver can be called after every step.
    const auto bonus = [this](int64_t total, const char* logTemplate, const char* label, Core::Rarity rarity) {
        if (total <= 0) return;
        if (storage_) storage_->Deposit(OutputId(), total);
        if (services_.Stats) (*services_.Stats->Regional(StatsRegion()).Products)[OutputId()].ProducedAmount += total;
        if (services_.Bus) services_.Bus->Fire(OnProductProcessingCompletion{{OutputId(), total}});
        engine::Log::Debug(logTemplate, id_, Object().Name(), OutputId(), definition_->ProductionAmount());
        FlyingText(recipe_->Output()->Product().Icon(), label, rarity);
    };
    bonus(totals.Doubled,
          "ProductProcessor {Id} on {GameObject}: Doubled bonus production of {ProducedProduct} "
          "({Amount}).",
          "DoubledProductionLabel", Core::Rarity::Bonus);
    bonus(totals.Tripled,
          "ProductProcessor {Id} on {GameObject}: Tripled bonus production of {ProducedProduct} "
          "({Amount}).",
          "TripleProductionLabel", Core::Rarity::Epic);
    // Half the input is returned per refund, rounded up once over the whole sum: an input of 5
    // with 3 refunds gives 7.5, so 8, whereas rounding each refund would give 9.
    if (totals.Refunds > 0) {
        for (const Economy::IProductInspector* input : recipe_->Inputs())
            inputSourcingStorage_->Deposit(
                input->Product().ProductId(),
                static_cast<int64_t>(std::ceil(static_cast<double>(input->Amount()) * 0.5 * totals.Refunds)));
        engine::Log::Debug("ProductProcessor {Id} on {GameObject}: Refunded half of input ({Count} times).", id_,
                           Object().Name(), totals.Refunds);
        FlyingText(recipe_->Output()->Product().Icon(), "InputRefundProductionLabel", Core::Rarity::Rare);
    }
}

// Shows nothing outside the local map view. Without a text service the label key itself is shown,
// in the signal's default colour.
void ProductProcessor::FlyingText(const std::string& sprite, const std::string& text, Core::Rarity rarity)
{
    if (!services_.Bus || !services_.World || services_.World->CurrentMapViewState() != Core::MapViewState::Local)
        return;
    Economy::EmitSimpleItemDropSignal drop;
    drop.ItemSprite = sprite;
    drop.ItemText = services_.Texts ? services_.Texts->Translate(text, std::nullopt) : text;
    if (services_.Texts) drop.ItemTextColor = services_.Texts->RarityColor(rarity);
    drop.Position = Object().Transform().Position();
    drop.IsPositionInWorldSpace = true;
    drop.Scale = 1;
    services_.Bus->Fire(drop);
}

void ProductProcessor::RollBox(Core::ApplicableGameProperty property)
{
    const float value = ChanceOf(*services_.Effects, property, attachedToObjectId_, services_.Clock->RealTime());
    // The chance grows with the tier of the product: a value of 0.01 at tier 3 becomes 0.01 · 4 =
    // 0.04.
    const float chance = value * static_cast<float>(ProducedTier() + 1);
    const double r = random_->NextDouble();
    if (chance == 0 || r > chance) return;
    const bool rare = property == P::ProcessingRareBoxChance;
    const float bonusChance = ChanceOf(*services_.Effects, P::BoxBonusProcessorSpeedIncrease, attachedToObjectId_,
                                       services_.Clock->RealTime());
    // This second draw is made only once a box has been won, so a failed roll uses one number and
    // a won one uses two.
    const double b = random_->NextDouble();
    // Like every other roll, a 0 % bonus chance never succeeds.
    std::optional<float> bonus;
    // The bonus stays empty when its roll fails, which GrantBox receives as no bonus rather than
    // as zero.
    if (bonusChance > 0 && b <= bonusChance) bonus = rare ? 0.35f : 0.25f;
    if (!services_.BoxDrops) return;
    const GrantedBox box = services_.BoxDrops->GrantBox(rare ? Core::DropStashType::ResourceCollectionRareStash
                                                             : Core::DropStashType::ResourceCollectionCommonStash,
                                                        bonus, rare ? 1800.0 : 900.0);
    // The box is already granted at this point; outside the local map view only its flying icon is
    // left out.
    if (!services_.Bus || !services_.World || services_.World->CurrentMapViewState() != Core::MapViewState::Local)
        return;
    Economy::EmitSimpleItemDropSignal drop;
    drop.ItemSprite = box.Icon;
    drop.ItemText = box.Title;
    if (services_.Texts)
        drop.ItemTextColor = services_.Texts->RarityColor(rare ? Core::Rarity::Rare : Core::Rarity::Common);
    drop.Position = Object().Transform().Position();
    drop.IsPositionInWorldSpace = true;
    services_.Bus->Fire(drop);
}

// Makes the same two box rolls as a finished job, without producing anything or touching the
// queue.
void ProductProcessor::GrantBonusDropStashes()
{
    RollBox(P::ProcessingCommonBoxChance);
    RollBox(P::ProcessingRareBoxChance);
}

// Returns the full inputs of one job and takes them off the consumed statistics, undoing what
// QueueProduction booked.
void ProductProcessor::RefundInputs()
{
    for (const Economy::IProductInspector* input : recipe_->Inputs()) {
        inputSourcingStorage_->Deposit(input->Product().ProductId(), input->Amount());
        if (services_.Stats)
            (*services_.Stats->Regional(StatsRegion()).Products)[input->Product().ProductId()]
                .ProductionConsumedAmount -= input->Amount();
    }
}

// Removes waiting jobs before the running one. With one job running and two queued, the first two
// calls empty the queue and the third stops the running job. In Waiting it does nothing.
void ProductProcessor::CancelQueuedProduction()
{
    if (state_ == St::Waiting) return;
    if (queue_->QueuedJobCount() == 0) {
        CancelActiveProduction();
        return;
    }
    RefundInputs();
    queue_->RemoveFromQueue();
    onProductionChanged_.Invoke(*this);
    engine::Log::Debug("ProductProcessor {Id} on {GameObject}: Cancelled job from queue. Queue size: {QueueSize}", id_,
                       Object().Name(), queue_->QueuedJobCount());
    if (services_.Notifications) services_.Notifications->CancelByUniqueId(id_);
    if (services_.Analytics)
        services_.Analytics->PushTraceEvent("processing", {{"action", "cancel"}, {"type", OutputId()}});
}

// The inputs are returned in full, however far the job had come. The state is already Waiting when
// the production event fires, and the state event comes before the refund.
void ProductProcessor::CancelActiveProduction()
{
    workUnit_->Pause();
    SetState(St::Waiting);
    RefundInputs();
    onProductionChanged_.Invoke(*this);
}

// Uses the same callbacks as Step, so a boosted job earns the same rolls and the next queued job
// can follow it. It is refused unless a job is running, and it takes no diamonds itself.
bool ProductProcessor::BoostWithPremium()
{
    if (state_ != St::Producing) return false;
    StepTotals totals;
    workUnit_->FinishWork([this] { return AbortTest(); }, [this](double) { StartNextJob(); },
                          [this, &totals](double) {
                              FinishJob(definition_->ProductionAmount());
                              RollBonuses(totals);
                          });
    Deliver(totals);
    return true;
}

int32_t ProductProcessor::GetCurrentBoostPrice() const
{
    return workUnit_->GetBoostPrice(*services_.Diamonds);
}

// Needs an initialised processor, as the queue is read unchecked. Jobs and extra slots are written
// in the queue record, which the loading Initialize prefers to the plain job count.
Persistence::ProductProcessorComponentSaveModel ProductProcessor::GetSaveSnapshot() const
{
    Persistence::ProductProcessorComponentSaveModel save;
    save.SchemaVersion = Persistence::ProductProcessorComponentSaveModel::CurrentSchemaVersion;
    save.Id = id_;
    save.AttachedToObjectId = attachedToObjectId_;
    save.QueueSaveModel =
        Persistence::Box<Persistence::ProductProcessorProductionQueueSaveModel>(queue_->GetSaveSnapshot());
    if (workUnit_) save.WorkUnit = Persistence::Box<Persistence::WorkUnitSaveModel>(workUnit_->GetSaveSnapshot());
    save.CurrentProcessorState = state_;
    return save;
}

} // namespace QMX::MapObjects
