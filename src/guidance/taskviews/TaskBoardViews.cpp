/*
 * Builds the task board's scene objects in code and wires their components together. Build makes
 * the panel and puts a holder on its content; the holder makes the list through CreateList, whose
 * template makes cards through CreateCard, whose template makes reward tiles. The templates carry
 * the services by value, so later cards need nothing from the call that built the list. When a
 * show-me destroys the list, the holder's Update notices and folds the panel, and a return to the
 * map or opening the panel makes a new list.
 */
#include "guidance/taskviews/TaskBoardViews.hpp"

#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/controls/Slider.hpp"
#include "engine/ui/effects/MeshEffects.hpp"
#include "hud/modes/HudSignals.hpp"
#include "ui/localisation/LocalizedTextBinding.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/tooltips/TooltipSystem.hpp"

namespace QMX::Guidance {

namespace {

const engine::Color kPanel{0.1f, 0.13f, 0.2f, 0.88f};
const engine::Color kCard{0.16f, 0.2f, 0.3f, 1};
const engine::Color kTile{0.22f, 0.27f, 0.38f, 1};
const engine::Color kShowMe{0.2f, 0.45f, 0.85f, 1};
const engine::Color kClaim{0.25f, 0.68f, 0.3f, 1};
const engine::Color kBadge{0.85f, 0.2f, 0.2f, 1};
const engine::Color kDone{0.45f, 0.95f, 0.5f, 1};

// Leaves the button's placing to the caller. The image has to be added before SetTargetGraphic
// looks it up, and the label's text comes from the translation entry through FollowText.
engine::Button& ButtonIn(engine::UiBuilder& parent, const char* name, const UI::TranslationEntry& label,
                         engine::Color colour)
{
    engine::UiBuilder b = parent.Child(name);
    b.Image(colour);
    auto& button = b.Add<engine::Button>();
    button.SetTargetGraphic(b.Get<engine::Image>());
    engine::UiBuilder text = b.Child("Label");
    text.Stretch({4, 4, 4, 4}).Label("", 28);
    // The cards' buttons are narrow: a longer language's label shrinks to fit rather than losing its end.
    text.Get<engine::Text>()->SetResizeTextForBestFit(true);
    text.Get<engine::Text>()->SetResizeTextRange(18, 28);
    UI::FollowText(*text.Get<engine::Text>(), label);
    return button;
}

} // namespace

// ---- the holder ----

void PlayerTaskListHolder::Start()
{
    EnsureList();
    onMode_ = services_.Bus.Subscribe<Hud::HUDStateChangedSignal>([this](const Hud::HUDStateChangedSignal& s) {
        if (s.CurrentState == Hud::HUDViewState::MapView) EnsureList();
    });
}

void PlayerTaskListHolder::Update()
{
    PlayerTaskListUI* list = list_.Get();
    const bool has = list && !list->Object().IsDestroying();
    // Acts on the change alone: the update where a list was there last time and is gone now folds
    // the panel once. A list marked for destruction counts as gone.
    if (hadList_ && !has && panel) panel->Fold();
    hadList_ = has;
}

PlayerTaskListUI& PlayerTaskListHolder::EnsureList()
{
    // A list already marked for destruction is treated as missing, so opening the panel right
    // after a show-me gets a fresh one rather than the dying one.
    if (PlayerTaskListUI* list = list_.Get(); list && !list->Object().IsDestroying()) return *list;
    PlayerTaskListUI& list = TaskBoardViews::CreateList(*parent_, services_);
    list_ = engine::Ref<PlayerTaskListUI>(&list);
    // Recorded here as well as in Update, so that a list made and closed between two updates still
    // folds the panel.
    hadList_ = true;
    return list;
}

// ---- the templates ----

UI::RewardVisualizationUI& TaskBoardViews::CreateRewardTile(engine::SceneObject& parent,
                                                            UI::RewardTileServices services)
{
    engine::UiBuilder root = engine::UiBuilder(parent).Child("RewardTile");
    root.Size({154, 60}).LayoutSize(154, 60).Image(kTile);
    engine::UiBuilder picture = root.Child("RewardImage");
    picture.Anchors({0, 0.5f}, {0, 0.5f}).Pivot({0, 0.5f}).Position({4, 0}).Size({52, 52});
    picture.Label("", 38);
    engine::UiBuilder amount = root.Child("Amount");
    amount.Stretch({58, 4, 4, 4}).Label("", 27, engine::Color::White(), engine::TextAnchor::MiddleLeft);
    // A boost's "8h (+50%)" takes two lines: written smaller rather than cut at the tile's edge.
    amount.Get<engine::Text>()->SetResizeTextForBestFit(true);
    amount.Get<engine::Text>()->SetResizeTextRange(16, 27);
    auto& tile = root.Add<UI::RewardVisualizationUI>(services);
    tile.rewardEmoji = picture.Get<engine::Text>();
    tile.amountLabel = amount.Get<engine::Text>();
    tile.tooltipHandle = &root.Add<UI::TooltipHandle>();
    return tile;
}

PlayerTaskUI& TaskBoardViews::CreateCard(engine::SceneObject& parent, TaskViewServices services)
{
    engine::UiBuilder root = engine::UiBuilder(parent).Child("TaskCard");
    root.Size({PanelWidth - 20, CardHeight}).LayoutSize(PanelWidth - 20, CardHeight).Image(kCard);
    auto& group = root.Add<engine::CanvasGroup>();
    auto& done = root.Add<engine::Shadow>();
    done.EffectColor = kDone;
    done.EffectDistance = {4, -4};

    engine::UiBuilder picture = root.Child("TaskImage");
    // Centred at 70 with a width of 110, the picture spans 15 to 125, short of the text column
    // that starts at 140. The centred pivot makes the task's scale grow it evenly about its
    // middle.
    picture.Anchors({0, 1}, {0, 1}).Pivot({0.5f, 0.5f}).Position({70, -70}).Size({110, 110}).Label("", 80);
    engine::UiBuilder instruction = root.Child("Instruction");
    // Anchored to both side edges, so the width is relative to the card's 640 - 20 = 620: 620 -
    // 160 = 460, from 140 to 600.
    instruction.Anchors({0, 1}, {1, 1}).Pivot({0, 1}).Position({140, -10}).Size({-160, 70});
    instruction.Label("", 30, engine::Color::White(), engine::TextAnchor::MiddleLeft);
    // A long building's name takes the instruction to a third line, which would cut off the level it names last:
    // written smaller rather than cut.
    instruction.Get<engine::Text>()->SetResizeTextForBestFit(true);
    instruction.Get<engine::Text>()->SetResizeTextRange(20, 30);

    engine::UiBuilder bar = root.AddSlider("Progress", 0, 1, 0);
    bar.Anchors({0, 1}, {0, 1}).Pivot({0, 1}).Position({140, -86}).Size({220, 24});
    auto* slider = bar.Get<engine::Slider>();
    slider->SetInteractable(false);
    // A bar to read, not to drag: no handle, the track and fill the bar's full height.
    if (engine::SceneObject* handle = bar.Object().FindChild("Handle Slide Area")) handle->SetActive(false);
    for (const char* part : {"Background", "Fill Area"})
        if (engine::SceneObject* o = bar.Object().FindChild(part)) engine::UiBuilder(*o).Stretch();
    engine::UiBuilder steps = bar.Child("Steps");
    // Hangs off the bar's right end with a gap of 12. The height is relative to the bar's, 24 + 12
    // = 36, which gives text of size 26 enough room.
    steps.Anchors({1, 0}, {1, 1}).Pivot({0, 0.5f}).Position({12, 0}).Size({110, 12});
    steps.Label("", 26, engine::Color::White(), engine::TextAnchor::MiddleLeft);
    // The parts go on the root, so that the list's search from the card finds them and hands them
    // the task.
    auto& progress = root.Add<PlayerTaskProgressUI>(services.Bus);
    progress.stepsLabel = steps.Get<engine::Text>();
    progress.progressBar = slider;

    engine::UiBuilder watermark = root.Child("Watermark");
    watermark.Anchors({0, 1}, {0, 1}).Pivot({0.5f, 0.5f}).Position({115, -115}).Size({60, 60}).Label("✅", 44);
    auto& stamp = root.Add<PlayerTaskCompletionWatermarkUI>(services.Bus);
    stamp.watermarkObject = &watermark.Object();

    engine::UiBuilder rewards = root.Child("Rewards");
    // Two reward tiles fill the row, 2 * 154 + 8 = 316, and end at 140 + 316 = 456, just short of
    // the buttons at 620 - 12 - 150 = 458. The row's top is 12 + 60 = 72 above the card's bottom,
    // under the bar, whose lower edge is at 190 - 110 = 80.
    rewards.Anchors({0, 0}, {0, 0}).Pivot({0, 0}).Position({140, 12}).Size({316, 60});
    rewards.Horizontal(8, {}, engine::TextAnchor::MiddleLeft, false, false);

    engine::UiBuilder buttons = root.Child("Buttons");
    buttons.Anchors({1, 0}, {1, 0}).Pivot({1, 0}).Position({-12, 12}).Size({150, 76});
    // Both buttons are stretched over the same 150 by 76 area, since UpdateButtons keeps one of
    // them active at a time: show-me until the steps are done, then claim.
    engine::Button& showMe = ButtonIn(buttons, "ShowMe", UI::Translations::ShowMeLabel, kShowMe);
    showMe.Object().GetComponent<engine::RectTransform>()->SetAnchors({0, 0}, {1, 1});
    showMe.Object().GetComponent<engine::RectTransform>()->SetSizeDelta({0, 0});
    engine::Button& claim = ButtonIn(buttons, "Claim", UI::Translations::ClaimLabel, kClaim);
    claim.Object().GetComponent<engine::RectTransform>()->SetAnchors({0, 0}, {1, 1});
    claim.Object().GetComponent<engine::RectTransform>()->SetSizeDelta({0, 0});

    auto& finished = root.Add<PlayerTaskFinishedVisibleElement>(services.Bus);
    finished.elementToShow = &claim.Object();
    finished.shadowEffectToEnableDisable = &done;

    auto& card = root.Add<PlayerTaskUI>(services);
    card.taskInstructionLabel = instruction.Get<engine::Text>();
    card.taskEmoji = picture.Get<engine::Text>();
    card.showMeButton = &showMe;
    card.completeButton = &claim;
    card.rewardVisualizationHost = &rewards.Object();
    // Captures the tile services by value because the template runs after this call's parameters
    // are gone.
    card.rewardVisualizationTemplate = [tiles =
                                            services.Tiles](engine::SceneObject& host) -> UI::RewardVisualizationUI& {
        return CreateRewardTile(host, tiles);
    };
    card.tooltipHandle = &picture.Add<UI::TooltipHandle>();
    card.group = &group;
    return card;
}

PlayerTaskListUI& TaskBoardViews::CreateList(engine::SceneObject& parent, TaskViewServices services)
{
    engine::UiBuilder root = engine::UiBuilder(parent).Child("TaskList");
    // Starts below the header and leaves room for three cards: 3 * (190 + 10) = 600.
    root.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, -HeaderHeight}).Size({0, 3 * (CardHeight + 10)});
    engine::UiBuilder host = root.Child("Cards");
    host.Stretch().Vertical(10, {10, 10, 0, 10}, engine::TextAnchor::UpperLeft, false, false);
    engine::UiBuilder notice = root.Child("NoTasksNotice");
    notice.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 90});
    notice.Label("", 30);
    UI::FollowText(*notice.Get<engine::Text>(), UI::Translations::PlayerGuidanceNoTasksNotice);
    auto& list = root.Add<PlayerTaskListUI>(services);
    // Copying the services copies references, so the board, bus, tweens and world must outlive the
    // list and its cards.
    list.playerTaskItemTemplate = [services](engine::SceneObject& cards) -> PlayerTaskUI& {
        return CreateCard(cards, services);
    };
    list.playerTasksHost = &host.Object();
    list.noTasksNotice = &notice.Object();
    return list;
}

TaskBoardPanel TaskBoardViews::Build(engine::SceneObject& parent, TaskViewServices services,
                                     engine::ISettingsStore& settings)
{
    // Between the boosts' strip at the top left and the experience plates at the bottom left.
    engine::UiBuilder root = engine::UiBuilder(parent).Child("PlayerGuidance");
    root.Anchors({0, 0.5f}, {0, 0.5f}).Pivot({0, 0.5f}).Position({0, 60}).Size({PanelWidth, 700});

    // The list content folds up towards its header.
    engine::UiBuilder content = root.Child("TaskListContent");
    // The header's 80, 600 for three cards and 10 below give 690, which fits the root's 700.
    content.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, HeaderHeight + 3 * (CardHeight + 10) + 10});
    content.Image(kPanel);
    engine::UiBuilder title = content.Child("Title");
    // The width of 640 - 140 = 500 from 24 ends at 524, clear of the hide button, which starts at
    // 640 - 10 - 90 = 540.
    title.Anchors({0, 1}, {1, 1}).Pivot({0, 1}).Position({24, 0}).Size({-140, HeaderHeight});
    title.Label("", 38, engine::Color::White(), engine::TextAnchor::MiddleLeft);
    UI::FollowText(*title.Get<engine::Text>(), UI::Translations::GuidanceScreenTitle);
    engine::UiBuilder hide = content.Child("HideButton");
    hide.Anchors({1, 1}, {1, 1}).Pivot({1, 1}).Position({-10, -6}).Size({90, 68}).Image(kShowMe);
    auto& hideButton = hide.Add<engine::Button>();
    hideButton.SetTargetGraphic(hide.Get<engine::Image>());
    hide.Child("Arrow").Stretch().Label("◀", 40);

    // The expand button sits at the left edge while the list is shut, and slides off it while it is open.
    engine::UiBuilder container = root.Child("ExpandButtonContainer");
    container.Anchors({0, 1}, {0, 1}).Pivot({0, 1}).Size({ButtonSize, ButtonSize});
    engine::UiBuilder expand = container.Child("ExpandButton");
    expand.Stretch({0, 10, 10, 10}).Image(kPanel);
    auto& expandButton = expand.Add<engine::Button>();
    expandButton.SetTargetGraphic(expand.Get<engine::Image>());
    auto& shine = expand.Add<engine::ShineMeshModifier>();
    shine.SetEnabled(false);
    expand.Child("Icon").Stretch({0, 0, 10, 10}).Label("📋", 70);
    engine::UiBuilder badge = expand.Child("Counter");
    badge.Anchors({1, 1}, {1, 1}).Pivot({1, 1}).Position({-4, -4}).Size({52, 52}).Image(kBadge);
    // The counter's label is looked up further down by the name Value, so the two names must
    // change together.
    badge.Child("Value").Stretch().Label("0", 30);

    TaskBoardPanel panel;
    panel.Root = &root.Object();
    // The content is both the holder's own object and the parent for its lists, so a new list
    // folds with the rest of the content.
    panel.Holder = &content.Add<PlayerTaskListHolder>(services, content.Object());
    auto& visibility = root.Add<PlayerTaskListVisibilityAnimationUI>(services.Board, services.Tweens);
    visibility.taskListContent = &content.Rect();
    auto& button = root.Add<PlayerGuidanceExpandButtonUI>(services.Board, settings, services.Tweens);
    button.expandButton = &expandButton;
    button.hideButton = &hideButton;
    button.expansionButtonContainer = &container.Rect();
    button.taskListVisibilityUI = &visibility;
    // The two point at each other: the holder folds the panel when its list goes, and the button
    // asks the holder for a list when the panel opens. They are wired here, once both exist.
    panel.Holder->panel = &button;
    button.onExpanded = [holder = engine::Ref<PlayerTaskListHolder>(panel.Holder)] {
        if (PlayerTaskListHolder* h = holder.Get()) h->EnsureList();
    };
    auto& counter = badge.Add<PlayerGuidanceTaskCounterUI>(services.Board, services.Bus);
    counter.labelToDisplay = badge.Object().FindChild("Value")->GetComponent<engine::Text>();
    auto& shiny = expand.Add<PlayerGuidanceFinishedTasksShinyEffectUI>(services.Board, services.Bus);
    shiny.shiny = &shine;
    panel.ExpandButton = &button;
    panel.Visibility = &visibility;
    panel.Counter = &counter;
    panel.Shine = &shiny;
    // The pointers are borrowed: the components belong to the scene, so they hold as long as the
    // panel's objects do.
    return panel;
}

} // namespace QMX::Guidance
