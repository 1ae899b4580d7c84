/*
 * Drives the task board's panel through four components that share only the board they read. The
 * expand button restores its open state from the settings, slides its container and tells the list
 * content to fold along with it. Both of these check the task count every frame and hide when the
 * board is empty. The shine and the counter instead refresh on start and on bus signals.
 */
#include "guidance/taskviews/PlayerGuidancePanel.hpp"

#include <string>

#include "core/shared/SharedSignals.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiTweens.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/effects/MeshEffects.hpp"
#include "guidance/taskviews/TaskBoardAccess.hpp"

namespace QMX::Guidance {

namespace {

void SetActive(engine::SceneObject& object, bool active)
{
    if (object.ActiveSelf() != active) object.SetActive(active);
}

} // namespace

// ---- the list content ----

void PlayerTaskListVisibilityAnimationUI::Show(bool isShowing, bool animate)
{
    if (!taskListContent) return;
    const float target = isShowing ? 1.0f : 0.0f;
    // Jumps to the final scale first, so the tween below has no distance left to cover.
    if (!animate) taskListContent->Transform().SetLocalScale({1, target, 1});
    // Stops a fold still under way, so that two tweens do not drive the same scale.
    listShowHideSequence_.Kill();
    listShowHideSequence_ = engine::UiTweens(tweens_).Scale(*taskListContent, {1, target, 1}, AnimSeconds);
    listShowHideSequence_.SetEase(engine::Ease::InOutSine).SetId(AnimId);
}

void PlayerTaskListVisibilityAnimationUI::EvaluateTaskCount()
{
    const int count = BoardTaskCount(playerGuidance_);
    // The remembered count starts at -1, so the first call always sets the visibility.
    if (count == previousTaskCount_) return;
    if (taskListContent) SetActive(taskListContent->Object(), count > 0);
    previousTaskCount_ = count;
}

// ---- the expand button ----

void PlayerGuidanceExpandButtonUI::Start()
{
    if (expandButton) onExpand_ = expandButton->OnClick.Subscribe([this] { Expand(); });
    if (hideButton) onHide_ = hideButton->OnClick.Subscribe([this] { Collapse(); });
    // With nothing stored, the list starts expanded.
    isExpanded_ = settings_.GetInt(StateKey, 1) != 0;
    PlaceButton(false);
    EvaluateTaskCount();
    if (taskListVisibilityUI) taskListVisibilityUI->Show(isExpanded_, false);
}

void PlayerGuidanceExpandButtonUI::Expand()
{
    // The callback runs last, so it already finds IsExpanded() true. Start does not run it when it
    // restores an open list.
    SetExpanded(true, true);
    if (onExpanded) onExpanded();
}

void PlayerGuidanceExpandButtonUI::Collapse()
{
    SetExpanded(false, true);
}

void PlayerGuidanceExpandButtonUI::Fold()
{
    // Passing false for store keeps the saved choice, so the next Start brings back what the
    // player last picked.
    if (isExpanded_) SetExpanded(false, false);
}

void PlayerGuidanceExpandButtonUI::SetExpanded(bool expanded, bool store)
{
    isExpanded_ = expanded;
    if (store) {
        settings_.SetInt(StateKey, expanded ? 1 : 0);
        settings_.Save();
    }
    PlaceButton(true);
    if (taskListVisibilityUI) taskListVisibilityUI->Show(expanded, true);
}

void PlayerGuidanceExpandButtonUI::PlaceButton(bool animate)
{
    if (!expansionButtonContainer) return;
    engine::RectTransform& rect = *expansionButtonContainer;
    // Expanded moves the button left by its own width: a container 120 wide goes to x = -120, and
    // back to 0 when the list is shut.
    const float x = isExpanded_ ? -rect.SizeDelta().x : 0.0f;
    if (!animate) rect.SetAnchoredPosition({x, rect.AnchoredPosition().y});
    expansionButtonTween_.Kill();
    expansionButtonTween_ = engine::UiTweens(tweens_).AnchorPos(rect, {x, rect.AnchoredPosition().y}, AnimSeconds);
    expansionButtonTween_.SetEase(engine::Ease::InOutSine).SetId(AnimId);
}

void PlayerGuidanceExpandButtonUI::EvaluateTaskCount()
{
    const int count = BoardTaskCount(playerGuidance_);
    if (count == previousTaskCount_) return;
    if (expansionButtonContainer) SetActive(expansionButtonContainer->Object(), count > 0);
    previousTaskCount_ = count;
}

void PlayerGuidanceExpandButtonUI::OnDestroy()
{
    // The click handlers capture this, so they are released before the component goes away.
    onExpand_ = {};
    onHide_ = {};
    expansionButtonTween_.Kill();
}

// ---- the shine ----

void PlayerGuidanceFinishedTasksShinyEffectUI::Start()
{
    onStatus_ = bus_.Subscribe<PlayerTaskStatusChangedSignal>([this](const auto&) { Evaluate(); });
    onReady_ = bus_.Subscribe<Core::GameReadySignal>([this](const auto&) { Evaluate(); });
    Evaluate();
}

void PlayerGuidanceFinishedTasksShinyEffectUI::Evaluate()
{
    if (!shiny) return;
    const bool on = AnyTaskCompleted(playerGuidance_);
    if (shiny->Enabled() == on) return;
    shiny->SetEnabled(on);
    // Done only when the effect was really switched, to have the graphic's mesh rebuilt with the
    // new state.
    if (auto* g = shiny->GetComponent<engine::Graphic>()) g->SetVerticesDirty();
}

void PlayerGuidanceFinishedTasksShinyEffectUI::OnDestroy()
{
    onStatus_ = {};
    onReady_ = {};
}

// ---- the counter ----

void PlayerGuidanceTaskCounterUI::Start()
{
    Show();
    onReady_ = bus_.Subscribe<Core::GameReadySignal>([this](const auto&) { Show(); });
    onStatus_ = bus_.Subscribe<PlayerTaskStatusChangedSignal>([this](const PlayerTaskStatusChangedSignal& s) {
        // Other status changes leave the number of tasks as it was, so the label is not rewritten
        // for them.
        if (s.NewStatus == TaskStatus::New || s.NewStatus == TaskStatus::Completed) Show();
    });
}

void PlayerGuidanceTaskCounterUI::Show()
{
    if (labelToDisplay) labelToDisplay->SetText(std::to_string(BoardTaskCount(playerGuidance_)));
}

void PlayerGuidanceTaskCounterUI::OnDestroy()
{
    onReady_ = {};
    onStatus_ = {};
}

} // namespace QMX::Guidance
