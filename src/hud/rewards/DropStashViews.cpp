/*
 * Shows the first unopened drop stash as an icon on the map view and opens a window that presents
 * its rewards. Granted, opened and loaded signals drive the display, which keeps at most one
 * current icon and takes the next from the front of the system's queue. A tap on the icon creates
 * the window, whose box starts at the icon's place, size and angle. Confirm sends the rewards
 * flying, has the stash system open the stash and destroys the window. The window finds the
 * display and its icon by object name, so an icon must be showing when the window is initialised.
 */
#include "hud/rewards/DropStashViews.hpp"

#include <algorithm>
#include <stdexcept>

#include "core/contracts/MapView.hpp"
#include "core/contracts/Tutorial.hpp"
#include "core/contracts/ViewHosts.hpp"
#include "core/resources/SharedResources.hpp"
#include "core/shared/Errors.hpp"
#include "economy/rewards/EffectReward.hpp"
#include "economy/rewards/RewardKinds.hpp"
#include "economy/shared/IWorldRegions.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/di/Container.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/UiTweens.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/rewards/WaitingRoomViews.hpp"
#include "ui/audio/IAudioSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/widgets/TutorialMark.hpp"
#include "ui/widgets/UiAnimations.hpp"

namespace QMX::Hud {

namespace {

const engine::Logger kLog{"DropStashViews"};
const engine::Color kDim{0, 0, 0, 0.6f};
const engine::Color kPanel{0.97f, 0.96f, 0.93f, 1};
const engine::Color kText{0.12f, 0.14f, 0.2f, 1};
const engine::Color kConfirm{0.16f, 0.62f, 0.38f, 1};
const engine::Color kIconBack{0.11f, 0.14f, 0.22f, 0.85f};

// Depth-first search that checks a child's name before going into its children. Objects being
// destroyed are skipped with all they contain, so an icon on its way out is not mistaken for its
// replacement.
engine::SceneObject* FindBelow(engine::SceneObject& root, std::string_view name)
{
    for (engine::SceneObject& child : root.Children()) {
        if (child.IsDestroying()) continue;
        if (child.Name() == name) return &child;
        if (engine::SceneObject* found = FindBelow(child, name)) return found;
    }
    return nullptr;
}

// Same search over the scene's roots, which FindBelow cannot cover because it tests just the
// descendants of the object it is given.
engine::SceneObject* FindInScene(engine::Scene& scene, std::string_view name)
{
    for (engine::SceneObject& root : scene.RootObjects()) {
        if (root.IsDestroying()) continue;
        if (root.Name() == name) return &root;
        if (engine::SceneObject* found = FindBelow(root, name)) return found;
    }
    return nullptr;
}

// For example, X = 100 with a width of 50 gives a centre at 125.
engine::Vec2 ScreenCentre(const engine::RectTransform& rt)
{
    const engine::Rect r = rt.ScreenRect();
    return {r.X + r.Width / 2, r.Y + r.Height / 2};
}

/// The anchored position that puts an element's origin at a screen point, or where it is when the point
/// cannot be reached.
engine::Vec2 AnchoredAt(engine::RectTransform& rt, engine::Vec2 screen)
{
    engine::SceneObject* parent = rt.Object().Parent();
    auto* prt = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    engine::Vec2 local;
    if (!prt || !prt->ScreenPointToLocal(screen, local)) return rt.AnchoredPosition();
    const engine::Vec3 now = rt.Transform().LocalPosition();
    // The origin sits at the pivot; shift by where the pivot lies inside the rectangle.
    const engine::Rect r = rt.GetRect();
    // Centre of the rectangle measured from the pivot; it is zero for an element whose pivot is in
    // its middle.
    const engine::Vec2 centreOffset{r.X + r.Width / 2, r.Y + r.Height / 2};
    // Works in the parent's space: local minus centreOffset is where the pivot must go to centre
    // the rectangle on the point. The last term turns that into an anchored position by removing
    // the fixed gap between the two systems. With local x 300, offset 0, local position 50 and
    // anchored position 20, the gap is 30 and the result 270. Rotation is not taken into account.
    return local - centreOffset - (engine::Vec2{now.x, now.y} - rt.AnchoredPosition());
}

void SetAlpha(engine::Graphic* g, float alpha)
{
    if (!g) return;
    engine::Color c = g->GetColor();
    c.a = alpha;
    g->SetColor(c);
}

// Tests the concrete reward types in order and takes the first match; a type not listed gets the
// general sound.
UI::RewardSoundKind SoundKindOf(const Economy::IGameReward& reward)
{
    if (dynamic_cast<const Economy::DropStash*>(&reward)) return UI::RewardSoundKind::DropStash;
    if (dynamic_cast<const Economy::DropStashPackage*>(&reward)) return UI::RewardSoundKind::DropStashPackage;
    if (dynamic_cast<const Economy::EffectReward*>(&reward)) return UI::RewardSoundKind::Effect;
    if (dynamic_cast<const Economy::PremiumItemReward*>(&reward)) return UI::RewardSoundKind::PremiumItem;
    return UI::RewardSoundKind::Other;
}

} // namespace

// Picks the icon by the concrete type of the stash data. Null data fails both casts and ends in
// the same exception as an unknown type, so a new data type needs a branch here.
std::string DropStashIcon(const Economy::DropStash& stash, bool opened)
{
    if (auto* hardcoded = dynamic_cast<const Economy::HardcodedDropStashData*>(stash.Data().get()))
        return opened ? hardcoded->StashIconOpened() : hardcoded->StashIconClosed();
    if (auto* premium = dynamic_cast<const Economy::PremiumDropStashData*>(stash.Data().get()))
        return opened ? premium->StashDefinition().DropStashOpenedIcon : premium->StashDefinition().DropStashNormalIcon;
    throw Core::ArgumentOutOfRangeError("DropStashData");
}

// ---- the icon ----

void DropStashItemDisplayUI::Initialize(std::shared_ptr<Economy::DropStash> dropStash, bool animate)
{
    if (!dropStash) throw std::invalid_argument("DropStashItemDisplayUI needs a box.");
    // Resolved before the pointer is moved into the member: the parameter is empty afterwards, and
    // unknown data throws before the view has changed.
    const std::string icon = DropStashIcon(*dropStash, false);
    dropStash_ = std::move(dropStash);
    UI::RewardIcons::Show(icon, dropStashIcon, nullptr, services_.Tiles.Assets);
    if (displayItemButton) onTap_ = displayItemButton->OnClick.Subscribe([this] { OpenWindow(); });
    StartIdle();
    if (!animate || !displayContent) return;
    engine::RectTransform& content = Content();
    // The resting place must be read before the content is shifted, as it is the target of the
    // slide. Without animation the content simply stays there at its normal alpha.
    const engine::Vec2 rest = content.AnchoredPosition();
    content.SetAnchoredPosition(rest - engine::Vec2{SpawnXMove, 0});
    displayContent->SetAlpha(0);
    engine::UiTweens ui(services_.Tweens);
    spawnSequence_ = services_.Tweens.NewSequence();
    spawnSequence_.SetId("DropStashItemDisplayUI.SpawnSequence");
    // Both tweens are inserted at time 0, so the fade and the slide run side by side.
    spawnSequence_.Insert(0, ui.Fade(*displayContent, 1, SlideSeconds));
    spawnSequence_.Insert(0, ui.AnchorPos(content, rest, SlideSeconds));
}

// Dereferences displayContent without a check; callers test it first.
engine::RectTransform& DropStashItemDisplayUI::Content() const
{
    return *displayContent->Object().GetComponent<engine::RectTransform>();
}

// Ignores the tap when there is no stash, when it has already been opened, or while the window
// from an earlier tap still exists.
void DropStashItemDisplayUI::OpenWindow()
{
    if (!dropStash_ || dropStash_->IsOpened() || openedDropStashWindow_) return;
    auto& window = DropStashOpenWindowUI::Create(services_.Hosts.PopupElementsTransform(), services_);
    openedDropStashWindow_ = engine::Ref<DropStashOpenWindowUI>(window);
    window.Initialize(dropStash_);
}

// Builds the endless wiggle that draws attention to the icon. An earlier sequence is killed first,
// so that two never turn the same icon.
void DropStashItemDisplayUI::StartIdle()
{
    animationTween_.Kill();
    if (!dropStashIcon) return;
    engine::RectTransform& icon = *dropStashIcon->Object().GetComponent<engine::RectTransform>();
    engine::UiTweens ui(services_.Tweens);
    engine::SequenceHandle wiggle = services_.Tweens.NewSequence();
    wiggle.SetId("DropStashItemDisplayUI.IdleSequence");
    wiggle.AppendInterval(IdlePause);
    wiggle.Append(ui.Rotate(icon, {0, 0, WiggleAngle}, 0.1f).SetEase(engine::Ease::InOutSine));
    // This swing covers twice the angle, from plus to minus WiggleAngle, and so gets twice the
    // time. One wiggle lasts 0.1 + 0.2 + 0.1 = 0.4 seconds after the pause.
    wiggle.Append(ui.Rotate(icon, {0, 0, -WiggleAngle}, 0.2f).SetEase(engine::Ease::InOutSine));
    wiggle.Append(ui.Rotate(icon, {0, 0, 0}, 0.1f).SetEase(engine::Ease::InOutSine));
    // Auto-kill is off so that the handle can still be restarted by OnEnable.
    wiggle.SetLoops(-1).SetAutoKill(false);
    // The sequence is held by the tween manager, so its callbacks use a checked reference instead
    // of a raw this.
    engine::Ref<DropStashItemDisplayUI> self(*this);
    // Paused while the icon is hidden (the strategic map), running again when it shows.
    wiggle.SetLink([self] { return static_cast<bool>(self); },
                   [self] { return self && self->Object().ActiveInHierarchy(); },
                   engine::LinkBehaviour::PauseOnDisable);
    animationTween_ = wiggle;
}

// The handle is empty until Initialize has run, hence the test. Restarting begins again with the
// idle pause rather than in the middle of a swing.
void DropStashItemDisplayUI::OnEnable()
{
    if (animationTween_) animationTween_.Restart();
}

void DropStashItemDisplayUI::OnDisable()
{
    if (animationTween_) animationTween_.Pause();
}

// Slides the icon out and destroys it when the animation ends. The tap subscription goes first, so
// a leaving icon cannot open a window, and the spawn sequence is killed because it would drive the
// same alpha and position.
void DropStashItemDisplayUI::Delete()
{
    onTap_ = {};
    spawnSequence_.Kill();
    // Without content there is nothing to animate and the object is destroyed at once. If the exit
    // is already under way, a second call changes nothing.
    if (!displayContent || deletionSequence_) {
        if (!deletionSequence_) Object().Destroy();
        return;
    }
    engine::Ref<DropStashItemDisplayUI> self(*this);
    engine::UiTweens ui(services_.Tweens);
    engine::RectTransform& content = Content();
    deletionSequence_ = services_.Tweens.NewSequence();
    deletionSequence_.SetId("DropStashItemDisplayUI.DeletionSequence");
    deletionSequence_.Insert(0, ui.Fade(*displayContent, 0, SlideSeconds));
    // Moves towards positive SpawnXMove while the entrance starts on the negative side, so the
    // icon passes through in one direction. The height is kept.
    deletionSequence_.Insert(0, ui.AnchorPos(content, {SpawnXMove, content.AnchoredPosition().y}, SlideSeconds));
    deletionSequence_.OnComplete([self] {
        if (self) self->Object().Destroy();
    });
}

// The sequences belong to the tween manager and target parts of this object, so they must be
// stopped along with it.
void DropStashItemDisplayUI::OnDestroy()
{
    onTap_ = {};
    animationTween_.Kill();
    spawnSequence_.Kill();
    deletionSequence_.Kill();
}

// The root fills its host and stays put, while the tweens move and fade the Content child below
// it.
DropStashItemDisplayUI& DropStashItemDisplayUI::Create(engine::SceneObject& host, DropStashViewServices services)
{
    engine::UiBuilder root = engine::UiBuilder(host).Child("DropStashItem");
    root.Stretch();
    engine::UiBuilder content = root.Child("Content");
    content.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Size({150, 150});
    // One group alpha fades the button and the icon together.
    auto& group = content.Add<engine::CanvasGroup>();
    engine::UiBuilder button = content.AddButton("Button", "", {}, kIconBack);
    button.Stretch();
    // AnimateBox looks this object up by its name, so renaming it here means renaming it there.
    engine::UiBuilder icon = content.Child("StashIcon");
    icon.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Size({130, 130}).Image(engine::Color::White());
    // The icon is drawn over the button and would otherwise take the taps meant for it.
    icon.Get<engine::Image>()->RaycastTarget = false;
    auto& view = root.Add<DropStashItemDisplayUI>(services);
    view.displayContent = &group;
    view.dropStashIcon = icon.Get<engine::Image>();
    view.displayItemButton = button.Get<engine::Button>();
    UI::KeepUsableForTutorial(*view.displayItemButton, Core::TutorialTrigger::DropStashWindowOpened);
    return view;
}

// ---- the display ----

void DropStashDisplayUI::Start()
{
    // A new grant replaces the icon on show only when the signal asks for it; otherwise the new
    // stash waits in the queue until the current icon has gone.
    onGranted_ = services_.Bus.Subscribe<Economy::DropStashGrantedSignal>(
        [this](const Economy::DropStashGrantedSignal& s) { SpawnNextStashDisplay(true, s.BringToFront); });
    onOpened_ =
        services_.Bus.Subscribe<Economy::DropStashOpenedSignal>([this](const Economy::DropStashOpenedSignal& s) {
            // Only the icon of the stash that was opened is removed; opening another one leaves it
            // in place.
            if (current_ && current_->DropStash() == s.OpenedDropStash) {
                current_->Delete();
                current_ = {};
            }
            SpawnNextStashDisplay(true, false);
        });
    onLoaded_ = services_.Bus.Subscribe<Economy::DropStashLoadedSignal>(
        [this](const Economy::DropStashLoadedSignal&) { ShowFromScratch(); });
    // Shows what is already waiting, since those stashes may have been granted before the
    // subscriptions above existed.
    ShowFromScratch();
}

// Rebuilds the display without animation. All children are destroyed, including icons still
// sliding out, and the reference is cleared because SpawnNextStashDisplay does nothing while an
// icon is current.
void DropStashDisplayUI::ShowFromScratch()
{
    if (dropStashItemsHost)
        for (engine::SceneObject& child : dropStashItemsHost->Children())
            child.Destroy();
    current_ = {};
    SpawnNextStashDisplay(false, false);
}

// Shows the front of the queue if no icon is current. With A on show and B granted, a plain grant
// returns early and A stays; with bringToFront A slides out and whichever stash is now first takes
// its place.
void DropStashDisplayUI::SpawnNextStashDisplay(bool animate, bool bringToFront)
{
    if (bringToFront && current_) {
        current_->Delete();
        // Delete only starts the exit animation, so the reference would still count as a current
        // icon and block the next one if it were not cleared here.
        current_ = {};
    }
    const auto& queue = services_.Stashes.UnopenedDropStashes();
    if (queue.empty() || current_ || !dropStashItemsHost) return;
    auto& icon = DropStashItemDisplayUI::Create(*dropStashItemsHost, services_);
    current_ = engine::Ref<DropStashItemDisplayUI>(icon);
    icon.Initialize(queue.front(), animate);
}

void DropStashDisplayUI::OnDestroy()
{
    onGranted_ = {};
    onOpened_ = {};
    onLoaded_ = {};
}

// The object is created under ObjectName, the name the open window later searches the scene for.
// Hanging 350 below the top edge with a height of 170, it ends at 520.
DropStashDisplayUI& DropStashDisplayUI::Build(engine::SceneObject& mapView, DropStashViewServices services)
{
    engine::UiBuilder root = engine::UiBuilder(mapView).Child(ObjectName);
    // Right edge, between the notifications' strip (down to 300) and the map buttons' column (from 550): lower,
    // the build button lay over it and took its taps.
    root.Anchors({1, 1}, {1, 1}).Pivot({1, 1}).Position({-40, -350}).Size({170, 170});
    engine::UiBuilder host = root.Child("Items");
    host.Stretch();
    auto& display = root.Add<DropStashDisplayUI>(services);
    display.dropStashItemsHost = &host.Object();
    UI::MarkForTutorial(root.Object(), Core::PointableObjectId::DropStashesDisplay, Core::PointablePointerType::Tap);
    return display;
}

// ---- the window ----

void DropStashOpenWindowUI::Initialize(std::shared_ptr<Economy::DropStash> openedStash)
{
    if (!openedStash) throw std::invalid_argument("DropStashOpenWindowUI needs a box.");
    stash_ = std::move(openedStash);
    const Economy::DropStashData* data = stash_->Data().get();
    std::string title;
    // Hardcoded stashes bring their own title and a sound by type; premium ones use the display
    // name and one common sound. Any other data is rejected before icons or rewards are shown.
    if (auto* hardcoded = dynamic_cast<const Economy::HardcodedDropStashData*>(data)) {
        title = hardcoded->StashTitle();
        if (services_.Tiles.Audio) services_.Tiles.Audio->PlayDropStashOpenSfx(hardcoded->DropStashType());
    } else if (dynamic_cast<const Economy::PremiumDropStashData*>(data)) {
        title = stash_->DisplayShortName();
        if (services_.Tiles.Audio) services_.Tiles.Audio->PlayPremiumStashOpenSfx();
    } else {
        throw Core::ArgumentOutOfRangeError("DropStashData");
    }
    UI::RewardIcons::Show(DropStashIcon(*stash_, false), stashIconClosed, nullptr, services_.Tiles.Assets);
    UI::RewardIcons::Show(DropStashIcon(*stash_, true), stashIconOpened, nullptr, services_.Tiles.Assets);
    if (stashTitleLabel) stashTitleLabel->SetText(title);
    // Created here rather than with the window; Confirm tests that it exists before using it.
    collectionGUIUtility_.emplace(services_.Bus, services_.World);
    if (windowRect) {
        const engine::Vec2 size = windowRect->SizeDelta();
        // The width follows the number of rewards, while the height set by Create is kept.
        windowRect->SetSizeDelta({WidthFor(stash_->Items().size()), size.y});
    }
    // The new width has to be laid out before the next two steps, which read positions on screen.
    if (windowRect) engine::UiSystem::RebuildLayout(*windowRect);
    // Must come before SpawnRewards, because it sets boxEndPosition_, from which the tiles are
    // animated.
    AnimateBox();
    SpawnRewards();
    services_.Bus.Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::DropStashWindowOpened});
    if (confirmButton) onConfirm_ = confirmButton->OnClick.Subscribe([this] { Confirm(); });
}

// Makes the box appear to leave the map icon, grow into its place in the window and open. Start
// and end are both converted to anchored positions of the same container, so one tween can join
// them. A missing display or icon throws instead of skipping the animation.
void DropStashOpenWindowUI::AnimateBox()
{
    engine::SceneObject* displayObject = FindInScene(Object().Scene(), DropStashDisplayUI::ObjectName);
    auto* display = displayObject ? displayObject->GetComponent<DropStashDisplayUI>() : nullptr;
    if (!display)
        throw std::logic_error(
            "Could not find DropStashDisplayUI in the scene. Was the name of the scene object changed?");
    engine::SceneObject* icon = display->CurrentlyDisplayedStash()
                                    ? FindBelow(display->CurrentlyDisplayedStash()->Object(), "StashIcon")
                                    : nullptr;
    auto* iconRect = icon ? icon->GetComponent<engine::RectTransform>() : nullptr;
    if (!iconRect)
        throw std::logic_error(
            "Could not find StashIcon in the DropStashDisplayUI. Was the name of the scene object changed?");
    if (!stashIconContainer || !stashIconPositioner) return;
    // The positioner has no picture of its own; it just marks where the box comes to rest.
    const engine::Vec2 end = ScreenCentre(*stashIconPositioner);
    boxEndPosition_ = {end.x, end.y, 0};
    engine::RectTransform& box = *stashIconContainer;
    // Resting size and position are taken while the box still has its final size, before it is
    // shrunk or stretched to match the icon.
    const engine::Vec2 restSize = box.SizeDelta();
    const engine::Vec2 restAt = AnchoredAt(box, end);
    box.SetAnchoredPosition({0, 0});
    // The size must be applied and laid out before the start position is worked out, since
    // AnchoredAt uses the box's current rectangle.
    box.SetSizeDelta(iconRect->Size());
    engine::UiSystem::RebuildLayout(box);
    box.SetAnchoredPosition(AnchoredAt(box, ScreenCentre(*iconRect)));
    // Takes over the angle the icon has at this moment of its wiggle, so the change from icon to
    // box does not jump; a tween below turns it back to zero.
    box.Transform().SetLocalRotation(icon->Transform().LocalRotation());
    SetAlpha(stashIconClosed, 1);
    SetAlpha(stashIconOpened, 0);

    engine::UiTweens ui(services_.Tweens);
    // Moving, resizing and turning all start at time 0 with their own durations. The cross-fade
    // from closed to opened starts after FadeDelay.
    boxOpenTween_ = services_.Tweens.NewSequence();
    boxOpenTween_.SetId("DropStashOpenWindowUI.BoxOpenSequence");
    boxOpenTween_.Insert(0, ui.AnchorPos(box, restAt, MoveSeconds).SetEase(engine::Ease::OutCubic));
    boxOpenTween_.Insert(0, ui.SizeDelta(box, restSize, ResizeSeconds).SetEase(engine::Ease::OutCubic));
    boxOpenTween_.Insert(0, ui.Rotate(box, {0, 0, 0}, TurnSeconds).SetEase(engine::Ease::InOutSine));
    if (stashIconClosed)
        boxOpenTween_.Insert(FadeDelay, ui.Fade(*stashIconClosed, 0, FadeSeconds).SetEase(engine::Ease::InOutSine));
    if (stashIconOpened)
        boxOpenTween_.Insert(FadeDelay, ui.Fade(*stashIconOpened, 1, FadeSeconds).SetEase(engine::Ease::InOutSine));
}

// Works in two passes. All tiles are created first and laid out once, because a tile's final place
// depends on how many share the row; only then are the animations started, each with a delay taken
// from its index.
void DropStashOpenWindowUI::SpawnRewards()
{
    if (!rewardVisualizationHost) return;
    for (engine::SceneObject& child : rewardVisualizationHost->Children())
        child.DestroyImmediate();
    std::vector<UI::RewardVisualizationUI*> tiles;
    for (const Economy::RewardPtr& reward : stash_->Items()) {
        auto& tile = UI::RewardVisualizationUI::Create(*rewardVisualizationHost, services_.Tiles);
        tile.Initialize(reward, true, true);
        tiles.push_back(&tile);
    }
    if (auto* host = rewardVisualizationHost->GetComponent<engine::RectTransform>())
        engine::UiSystem::RebuildLayout(*host);
    for (size_t i = 0; i < tiles.size(); ++i)
        tiles[i]->PlayAnimation(boxEndPosition_, TileDelay(i));
}

// Order matters here: the flights are started while the tiles still exist, then the stash is
// opened, and the window is destroyed last. A further press does nothing once the stash counts as
// opened.
void DropStashOpenWindowUI::Confirm()
{
    if (!stash_ || stash_->IsOpened()) return;
    if (rewardVisualizationHost && collectionGUIUtility_)
        for (UI::RewardVisualizationUI* tile :
             rewardVisualizationHost->GetComponentsInChildren<UI::RewardVisualizationUI>(true)) {
            // A tile without a reward has nothing to fly and is passed over; the code below
            // dereferences the reward.
            if (!tile->Reward()) continue;
            engine::SceneObject& image = tile->RewardImageNode();
            auto* rect = image.GetComponent<engine::RectTransform>();
            // Position, size and rotation are read from the picture now and passed on as plain
            // values. Without a rectangle both position and size are zero.
            const engine::Vec2 at = rect ? ScreenCentre(*rect) : engine::Vec2{};
            const float rotation = image.Transform().LocalEulerAngles().z;
            Core::FlyFromTransformAnimation flight({at.x, at.y, 0}, false, rect ? rect->Size() : engine::Vec2{},
                                                   rotation, 0.05f, 0.1f);
            collectionGUIUtility_->AnimateFlyingRewardCollection(tile->Reward().get(), flight);
            if (services_.Tiles.Audio) services_.Tiles.Audio->PlayRewardCollectSfx(SoundKindOf(*tile->Reward()));
        }
    services_.Stashes.OpenDropStash(*stash_);
    Object().Destroy();
}

// The box sequence targets images and rectangles inside this window, so it must not run on after
// them.
void DropStashOpenWindowUI::OnDestroy()
{
    onConfirm_ = {};
    boxOpenTween_.Kill();
}

// Builds the window and hands its parts to the component; it stays without content until
// Initialize is called with a stash. From the top of the 1000-high panel, the box place covers 130
// to 390, the rewards 390 to 810 and the confirm button 840 to 960.
DropStashOpenWindowUI& DropStashOpenWindowUI::Create(engine::SceneObject& parent, DropStashViewServices services)
{
    engine::UiBuilder root = engine::UiBuilder(parent).Child("DropStashOpenWindow");
    root.Stretch().Image(kDim);
    engine::UiBuilder panel = root.Child("Panel");
    panel.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Size({MinWidth, 1000}).Image(kPanel);
    UI::AnimatePopupWindow(root.Object(), panel.Object());
    engine::UiBuilder title = panel.Child("Title");
    title.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, -24}).Size({-40, 90}).Label("", 58, kText);
    // An invisible marker for the resting place. It is separate from the box below, which the
    // animation moves about.
    engine::UiBuilder positioner = panel.Child("BoxPlace");
    positioner.Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 1}).Position({0, -130}).Size({260, 260});
    engine::UiBuilder container = panel.Child("Box");
    container.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Size({260, 260});
    // Both pictures stretch over the container, so moving, sizing and turning that one object
    // carries them along.
    engine::UiBuilder closed = container.Child("Closed");
    closed.Stretch().Image(engine::Color::White());
    engine::UiBuilder opened = container.Child("Opened");
    opened.Stretch().Image(engine::Color::White());
    engine::UiBuilder tiles = panel.Child("Rewards");
    tiles.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Position({0, 190}).Size({0, 420});
    tiles.Horizontal(30, {15, 15, 0, 0}, engine::TextAnchor::MiddleCenter, false, false);
    engine::UiBuilder confirm =
        panel.AddButton("Confirm", UI::Translator::Get(UI::Translations::ClaimLabel), {}, kConfirm);
    confirm.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Position({0, 40}).Size({400, 120});
    auto& window = root.Add<DropStashOpenWindowUI>(services);
    window.confirmButton = confirm.Get<engine::Button>();
    // Opened while the lesson's step runs: the bus tells it the confirm is there.
    UI::MarkForTutorial(confirm.Object(), Core::PointableObjectId::DropStashWindowConfirmButton,
                        Core::PointablePointerType::Tap, &services.Bus);
    UI::KeepUsableForTutorial(*window.confirmButton, Core::TutorialTrigger::DropStashRewardsGranted);
    window.stashIconClosed = closed.Get<engine::Image>();
    window.stashIconOpened = opened.Get<engine::Image>();
    window.stashIconContainer = &container.Rect();
    window.stashIconPositioner = &positioner.Rect();
    window.windowRect = &panel.Rect();
    window.rewardVisualizationHost = &tiles.Object();
    window.stashTitleLabel = title.Get<engine::Text>();
    return window;
}

// Takes the shared services from the container and builds the two reward displays on the map view:
// the stash icon and the waiting room button.
void RewardViews::Build(engine::SceneObject& mapViewObject, engine::Container& context)
{
    auto& stashes = context.Get<Economy::DropStashSystem>();
    auto& bus = context.Get<engine::SignalBus>();
    auto& hosts = context.Get<Core::IViewHosts>();
    auto& tweens = context.Get<engine::TweenManager>();
    auto& world = context.Get<Economy::IWorldRegions>();
    // Holds plain pointers to objects taken from the container, so those must outlive the views
    // that receive this bundle.
    UI::RewardTileServices tiles{&tweens, &context.Get<UI::IAudioSystem>(), &context.Get<engine::AssetStore>(),
                                 &context.Get<Core::ISharedResources>()};
    DropStashDisplayUI::Build(mapViewObject, DropStashViewServices{stashes, bus, hosts, tweens, world, tiles});
    RewardWaitingRoomOpenButtonUI::Build(mapViewObject,
                                         WaitingRoomServices{context.Get<Economy::RegionalRewardWaitingRoom>(), bus,
                                                             hosts, tweens, world, context.Get<Core::IMapViewState>()});
}

} // namespace QMX::Hud
