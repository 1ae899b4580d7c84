#pragma once

/// The task board's cards: a card per current task with its instruction, picture, progress, rewards, show-me and
/// claim buttons, the sub-views that follow its progress, and the list that keeps a card per task of the board.

#include <functional>
#include <optional>
#include <vector>

#include "economy/rewardcollection/RewardCollectionGUIUtility.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/tween/TweenManager.hpp"
#include "ui/shared/RewardVisualizationUI.hpp"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class SceneObject;
class SignalBus;
class Slider;
class Text;
class ShineMeshModifier;
class Shadow;
} // namespace engine

namespace QMX::Economy {
class IWorldRegions;
}

namespace QMX::UI {
class TooltipHandle;
}

namespace QMX::Guidance {

class IPlayerGuidanceSystem;
class PlayerTask;

/// What the board's views are given by the HUD.
struct TaskViewServices
{
    IPlayerGuidanceSystem& Board;
    engine::SignalBus& Bus;
    engine::TweenManager& Tweens;
    const Economy::IWorldRegions& World;
    UI::RewardTileServices Tiles;
};

/// A card's part that follows one task.
class IPlayerTaskInitializable
{
public:
    virtual ~IPlayerTaskInitializable() = default;
    virtual void Initialize(PlayerTask& task) = 0;
};

/// One task's card.
class PlayerTaskUI final : public engine::Component
{
public:
    static constexpr float DestroyFadeSeconds = 0.35f;
    static constexpr const char* DestroyAnimId = "PlayerTaskUI.DestroyAnim";

    engine::Text* taskInstructionLabel = nullptr;
    engine::Image* taskImage = nullptr; // optional
    engine::Text* taskEmoji = nullptr;  // optional: where the picture is an emoji
    engine::Button* showMeButton = nullptr;
    engine::Button* completeButton = nullptr;
    /// Makes a reward tile under a parent; with the host, optional.
    std::function<UI::RewardVisualizationUI&(engine::SceneObject&)> rewardVisualizationTemplate;
    engine::SceneObject* rewardVisualizationHost = nullptr;
    UI::TooltipHandle* tooltipHandle = nullptr; // optional
    engine::CanvasGroup* group = nullptr;

    explicit PlayerTaskUI(TaskViewServices services) : services_(services) {}

    void Initialize(PlayerTask& task, std::function<void()> showMeAdditionalAction);
    void UpdateButtons();
    void UpdateVisuals() { UpdateButtons(); }
    void UpdateTaskLabel();
    PlayerTask* Task() const { return task_; }
    void SetTask(PlayerTask* task) { task_ = task; }
    /// Whether a claim has started (its fade runs).
    bool IsClaiming() const { return static_cast<bool>(destroySequence_); }

protected:
    void OnDestroy() override;

private:
    void ShowMe();
    void Claim();

    TaskViewServices services_;
    PlayerTask* task_ = nullptr;
    std::optional<Economy::RewardCollectionGUIUtility> collectionGUIUtility_;
    std::function<void()> actionOnShowMe_;
    engine::SequenceHandle destroySequence_;
    engine::Subscription onLocale_, onShowMe_, onComplete_;
};

/// A part of a card that follows its own task: it shows the task at once and again on each of its steps, and lets
/// go of it when the task is claimed (the board destroys it then).
class PlayerTaskCardPart : public engine::Component, public IPlayerTaskInitializable
{
public:
    explicit PlayerTaskCardPart(engine::SignalBus& bus) : bus_(bus) {}
    void Initialize(PlayerTask& task) final;

protected:
    void OnDestroy() override { subscription_ = {}; }
    virtual void Refresh(const PlayerTask& task) = 0;

private:
    engine::SignalBus& bus_;
    PlayerTask* task_ = nullptr;
    engine::Subscription subscription_;
};

/// "done / to do" and a bar.
class PlayerTaskProgressUI final : public PlayerTaskCardPart
{
public:
    engine::Text* stepsLabel = nullptr;    // optional
    engine::Slider* progressBar = nullptr; // optional

    using PlayerTaskCardPart::PlayerTaskCardPart;

protected:
    void Refresh(const PlayerTask& task) override;
};

/// The stamp over a card whose task is done.
class PlayerTaskCompletionWatermarkUI final : public PlayerTaskCardPart
{
public:
    engine::SceneObject* watermarkObject = nullptr;

    using PlayerTaskCardPart::PlayerTaskCardPart;

protected:
    void Refresh(const PlayerTask& task) override;
};

/// An element (and its glow) shown while the card's task is done.
class PlayerTaskFinishedVisibleElement final : public PlayerTaskCardPart
{
public:
    engine::SceneObject* elementToShow = nullptr;
    engine::Shadow* shadowEffectToEnableDisable = nullptr; // optional

    using PlayerTaskCardPart::PlayerTaskCardPart;

protected:
    void Refresh(const PlayerTask& task) override;
};

/// A card per task of the board, in board order.
class PlayerTaskListUI final : public engine::Component
{
public:
    /// Makes a card under a parent.
    std::function<PlayerTaskUI&(engine::SceneObject&)> playerTaskItemTemplate;
    engine::SceneObject* playerTasksHost = nullptr;
    engine::SceneObject* noTasksNotice = nullptr; // optional

    explicit PlayerTaskListUI(TaskViewServices services) : services_(services) {}
    const std::vector<engine::Ref<PlayerTaskUI>>& SpawnedTaskUIs() const { return spawnedTaskUIs_; }
    void RespawnAll();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Spawn(PlayerTask& task);
    void UpdateNotice();

    TaskViewServices services_;
    std::vector<engine::Ref<PlayerTaskUI>> spawnedTaskUIs_;
    engine::Subscription onReady_, onStatus_;
};

} // namespace QMX::Guidance
