/*
 * Runs a strip of cards in a snapping scroll view, where a card can be picked only while it is
 * centred. AddCard puts a card into the content and attaches its callbacks; from then on the card
 * compares its place with the snap's current page every frame and reports changes. A click on its
 * add button passes IsPickable, may send a shrinking, fading copy across the main HUD, and then
 * runs the pick action. Scrolling and picking can be paused separately.
 */
#include "ui/widgets/CardPicker.hpp"

#include <stdexcept>

#include "core/contracts/ViewHosts.hpp"
#include "engine/di/Container.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/tween/TransformTweens.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiTweens.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/controls/ScrollRect.hpp"
#include "engine/ui/controls/ScrollSnap.hpp"

namespace QMX::UI {

namespace {

// Covers the whole subtree, so that a copy flying over the HUD doesn't catch presses meant for
// what lies beneath.
void Quiet(engine::SceneObject& o)
{
    for (engine::Graphic* g : o.GetComponents<engine::Graphic>())
        g->RaycastTarget = false;
    for (engine::CanvasGroup* c : o.GetComponents<engine::CanvasGroup>()) {
        c->Interactable = false;
        c->BlocksRaycasts = false;
    }
    for (engine::SceneObject& child : o.Children())
        Quiet(child);
}

void SetPicking(engine::SceneObject& o, bool pause)
{
    if (auto* card = o.GetComponent<ScrollSnapPickableCardUI>()) card->BlockPickableFromTutorial = pause;
    for (engine::SceneObject& child : o.Children())
        SetPicking(child, pause);
}

} // namespace

// ---- card ----

void ScrollSnapPickableCardUI::Inject(engine::Container& container)
{
    if (!viewHosts_) viewHosts_ = container.TryGet<Core::IViewHosts>(); // the HUD's own tests compose views without it
    if (!tweens_) tweens_ = container.TryGet<engine::TweenManager>();   // the HUD's own tests compose views without it
}

void ScrollSnapPickableCardUI::SetAddButton(engine::Button* button)
{
    addButton_ = button;
    // Drops the earlier subscription first, so a replaced button no longer picks this card;
    // passing null just disconnects.
    click_ = {};
    if (addButton_) click_ = addButton_->OnClick.Subscribe([this] { OnPick(); });
}

void ScrollSnapPickableCardUI::Awake()
{
    snap_ = GetComponentInParent<engine::ScrollSnap>(true);
}

// Relies on each child of the content being one page: the card at sibling index 2 is centred while
// the current page is 2. The parent lookup covers a card that had no snap above it at Awake.
bool ScrollSnapPickableCardUI::ComputeCentered() const
{
    engine::ScrollSnap* snap = snap_ ? snap_ : GetComponentInParent<engine::ScrollSnap>(true);
    return snap && Object().SiblingIndex() == snap->CurrentPage();
}

void ScrollSnapPickableCardUI::Start()
{
    isCentered_ = previousCentered_ = ComputeCentered();
    started_ = true;
    // Reports the first state even when it is "not centred", so the listener can set its initial
    // look; Update reports only changes after that.
    if (CenteredChangeAction) CenteredChangeAction(*this, isCentered_);
}

void ScrollSnapPickableCardUI::Update()
{
    if (!started_) return;
    isCentered_ = ComputeCentered();
    if (isCentered_ != previousCentered_ && CenteredChangeAction) CenteredChangeAction(*this, isCentered_);
    previousCentered_ = isCentered_;
}

bool ScrollSnapPickableCardUI::IsPickable()
{
    // Uses the state from the last Start or Update. The requirement is asked only for a centred
    // card, and a missing one counts as met.
    return isCentered_ && (!CardPickableRequirement || CardPickableRequirement(*this)) && !BlockPickableFromTutorial;
}

void ScrollSnapPickableCardUI::OnPick()
{
    if (!IsPickable()) return;
    engine::SceneObject* copy = nullptr;
    if (CardTemplate && viewHosts_) {
        copy = &CardTemplate(viewHosts_->MainHUDTransform());
        SpawnCopy(*copy);
    }
    // Fires only when a copy was made, whereas PickAction runs for each accepted pick, with or
    // without template and view host.
    if (copy) OnCardPicked.Invoke(*this, *copy);
    if (PickAction) PickAction(*this);
}

void ScrollSnapPickableCardUI::SpawnCopy(engine::SceneObject& copy)
{
    // Removed so the copy doesn't act as a pickable card itself.
    if (auto* own = copy.GetComponent<ScrollSnapPickableCardUI>()) own->DestroyImmediate();
    if (CardInitMethod) {
        // The copy shows the same content: the card's own set-up, run on a stand-in for the copy.
        auto& standIn = copy.AddComponent<ScrollSnapPickableCardUI>();
        // Runs again for each spawned copy, so the init method must not hold on to the component
        // it is given: this one is destroyed right after.
        CardInitMethod(standIn);
        standIn.DestroyImmediate();
    }
    // After the init method, so that graphics it has added are silenced as well.
    Quiet(copy);
    auto* group = copy.GetComponent<engine::CanvasGroup>();
    if (!group) group = &copy.AddComponent<engine::CanvasGroup>();
    group->Interactable = false;
    group->BlocksRaycasts = false;
    copy.SetLayer(5);
    // Where the card is on the screen; both lie in overlay canvases here, so screen points match.
    auto* from = GetComponent<engine::RectTransform>();
    if (from) {
        const engine::Rect r = from->ScreenRect();
        copy.Transform().SetPosition({r.X + r.Width / 2, r.Y + r.Height / 2, 0});
    }
    if (!tweens_) {
        // Deferred and not immediate, because OnPick still hands the copy to OnCardPicked after
        // this returns.
        copy.Destroy();
        return;
    }
    // The copy may be destroyed before the half second is over, so the callbacks check this
    // reference instead of holding a bare pointer.
    engine::Ref<engine::SceneObject> self(copy);
    engine::TransformTweens move(*tweens_);
    engine::SequenceHandle s = tweens_->NewSequence();
    auto x = tweens_->To<float>([self] { return self ? self->Transform().LocalPosition().x : 0.0f; },
                                [self](float v) {
                                    if (!self) return;
                                    // Read afresh at each step so only x is driven; y and z keep
                                    // whatever value they have.
                                    engine::Vec3 p = self->Transform().LocalPosition();
                                    p.x = v;
                                    self->Transform().SetLocalPosition(p);
                                },
                                -550.0f, 0.5f);
    x.SetEase(engine::Ease::OutSine);
    // All three tweens start at 0 and last 0.5 s, so the appended callback destroys the copy once
    // they have finished together.
    s.Insert(0, x)
        .Insert(0, engine::UiTweens(*tweens_).Fade(*group, 0, 0.5f))
        .Insert(0, move.Scale(copy.Transform(), 0.3f, 0.5f))
        .AppendCallback([self] {
            if (self) self->Destroy();
        });
    s.SetId("PickedCard.PickSequence");
}

void ScrollSnapPickableCardUI::OnDestroy()
{
    OnCardPicked.Clear();
    // The button's callback holds a bare this and must not outlive the card.
    click_ = {};
}

// ---- strip ----

void ScrollSnapCardsPickerUI::SetParts(engine::ScrollRect* pickerScrollView, engine::ScrollSnap* scrollSnap)
{
    scroll_ = pickerScrollView;
    snap_ = scrollSnap;
}

engine::RectTransform* ScrollSnapCardsPickerUI::Content() const
{
    return scroll_ ? scroll_->Content() : nullptr;
}

ScrollSnapPickableCardUI&
ScrollSnapCardsPickerUI::AddCard(engine::SceneObject& card, ScrollSnapPickableCardUI::CardAction cardInitMethod,
                                 ScrollSnapPickableCardUI::CardAction onPickAction,
                                 std::function<void(ScrollSnapPickableCardUI&, bool)> onCenteredChangeAction,
                                 std::function<bool(ScrollSnapPickableCardUI&)> cardPickableRequirement)
{
    if (!cardInitMethod) throw std::invalid_argument("AddCard needs the card's init method");
    if (Content()) {
        card.SetParent(&Content()->Object(), false);
        // Each new card goes to the front: adding A, B, C gives C, B, A, so panel index 0 is the
        // card added last.
        card.SetAsFirstSibling();
    }
    if (!card.GetComponent<engine::CanvasGroup>()) card.AddComponent<engine::CanvasGroup>();
    auto* pickable = card.GetComponent<ScrollSnapPickableCardUI>();
    if (!pickable) pickable = &card.AddComponent<ScrollSnapPickableCardUI>();
    // Called before the move on the next line, which leaves this parameter unusable.
    cardInitMethod(*pickable);
    pickable->CardInitMethod = std::move(cardInitMethod);
    pickable->PickAction = std::move(onPickAction);
    pickable->CardPickableRequirement = std::move(cardPickableRequirement);
    pickable->CenteredChangeAction = std::move(onCenteredChangeAction);
    return *pickable;
}

void ScrollSnapCardsPickerUI::Clear(bool dontDestroyChildren)
{
    engine::RectTransform* content = Content();
    if (!content) return;
    // The loop ends when the child count reaches zero, so destruction has to be immediate; a
    // deferred one would leave the count unchanged and never finish. Detached children stay alive
    // without a parent, for the caller to look after.
    while (content->Object().ChildCount() > 0) {
        engine::SceneObject& child = content->Object().Child(content->Object().ChildCount() - 1);
        if (dontDestroyChildren)
            child.SetParent(nullptr, false);
        else
            child.DestroyImmediate();
    }
}

void ScrollSnapCardsPickerUI::SetStartingPanel(int panelIndex)
{
    // Only stores the index; ResetupScrollSnap is what moves the strip there.
    if (snap_) snap_->StartingScreen = panelIndex;
}

void ScrollSnapCardsPickerUI::ResetupScrollSnap()
{
    if (snap_) snap_->GoToScreen(snap_->StartingScreen, false);
}

void ScrollSnapCardsPickerUI::GoToPanel(int panelIndex)
{
    if (snap_) snap_->GoToScreen(panelIndex, true);
}

void ScrollSnapCardsPickerUI::PauseSelection(bool pause)
{
    if (!scroll_) return;
    // Ends any leftover glide before the scroll view is switched off; it also runs when the pause
    // is lifted.
    scroll_->StopMovement();
    scroll_->SetEnabled(!pause);
}

void ScrollSnapCardsPickerUI::PausePicking(bool pause)
{
    // Reaches the cards in the content at this moment; one added later isn't touched by this call.
    if (Content()) SetPicking(Content()->Object(), pause);
}

} // namespace QMX::UI
