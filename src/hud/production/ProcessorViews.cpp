/*
 * Fills and drives the widgets of a processor: its recipe, the make button, the strip of queue
 * slots, the status line and the running job's progress. The widgets do not call each other, apart
 * from the make button, which kicks the recipe's labels, and the strip, which creates the slots.
 * They share state through the processor instead: presses change its queue or its job, and the
 * widgets follow by subscribing to its signals or by polling it in Update. Parts are checked
 * before use, so a layout may leave some out.
 */
#include "hud/production/ProcessorViews.hpp"

#include <algorithm>

#include "core/contracts/Premium.hpp"
#include "core/contracts/Tutorial.hpp"
#include "core/tweens/TweenLibrary.hpp"
#include "core/util/NumbersFormat.hpp"
#include "core/util/TimeFormatter.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/production/PremiumPurchaseButton.hpp"
#include "hud/production/ProductionTemplates.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/components/WorkUnit.hpp"
#include "mapobjects/production/ProductProcessor.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/shared/SharedWidgets.hpp"

namespace QMX::Hud {

namespace {

using UI::Translations;
using UI::Translator;

std::string Number(int64_t n)
{
    return Core::NumbersFormat::FormatNumber(static_cast<float>(n));
}

} // namespace

// A composition without a tutorial service counts as having no tutorial running.
bool FeatureViewServices::TutorialRunning() const
{
    return Tutorial && Tutorial->CurrentTutorial().has_value();
}

// --- recipe items

std::string CraftingRecipeItemUI::Icon() const
{
    return parts_.ItemIcon ? parts_.ItemIcon->GetText() : std::string();
}

void CraftingRecipeItemUI::SetIcon(const std::string& icon)
{
    if (parts_.ItemIcon) parts_.ItemIcon->SetText(icon);
}

std::string CraftingRecipeItemUI::ItemLabel() const
{
    return parts_.ItemLabel ? parts_.ItemLabel->GetText() : std::string();
}

void CraftingRecipeItemUI::SetItemLabel(const std::string& text)
{
    if (parts_.ItemLabel) parts_.ItemLabel->SetText(text);
}

// Repeated presses restart the running kick instead of stacking a second one on the same label.
// Otherwise a new sequence is made with both animations inserted at time 0, so the red flash and
// the scaling play together.
void CraftingRecipeItemUI::KickLabelNegative()
{
    if (labelKickAnim_.IsActive()) {
        labelKickAnim_.Restart();
        return;
    }
    if (!tweens_ || !parts_.ItemLabel) return;
    Core::TweenLibrary library(*tweens_);
    labelKickAnim_ = tweens_->NewSequence();
    labelKickAnim_.Insert(0, library.KickLabelRedColorAnim(*parts_.ItemLabel, RedKickId));
    labelKickAnim_.Insert(0, library.KickLabelScaleAnim(*parts_.ItemLabel, ScaleKickId));
}

// --- recipe panel

void CraftingRecipeUI::Initialize(MapObjects::ProductProcessor& processor)
{
    processor_ = engine::Ref<MapObjects::ProductProcessor>(&processor);
    recipe_ = processor.CraftingRecipe();
    // Without a clock refresh_ stays empty, and Update then refreshes on every call.
    if (services_.Clock) refresh_.emplace(*services_.Clock, RefreshSeconds);
    onProduction_ =
        processor.OnProductionChanged().Subscribe([this](MapObjects::ProductProcessor&) { UpdateInputs(); });
    // Must be set before UpdateInputs below, which shows the stored amounts only when it has this
    // storage.
    sourcingStorage_ = engine::Ref<MapObjects::Storage>(processor.InputSourcingStorage());
    UpdateOutput();
    UpdateInputs();
    UpdateProductionTime();
}

// Shows a processor type that need not stand on the map: there is no storage to compare with and
// nothing to subscribe to, so the inputs show bare amounts and Update returns at once.
void CraftingRecipeUI::Initialize(const Economy::IProductProcessorDefinition& definition)
{
    definition_ = &definition;
    recipe_ = definition.CraftingRecipe();
    UpdateOutput();
    UpdateInputs();
    UpdateProductionTime();
}

// A recipe alone has no processor to time it, so UpdateProductionTime hides the clock icon and the
// time label.
void CraftingRecipeUI::Initialize(const Economy::IRecipeDefinition& recipe)
{
    recipe_ = &recipe;
    UpdateOutput();
    UpdateInputs();
    UpdateProductionTime();
}

void CraftingRecipeUI::UpdateOutput()
{
    if (!parts_.OutputItem || !recipe_ || !recipe_->Output()) return;
    parts_.OutputItem->SetIcon(recipe_->Output()->Product().Icon());
    int64_t amount = recipe_->Output()->Amount();
    // The amount made per job belongs to the processor, so its data wins over the definition, and
    // the recipe's own amount is used only when neither is there.
    if (processor_ && processor_->ProductionData())
        amount = processor_->ProductionData()->ProductionAmount();
    else if (definition_)
        amount = definition_->ProductionAmount();
    parts_.OutputItem->SetItemLabel(Number(amount));
}

void CraftingRecipeUI::UpdateInputs()
{
    if (!recipe_) return;
    const auto inputs = recipe_->Inputs();
    // The plus sign and the second item appear for exactly two inputs. A recipe with one input
    // fills the first item only, and one with none leaves the first item as it was.
    const bool two = inputs.size() == 2;
    if (parts_.PlusSign) parts_.PlusSign->SetActive(two);
    if (parts_.InputItem2) parts_.InputItem2->Object().SetActive(two);
    auto show = [this](CraftingRecipeItemUI* item, const Economy::IProductInspector& input) {
        if (!item) return;
        item->SetIcon(input.Product().Icon());
        // With a storage the label reads stored against needed, such as "3 / 5" for three in stock
        // and five per job; without one it reads just "5".
        if (sourcingStorage_)
            item->SetItemLabel(Number(sourcingStorage_->GetStoredProductAmount(input.Product().ProductId())) + " / " +
                               Number(input.Amount()));
        else
            item->SetItemLabel(Number(input.Amount()));
    };
    if (!inputs.empty()) show(parts_.InputItem1, *inputs[0]);
    if (two) show(parts_.InputItem2, *inputs[1]);
}

void CraftingRecipeUI::UpdateProductionTime()
{
    const bool timed = processor_ || definition_;
    if (parts_.TimeIcon) parts_.TimeIcon->SetActive(timed);
    if (!parts_.ProductionTimeLabel) return;
    parts_.ProductionTimeLabel->Object().SetActive(timed);
    if (!timed) return;
    double seconds = definition_ ? definition_->ProductionTime() : 0.0;
    // The work unit's full time comes first, then the processor's production data; the
    // definition's time, or 0, stands only when neither exists. This is the length of a whole job,
    // not the time left.
    if (processor_ && processor_->Work())
        seconds = processor_->Work()->FullProgressTime();
    else if (processor_ && processor_->ProductionData())
        seconds = processor_->ProductionData()->ProductionTime();
    parts_.ProductionTimeLabel->SetText(Core::TimeFormatter::SecondsToTimeString(seconds));
}

void CraftingRecipeUI::KickInputLabel(int inputIndex)
{
    if (inputIndex == 0 && parts_.InputItem1) parts_.InputItem1->KickLabelNegative();
    if (inputIndex == 1 && parts_.InputItem2) parts_.InputItem2->KickLabelNegative();
}

void CraftingRecipeUI::Update()
{
    if (!processor_) return;
    // The arrow follows the job on every call, while the texts below wait for the slower refresh.
    // With no work unit it is reset to empty.
    if (parts_.Arrow) parts_.Arrow->SetProgress(processor_->Work() ? processor_->Work()->Progress() : 0.0f);
    auto refresh = [this] {
        UpdateProductionTime();
        // Storage changes are not subscribed to, so the stored amounts are polled here.
        if (sourcingStorage_) UpdateInputs();
    };
    if (refresh_)
        refresh_->Update(refresh);
    else
        refresh();
}

// --- make button

void QueueProductionButtonUI::Initialize(MapObjects::ProductProcessor& processor)
{
    processor_ = engine::Ref<MapObjects::ProductProcessor>(&processor);
    if (parts_.MakeButton) onClick_ = parts_.MakeButton->OnClick.Subscribe([this] { OnMakePressed(); });
}

// Checks the inputs first and the queue second, so a press with both problems shows only the
// missing inputs. The loop does not stop at the first shortage: if both inputs are short, both
// labels are kicked. A processor without a sourcing storage counts every input as missing.
void QueueProductionButtonUI::OnMakePressed()
{
    if (!processor_ || !processor_->CraftingRecipe()) return;
    MapObjects::Storage* source = processor_->InputSourcingStorage();
    const auto inputs = processor_->CraftingRecipe()->Inputs();
    bool missing = false;
    for (size_t i = 0; i < inputs.size(); ++i) {
        if (source && source->HasProduct(inputs[i]->Product().ProductId(), inputs[i]->Amount())) continue;
        missing = true;
        if (parts_.Recipe) parts_.Recipe->KickInputLabel(static_cast<int>(i));
    }
    if (missing) return;
    if (!processor_->ProductionQueue().CanQueue()) {
        if (parts_.QueueFullErrorLabel) parts_.QueueFullErrorLabel->PopError();
        return;
    }
    processor_->QueueProduction(false);
    // Fired only after the job was handed to the queue, so a refused press does not advance a
    // tutorial waiting for this trigger.
    if (services_.Bus)
        services_.Bus->Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::ProcessorCraftQueued});
}

// --- queue slots

ProcessorJobQueueItemUI& ProcessorJobQueueItemUI::Initialize(const std::string& producedProductIcon,
                                                             MapObjects::ProductProcessor& processor)
{
    processor_ = engine::Ref<MapObjects::ProductProcessor>(&processor);
    if (parts_.IconImage) parts_.IconImage->SetText(producedProductIcon);
    if (parts_.CancelButton) onClick_ = parts_.CancelButton->OnClick.Subscribe([this] { OnCancelPressed(); });
    return *this;
}

// Lights or empties the slot by toggling the icon's object; the icon text set in Initialize is
// kept for the next time.
ProcessorJobQueueItemUI& ProcessorJobQueueItemUI::SetProducing(bool producing)
{
    if (parts_.IconImage) parts_.IconImage->Object().SetActive(producing);
    return *this;
}

bool ProcessorJobQueueItemUI::ShowsIcon() const
{
    return parts_.IconImage && parts_.IconImage->Object().ActiveSelf();
}

// Waiting jobs go before the running one: with two queued, two presses remove those, and only a
// third asks about the running job. Queued jobs are dropped without a question. The press does
// nothing during a tutorial or while the processor is idle.
void ProcessorJobQueueItemUI::OnCancelPressed()
{
    if (!processor_ || services_.TutorialRunning()) return;
    if (processor_->CurrentProcessorState() == MapObjects::ProductProcessorState::Waiting) return;
    if (processor_->ProductionQueue().QueuedJobCount() >= 1) {
        processor_->CancelQueuedProduction();
        return;
    }
    if (!services_.Dialogs) return;
    // The running job stands still while the player decides.
    processor_->SetIsProgressPaused(true);
    // The dialog callbacks capture this reference rather than the slot, because a change in the
    // slot count can destroy the slot while the dialog is open. Each callback tests the reference
    // first, as the processor may be gone too.
    engine::Ref<MapObjects::ProductProcessor> processor = processor_;
    const auto* output = processor->CraftingRecipe() ? processor->CraftingRecipe()->Output() : nullptr;
    const std::string icon = output ? output->Product().Icon() : std::string();
    services_.Dialogs->ShowConfirmDialog(
        Translator::GetTranslation(Translations::ActiveProcessorJobQueueCancelWindowTitle),
        Translator::GetTranslation(Translations::ActiveProcessorJobQueueCancelWindowMessage,
                                   {engine::LogValue::From(icon)}),
        [processor] {
            if (!processor) return;
            processor->SetIsProgressPaused(false);
            // The dialog asked about the running job: a job queued meanwhile stays, and a job that ended
            // meanwhile (a diamond boost) is not cancelled after the fact.
            if (processor->CurrentProcessorState() == MapObjects::ProductProcessorState::Producing)
                processor->CancelActiveProduction();
        },
        [processor] {
            if (processor) processor->SetIsProgressPaused(false);
        });
}

// --- queue strip

void ProcessorJobQueueDisplayUI::Initialize(MapObjects::ProductProcessor& processor)
{
    processor_ = engine::Ref<MapObjects::ProductProcessor>(&processor);
    Respawn();
    onSlots_ = processor.ProductionQueue().OnSlotsCountChanged().Subscribe([this] { Respawn(); });
    onQueued_ = processor.ProductionQueue().OnQueuedJobCountChanged().Subscribe([this] { UpdateFilledSlots(); });
    if (parts_.AddSlotButton) onClick_ = parts_.AddSlotButton->OnClick.Subscribe([this] { OnAddSlotPressed(); });
}

// Rebuilds the strip from nothing. The list is cleared before the old slot objects are destroyed,
// so it never refers to one of them, and children already being destroyed are skipped.
void ProcessorJobQueueDisplayUI::Respawn()
{
    slots_.clear();
    if (!parts_.IconsHost || !processor_) return;
    for (engine::SceneObject& child : parts_.IconsHost->Children())
        if (!child.IsDestroying()) child.Destroy();
    // At most MaxIcons + 1 slots are drawn; the text label in UpdateFilledSlots accounts for the
    // rest of a longer queue.
    const int count = std::min(processor_->ProductionQueue().MaxQueueSize(), MaxIcons + 1);
    const auto* output = processor_->CraftingRecipe() ? processor_->CraftingRecipe()->Output() : nullptr;
    const std::string icon = output ? output->Product().Icon() : std::string();
    for (int i = 0; i < count; ++i)
        slots_.push_back(
            &QueueSlotTemplate(*parts_.IconsHost, services_, i).Initialize(icon, *processor_).SetProducing(false));
    // The slots are created empty, so the jobs already queued have to be filled in here.
    UpdateFilledSlots();
}

// Fills slots from the front: with two jobs queued, slots 0 and 1 show the icon. The label covers
// what lies past the drawn slots. If 4 are drawn, a queue of 6 holding 5 jobs reads "+1/2"; with 3
// jobs the count is held at 0 and it reads "+0/2". It is hidden when the whole queue fits.
void ProcessorJobQueueDisplayUI::UpdateFilledSlots()
{
    if (!processor_) return;
    const auto& queue = processor_->ProductionQueue();
    for (size_t i = 0; i < slots_.size(); ++i)
        slots_[i]->SetProducing(static_cast<int32_t>(i) < queue.QueuedJobCount());
    if (!parts_.NonIconProductionQueueLabel) return;
    const int32_t shown = MaxIcons + 1;
    parts_.NonIconProductionQueueLabel->Object().SetActive(queue.MaxQueueSize() > shown);
    parts_.NonIconProductionQueueLabel->SetText("+" + std::to_string(std::max(0, queue.QueuedJobCount() - shown)) +
                                                "/" + std::to_string(queue.MaxQueueSize() - shown));
}

void ProcessorJobQueueDisplayUI::OnAddSlotPressed()
{
    if (!processor_ || !services_.Dialogs || services_.TutorialRunning()) return;
    auto& queue = processor_->ProductionQueue();
    const int32_t price = queue.GetCurrentBoostPrice();
    if (!services_.Shop || !services_.Shop->CanPurchase(price)) {
        services_.Dialogs->ShowTopUpDialog(price, Core::CurrencyType::Premium, false);
        return;
    }
    // The queue is itself the thing being bought, so it goes to the dialog as the boostable. The
    // new slot shows up through OnSlotsCountChanged, not from here.
    services_.Dialogs->ShowPremiumPurchaseConfirmDialog(
        Translator::GetTranslation(Translations::PremiumPurchaseQueryTitle),
        Translator::GetTranslation(Translations::ProcessorQueueSlotPurchaseMessage), queue);
}

// Polled, so the button locks and unlocks as a tutorial starts and ends; OnAddSlotPressed makes
// the same check itself.
void ProcessorJobQueueDisplayUI::Update()
{
    if (parts_.AddSlotButton) parts_.AddSlotButton->SetInteractable(!services_.TutorialRunning());
}

// The handlers capture this widget, so they are released before it goes away.
void ProcessorJobQueueDisplayUI::OnDestroy()
{
    onSlots_ = {};
    onQueued_ = {};
    onClick_ = {};
}

// --- status and progress

void ProductProcessorStatusUI::Initialize(MapObjects::ProductProcessor& processor)
{
    trackedProcessor_ = engine::Ref<MapObjects::ProductProcessor>(&processor);
    onState_ = processor.OnStateChanged().Subscribe([this](MapObjects::ProductProcessor&) { Evaluate(); });
    // The signal reports changes only, so the current state is applied once by hand.
    Evaluate();
}

// The label is visible only while the processor waits for orders; during production its text is
// still set, but the object is hidden.
void ProductProcessorStatusUI::Evaluate()
{
    if (!trackedProcessor_ || !statusLabel_) return;
    switch (trackedProcessor_->CurrentProcessorState()) {
    case MapObjects::ProductProcessorState::Producing:
        Translator::ApplyText(*statusLabel_, Translations::ProductProcessorStatusWorking);
        statusLabel_->Object().SetActive(false);
        return;
    case MapObjects::ProductProcessorState::Waiting:
        Translator::ApplyText(*statusLabel_, Translations::ProductProcessorStatusAwaitingOrders);
        statusLabel_->Object().SetActive(true);
        return;
    }
    // Reached only by a state with no case above, so a new state needs its own case here.
    throw std::out_of_range("ProductProcessorState");
}

void ProductProcessorProductionProgressUI::Initialize(MapObjects::ProductProcessor& processor)
{
    processor_ = engine::Ref<MapObjects::ProductProcessor>(&processor);
    // The same work unit feeds both the bar and the time display, while the finish button is bound
    // to the processor, which sets the price.
    RunningJobWidgets{parts_.ProductionProgress, parts_.ProductionTimeDisplay, parts_.BoostProductionButton}.Bind(
        processor.Work(), processor.Work(), processor,
        Translator::GetTranslation(Translations::PremiumProductionBoostDialogMessage));
    isInitialized_ = true;
    // Sets the container's visibility at once instead of leaving it until the next update.
    Update();
}

// Shows the container only while a job is progressing; a lost processor, a missing work unit or
// any other status hides it. Before Initialize it leaves the container untouched.
void ProductProcessorProductionProgressUI::Update()
{
    if (!isInitialized_ || !parts_.ProductionProgressContainer) return;
    MapObjects::WorkUnit* work = processor_ ? processor_->Work() : nullptr;
    parts_.ProductionProgressContainer->SetActive(work &&
                                                  work->ProgressStatus() == MapObjects::ProgressionStatus::Progressing);
}

} // namespace QMX::Hud
