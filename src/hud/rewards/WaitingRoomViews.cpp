/*
 * Shows the rewards waiting in a shared room through three views: a button, the window that it
 * opens and one row for each reward. Create and Build lay out the objects and hand them to the
 * components as pointers; Start then fills the texts, subscribes and, in the window, makes the
 * rows. A click on a row's apply button uses the reward through the room, sends its icon off with
 * a bus signal and fades the row out. The icon finds its target by id, so the ids registered by
 * the window must match those from ReceiverIdFor. The button keeps no copy of the room's state but
 * reads it again on each signal.
 */
#include "hud/rewards/WaitingRoomViews.hpp"

#include <memory>

#include "core/contracts/MapView.hpp"
#include "core/contracts/ViewHosts.hpp"
#include "core/shared/CollectionSignals.hpp"
#include "core/shared/SharedSignals.hpp"
#include "core/tweens/TweenLibrary.hpp"
#include "core/util/NumbersFormat.hpp"
#include "economy/rewards/RewardKinds.hpp"
#include "economy/shared/IWorldRegions.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/UiTweens.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/controls/ScrollRect.hpp"
#include "hud/counters/ItemCollectionEmitter.hpp"
#include "hud/counters/ItemCollectionReceiver.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/shared/RegionLevelStars.hpp"
#include "ui/shared/RewardVisualizationUI.hpp"
#include "ui/tooltips/GamePayloads.hpp"
#include "ui/tooltips/TooltipSystem.hpp"
#include "ui/widgets/ShapeElements.hpp"
#include "ui/widgets/UiAnimations.hpp"

namespace QMX::Hud {

namespace {

const engine::Color kDim{0, 0, 0, 0.6f};
const engine::Color kPanel{0.97f, 0.96f, 0.93f, 1};
const engine::Color kRow{0.9f, 0.88f, 0.83f, 1};
const engine::Color kText{0.12f, 0.14f, 0.2f, 1};
const engine::Color kApply{0.16f, 0.62f, 0.38f, 1};
const engine::Color kClose{0.75f, 0.25f, 0.22f, 1};
const engine::Color kNew{0.95f, 0.55f, 0.1f, 1};
const engine::Color kButton{0.11f, 0.14f, 0.22f, 0.92f};

// Returns a copy of the current region's entry. No current id and an id that is not in the list
// both give nullopt, so callers need only one check.
std::optional<Economy::StrategicRegionInfo> CurrentRegion(const Economy::IWorldRegions& world)
{
    const std::optional<int32_t> id = world.CurrentRegionId();
    if (!id) return std::nullopt;
    for (const Economy::StrategicRegionInfo& info : world.StrategicRegions())
        if (info.RegionId == *id) return info;
    return std::nullopt;
}

// Without a newline, find gives npos and substr returns the whole text; "Gold\nfor the region"
// becomes "Gold".
std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// The object serves only to reach the scene manager, which does the search. The result can be
// null, and the window then registers no receivers.
ItemCollectionEmitter* EmitterOf(engine::SceneObject& near)
{
    return near.Scene().Manager().FindObjectOfType<ItemCollectionEmitter>();
}

} // namespace

// ---- one waiting reward ----

std::string RewardWaitingRoomItemUI::ReceiverIdFor(const Economy::IGameReward& reward, int32_t regionId)
{
    // The cast also matches types derived from ExperienceReward. In region 7 such a reward gives
    // "WR_7"; other rewards share one id whatever the region.
    if (dynamic_cast<const Economy::ExperienceReward*>(&reward))
        return ExperienceReceiverPrefix + std::to_string(regionId);
    return OtherRewardsReceiverId;
}

// Expects a reward that is not null, since it is read without a check. The part pointers are
// optional: a missing one is skipped. They must be assigned before this call, because nothing
// fills them in later.
void RewardWaitingRoomItemUI::Initialize(std::shared_ptr<Economy::IRegionalReward> gameReward, bool markAsNew)
{
    reward_ = std::move(gameReward);
    if (rewardIcon) UI::RewardIcons::Show(reward_->RewardIcon(), nullptr, rewardIcon, nullptr);
    if (rewardText) rewardText->SetText(reward_->DisplayShortName());
    for (engine::SceneObject* mark : {newFrame, newLabel, newExclamationMarkIcon})
        if (mark) mark->SetActive(markAsNew);
    if (amountLabel) amountLabel->SetText(Core::NumbersFormat::FormatNumber(reward_->Amount()));
    // The row has space for one line of the description; the tooltip below gets the whole reward.
    if (descriptionLabel) descriptionLabel->SetText(FirstLine(reward_->Description()));
    if (auto* tooltip = rewardIcon ? rewardIcon->Object().GetComponent<UI::TooltipHandle>() : nullptr)
        tooltip->SetPayload(std::make_shared<UI::GameRewardTooltipPayload>(reward_));
    if (applyButton) onApply_ = applyButton->OnClick.Subscribe([this] { Apply(); });
}

// Uses the reward first, then starts the icon's flight, then removes the row. The row removes only
// itself; the window does not rebuild its list.
void RewardWaitingRoomItemUI::Apply()
{
    // A running fade means that the reward has been used already, so a second call must not use it
    // again.
    if (!reward_ || fadeTween_) return;
    // This local share keeps the reward alive past UseItem, as its icon and amount are still read
    // for the signal.
    const std::shared_ptr<Economy::IRegionalReward> reward = reward_;
    services_.Room.UseItem(*reward);
    if (applyButton) {
        // Set before the button is disabled, so that the change to its disabled state brings no
        // visual transition during the fade.
        applyButton->Transition = engine::SelectableTransition::None;
        applyButton->SetInteractable(false);
    }
    if (rewardIcon) {
        // The rectangle is taken while the icon is still active, then the icon is hidden so that
        // it does not show both in the row and in flight. The flight starts at the centre: with X
        // 200 and Width 110 that is 255.
        const engine::Rect r = rewardIcon->Object().GetComponent<engine::RectTransform>()->ScreenRect();
        rewardIcon->Object().SetActive(false);
        // Read at the moment of the click, not remembered from Start. Without a current region the
        // id falls back to -1.
        const std::optional<int32_t> region = services_.World.CurrentRegionId();
        services_.Bus.Fire(Core::EmitItemCollectionIconSignal{
            ReceiverIdFor(*reward, region.value_or(-1)), reward->RewardIcon(), reward->Amount(),
            std::make_shared<Core::FlyFromTransformAnimation>(engine::Vec3{r.X + r.Width / 2, r.Y + r.Height / 2, 0},
                                                              false, engine::Vec2{r.Width, r.Height}, 0.0f, 0.025f,
                                                              0.05f)});
    }
    // With nothing to fade the row goes at once. The return is needed because the fade below
    // dereferences the group.
    if (!canvasGroup) {
        Object().Destroy();
        return;
    }
    // The callback holds a Ref instead of this, so it does nothing if the row has gone before the
    // fade ends.
    engine::Ref<RewardWaitingRoomItemUI> self(*this);
    fadeTween_ = engine::UiTweens(services_.Tweens).Fade(*canvasGroup, 0, FadeSeconds);
    fadeTween_.SetId("RewardWaitingRoomItemUI.FadeOut").OnComplete([self] {
        if (self) self->Object().Destroy();
    });
}

void RewardWaitingRoomItemUI::OnDestroy()
{
    // Closing the window can destroy a row in the middle of its fade, so the click handler, which
    // captures this, and the tween on the canvas group are both let go here.
    onApply_ = {};
    fadeTween_.Kill();
}

// ---- the window ----

void RewardWaitingRoomWindowUI::Start()
{
    // Read once, so the name, the stars and the receiver ids all belong to the region that was
    // current when the window started. Without a region the name is empty and the stars are those
    // of level 0.
    const std::optional<Economy::StrategicRegionInfo> region = CurrentRegion(services_.World);
    if (currentRegionLabel) currentRegionLabel->SetText(region ? region->RegionName : std::string());
    if (levelStars) levelStars->SetText(UI::InlineColoredStarsForRegionLevel(region ? region->Level : 0));
    // The icons land on the stars (experience) or the region's name (the rest).
    if (ItemCollectionEmitter* emitter = EmitterOf(Object())) {
        // This receiver's id contains the region id, so it needs a region as well as the label.
        // The id is put together just as in ReceiverIdFor; change both together or the icons lose
        // their target.
        if (levelStars && region) {
            auto& receiver = levelStars->Object().AddComponent<ItemCollectionReceiver>(
                RewardWaitingRoomItemUI::ExperienceReceiverPrefix + std::to_string(region->RegionId));
            emitter->RegisterItemCollectionReceiver(receiver);
        }
        // The id here is fixed, so this receiver is registered even without a current region.
        if (currentRegionLabel) {
            auto& receiver = currentRegionLabel->Object().AddComponent<ItemCollectionReceiver>(
                RewardWaitingRoomItemUI::OtherRewardsReceiverId);
            emitter->RegisterItemCollectionReceiver(receiver);
        }
    }
    if (itemsHost) {
        for (engine::SceneObject& child : itemsHost->Children())
            child.Destroy();
        const auto& waiting = services_.Room.RewardInventory();
        // Walks the inventory backwards, so its last entry gets the top row: A, B, C are listed as
        // C, B, A.
        for (auto it = waiting.rbegin(); it != waiting.rend(); ++it) {
            engine::UiBuilder row = engine::UiBuilder(*itemsHost).Child("WaitingReward");
            row.LayoutSize(-1, 150).Image(kRow);
            auto& group = row.Add<engine::CanvasGroup>();
            engine::UiBuilder frame = row.Child("NewFrame");
            frame.Anchors({0, 0}, {0, 1}).Pivot({0, 0.5f}).Size({12, 0}).Image(kNew);
            engine::UiBuilder icon = row.Child("Icon");
            icon.Anchors({0, 0.5f}, {0, 0.5f}).Pivot({0, 0.5f}).Position({30, 0}).Size({110, 110}).Label("", 80);
            icon.Add<UI::TooltipHandle>();
            engine::UiBuilder mark = icon.Child("NewMark");
            mark.Anchors({1, 1}, {1, 1}).Pivot({0.5f, 0.5f}).Size({50, 50}).Label("❗", 36);
            engine::UiBuilder name = row.Child("Name");
            // The text starts at 170, clear of the icon, which ends at 30 + 110 = 140. The width
            // is the row's width less 520, so it follows the row.
            name.Anchors({0, 1}, {1, 1}).Pivot({0, 1}).Position({170, -14}).Size({-520, 60});
            name.Label("", 40, kText, engine::TextAnchor::MiddleLeft);
            engine::UiBuilder description = row.Child("Description");
            description.Anchors({0, 0}, {1, 0}).Pivot({0, 0}).Position({170, 14}).Size({-520, 56});
            description.Label("", 28, kText, engine::TextAnchor::MiddleLeft);
            engine::UiBuilder amount = row.Child("Amount");
            // The apply button takes up 24 to 274 from the right edge, so an amount ending at 300
            // leaves a gap of 26.
            amount.Anchors({1, 0.5f}, {1, 0.5f}).Pivot({1, 0.5f}).Position({-300, 0}).Size({180, 80});
            amount.Label("", 44, kText, engine::TextAnchor::MiddleRight);
            engine::UiBuilder badge = row.Child("NewLabel");
            badge.Anchors({1, 1}, {1, 1}).Pivot({1, 1}).Position({-300, -6}).Size({120, 40});
            badge.Label(UI::Translator::Get(UI::Translations::NewLabel), 28, kNew, engine::TextAnchor::MiddleRight);
            engine::UiBuilder apply =
                row.AddButton("Apply", UI::Translator::Get(UI::Translations::ApplyLabel), {}, kApply);
            apply.Anchors({1, 0.5f}, {1, 0.5f}).Pivot({1, 0.5f}).Position({-24, 0}).Size({250, 100});
            // Added once its parts exist. The pointers below must be set before Initialize, which
            // also subscribes to the apply button.
            auto& item = row.Add<RewardWaitingRoomItemUI>(services_);
            item.rewardIcon = icon.Get<engine::Text>();
            item.newExclamationMarkIcon = &mark.Object();
            item.rewardText = name.Get<engine::Text>();
            item.amountLabel = amount.Get<engine::Text>();
            item.applyButton = apply.Get<engine::Button>();
            item.newFrame = &frame.Object();
            item.newLabel = &badge.Object();
            item.descriptionLabel = description.Get<engine::Text>();
            item.canvasGroup = &group;
            item.Initialize(*it, !services_.Room.IsRewardRead(**it));
        }
    }
    // Must come after the rows are built: each row asks IsRewardRead for its new mark, and marking
    // first would leave no row marked as new.
    services_.Room.MarkAllAsRead();
    if (closeButton) onClose_ = closeButton->OnClick.Subscribe([this] { Object().Destroy(); });
}

void RewardWaitingRoomWindowUI::OnDestroy()
{
    onClose_ = {};
}

// Builds the layout only. The region's name, the stars and the rows stay empty until Start, which
// reads the pointers set at the end of this function.
RewardWaitingRoomWindowUI& RewardWaitingRoomWindowUI::Create(engine::SceneObject& parent, WaitingRoomServices services)
{
    engine::UiBuilder root = engine::UiBuilder(parent).Child("RewardWaitingRoomWindow");
    root.Stretch().Image(kDim);
    engine::UiBuilder panel = root.Child("Panel");
    panel.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Size({1500, 1100}).Image(kPanel);
    UI::AnimatePopupWindow(root.Object(), panel.Object());
    panel.Child("Title")
        .Anchors({0, 1}, {1, 1})
        .Pivot({0.5f, 1})
        .Position({0, -24})
        .Size({0, 90})
        .Label(UI::Translator::Get(UI::Translations::RewardsWaitingRoomWindowTitle), 60, kText);
    panel.Child("Instruction")
        .Anchors({0, 1}, {1, 1})
        .Pivot({0.5f, 1})
        .Position({0, -110})
        .Size({0, 50})
        .Label(UI::Translator::Get(UI::Translations::RegionalRewardsInventoryInstruction), 32, kText);
    engine::UiBuilder region = panel.Child("RegionLabel");
    // The name and the stars share one line without overlapping. In the 1500 wide panel the name
    // runs from 40 to 900 and the stars from 900 to 1460.
    region.Anchors({0, 1}, {0.6f, 1}).Pivot({0, 1}).Position({40, -170}).Size({-40, 70});
    region.Label("", 44, kText, engine::TextAnchor::MiddleLeft);
    engine::UiBuilder stars = panel.Child("LevelStars");
    stars.Anchors({0.6f, 1}, {1, 1}).Pivot({1, 1}).Position({-40, -170}).Size({-40, 70});
    stars.Label("", 44, engine::Color::White(), engine::TextAnchor::MiddleRight);
    // The stars arrive as text with inline colours, which a plain label would not apply.
    stars.Get<engine::Text>()->SetRichText(true);
    // A long wait scrolls, with the kit's scrollbar at the right.
    engine::UiBuilder list = panel.AddScrollList("Items", 16);
    list.Vertical(16, {}, engine::TextAnchor::UpperCenter, true, false);
    // The list is the scrolled content, two levels below the object with the ScrollRect. This step
    // up depends on how AddScrollList nests its objects.
    engine::UiBuilder view(*list.Object().Parent()->Parent());
    view.Stretch({40, 96, 270, 30}).Image({0, 0, 0, 0});
    engine::UiBuilder bar = panel.Child("Scrollbar");
    // In the 1100 high panel the bar is 1100 - 300 = 800 high and its centre lies 120 below the
    // middle, which leaves 270 free above it and 30 below.
    bar.Anchors({1, 0}, {1, 1}).Pivot({1, 0.5f}).Position({-40, -120}).Size({36, -300}).Image({0, 0, 0, 0.3f});
    UI::MakeDorVaneScrollbar(*view.Get<engine::ScrollRect>(), bar.Object());
    engine::UiBuilder close = panel.AddButton("Close", "✖", {}, kClose);
    close.Anchors({1, 1}, {1, 1}).Pivot({1, 1}).Position({-20, -20}).Size({100, 100});
    auto& window = root.Add<RewardWaitingRoomWindowUI>(services);
    window.itemsHost = &list.Object();
    window.closeButton = close.Get<engine::Button>();
    window.currentRegionLabel = region.Get<engine::Text>();
    window.levelStars = stars.Get<engine::Text>();
    return window;
}

// ---- the open button ----

void RewardWaitingRoomOpenButtonUI::Start()
{
    // Each click creates a new window under the popup host; the button keeps no reference to it.
    if (openButton)
        onOpen_ = openButton->OnClick.Subscribe(
            [this] { RewardWaitingRoomWindowUI::Create(services_.Hosts.PopupElementsTransform(), services_); });
    onMapView_ =
        services_.Bus.Subscribe<Core::MapViewChanged>([this](const Core::MapViewChanged&) { EvaluateVisibility(); });
    // Both parts are refreshed here, since the room's content may differ from what Start saw.
    onReady_ = services_.Bus.Subscribe<Core::GameReadySignal>([this](const Core::GameReadySignal&) {
        EvaluateVisibility();
        EvaluateNotification();
    });
    onStock_ = services_.Room.OnInventoryStockChanged.Subscribe(
        [this](const Economy::RegionalRewardWaitingRoom&) { EvaluateVisibility(); });
    onRead_ = services_.Room.OnReadListChanged.Subscribe(
        [this](const Economy::RegionalRewardWaitingRoom&) { EvaluateNotification(); });
    // The subscriptions report only later changes, so the present state has to be applied once by
    // hand.
    EvaluateVisibility();
    EvaluateNotification();
}

void RewardWaitingRoomOpenButtonUI::EvaluateVisibility()
{
    // Both conditions must hold: an empty room hides the button on the local map, and another map
    // view hides it however many rewards wait.
    if (shown_)
        shown_->SetActive(services_.MapView.CurrentMapViewState() == Core::MapViewState::Local &&
                          !services_.Room.RewardInventory().empty());
}

void RewardWaitingRoomOpenButtonUI::EvaluateNotification()
{
    const bool unread = services_.Room.HasUnreadItems();
    if (newItemsEffect) newItemsEffect->SetActive(unread);
    if (newItemNotification) newItemNotification->Object().SetActive(unread);
}

// Checks each frame and starts a new kick only after the last sequence has ended, so kicks never
// pile up on the badge.
void RewardWaitingRoomOpenButtonUI::Update()
{
    if (notificationKickSequence_ || !newItemNotification) return;
    engine::SequenceHandle kick =
        Core::TweenLibrary(services_.Tweens)
            .DoubleTransformKickScaleAnim(newItemNotification->Transform(), "RewardWaitingRoomButtonNotification.Kick",
                                          KickSize, KickPause);
    // The pause is part of the sequence, so the handle stays busy for AfterKick more seconds and
    // holds back the next kick.
    kick.AppendInterval(AfterKick);
    notificationKickSequence_ = kick;
}

void RewardWaitingRoomOpenButtonUI::OnDestroy()
{
    // The handlers capture this, and the kick works on the badge's transform, so none of them may
    // outlive the component.
    onOpen_ = {};
    onMapView_ = {};
    onReady_ = {};
    onStock_ = {};
    onRead_ = {};
    notificationKickSequence_.Kill();
}

RewardWaitingRoomOpenButtonUI& RewardWaitingRoomOpenButtonUI::Build(engine::SceneObject& mapView,
                                                                    WaitingRoomServices services)
{
    engine::UiBuilder root = engine::UiBuilder(mapView).Child("RewardWaitingRoom");
    // Bottom right, left of the regional map's buttons.
    root.Anchors({1, 0}, {1, 0}).Pivot({1, 0}).Position({-230, 40}).Size({150, 150});
    engine::UiBuilder button = root.AddButton("OpenButton", "📥", {}, kButton);
    button.Stretch();
    // Done before the badge exists: the badge adds a second text under the button, and this lookup
    // takes just one.
    if (auto* label = button.Object().GetComponentInChildren<engine::Text>(true)) label->SetFontSize(80);
    engine::UiBuilder effect = button.Child("NewItemsEffect");
    effect.Stretch({-8, -8, -8, -8}).Image(engine::Color{1, 0.8f, 0.2f, 0.35f});
    // The glow reaches 8 units past the button on each side and lies over it, so it must not catch
    // the pointer itself.
    effect.Get<engine::Image>()->RaycastTarget = false;
    engine::UiBuilder badge = button.Child("NewItemNotification");
    badge.Anchors({1, 1}, {1, 1}).Pivot({0.5f, 0.5f}).Position({-10, -10}).Size({56, 56}).Label("❗", 40);
    auto& view = root.Add<RewardWaitingRoomOpenButtonUI>(services);
    // The effect and the badge are children of the button, so hiding this one object hides them
    // too, while the component sits on the root and goes on updating.
    view.shown_ = &button.Object();
    view.openButton = button.Get<engine::Button>();
    view.newItemNotification = &badge.Rect();
    view.newItemsEffect = &effect.Object();
    return view;
}

} // namespace QMX::Hud
