/*
 * Drives the task cards on the board. The list makes a card for a task, hands the task to the card
 * and to the parts found on it, then follows the status signals: New adds a card, StepChange
 * updates its buttons, Completed removes it. The parts listen to the same signals on their own. A
 * claim runs through the card: the rewards fly off, the card fades, then the board is told. Cards
 * and parts hold plain task pointers, which are cleared on completion.
 */
#include "guidance/taskviews/PlayerTaskViews.hpp"

#include <algorithm>

#include "core/config/LocaleConfig.hpp"
#include "core/shared/Errors.hpp"
#include "core/shared/SharedSignals.hpp"
#include "economy/dropstashes/DropStash.hpp"
#include "economy/rewards/EffectReward.hpp"
#include "economy/rewards/RewardKinds.hpp"
#include "economy/shared/IWorldRegions.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiTweens.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/controls/Slider.hpp"
#include "guidance/taskviews/TaskBoardAccess.hpp"
#include "ui/audio/IAudioSystem.hpp"
#include "ui/tooltips/TooltipSystem.hpp"

namespace QMX::Guidance {

namespace {

// The first matching cast decides, so a reward type that derived from one tested earlier would get
// the earlier type's sound. A reward matching none gets Other.
UI::RewardSoundKind SoundKindOf(const Economy::IGameReward& reward)
{
    if (dynamic_cast<const Economy::DropStash*>(&reward)) return UI::RewardSoundKind::DropStash;
    if (dynamic_cast<const Economy::DropStashPackage*>(&reward)) return UI::RewardSoundKind::DropStashPackage;
    if (dynamic_cast<const Economy::EffectReward*>(&reward)) return UI::RewardSoundKind::Effect;
    if (dynamic_cast<const Economy::PremiumItemReward*>(&reward)) return UI::RewardSoundKind::PremiumItem;
    return UI::RewardSoundKind::Other;
}

engine::Vec2 ScreenCentre(const engine::RectTransform& rt)
{
    const engine::Rect r = rt.ScreenRect();
    return {r.X + r.Width / 2, r.Y + r.Height / 2};
}

void SetActive(engine::SceneObject* object, bool active)
{
    if (object && object->ActiveSelf() != active) object->SetActive(active);
}

/// A sub-view's task is gone once the board reports it claimed: it reads it no more.
bool IsOwnCompletion(const PlayerTaskStatusChangedSignal& s, const PlayerTask* task)
{
    // Compares addresses and reads nothing through the task pointers.
    return s.NewStatus == TaskStatus::Completed && s.Task == task;
}

} // namespace

// ---- the card ----

void PlayerTaskUI::Initialize(PlayerTask& task, std::function<void()> showMeAdditionalAction)
{
    task_ = &task;
    actionOnShowMe_ = std::move(showMeAdditionalAction);
    collectionGUIUtility_.emplace(services_.Bus, services_.World);
    UpdateTaskLabel();
    onLocale_ = services_.Bus.Subscribe<Core::OnLocaleChangedSignal>([this](const auto&) { UpdateTaskLabel(); });
    UpdateButtons();
    if (taskImage || taskEmoji) {
        UI::RewardIcons::Show(task.TaskImage(), taskImage, taskEmoji, services_.Tiles.Assets);
        const float s = task.TaskImageScale();
        engine::SceneObject& picture = taskImage ? taskImage->Object() : taskEmoji->Object();
        picture.Transform().SetLocalScale({s, s, s});
    }
    if (showMeButton) onShowMe_ = showMeButton->OnClick.Subscribe([this] { ShowMe(); });
    if (completeButton) onComplete_ = completeButton->OnClick.Subscribe([this] { Claim(); });
    if (rewardVisualizationTemplate && rewardVisualizationHost) {
        // Clears tiles left from an earlier Initialize, so that a second call does not show the
        // rewards twice.
        for (engine::SceneObject& child : rewardVisualizationHost->Children())
            if (!child.IsDestroying()) child.Destroy();
        for (const Economy::RewardPtr& reward : task.Rewards())
            rewardVisualizationTemplate(*rewardVisualizationHost).Initialize(reward, false, false);
    }
    if (tooltipHandle) {
        std::shared_ptr<const UI::ITooltipPayload> payload = task.Tooltip();
        // The null test has to come before the move, which empties the local pointer.
        tooltipHandle->SetEnabled(payload != nullptr);
        tooltipHandle->SetPayload(std::move(payload));
    }
}

void PlayerTaskUI::UpdateButtons()
{
    if (!task_) return;
    // Overshoot counts as done: 6 steps of 5 shows the claim button, 4 of 5 the show-me button.
    const bool done = task_->StepsDone() >= task_->TaskDefinition().StepsToDo();
    SetActive(showMeButton ? &showMeButton->Object() : nullptr, !done);
    SetActive(completeButton ? &completeButton->Object() : nullptr, done);
}

void PlayerTaskUI::UpdateTaskLabel()
{
    if (task_ && taskInstructionLabel) taskInstructionLabel->SetText(task_->TaskInstruction());
}

void PlayerTaskUI::ShowMe()
{
    if (!task_ || IsClaiming()) return;
    task_->ShowMe();
    // Comes last because the list's action destroys the list object, and this card with it.
    if (actionOnShowMe_) actionOnShowMe_();
}

void PlayerTaskUI::Claim()
{
    // IsClaiming turns true once the sequence below exists, so a second click during the fade
    // starts no second claim.
    if (!task_ || IsClaiming()) return;
    if (completeButton) {
        // The transition is switched off first, so that disabling the button does not tint it
        // while the card fades.
        completeButton->Transition = engine::SelectableTransition::None;
        completeButton->SetInteractable(false);
    }
    if (rewardVisualizationHost && collectionGUIUtility_)
        for (UI::RewardVisualizationUI* tile :
             rewardVisualizationHost->GetComponentsInChildren<UI::RewardVisualizationUI>(true)) {
            if (!tile->Reward() || tile->Object().IsDestroying()) continue;
            engine::SceneObject& image = tile->RewardImageNode();
            auto* rect = image.GetComponent<engine::RectTransform>();
            const engine::Vec2 at = rect ? ScreenCentre(*rect) : engine::Vec2{};
            Core::FlyFromTransformAnimation flight({at.x, at.y, 0}, false, rect ? rect->Size() : engine::Vec2{},
                                                   image.Transform().LocalEulerAngles().z, 0.05f, 0.1f);
            collectionGUIUtility_->AnimateFlyingRewardCollection(tile->Reward().get(), flight);
            if (services_.Tiles.Audio) services_.Tiles.Audio->PlayRewardCollectSfx(SoundKindOf(*tile->Reward()));
        }
    destroySequence_ = services_.Tweens.NewSequence();
    destroySequence_.SetId(DestroyAnimId);
    // Either branch takes 0.35 seconds, so a card without a group claims after the same delay.
    if (group)
        destroySequence_.Append(engine::UiTweens(services_.Tweens).Fade(*group, 0, DestroyFadeSeconds));
    else
        destroySequence_.AppendInterval(DestroyFadeSeconds);
    destroySequence_.AppendCallback([this] {
        // Reset first: a restored card must no longer count as claiming, and if completing the
        // task destroys this card, OnDestroy finds an empty handle instead of the sequence that is
        // running this callback.
        destroySequence_ = {};
        // A task that measures the game can fall back below its target during the fade: the card comes back
        // rather than the claim failing.
        if (!task_ || !task_->IsCompleted()) {
            if (group) group->SetAlpha(1);
            if (completeButton) {
                completeButton->Transition = engine::SelectableTransition::ColorTint;
                completeButton->SetInteractable(true);
            }
            UpdateButtons();
            return;
        }
        // The list answers the Completed signal by clearing this card's task and destroying the
        // card, so nothing after this call may touch either.
        services_.Board.CompleteTask(*task_);
    });
}

void PlayerTaskUI::OnDestroy()
{
    onLocale_ = {};
    // Stops the fade's callback, which captures this, from running on a destroyed card.
    destroySequence_.Kill();
    onShowMe_ = {};
    onComplete_ = {};
}

// ---- the card's parts ----

void PlayerTaskCardPart::Initialize(PlayerTask& task)
{
    // On completion the pointer is dropped, so the part stops reading the task. Assigning the
    // subscription replaces an earlier one, so a second Initialize moves the part to the new task.
    subscription_ = bus_.Subscribe<PlayerTaskStatusChangedSignal>([this](const PlayerTaskStatusChangedSignal& s) {
        if (IsOwnCompletion(s, task_))
            task_ = nullptr;
        else if (s.NewStatus == TaskStatus::StepChange && s.Task == task_)
            Refresh(*task_);
    });
    task_ = &task;
    Refresh(task);
}

void PlayerTaskProgressUI::Refresh(const PlayerTask& task)
{
    // The card's "{0} / {1}": steps done of steps to do.
    const int done = task.StepsDone();
    const int stepsToDo = task.TaskDefinition().StepsToDo();
    if (stepsLabel) stepsLabel->SetText(std::to_string(done) + " / " + std::to_string(stepsToDo));
    if (progressBar) {
        // The range comes before the value: CreateCard builds the bar as 0 to 1, and 3 of 10 steps
        // needs 0 to 10 in place to show as 30 percent.
        progressBar->SetRange(0, static_cast<float>(stepsToDo));
        progressBar->SetValueWithoutNotify(static_cast<float>(done));
    }
}

void PlayerTaskCompletionWatermarkUI::Refresh(const PlayerTask& task)
{
    SetActive(watermarkObject, task.IsCompleted());
}

void PlayerTaskFinishedVisibleElement::Refresh(const PlayerTask& task)
{
    const bool done = task.IsCompleted();
    // CreateCard passes the claim button here, which PlayerTaskUI::UpdateButtons also switches by
    // comparing steps. The two tests have to agree, or the later call wins.
    SetActive(elementToShow, done);
    if (shadowEffectToEnableDisable && shadowEffectToEnableDisable->Enabled() != done) {
        shadowEffectToEnableDisable->SetEnabled(done);
        // The shadow works by altering the graphic's mesh, so the mesh must be rebuilt for the
        // switch to show.
        if (auto* g = shadowEffectToEnableDisable->GetComponent<engine::Graphic>()) g->SetVerticesDirty();
    }
}

// ---- the list ----

void PlayerTaskListUI::Start()
{
    RespawnAll();
    onReady_ = services_.Bus.Subscribe<Core::GameReadySignal>([this](const auto&) { RespawnAll(); });
    onStatus_ = services_.Bus.Subscribe<PlayerTaskStatusChangedSignal>([this](const PlayerTaskStatusChangedSignal& s) {
        UpdateNotice();
        switch (s.NewStatus) {
        case TaskStatus::New:
            Spawn(*s.Task);
            break;
        case TaskStatus::StepChange:
            for (const auto& card : spawnedTaskUIs_)
                if (card && card->Task() == s.Task) {
                    // The progress, stamp and glow refresh through their own subscriptions; the
                    // buttons are what is left to the card.
                    card->UpdateButtons();
                    break;
                }
            break;
        case TaskStatus::Completed: {
            auto it = std::find_if(spawnedTaskUIs_.begin(), spawnedTaskUIs_.end(),
                                   [&](const auto& card) { return card && card->Task() == s.Task; });
            // Clearing the task first keeps a click or a running fade on the dying card from
            // reaching a task the board is done with. Having no card for the task is tolerated.
            if (it != spawnedTaskUIs_.end()) {
                (*it)->SetTask(nullptr);
                (*it)->Object().Destroy();
                spawnedTaskUIs_.erase(it);
            }
            break;
        }
        default:
            throw Core::ArgumentOutOfRangeError("NewStatus");
        }
    });
}

void PlayerTaskListUI::RespawnAll()
{
    if (playerTasksHost)
        for (engine::SceneObject& child : playerTasksHost->Children())
            if (!child.IsDestroying()) child.Destroy();
    spawnedTaskUIs_.clear();
    for (PlayerTask* task : BoardTasks(services_.Board))
        Spawn(*task);
    UpdateNotice();
}

void PlayerTaskListUI::Spawn(PlayerTask& task)
{
    if (!playerTaskItemTemplate || !playerTasksHost) return;
    PlayerTaskUI& card = playerTaskItemTemplate(*playerTasksHost);
    // The list closes after any show-me, so that the player sees where it leads.
    engine::Ref<engine::SceneObject> holder(&Object());
    // Captures a Ref rather than this, so the action does nothing if the list is already gone or
    // going.
    card.Initialize(task, [holder] {
        if (engine::SceneObject* o = holder.Get(); o && !o->IsDestroying()) o->Destroy();
    });
    // CreateCard adds the parts to the card's own object, which this search must cover. They are
    // initialised after the card, so their result stands where both set the same object.
    for (IPlayerTaskInitializable* part : card.Object().GetComponentsInChildren<IPlayerTaskInitializable>(true))
        part->Initialize(task);
    spawnedTaskUIs_.emplace_back(&card);
}

void PlayerTaskListUI::UpdateNotice()
{
    SetActive(noTasksNotice, BoardTaskCount(services_.Board) == 0);
}

void PlayerTaskListUI::OnDestroy()
{
    onReady_ = {};
    onStatus_ = {};
}

} // namespace QMX::Guidance
