/*
 * Moves the content of the ScrollRect on the same object sideways until one of its child panels
 * sits centred in the view. No list of panels is kept: each query walks the content's children, so
 * an index holds only until the children change. LateUpdate drives the motion once Start has run:
 * it notes where a drag begins, calls Snap when the drag ends, and then eases the content towards
 * target_ frame by frame. GoToScreen is where user and code requests meet, and it sets the target,
 * the motion flag and the selection event together.
 */
#include "engine/ui/controls/ScrollSnap.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/controls/ScrollRect.hpp"

namespace engine {

ScrollRect* ScrollSnap::Scroll() const
{
    return GetComponent<ScrollRect>();
}

int ScrollSnap::PanelCount() const
{
    // Inactive children, children being destroyed and children without a RectTransform are not
    // panels. PanelAt must apply the same filter, or its indices would not match this count.
    ScrollRect* s = Scroll();
    if (!s || !s->Content()) return 0;
    int n = 0;
    for (SceneObject& c : s->Content()->Object().Children())
        if (c.ActiveSelf() && !c.IsDestroying() && c.GetComponent<RectTransform>()) ++n;
    return n;
}

RectTransform* ScrollSnap::PanelAt(int index) const
{
    ScrollRect* s = Scroll();
    if (!s || !s->Content() || index < 0) return nullptr;
    int n = 0;
    // n advances only for children that pass the filter, so the index skips hidden ones: with the
    // second of three children inactive, index 1 is the third child.
    for (SceneObject& c : s->Content()->Object().Children())
        if (c.ActiveSelf() && !c.IsDestroying())
            if (auto* rt = c.GetComponent<RectTransform>(); rt && n++ == index) return rt;
    return nullptr;
}

// Works from screen rectangles, then converts the gap between the two centres into the units of
// AnchoredPosition. A missing panel, view or content gives 0, which callers read as already
// centred.
float ScrollSnap::OffsetTo(int index) const
{
    ScrollRect* s = Scroll();
    RectTransform* panel = PanelAt(index);
    // Without a viewport set on the scroll rect, this object's own rectangle serves as the view.
    RectTransform* view = s ? (s->Viewport() ? s->Viewport() : GetComponent<RectTransform>()) : nullptr;
    if (!panel || !view || !s->Content()) return 0;
    const Rect p = panel->ScreenRect(), v = view->ScreenRect();
    // Screen pixels per unit of the space the content is placed in: its own space without its own scale.
    const Rect own = s->Content()->GetRect();
    const Rect screen = s->Content()->ScreenRect();
    const float ownScale = s->Content()->Transform().LocalScale().x;
    // Example: content 1000 units wide that covers 2000 pixels at local scale 1 gives 2, so a
    // panel centred 200 pixels right of the view's centre returns -100. At local scale 2 the same
    // widths give 1.
    const float scale = own.Width > 0 && ownScale != 0 ? screen.Width / own.Width / ownScale : 1;
    return ((v.X + v.Width / 2) - (p.X + p.Width / 2)) / (scale > 0 ? scale : 1);
}

int ScrollSnap::CurrentPage() const
{
    int best = 0;
    float bestDistance = 0;
    for (int i = 0, n = PanelCount(); i < n; ++i) {
        const float d = std::abs(OffsetTo(i));
        // The first panel seeds the search. The strict comparison lets the lower index win a tie,
        // and with no panels the result is 0.
        if (i == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void ScrollSnap::GoToScreen(int index, bool animate)
{
    const int n = PanelCount();
    if (n == 0) return;
    // Out-of-range requests end at the first or last panel, which is why NextScreen,
    // PreviousScreen and Snap can pass a neighbour's index unchecked.
    index = std::clamp(index, 0, n - 1);
    const bool changed = index != target_;
    target_ = index;
    if (ScrollRect* s = Scroll()) s->StopMovement();
    if (!animate) {
        if (ScrollRect* s = Scroll(); s && s->Content()) {
            // OffsetTo measures rectangles, so the layout is brought up to date before measuring,
            // and again afterwards so that later readers see the moved content.
            UiSystem::RebuildLayout(*s->Content());
            const Vec2 p = s->Content()->AnchoredPosition();
            s->Content()->SetAnchoredPosition({p.x + OffsetTo(index), p.y});
            UiSystem::RebuildLayout(*s->Content());
        }
        moving_ = false;
    } else {
        moving_ = true;
    }
    // Raised after target_ and moving_ are set, so a handler reads the new state. For an animated
    // move this is at the start, not on arrival.
    if (changed) OnPanelSelected.Invoke(index);
}

void ScrollSnap::AddChild(SceneObject& panel, bool atFront)
{
    ScrollRect* s = Scroll();
    if (!s || !s->Content()) return;
    panel.SetParent(&s->Content()->Object(), false);
    if (atFront) {
        panel.SetAsFirstSibling();
        // A panel put in front shifts the others up by one, so the target follows its panel:
        // target 2 becomes 3.
        ++target_;
    }
    GoToScreen(target_, false);
}

void ScrollSnap::RemoveChild(int index)
{
    RectTransform* panel = PanelAt(index);
    if (!panel) return;
    // Removing a panel before the target shifts the target down: with target 3, removing 1 leaves
    // 2, the same panel. Removing the target itself keeps the index, so the following panel takes
    // its place, or the last one after clamping.
    const int keep = index < target_ ? target_ - 1 : target_;
    panel->Object().DestroyImmediate();
    target_ = -1; // so the next go counts as a selection only when it differs
    GoToScreen(std::max(0, keep), false);
}

void ScrollSnap::Start()
{
    // No valid index equals -1, so the first GoToScreen counts as a change and raises
    // OnPanelSelected if there is a panel.
    target_ = -1;
    GoToScreen(StartingScreen, false);
    started_ = true;
}

void ScrollSnap::Snap()
{
    ScrollRect* s = Scroll();
    const float moved = s && s->Content() ? s->Content()->AnchoredPosition().x - dragStartX_ : 0;
    // The floor of a millisecond keeps the division finite when no time passed between the drag's
    // start and end.
    const double seconds = std::max(1e-3, time_ - dragStartTime_);
    const float speed = static_cast<float>(moved / seconds);
    int page = CurrentPage();
    // A quick swipe moves on even when the nearest panel is still the one it started on.
    if (page == target_ && std::abs(speed) > SwipeVelocityThreshold) page += speed < 0 ? 1 : -1;
    GoToScreen(page, true);
}

void ScrollSnap::LateUpdate()
{
    ScrollRect* s = Scroll();
    if (!s || !s->Content() || !started_) return;
    const float dt = UiSystem::DeltaTime();
    time_ += dt;
    const bool dragging = s->IsDragging();
    if (dragging && !wasDragging_) {
        dragStartX_ = s->Content()->AnchoredPosition().x;
        dragStartTime_ = time_;
        moving_ = false;
    }
    // Must come before wasDragging_ is overwritten, since the release shows only as a difference
    // between the two flags. Snap sets moving_, so easing begins in this same frame.
    if (!dragging && wasDragging_) Snap();
    wasDragging_ = dragging;
    if (moving_ && !dragging) {
        s->StopMovement();
        const float offset = OffsetTo(target_);
        const Vec2 p = s->Content()->AnchoredPosition();
        if (std::abs(offset) < 0.5f) {
            s->Content()->SetAnchoredPosition({p.x + offset, p.y});
            moving_ = false;
        } else {
            // Covers a share of what is left: 12 * 0.016 is about 19 percent in one frame. The cap
            // at 1 stops a long frame from overshooting, as 12 * 0.1 would give 1.2.
            const float step = offset * std::min(1.0f, TransitionSpeed * dt);
            s->Content()->SetAnchoredPosition({p.x + step, p.y});
        }
    }
    const int centred = CurrentPage();
    // lastCentered_ starts at -1, so the first pass after Start reports a panel as well.
    if (centred != lastCentered_) {
        lastCentered_ = centred;
        OnPanelCentered.Invoke(centred);
    }
}

} // namespace engine
