#pragma once

/// The task board's panel: the expand button that slides away while the list is open, the list content that
/// folds up and down, the task counter and the shine while a task can be claimed.

#include <functional>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"

namespace engine {
class Button;
class ISettingsStore;
class RectTransform;
class SceneObject;
class ShineMeshModifier;
class SignalBus;
class Text;
} // namespace engine

namespace QMX::Guidance {

class IPlayerGuidanceSystem;

/// Folds the list content open and shut, and shows it only while the board has a task.
class PlayerTaskListVisibilityAnimationUI final : public engine::Component
{
public:
    static constexpr float AnimSeconds = 0.25f;
    static constexpr const char* AnimId = "TaskList.ShowHideSequence";

    engine::RectTransform* taskListContent = nullptr;

    PlayerTaskListVisibilityAnimationUI(const IPlayerGuidanceSystem& board, engine::TweenManager& tweens)
        : playerGuidance_(board), tweens_(tweens)
    {}
    void Show(bool isShowing, bool animate);
    /// Called on start and each frame; public so that the expand button's start can run it first.
    void EvaluateTaskCount();

protected:
    void Start() override { EvaluateTaskCount(); }
    void Update() override { EvaluateTaskCount(); }
    void OnDestroy() override { listShowHideSequence_.Kill(); }

private:
    const IPlayerGuidanceSystem& playerGuidance_;
    engine::TweenManager& tweens_;
    engine::TweenHandle listShowHideSequence_;
    int previousTaskCount_ = -1;
};

/// The expand and hide buttons; the choice is kept in the settings store.
class PlayerGuidanceExpandButtonUI final : public engine::Component
{
public:
    static constexpr float AnimSeconds = 0.25f;
    static constexpr const char* AnimId = "ExpansionButtonShowHideAnimation";
    static constexpr const char* StateKey = "PlayerGuidanceExpandButtonState";

    engine::Button* expandButton = nullptr;
    engine::Button* hideButton = nullptr;
    engine::RectTransform* expansionButtonContainer = nullptr;
    PlayerTaskListVisibilityAnimationUI* taskListVisibilityUI = nullptr;
    /// Runs after every expand (the list comes back after a show-me closed it).
    std::function<void()> onExpanded;

    PlayerGuidanceExpandButtonUI(const IPlayerGuidanceSystem& board, engine::ISettingsStore& settings,
                                 engine::TweenManager& tweens)
        : playerGuidance_(board), settings_(settings), tweens_(tweens)
    {}
    bool IsExpanded() const { return isExpanded_; }
    void Expand();
    void Collapse();
    /// Shuts the list without taking it for the player's choice: the stored state stays as it was.
    void Fold();

protected:
    void Start() override;
    void Update() override { EvaluateTaskCount(); }
    void OnDestroy() override;

private:
    void SetExpanded(bool expanded, bool store);
    void PlaceButton(bool animate);
    void EvaluateTaskCount();

    const IPlayerGuidanceSystem& playerGuidance_;
    engine::ISettingsStore& settings_;
    engine::TweenManager& tweens_;
    bool isExpanded_ = true;
    engine::TweenHandle expansionButtonTween_;
    int previousTaskCount_ = -1;
    engine::Subscription onExpand_, onHide_;
};

/// Shines while at least one task of the board can be claimed.
class PlayerGuidanceFinishedTasksShinyEffectUI final : public engine::Component
{
public:
    engine::ShineMeshModifier* shiny = nullptr;

    PlayerGuidanceFinishedTasksShinyEffectUI(const IPlayerGuidanceSystem& board, engine::SignalBus& bus)
        : playerGuidance_(board), bus_(bus)
    {}
    void Evaluate();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    const IPlayerGuidanceSystem& playerGuidance_;
    engine::SignalBus& bus_;
    engine::Subscription onStatus_, onReady_;
};

/// The number of tasks on the board.
class PlayerGuidanceTaskCounterUI final : public engine::Component
{
public:
    engine::Text* labelToDisplay = nullptr;

    PlayerGuidanceTaskCounterUI(const IPlayerGuidanceSystem& board, engine::SignalBus& bus)
        : playerGuidance_(board), bus_(bus)
    {}

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Show();

    const IPlayerGuidanceSystem& playerGuidance_;
    engine::SignalBus& bus_;
    engine::Subscription onReady_, onStatus_;
};

} // namespace QMX::Guidance
