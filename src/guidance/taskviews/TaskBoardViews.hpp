#pragma once

/// The task board's look: the card and its reward tiles, the list, and the panel on the map's left edge with
/// its expand button, counter and shine.

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "guidance/taskviews/PlayerGuidancePanel.hpp"
#include "guidance/taskviews/PlayerTaskViews.hpp"

namespace engine {
class ISettingsStore;
class SceneObject;
} // namespace engine

namespace QMX::Guidance {

/// The panel's parts as the HUD and tests reach them.
struct TaskBoardPanel
{
    engine::SceneObject* Root = nullptr;
    PlayerGuidanceExpandButtonUI* ExpandButton = nullptr;
    PlayerTaskListVisibilityAnimationUI* Visibility = nullptr;
    PlayerGuidanceTaskCounterUI* Counter = nullptr;
    PlayerGuidanceFinishedTasksShinyEffectUI* Shine = nullptr;
    class PlayerTaskListHolder* Holder = nullptr;
};

/// Keeps a list under the panel's content: a show-me closes the list and folds the panel, so that the player sees
/// where it leads; the list is made again when the HUD comes back to the map or the player opens the panel.
class PlayerTaskListHolder final : public engine::Component
{
public:
    PlayerGuidanceExpandButtonUI* panel = nullptr;

    PlayerTaskListHolder(TaskViewServices services, engine::SceneObject& parent) : services_(services), parent_(&parent)
    {}
    /// The list now, made when there is none.
    PlayerTaskListUI& EnsureList();
    PlayerTaskListUI* List() const { return list_.Get(); }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override { onMode_ = {}; }

private:
    TaskViewServices services_;
    engine::SceneObject* parent_;
    engine::Ref<PlayerTaskListUI> list_;
    bool hadList_ = false;
    engine::Subscription onMode_;
};

class TaskBoardViews
{
public:
    static constexpr float PanelWidth = 640, CardHeight = 190, HeaderHeight = 80, ButtonSize = 140;

    /// One task's card under a parent.
    static PlayerTaskUI& CreateCard(engine::SceneObject& parent, TaskViewServices services);
    /// A compact reward tile for the card.
    static UI::RewardVisualizationUI& CreateRewardTile(engine::SceneObject& parent, UI::RewardTileServices services);
    /// The list and its notice under a parent.
    static PlayerTaskListUI& CreateList(engine::SceneObject& parent, TaskViewServices services);
    /// The panel under the map mode's object.
    static TaskBoardPanel Build(engine::SceneObject& parent, TaskViewServices services,
                                engine::ISettingsStore& settings);
};

} // namespace QMX::Guidance
