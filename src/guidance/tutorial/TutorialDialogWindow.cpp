/*
 * Runs the tutorial's dialog window: it reveals a part's text over time, turns taps into a trigger
 * signal, and darkens the screen around one element. DisplayDialog resets the state, and Update
 * then drives RevealStep until ShowWholeDialog ends the reveal; a tap or a locale change leads
 * there as well. The cut-out refits its four dark parts in LateUpdate. The dark panel can move out
 * of the window to the HUD's host, so it is held by a reference that may become null and is
 * destroyed separately. The owning wrapper forwards calls only while the window exists.
 */
#include "guidance/tutorial/TutorialDialogWindow.hpp"

#include <algorithm>

#include "core/config/LocaleConfig.hpp"
#include "core/contracts/Minigames.hpp"
#include "core/contracts/ViewHosts.hpp"
#include "core/tweens/TweenLibrary.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/tween/TransformTweens.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/events/Raycasters.hpp"
#include "guidance/tutorial/TutorialDialogText.hpp"
#include "ui/widgets/EmojiSprites.hpp"
#include "ui/widgets/ProxyCanvas.hpp"

namespace QMX::Guidance {

namespace {

// Anchor and pivot share one corner, so the position is the offset between that corner of the
// parent and the same corner of the rectangle: {0, 0} with {-25, 0} puts it 25 units beyond the
// parent's left edge.
void Place(engine::RectTransform& rect, engine::Vec2 corner, engine::Vec2 position)
{
    rect.SetAnchors(corner, corner);
    rect.SetPivot(corner);
    rect.SetAnchoredPosition(position);
}

/// Anchors, pivot and horizontal offset; the vertical offset stays.
void PlaceHorizontally(engine::RectTransform& rect, engine::Vec2 corner, float x)
{
    Place(rect, corner, {x, rect.AnchoredPosition().y});
}

// Fit runs every frame, so values that have not changed are not written again.
void SetIfChanged(engine::RectTransform& rect, engine::Vec2 position, engine::Vec2 size)
{
    if (rect.AnchoredPosition() != position) rect.SetAnchoredPosition(position);
    if (rect.SizeDelta() != size) rect.SetSizeDelta(size);
}

} // namespace

// Reflects each u within the range the mesh uses, so the picture stays inside its own part of a
// shared texture: with u from 0.25 to 0.75, 0.25 becomes 0.75 and 0.3 becomes 0.7. The whole range
// must be known before the first vertex is changed.
void TutorialImageMirror::ModifyMesh(engine::UiMesh& mesh)
{
    if (mesh.Vertices.empty()) return;
    float low = mesh.Vertices.front().Uv.x, high = low;
    for (const engine::UiVertex& v : mesh.Vertices) {
        low = std::min(low, v.Uv.x);
        high = std::max(high, v.Uv.x);
    }
    for (engine::UiVertex& v : mesh.Vertices)
        v.Uv.x = low + high - v.Uv.x;
}

// Fits at once, so the hole does not wait for the next LateUpdate. An element without a rectangle
// makes the target null, and Fit then goes on with the last hole.
void TutorialCutout::Follow(engine::SceneObject& element)
{
    target_ = element.GetComponent<engine::RectTransform>();
    Fit();
}

void TutorialCutout::Fit()
{
    auto* panel = Object().GetComponent<engine::RectTransform>();
    engine::RectTransform* target = target_.Get();
    if (target && !target->Object().ActiveInHierarchy()) {
        // The element's view is closed (or not open yet): no darkness that would keep the player from opening it.
        for (engine::RectTransform* part : {parts_.Bottom, parts_.Top, parts_.Left, parts_.Right})
            SetIfChanged(*part, {0, 0}, {0, 0});
        // Only the dark parts shrink to nothing; hole_ keeps its last value, so Hole() may still
        // report a rectangle here.
        return;
    }
    if (target) hole_ = UI::SeenRect(*target); // where the screen shows it
    // Without a target the last screen rectangle is still converted again, so the hole follows a
    // panel whose size changes.
    if (!hole_ || !panel) return;
    const engine::Vec2 size = panel->Size();
    engine::Vec2 low{}, high{};
    if (!panel->ScreenPointToLocal({hole_->X, hole_->Y}, low) ||
        !panel->ScreenPointToLocal({hole_->X + hole_->Width, hole_->Y + hole_->Height}, high))
        return;
    // Local points are from the panel's pivot, which sits at its lower-left corner.
    const float x0 = std::clamp(low.x, 0.0f, size.x), x1 = std::clamp(high.x, x0, size.x);
    // Each upper edge is clamped from the lower one, so no part gets a negative size. In a 1000 x
    // 600 panel, a hole from (950, -20) to (1100, 100) gives x0 = 950, x1 = 1000, y0 = 0 and y1 =
    // 100: the right and bottom parts vanish, and the top one is 500 high.
    const float y0 = std::clamp(low.y, 0.0f, size.y), y1 = std::clamp(high.y, y0, size.y);
    // Bottom and top take the full width, left and right only the height of the hole, so the four
    // parts meet without overlapping.
    SetIfChanged(*parts_.Bottom, {0, 0}, {size.x, y0});
    SetIfChanged(*parts_.Top, {0, y1}, {size.x, size.y - y1});
    SetIfChanged(*parts_.Left, {0, y0}, {x0, y1 - y0});
    SetIfChanged(*parts_.Right, {x1, y0}, {size.x - x1, y1 - y0});
}

TutorialDialogWindow::TutorialDialogWindow(TutorialDialogWindowServices services, TutorialDialogWindowParts parts,
                                           float lettersPerSecond)
    : services_(services), parts_(parts), unmaskedPanel_(parts.UnmaskedPanel)
{
    SetLettersPerSecond(lettersPerSecond);
}

// Values outside 0 to 250 are pulled to the nearer end: 400 becomes 250, and -5 becomes 0, with
// which DisplayDialog skips the reveal.
void TutorialDialogWindow::SetLettersPerSecond(float lettersPerSecond)
{
    dialogShowUpSpeedLettersPerSecond_ = std::clamp(lettersPerSecond, 0.0f, 250.0f);
}

// The handler captures this window, so the subscription is kept in a member and released in
// OnDestroy.
void TutorialDialogWindow::Start()
{
    localeChanged_ = services_.Bus.Subscribe<Core::OnLocaleChangedSignal>(
        [this](const Core::OnLocaleChangedSignal&) { ApplyTexts(); });
}

// Starts a part from a clean state, also when the previous one is still being revealed. The part
// is copied, because a later locale change builds the dialog and the instruction from it again.
void TutorialDialogWindow::DisplayDialog(const TutorialPart& part)
{
    PositionWindow(part.WindowPosition);
    currentPart_ = part;
    tapGracePeriodAccumulator_ = 0;
    lettersFilledIn_ = false;
    revealing_ = false;
    parts_.DialogText->SetText("");

    std::optional<engine::Sprite> portrait = UI::EmojiSprites::Get(part.Character);
    parts_.Portrait->SetSprite(portrait);
    // Without the emoji font there is no face to show; a blank square would be worse than none.
    parts_.Portrait->SetColor(portrait ? engine::Color::White() : engine::Color{1, 1, 1, 0});
    tutorialPartTrigger_ = part.Trigger;
    parts_.TapToContinueText->SetText(part.TriggerInstruction(services_.Texts));
    // The tap surface is active only for parts that wait for a tap.
    parts_.TapToContinueOverlay->SetActive(part.Trigger == Core::TutorialTrigger::TutorialDialogTap);

    dialog_ = part.Dialog(services_.Texts);
    if (dialogShowUpSpeedLettersPerSecond_ != 0) {
        revealIndex_ = 0;
        revealElapsed_ = 0;
        revealing_ = true;
        RevealStep(); // the first step at once
    } else
        ShowWholeDialog();
}

// Turns elapsed time into whole steps, where a tag counts as one step like a letter. At 60 letters
// per second a frame of 0.05 s gives 3 steps. The call after the last step finds the index at the
// end and finishes the reveal; an empty dialog finishes on its first call.
void TutorialDialogWindow::RevealStep()
{
    // A tap during the reveal only sets lettersFilledIn_; the rest of the text appears here, on
    // the next step.
    if (lettersFilledIn_ || revealIndex_ >= dialog_.size()) {
        ShowWholeDialog();
        return;
    }
    revealElapsed_ += services_.EngineTime.DeltaTime();
    // A hair of slack, so that a frame of exactly 1/speed seconds is one step despite float rounding.
    const auto steps = static_cast<int>(revealElapsed_ * dialogShowUpSpeedLettersPerSecond_ + 1e-4);
    // The elapsed time is kept when no step is due. With frames of 1/144 s at 60 letters per
    // second it grows by about 0.42 steps a frame, so the third frame shows a letter.
    if (steps < 1) return;
    std::size_t last = revealIndex_;
    for (int s = 0; s < steps && revealIndex_ < dialog_.size(); ++s) {
        last = TutorialDialogText::StepEnd(dialog_, revealIndex_);
        revealIndex_ = last + 1;
    }
    parts_.DialogText->SetText(TutorialDialogText::Revealed(dialog_, last));
    // The fraction beyond the whole steps is dropped: 0.04 s at 60 letters per second is 2.4
    // steps, of which 2 are shown and 0.4 is not carried over.
    revealElapsed_ = 0;
}

// The common end of a reveal. Both flags change together: Update stops stepping, and the next tap
// counts as a wish to continue.
void TutorialDialogWindow::ShowWholeDialog()
{
    parts_.DialogText->SetText(TutorialDialogText::WithoutTint(dialog_));
    lettersFilledIn_ = true;
    revealing_ = false;
}

// The grace period counts from DisplayDialog, not from the end of the reveal, so it matters mainly
// for dialogs that are filled in within half a second.
void TutorialDialogWindow::Update()
{
    tapGracePeriodAccumulator_ += services_.EngineTime.DeltaTime();
    if (revealing_) RevealStep();
}

// The first tap completes the text and the next one continues. A tap on a complete text is ignored
// until TapGracePeriod has passed since the part was displayed, so a quick tap meant for the
// previous part does not skip this one.
void TutorialDialogWindow::DialogWindowTapped()
{
    if (!lettersFilledIn_) {
        lettersFilledIn_ = true;
        // A reveal that was stopped has no next step to show the rest.
        if (!revealing_) ShowWholeDialog();
        return;
    }
    if (tapGracePeriodAccumulator_ < TapGracePeriod) return;
    services_.Bus.Fire(Core::FireTutorialTriggerSignal{Core::TutorialTrigger::TutorialDialogTap});
}

// Any position other than Left is laid out on the right. The pictures are used as they are on the
// right and mirrored on the left, and the speech bubble is anchored on the side opposite the
// portrait.
void TutorialDialogWindow::PositionWindow(Core::TutorialWindowPosition position)
{
    const bool left = position == Core::TutorialWindowPosition::Left;
    PlaceHorizontally(*parts_.Window, left ? engine::Vec2{0, 0.5f} : engine::Vec2{1, 0.5f}, left ? 15.0f : -15.0f);
    parts_.PortraitMirror->SetEnabled(left);
    Place(*parts_.Portrait->Rect(), left ? engine::Vec2{0, 0} : engine::Vec2{1, 0},
          left ? engine::Vec2{-25, 0} : engine::Vec2{25, 0});
    parts_.SpeechBubbleMirror->SetEnabled(left);
    PlaceHorizontally(*parts_.SpeechBubble, left ? engine::Vec2{1, 0} : engine::Vec2{0, 0}, left ? 35.0f : -35.0f);
    // Margins left, top, right, bottom: the wide one on the side of the bubble's tail.
    engine::RectTransform& label = *parts_.DialogText->Rect();
    label.SetOffsetMin({left ? 107.0f : 42.0f, 0});
    // The maximum offset is measured from the parent's upper right corner, so a right margin is
    // negative: on the left side the margins are 107 left and 42 right.
    label.SetOffsetMax({-(left ? 42.0f : 107.0f), 0});
    Place(*parts_.TapToContinueText->Rect(), left ? engine::Vec2{1, 0} : engine::Vec2{0, 0},
          left ? engine::Vec2{-20, 15} : engine::Vec2{20, 15});
    // A mirror turned on or off changes the mesh, not the rectangle.
    parts_.Portrait->SetVerticesDirty();
    if (auto* bubble = parts_.SpeechBubble->Object().GetComponent<engine::Graphic>()) bubble->SetVerticesDirty();
}

// Moves the dark panel under the HUD's host and cuts the hole for the element. Does nothing when
// the panel was already destroyed. Repeated calls reuse the same panel.
void TutorialDialogWindow::UnmaskElement(engine::SceneObject& element, bool animate)
{
    engine::SceneObject* panel = unmaskedPanel_.Get();
    if (!panel) return;
    engine::SceneObject& host = services_.ViewHosts.MainHUDTransform();
    panel->SetActive(true);
    if (panel->Parent() != &host) panel->SetParent(&host, false);
    // Later siblings are drawn on top: the panel goes above the rest of the host first, then the
    // dialog above the panel. The other order would darken the dialog.
    panel->SetAsLastSibling();
    // The dialog stays over its own dark overlay.
    if (Object().Parent() == &host) Object().SetAsLastSibling();
    // Called after the panel has its new parent, because the fit converts screen points into the
    // panel's own coordinates.
    parts_.Unmask->Follow(element);

    // An earlier fade would keep writing the alpha, against the new fade or against the fixed 1
    // below.
    if (unmaskTween_.IsActive()) unmaskTween_.Kill();
    if (animate) {
        parts_.UnmaskOverlay->SetAlpha(0);
        unmaskTween_ = Core::TweenLibrary(services_.Tweens)
                           .StandardFadeInAnim(*parts_.UnmaskOverlay, 1, 0, FadeInTweenId, FadeInDuration);
        // The HUD may go before this window: the fade never outlives the overlay it fades.
        engine::TransformTweens::Link(unmaskTween_, *panel);
    } else
        parts_.UnmaskOverlay->SetAlpha(1);
}

// Only hides the panel; it stays under the HUD's host for the next UnmaskElement.
void TutorialDialogWindow::EndUnmasking()
{
    if (engine::SceneObject* panel = unmaskedPanel_.Get()) panel->SetActive(false);
}

// The text lasts until the next DisplayDialog or locale change, which both write the part's own
// instruction again.
void TutorialDialogWindow::UpdateInstructionLabel(const std::string& newInstruction)
{
    parts_.TapToContinueText->SetText(newInstruction);
}

void TutorialDialogWindow::ShowHideDialogWindow(bool show)
{
    Object().SetActive(show);
}

// Stops the reveal without showing the rest. lettersFilledIn_ stays as it was, so a tap on a
// half-shown dialog still completes it.
void TutorialDialogWindow::FinishDialog()
{
    revealing_ = false;
}

// Does nothing before the first part. A running reveal ends here, because revealIndex_ is a byte
// position in the old text and may fall inside a character or tag of the new one.
void TutorialDialogWindow::ApplyTexts()
{
    if (!currentPart_) return;
    // The reveal would go on with the old language's text: the new one is shown whole.
    dialog_ = currentPart_->Dialog(services_.Texts);
    ShowWholeDialog();
    parts_.TapToContinueText->SetText(currentPart_->TriggerInstruction(services_.Texts));
}

void TutorialDialogWindow::OnDisable()
{
    // Shown again, the window shows the whole dialog.
    if (currentPart_) ShowWholeDialog();
}

void TutorialDialogWindow::OnDestroy()
{
    // Assigning an empty subscription drops the handler that points to this window.
    localeChanged_ = {};
    // After a cut-out the dark overlay sits under the HUD's host, outside this window.
    if (engine::SceneObject* panel = unmaskedPanel_.Get(); panel && !panel->IsChildOf(Object())) panel->Destroy();
    if (unmaskTween_.IsActive()) unmaskTween_.Kill();
}

// The reference is null when the HUD took the window with it, and nothing is left to do. Otherwise
// the reveal is stopped before the object is destroyed, and the window's OnDestroy removes a dark
// panel that lies outside it.
OwnedTutorialDialogWindow::~OwnedTutorialDialogWindow()
{
    if (TutorialDialogWindow* window = window_.Get()) {
        window->FinishDialog();
        window->Object().Destroy();
    }
}

// This and the calls below do nothing once the window is gone, so the holder need not check first.
void OwnedTutorialDialogWindow::DisplayDialog(const TutorialPart& part)
{
    if (TutorialDialogWindow* window = window_.Get()) window->DisplayDialog(part);
}

void OwnedTutorialDialogWindow::PositionWindow(Core::TutorialWindowPosition position)
{
    if (TutorialDialogWindow* window = window_.Get()) window->PositionWindow(position);
}

void OwnedTutorialDialogWindow::UnmaskElement(engine::SceneObject& element, bool animate)
{
    if (TutorialDialogWindow* window = window_.Get()) window->UnmaskElement(element, animate);
}

void OwnedTutorialDialogWindow::EndUnmasking()
{
    if (TutorialDialogWindow* window = window_.Get()) window->EndUnmasking();
}

void OwnedTutorialDialogWindow::UpdateInstructionLabel(const std::string& newInstruction)
{
    if (TutorialDialogWindow* window = window_.Get()) window->UpdateInstructionLabel(newInstruction);
}

void OwnedTutorialDialogWindow::ShowHideDialogWindow(bool show)
{
    if (TutorialDialogWindow* window = window_.Get()) window->ShowHideDialogWindow(show);
}

void OwnedTutorialDialogWindow::FinishDialog()
{
    if (TutorialDialogWindow* window = window_.Get()) window->FinishDialog();
}

// The canvas is an object of its own and would outlast this one. If it is already being destroyed,
// it is left to finish.
void TutorialOverMinigames::OnDestroy()
{
    if (engine::SceneObject* canvas = canvas_.Get(); canvas && !canvas->IsDestroying()) canvas->Destroy();
}

// Remembers the parent and sibling index before moving, as PutBack needs both. A second call while
// lifted does nothing, so the remembered place is not overwritten with the temporary canvas;
// without a parent there is no place to return to.
void TutorialOverMinigames::Lift()
{
    if (canvas_ || !Object().Parent()) return;
    home_ = Object().Parent();
    homeIndex_ = Object().SiblingIndex();
    // Scaled as the interface it comes from, so that it keeps its place and size on screen.
    const engine::Canvas* from = home_->GetComponentInParent<engine::Canvas>(true);
    // Climbs from nested canvases to the root one, whose scaler sets the scale of the whole
    // interface.
    while (from && !from->IsRootCanvas())
        from = from->Object().Parent()->GetComponentInParent<engine::Canvas>(true);
    engine::UiBuilder canvas =
        engine::UiBuilder::NewCanvas(Object().Scene(), "TutorialOverMinigame", Core::MinigameCanvasSortingOrder + 100);
    if (const engine::CanvasScaler* scaler = from ? from->GetComponent<engine::CanvasScaler>() : nullptr) {
        engine::CanvasScaler& to = *canvas.Get<engine::CanvasScaler>();
        to.ScaleMode = scaler->ScaleMode;
        to.ReferenceResolution = scaler->ReferenceResolution;
        to.MatchMode = scaler->MatchMode;
        to.MatchWidthOrHeight = scaler->MatchWidthOrHeight;
        to.ConstantScaleFactor = scaler->ConstantScaleFactor;
    }
    if (auto* rays = canvas.Get<engine::GraphicRaycaster>()) rays->SetEnabled(false);
    canvas_ = &canvas.Object();
    Object().SetParent(&canvas.Object(), false);
}

// Has no effect unless lifted. The object must leave the canvas before the canvas is destroyed, or
// it would go with it; that is what happens when its former parent no longer exists.
void TutorialOverMinigames::PutBack()
{
    engine::SceneObject* canvas = canvas_.Get();
    if (!canvas) return;
    if (engine::SceneObject* home = home_.Get()) {
        Object().SetParent(home, false);
        // The sibling index decides what is drawn over what, so the old place among the siblings
        // is restored too.
        Object().SetSiblingIndex(homeIndex_);
    }
    canvas->Destroy();
    // A set canvas_ means "lifted": clearing it lets Lift work again.
    canvas_ = nullptr;
    home_ = nullptr;
}

} // namespace QMX::Guidance
