/*
 * Runs the tutorial state machine: signals come in, and the current tutorial, its part index and
 * the trigger that ends the part change in response. A part begins in StartTutorialPart and is
 * torn down by FinalizePart; a matching trigger moves the index, and running past the last part
 * finishes the tutorial and starts its follow-up if it has one. Scripts may fire triggers from
 * inside their own calls, so these methods can nest; passDepth_ counts the calls under way, and
 * ended scripts and overlays are parked until it is back at zero. Autosave and time jumps are held
 * back while a tutorial or a chain of them runs. Loading and saving carry tutorial ids only, so a
 * restored tutorial starts again at its first part.
 */
#include "guidance/tutorial/TutorialSystem.hpp"

#include <algorithm>
#include <utility>

#include "core/shared/SharedSignals.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "economy/shared/EnumNames.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/log/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "guidance/tutorial/TutorialDefinition.hpp"
#include "guidance/tutorial/TutorialDefinitions.hpp"
#include "guidance/tutorial/TutorialScripts.hpp"
#include "online/analytics/IAnalyticsQueue.hpp"
#include "persistence/store/IPersistenceSystem.hpp"
#include "persistence/store/PersistenceModes.hpp"
#include "persistence/store/PersistenceSignals.hpp"

namespace QMX::Guidance {

namespace {

const engine::Logger kLog{"Tutorial"};

std::string_view ActionName(TutorialSystem::TelemetryAction action)
{
    return action == TutorialSystem::TelemetryAction::Started ? "Started" : "Ended";
}

} // namespace

TutorialSystem::TutorialSystem(TutorialSystemServices services) : services_(std::move(services))
{
    // The command captures this, so the destructor has to take it out of the registry again.
    if (services_.Console) services_.Console->Register(SkipCommand, SkipCommandDescription, [this] { SkipAll(); });
}

TutorialSystem::~TutorialSystem()
{
    if (services_.Console) services_.Console->Unregister(SkipCommand);
}

void TutorialSystem::Initialize()
{
    for (const auto& tutorial : services_.Tutorials.All())
        tutorial->IsDefinitionValid();
    engine::SignalBus& bus = services_.Bus;
    // The handlers capture this. subscriptions_ is the last member declared and so the first
    // destroyed, before the state the handlers work on.
    subscriptions_.push_back(
        bus.Subscribe<Persistence::LoadSignal>([this](const Persistence::LoadSignal& s) { OnLoad(s); }));
    subscriptions_.push_back(
        bus.Subscribe<Persistence::SaveSignal>([this](const Persistence::SaveSignal& s) { OnSave(s); }));
    subscriptions_.push_back(bus.Subscribe<Core::StartTutorialSignal>(
        [this](const Core::StartTutorialSignal& s) { OnStartRequest(s.TutorialId); }));
    subscriptions_.push_back(bus.Subscribe<Core::FireTutorialTriggerSignal>(
        [this](const Core::FireTutorialTriggerSignal& s) { OnTrigger(s.Trigger); }));
    subscriptions_.push_back(bus.Subscribe<Core::FireTutorialBackTriggerSignal>(
        [this](const Core::FireTutorialBackTriggerSignal& s) { OnBackTrigger(s.Trigger); }));
    subscriptions_.push_back(
        bus.Subscribe<Core::GameReadySignal>([this](const Core::GameReadySignal&) { OnGameReady(); }));
    subscriptions_.push_back(bus.Subscribe<Core::TutorialUnmaskElementSpawnedSignal>(
        [this](const Core::TutorialUnmaskElementSpawnedSignal& s) { OnUnmaskElementSpawned(s.Id); }));
    subscriptions_.push_back(bus.Subscribe<Core::PointableObjectSpawnedSignal>(
        [this](const Core::PointableObjectSpawnedSignal& s) { OnPointableObjectSpawned(s.Id); }));
}

std::optional<std::string> TutorialSystem::CurrentTutorial() const
{
    if (!currentTutorial_) return std::nullopt;
    return currentTutorial_->TutorialId;
}

TutorialPresentation& TutorialSystem::Presentation()
{
    // Resolved on first use and kept. If resolving throws, the optional stays empty and the next
    // call tries again.
    if (!presentation_) presentation_.emplace(services_.ResolvePresentation());
    return *presentation_;
}

// Null while idle and also when the index lies outside the list. OnTrigger relies on the second
// case to notice that the last part has ended.
const TutorialPart* TutorialSystem::RunningPart() const
{
    if (!currentTutorial_ || currentTutorialPartIndex_ < 0 ||
        currentTutorialPartIndex_ >= static_cast<int32_t>(currentTutorial_->Parts.size()))
        return nullptr;
    return &currentTutorial_->Parts[static_cast<size_t>(currentTutorialPartIndex_)];
}

// Compares addresses, not ids, so the list must hold pointers to the definitions owned by the
// services' tutorial list.
bool TutorialSystem::IsFinished(const TutorialDefinition& tutorial) const
{
    return std::find(finishedTutorials_.begin(), finishedTutorials_.end(), &tutorial) != finishedTutorials_.end();
}

void TutorialSystem::OnStartRequest(const std::string& tutorialId)
{
    // A request for the running tutorial or for a finished one changes nothing, so the same
    // request can be fired repeatedly.
    if (currentTutorial_ && currentTutorial_->TutorialId == tutorialId) return;
    for (const TutorialDefinition* finished : finishedTutorials_)
        if (finished->TutorialId == tutorialId) return;
    // Another tutorial gives way to the requested one: it counts as finished, reports no end to
    // analytics, and its own follow-up is not started.
    if (currentTutorial_) {
        FinalizePart(true);
        FinalizeTutorial();
    }
    StartTutorial(tutorialId, 0, false);
}

void TutorialSystem::StartTutorial(const std::string& tutorialId, int32_t tutorialPartIndex, bool isLoad)
{
    const TutorialDefinition* tutorial = services_.Tutorials.Find(tutorialId);
    if (!tutorial) {
        kLog.Error("Could not run tutorial with id {TutorialId}. No such id exists on the list.", tutorialId);
        return;
    }
    // A tutorial without that part would index past its list: it is refused like an unknown one.
    if (tutorialPartIndex < 0 || tutorialPartIndex >= static_cast<int32_t>(tutorial->Parts.size())) {
        kLog.Error("Could not run tutorial with id {TutorialId}. It has no part {PartIndex}.", tutorialId,
                   int64_t{tutorialPartIndex});
        return;
    }
    SetTutorialHoldsBack(true);
    SetCurrentTutorial(tutorial);
    currentTutorialPartIndex_ = tutorialPartIndex;
    StartTutorialPart(tutorial->Parts[static_cast<size_t>(tutorialPartIndex)]);
    // Uses the local pointer because scripts started above may already have ended this tutorial
    // and cleared currentTutorial_. A start that comes from a load skips the save, as its state
    // was just read from there.
    if (tutorial->IsSaveCheckpoint && !isLoad)
        services_.Persistence
            .Save(Persistence::CloudSyncMode::SendAccordingToPeriodicTimer,
                  Persistence::SerializationThreadMode::MainThread, Persistence::SaveSyncBlockingMode::NonBlocking)
            .Forget();
}

void TutorialSystem::StartTutorialPart(const TutorialPart& part)
{
    const TutorialDefinition* tutorial = currentTutorial_;
    kLog.Debug("{TutorialId} part {PartIndex} starts", tutorial->TutorialId, currentTutorialPartIndex_);
    ReportAnalytics(*tutorial, currentTutorialPartIndex_, TelemetryAction::Started);
    for (const Core::ProgressUnlockType unlock : part.UnlockOnEntrance)
        services_.Progress.SetUnlocked(unlock, 0, true);
    // Set before the scripts start, since OnTrigger ignores a trigger that differs from this one
    // and a script may fire it from OnStart.
    activeTrigger_ = part.Trigger;

    TutorialPresentation& presentation = Presentation();
    // FinalizePart has moved the previous window to the retired list, so this assignment does not
    // destroy a window whose tap is still being handled.
    spawnedTutorialOverlay_ = presentation.Overlays.Create();
    spawnedTutorialOverlay_->DisplayDialog(part);
    spawnedTutorialOverlay_->EndUnmasking();
    // A false result means the element could not be cut out yet; OnUnmaskElementSpawned tries
    // again when it appears.
    if (part.UnmaskElementId != Core::PointableObjectId::Undefined) wasUnmaskSuccessful_ = Unmask(part);

    // A script's start may fire the trigger: the part ends and the next one starts inside that call. What this
    // start has left to do then joins the part now running, and ends with it.
    ++passDepth_;
    for (const TutorialScript id : part.ScriptsToRun) {
        std::unique_ptr<ITutorialScript> script = presentation.Scripts.GetScript(id);
        // Taken before the move. The script stays at its heap address even if the vector grows or
        // the script is retired during its own OnStart.
        ITutorialScript& started = *script;
        // Listed before OnStart, so that a part ending inside that call also ends this script.
        runningScripts_.push_back(std::move(script));
        started.OnStart();
        // The trigger ended the last part: nothing runs that the remaining steps could join.
        if (!currentTutorial_) {
            // This early exit needs its own decrement; otherwise the depth would never return to
            // zero and nothing retired would be freed.
            --passDepth_;
            return;
        }
    }
    --passDepth_;
    // A part started from within the script loop may have disabled them already. The flag keeps it
    // to one disable for each restore.
    if (part.DisableAllSelectables && !selectablesDisabled_) {
        presentation.Selectables.DisableSelectables(activeTrigger_);
        selectablesDisabled_ = true;
    }
    for (const Core::PointableObjectId id : part.PointableElements) {
        // An entry may exist already, made by a nested part start or by a spawn signal that
        // arrived while the scripts were starting.
        if (pointerSpawnedSuccessfully_.contains(id)) continue;
        // A false result is kept on purpose: it marks the pointer as still owed, and
        // OnPointableObjectSpawned tries it again.
        pointerSpawnedSuccessfully_[id] = presentation.Pointers.SpawnPointerForPointableObject(id);
    }
}

bool TutorialSystem::Unmask(const TutorialPart& part)
{
    engine::SceneObject* element = Presentation().UnmaskElements.GetUnmaskElement(part.UnmaskElementId);
    if (!element || !spawnedTutorialOverlay_) return false;
    spawnedTutorialOverlay_->UnmaskElement(*element, part.AnimateUnmasking);
    return true;
}

void TutorialSystem::OnTrigger(Core::TutorialTrigger trigger)
{
    if (!currentTutorial_ || trigger != activeTrigger_) return;
    // Reset before the teardown: when the part waited for some other trigger, a script that fires
    // that one again from OnEnd no longer matches and does not advance a second time.
    activeTrigger_ = Core::TutorialTrigger::TutorialDialogTap;
    FinalizePart(false);
    // With three parts, ending part 2 makes the index 3, RunningPart returns null and the tutorial
    // is over.
    ++currentTutorialPartIndex_;
    if (const TutorialPart* next = RunningPart()) {
        StartTutorialPart(*next);
        return;
    }
    // Read now, because FinalizeTutorial clears currentTutorial_.
    const TutorialDefinition* followUp = currentTutorial_->FollowsWithTutorial;
    FinalizeTutorial();
    // The hold on autosave and time jumps stays on through a chain and is released only when
    // nothing follows.
    if (followUp) {
        StartTutorial(followUp->TutorialId, 0, false);
    } else {
        SetTutorialHoldsBack(false);
    }
}

// Back steps are matched against the same activeTrigger_ as forward ones; the signal's type alone
// decides the direction. On the first part the request is only logged and the part stays up.
void TutorialSystem::OnBackTrigger(Core::TutorialTrigger trigger)
{
    if (!currentTutorial_ || trigger != activeTrigger_) return;
    if (currentTutorialPartIndex_ == 0) {
        kLog.Warning("Tried to go to previous tutorial part but the system is at the beginning of the tutorial (no "
                     "previous tutorial part).");
        return;
    }
    activeTrigger_ = Core::TutorialTrigger::TutorialDialogTap;
    FinalizePart(false);
    --currentTutorialPartIndex_;
    StartTutorialPart(*RunningPart());
}

// Undoes what StartTutorialPart set up but leaves the index and the current tutorial to the
// caller. Analytics are skipped when the part is cut short by another tutorial, a load or
// "tutskip".
void TutorialSystem::FinalizePart(bool skipAnalytics)
{
    if (!skipAnalytics && currentTutorial_)
        ReportAnalytics(*currentTutorial_, currentTutorialPartIndex_, TelemetryAction::Ended);
    // Taken out first, so that a script whose end fires a trigger does not end twice.
    std::vector<std::unique_ptr<ITutorialScript>> ending = std::move(runningScripts_);
    runningScripts_.clear();
    ++passDepth_;
    for (const auto& script : ending)
        script->OnEnd();
    --passDepth_;
    for (auto& script : ending)
        retiredScripts_.push_back(std::move(script));
    TutorialPresentation& presentation = Presentation();
    // Restored whenever this engine disabled them, also when an interrupted start did it for the part after.
    if (selectablesDisabled_) {
        selectablesDisabled_ = false;
        presentation.Selectables.RestoreSelectables();
    }
    presentation.Pointers.HideAllPointers();
    // The records belong to one part; left over, they would make the next part skip pointers it
    // shares with this one.
    pointerSpawnedSuccessfully_.clear();
    wasUnmaskSuccessful_ = false;
    activeTrigger_ = Core::TutorialTrigger::TutorialDialogTap;
    if (spawnedTutorialOverlay_) {
        spawnedTutorialOverlay_->FinishDialog();
        // The window may be the one whose tap fired the trigger: it goes when the frame's pass is over.
        retiredOverlays_.push_back(std::move(spawnedTutorialOverlay_));
    }
}

// Lists the tutorial as finished and goes idle. FinalizePart must have run before, as scripts and
// overlay are not touched here, and releasing the hold is up to the caller.
void TutorialSystem::FinalizeTutorial()
{
    if (!currentTutorial_) return;
    Presentation().Pointers.HideAllPointers();
    // "tutskip" marks the running one finished before it ends it: it is listed once.
    if (!IsFinished(*currentTutorial_)) finishedTutorials_.push_back(currentTutorial_);
    SetCurrentTutorial(nullptr);
}

void TutorialSystem::SetCurrentTutorial(const TutorialDefinition* tutorial)
{
    // Assigned before the event, so listeners that ask for the current tutorial get the new value.
    currentTutorial_ = tutorial;
    OnCurrentTutorialChanged.Invoke(tutorial);
}

void TutorialSystem::SetTutorialHoldsBack(bool holdsBack)
{
    services_.Persistence.SetIsAutoSaveEnabled(!holdsBack);
    services_.Time.SetBlockTimeJumps(holdsBack);
}

// Covers all parts, including ones the player never reached, so a tutorial that was skipped or
// interrupted still gives everything it unlocks.
void TutorialSystem::UnlockOnEnter(const TutorialDefinition& tutorial)
{
    for (const TutorialPart& part : tutorial.Parts)
        for (const Core::ProgressUnlockType unlock : part.UnlockOnEntrance)
            services_.Progress.SetUnlocked(unlock, 0, true);
}

void TutorialSystem::OnUnmaskElementSpawned(Core::PointableObjectId id)
{
    const TutorialPart* part = RunningPart();
    // Without the Undefined check, a spawned element with that id would match a part that has no
    // cut-out.
    if (!part || wasUnmaskSuccessful_ || part->UnmaskElementId == Core::PointableObjectId::Undefined ||
        part->UnmaskElementId != id)
        return;
    wasUnmaskSuccessful_ = Unmask(*part);
}

void TutorialSystem::OnPointableObjectSpawned(Core::PointableObjectId id)
{
    const TutorialPart* part = RunningPart();
    if (!part ||
        std::find(part->PointableElements.begin(), part->PointableElements.end(), id) == part->PointableElements.end())
        return;
    auto record = pointerSpawnedSuccessfully_.find(id);
    // Only a successful pointer is final. A missing or false record leads to a new attempt, whose
    // result replaces it.
    if (record != pointerSpawnedSuccessfully_.end() && record->second) return;
    pointerSpawnedSuccessfully_[id] = Presentation().Pointers.SpawnPointerForPointableObject(id);
}

template <class Call> void TutorialSystem::ForEachScriptLastToFirst(Call call)
{
    ++passDepth_;
    // Read afresh at every step: a call that ends the part goes on with the next part's scripts below it.
    for (size_t i = runningScripts_.size(); i-- > 0;) {
        // Say the script at index 2 of three ends the part and the next part has one script: index
        // 1 is passed over and index 0 calls the new script.
        if (i >= runningScripts_.size()) continue;
        call(*runningScripts_[i]);
    }
    --passDepth_;
}

void TutorialSystem::Update()
{
    // Frees what was retired since the last frame, for example by a signal fired outside the
    // script calls.
    FreeRetired();
    ForEachScriptLastToFirst([](ITutorialScript& script) { script.Update(); });
}

void TutorialSystem::LateUpdate()
{
    ForEachScriptLastToFirst([](ITutorialScript& script) { script.LateUpdate(); });
    FreeRetired();
}

void TutorialSystem::FreeRetired()
{
    // A depth rather than a flag, because passes nest: a script's Update can fire a trigger that
    // runs FinalizePart and StartTutorialPart, each raising and lowering the count inside the
    // outer pass.
    if (passDepth_ > 0) return;
    retiredScripts_.clear();
    retiredOverlays_.clear();
}

void TutorialSystem::ShowHideDialog(bool show)
{
    if (spawnedTutorialOverlay_) spawnedTutorialOverlay_->ShowHideDialogWindow(show);
}

void TutorialSystem::MoveDialog(Core::TutorialWindowPosition position)
{
    if (spawnedTutorialOverlay_) spawnedTutorialOverlay_->PositionWindow(position);
}

void TutorialSystem::UpdateInstruction(const std::string& newInstruction)
{
    if (spawnedTutorialOverlay_) spawnedTutorialOverlay_->UpdateInstructionLabel(newInstruction);
}

void TutorialSystem::ReportAnalytics(const TutorialDefinition& tutorial, int32_t tutorialPartIndex,
                                     TelemetryAction action)
{
    Online::GameEventProperties properties{
        {"id", Economy::LowerSnakeCase(tutorial.TutorialId), Online::AnalyticalPrivacy::Internal},
        {"part_index", int64_t{tutorialPartIndex}, Online::AnalyticalPrivacy::Internal},
        {"action", Economy::LowerSnakeCase(ActionName(action)), Online::AnalyticalPrivacy::Internal}};
    // Only the tutorial's two outer edges are actionable events. With three parts these are the
    // start of part 0 and the end of part 2; the rest goes out as telemetry. A single-part
    // tutorial sends both of its events as actionable.
    const bool opensTutorial = action == TelemetryAction::Started && tutorialPartIndex == 0;
    const bool closesTutorial =
        action == TelemetryAction::Ended && tutorialPartIndex == static_cast<int32_t>(tutorial.Parts.size()) - 1;
    if (opensTutorial || closesTutorial)
        services_.Analytics.PushActionableEvent("tutorial", std::move(properties));
    else
        services_.Analytics.PushTelemetryEvent("tutorial", std::move(properties));
}

void TutorialSystem::OnGameReady()
{
    // Goes through OnStartRequest, so it does nothing when the first tutorial is already running
    // or finished.
    services_.Bus.Fire(Core::StartTutorialSignal{FirstTutorialId});
    // OnLoad only lists finished tutorials; what they unlock is applied here.
    for (const TutorialDefinition* finished : finishedTutorials_)
        UnlockOnEnter(*finished);
    // The save store enables autosave when its load completes.
    if (currentTutorial_) SetTutorialHoldsBack(true);
}

void TutorialSystem::OnLoad(const Persistence::LoadSignal& signal)
{
    // Drops the running tutorial without listing it as finished, unlike FinalizeTutorial, because
    // the save decides what is finished.
    if (currentTutorial_) {
        FinalizePart(true);
        SetCurrentTutorial(nullptr);
    }
    // The save read replaces what this scene had finished, so a second load does not list a tutorial twice.
    finishedTutorials_.clear();
    const Persistence::SaveModel* model = signal.Model();
    if (!model || !model->TutorialSystem) return;
    const Persistence::TutorialSystemSaveModel& branch = *model->TutorialSystem;
    if (branch.FinishedTutorials) {
        for (const auto& id : *branch.FinishedTutorials) {
            // An entry may be null or name a tutorial that no longer exists; both are logged and
            // skipped, and the rest of the list still loads.
            const TutorialDefinition* tutorial = id ? services_.Tutorials.Find(*id) : nullptr;
            if (!tutorial) {
                kLog.Warning("Tried to load finished tutorial with Id: {Id} but it could not be found in loaded "
                             "tutorials list. Skipping.",
                             id.value_or(""));
                continue;
            }
            finishedTutorials_.push_back(tutorial);
        }
    }
    // Comes after the finished list is filled, so requests raised by the starting scripts are
    // checked against the loaded state.
    if (branch.CurrentTutorial) StartTutorial(*branch.CurrentTutorial, 0, true);
}

void TutorialSystem::OnSave(const Persistence::SaveSignal& signal)
{
    Persistence::SaveModel* model = signal.Model();
    if (!model) return;
    Persistence::TutorialSystemSaveModel branch;
    branch.CurrentTutorial = CurrentTutorial();
    // Creates the list even when nothing is finished, so the save holds an empty list rather than
    // none.
    branch.FinishedTutorials.emplace();
    for (const TutorialDefinition* finished : finishedTutorials_)
        branch.FinishedTutorials->push_back(finished->TutorialId);
    model->TutorialSystem = Persistence::Box<Persistence::TutorialSystemSaveModel>(std::move(branch));
}

void TutorialSystem::SkipAll()
{
    for (const auto& tutorial : services_.Tutorials.All())
        UnlockOnEnter(*tutorial);
    // All are marked before the running one ends, so a start request fired during that teardown
    // finds its tutorial finished and is ignored. The check keeps a repeated "tutskip" from
    // listing any twice.
    for (const auto& tutorial : services_.Tutorials.All())
        if (!IsFinished(*tutorial)) finishedTutorials_.push_back(tutorial.get());
    if (currentTutorial_) {
        FinalizePart(true);
        FinalizeTutorial();
        SetTutorialHoldsBack(false);
    }
}

} // namespace QMX::Guidance
