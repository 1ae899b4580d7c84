/*
 * Moves a content rectangle within a viewport by changing its anchored position. Input handlers
 * and setters move the content at once, while LateUpdate adds glide and edge spring, then
 * refreshes the scrollbars and raises OnValueChanged. Edge decisions compare view_ and
 * contentBounds_, both in the viewport's local space, so UpdateBounds must run after anything
 * moves and before CalculateOffset. A drag mostly across a single-axis scroll is passed whole to
 * the nearest scroll rect above.
 */
#include "engine/ui/controls/ScrollRect.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/controls/Slider.hpp"
#include "engine/ui/layout/LayoutElement.hpp"

namespace engine {

namespace {

float& At(Vec2& v, int axis)
{
    return axis == 0 ? v.x : v.y;
}

float Get(Vec2 v, int axis)
{
    return axis == 0 ? v.x : v.y;
}

// Turns a pull past the edge into a smaller visible stretch that approaches viewSize but never
// reaches it. A pull of 100 in a view of 200 gives (1 - 1 / 1.275) * 200, about 43. The sign of
// the pull is kept.
float RubberDelta(float overStretching, float viewSize)
{
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

/// Critically damped spring towards target, as the classic smooth-damp does.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt)
{
    // The floor keeps omega finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // If the step went past the target, it lands exactly on it and stops, so the spring does not
    // oscillate.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}

} // namespace

RectTransform* ScrollRect::ViewRect() const
{
    if (RectTransform* v = viewport_.Get()) return v;
    return GetComponent<RectTransform>();
}

void ScrollRect::SetHorizontalScrollbar(Scrollbar* s)
{
    hbar_ = s;
    // UpdateScrollbars sets updatingBars_ while it writes to the bars, so a change it causes does
    // not come back here and move the content again.
    hbarSub_ = s ? s->OnValueChanged.Subscribe([this](float v) {
        if (!updatingBars_) SetNormalizedPositionOnAxis(v, 0);
    })
                 : Subscription{};
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* s)
{
    vbar_ = s;
    vbarSub_ = s ? s->OnValueChanged.Subscribe([this](float v) {
        if (!updatingBars_) SetNormalizedPositionOnAxis(v, 1);
    })
                 : Subscription{};
}

void ScrollRect::UpdateBounds()
{
    RectTransform* view = ViewRect();
    RectTransform* content = content_.Get();
    if (!view) return;
    const Rect vr = view->GetRect();
    view_ = {{vr.X, vr.Y}, {vr.X + vr.Width, vr.Y + vr.Height}};
    if (!content) {
        contentBounds_ = view_;
        return;
    }
    // Content corners in the viewport's space.
    Vec2 mn{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec2 mx{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    // All four corners are converted because a rotated or scaled content needs the box around
    // them, not just two opposite corners.
    for (const Vec3& w : content->GetWorldCorners()) {
        const Vec3 l = view->Transform().InverseTransformPoint(w);
        mn = {std::min(mn.x, l.x), std::min(mn.y, l.y)};
        mx = {std::max(mx.x, l.x), std::max(mx.y, l.y)};
    }
    // Content smaller than the view behaves as if it filled it, placed by its pivot.
    const Vec2 viewSize = view_.Size();
    const Vec2 pivot = content->Pivot();
    for (int axis = 0; axis < 2; ++axis) {
        const float size = Get(mx, axis) - Get(mn, axis);
        const float excess = Get(viewSize, axis) - size;
        if (excess > 0) {
            // The padding is split by the pivot. A content 60 high in a view of 100 has an excess
            // of 40; with pivot y at 1 all of it goes below, so the content rests at the top.
            At(mn, axis) -= excess * Get(pivot, axis);
            At(mx, axis) += excess * (1 - Get(pivot, axis));
        }
    }
    contentBounds_ = {mn, mx};
}

// Returns the correction that would bring the content back to the view's edges after moving by
// delta, or zero on an axis that is within them or does not scroll. With a view of 0..100 and
// content of 0..300, a delta of 20 leaves a gap at the low end and gives -20, while -250 puts the
// high end at 50 and gives 50.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const
{
    Vec2 offset;
    if (Movement == MovementType::Unrestricted) return offset;
    Vec2 mn = contentBounds_.Min, mx = contentBounds_.Max;
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? Horizontal : Vertical)) continue;
        At(mn, axis) += Get(delta, axis);
        At(mx, axis) += Get(delta, axis);
        const float maxOffset = Get(view_.Max, axis) - Get(mx, axis);
        const float minOffset = Get(view_.Min, axis) - Get(mn, axis);
        // The small tolerance keeps rounding errors from waking the spring on content that is at
        // rest.
        if (minOffset < -0.001f)
            At(offset, axis) = minOffset;
        else if (maxOffset > 0.001f)
            At(offset, axis) = maxOffset;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vec2 p)
{
    RectTransform* content = content_.Get();
    if (!content) return;
    const Vec2 cur = content->AnchoredPosition();
    // An axis that does not scroll keeps its current position, whatever the caller worked out.
    if (!Horizontal) p.x = cur.x;
    if (!Vertical) p.y = cur.y;
    if (p == cur) return;
    content->SetAnchoredPosition(p);
    // The rectangle must be refreshed first, since UpdateBounds measures the content's world
    // corners.
    content->UpdateRectFromParent();
    UpdateBounds();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e)
{
    if (e.Button != PointerEventData::InputButton::Left) return;
    // Pressing stops a glide at once, before the pointer has moved far enough to count as a drag.
    velocity_ = {};
}

ScrollRect* ScrollRect::ParentScroll() const
{
    // The search starts at the parent object so that it cannot find this scroll rect itself.
    SceneObject* p = Object().Parent();
    return p ? p->GetComponentInParent<ScrollRect>() : nullptr;
}

void ScrollRect::OnBeginDrag(PointerEventData& e)
{
    if (e.Button != PointerEventData::InputButton::Left || !IsActiveAndEnabled()) return;
    const Vec2 d = e.Position - e.PressPosition;
    routeToParent_ = false;
    if (ForwardDragToParent && Horizontal != Vertical) {
        // For a vertical scroll, a movement of (30, 10) since the press is across and goes to the
        // parent. A tie stays here, as does any drag when no parent scroll exists.
        const bool across = Vertical ? std::fabs(d.x) > std::fabs(d.y) : std::fabs(d.y) > std::fabs(d.x);
        if (ScrollRect* parent = ParentScroll(); across && parent) {
            // The choice holds until OnEndDrag, so a drag that later changes direction does not
            // switch scroll rects.
            routeToParent_ = true;
            // The parent gets the potential-drag call first so that its own glide stops too.
            parent->OnInitializePotentialDrag(e);
            parent->OnBeginDrag(e);
            return;
        }
    }
    RectTransform* view = ViewRect();
    // Measured from the press position, so the content also covers the distance moved before the
    // drag began. If the point cannot be converted, dragging_ stays false and OnDrag ignores the
    // rest.
    if (!view || !view->ScreenPointToLocal(e.PressPosition, pointerStart_)) return;
    UpdateBounds();
    contentStart_ = content_ ? content_->AnchoredPosition() : Vec2{};
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e)
{
    if (routeToParent_) {
        if (ScrollRect* parent = ParentScroll()) parent->OnDrag(e);
        return;
    }
    if (!dragging_ || e.Button != PointerEventData::InputButton::Left || !IsActiveAndEnabled()) return;
    RectTransform* view = ViewRect();
    Vec2 local;
    if (!view || !view->ScreenPointToLocal(e.Position, local)) return;
    UpdateBounds();
    // Worked out from the start of the drag each time, not added up step by step, so errors do not
    // build up and the content stays under the pointer.
    Vec2 position = contentStart_ + (local - pointerStart_);
    const Vec2 offset = CalculateOffset(position - (content_ ? content_->AnchoredPosition() : Vec2{}));
    // This puts the content back at the edge, which is the final result for Clamped. Elastic then
    // gives part of the pull back: 100 past the edge in a view of 200 ends about 43 past it.
    position += offset;
    if (Movement == MovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, view_.Size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, view_.Size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e)
{
    if (routeToParent_) {
        // Cleared before forwarding, so the next drag starts undecided.
        routeToParent_ = false;
        if (ScrollRect* parent = ParentScroll()) parent->OnEndDrag(e);
        return;
    }
    if (e.Button != PointerEventData::InputButton::Left) return;
    // velocity_ is left as it is, for LateUpdate to carry on as a glide.
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e)
{
    if (!IsActiveAndEnabled() || !content_) return;
    UpdateBounds();
    Vec2 delta = e.ScrollDelta;
    delta.y *= -1; // the wheel away from the player shows what is above
    if (Vertical && !Horizontal) {
        // With one scrolling axis, the stronger wheel direction drives it, so an ordinary vertical
        // wheel also moves a horizontal list.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (Horizontal && !Vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vec2 position = content_->AnchoredPosition() + delta * ScrollSensitivity;
    // Only Clamped stops at the edge here. Elastic may overshoot, and LateUpdate pulls it back.
    if (Movement == MovementType::Clamped) position += CalculateOffset(position - content_->AnchoredPosition());
    SetContentAnchoredPosition(position);
    scrolling_ = true;
    e.Use();
}

// Runs the motion once per frame, in a fixed order: spring or glide, drag velocity, then change
// notification. The velocity step needs prevPosition_ from the previous frame, so that field is
// updated last.
void ScrollRect::LateUpdate()
{
    RectTransform* content = content_.Get();
    if (!content) return;
    const float dt = UiSystem::DeltaTime();
    UpdateBounds();
    const Vec2 offset = CalculateOffset({});
    if (!dragging_ && dt > 0 && (offset.x != 0 || offset.y != 0 || velocity_.x != 0 || velocity_.y != 0)) {
        Vec2 position = content->AnchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (Movement == MovementType::Elastic && Get(offset, axis) != 0) {
                float speed = Get(velocity_, axis);
                // In the frame after a wheel step the spring takes three times as long, so it does
                // not fight the wheel.
                const float smooth = scrolling_ ? Elasticity * 3 : Elasticity;
                At(position, axis) =
                    SmoothDamp(Get(position, axis), Get(position, axis) + Get(offset, axis), speed, smooth, dt);
                if (std::fabs(speed) < 1) speed = 0;
                At(velocity_, axis) = speed;
            } else if (Inertia) {
                // The rate is the share of speed left after one second, whatever the frame rate:
                // at 0.135, a speed of 1000 falls to 135. Below 1 it snaps to zero, so the motion
                // ends.
                At(velocity_, axis) *= std::pow(DecelerationRate, dt);
                if (std::fabs(Get(velocity_, axis)) < 1) At(velocity_, axis) = 0;
                At(position, axis) += Get(velocity_, axis) * dt;
            } else
                At(velocity_, axis) = 0;
        }
        if (Movement == MovementType::Clamped) {
            UpdateBounds();
            // The correction is for the candidate position, so the glide stops at the edge without
            // showing a frame past it.
            position += CalculateOffset(position - content->AnchoredPosition());
        }
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && Inertia && dt > 0) {
        const Vec2 v = (content->AnchoredPosition() - prevPosition_) / dt;
        // Blends towards the latest drag speed, with a weight of 0.2 for a frame of 0.02 seconds,
        // so one uneven frame before release does not decide the glide.
        velocity_ = Vec2::Lerp(velocity_, v, std::min(1.0f, dt * 10));
    }
    const Vec2 now = content->AnchoredPosition();
    // Comparing with the last reported position also catches moves made by setters and
    // BringIntoView, and merges several moves in one frame into one event.
    if (!(now == prevPosition_)) {
        UpdateScrollbars();
        OnValueChanged.Invoke(NormalizedPosition());
        // Stores the position read before the event, so a move made by a handler is noticed in the
        // next frame.
        prevPosition_ = now;
    }
    scrolling_ = false;
}

void ScrollRect::OnDisable()
{
    // A drag left set would keep the spring and glide switched off after the component is enabled
    // again.
    dragging_ = false;
    velocity_ = {};
}

void ScrollRect::UpdateScrollbars()
{
    updatingBars_ = true;
    const Vec2 cs = contentBounds_.Size(), vs = view_.Size();
    if (Scrollbar* h = hbar_.Get()) {
        // The handle shows the visible share of the content: a view of 200 over 800 gives 0.25.
        // Pulling 100 past the edge shrinks it to 0.125.
        h->SetSize(cs.x > 0 ? std::clamp((vs.x - std::fabs(CalculateOffset({}).x)) / cs.x, 0.0f, 1.0f) : 1);
        h->SetValueWithoutNotify(HorizontalNormalizedPosition());
    }
    if (Scrollbar* v = vbar_.Get()) {
        v->SetSize(cs.y > 0 ? std::clamp((vs.y - std::fabs(CalculateOffset({}).y)) / cs.y, 0.0f, 1.0f) : 1);
        v->SetValueWithoutNotify(VerticalNormalizedPosition());
    }
    updatingBars_ = false;
}

// Gives 0 at the left end and 1 at the right. With a view of 0..100 and content of -50..250, 200
// is hidden and 50 of it lies to the left, so the result is 0.25. Elastic stretch can take it
// outside 0..1.
float ScrollRect::HorizontalNormalizedPosition()
{
    UpdateBounds();
    const float hidden = contentBounds_.Size().x - view_.Size().x;
    // Nothing is hidden, so there is no range to divide by and the answer is one end or the other.
    if (hidden <= 0) return view_.Min.x > contentBounds_.Min.x ? 1 : 0;
    return (view_.Min.x - contentBounds_.Min.x) / hidden;
}

// Gives 0 at the bottom and 1 at the top, because y grows upwards.
float ScrollRect::VerticalNormalizedPosition()
{
    UpdateBounds();
    const float hidden = contentBounds_.Size().y - view_.Size().y;
    if (hidden <= 0) return view_.Min.y > contentBounds_.Min.y ? 1 : 0;
    return (view_.Min.y - contentBounds_.Min.y) / hidden;
}

Vec2 ScrollRect::NormalizedPosition()
{
    return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()};
}

void ScrollRect::SetNormalizedPosition(Vec2 p)
{
    SetNormalizedPositionOnAxis(p.x, 0);
    SetNormalizedPositionOnAxis(p.y, 1);
}

// Places the content's low edge so that the share v of the hidden length lies before the view.
// With a view starting at 0 and 200 hidden, 0.25 puts that edge at -50. It writes the position
// directly, so it also works on an axis the user cannot scroll, and v is not clamped.
// OnValueChanged follows in the next LateUpdate.
void ScrollRect::SetNormalizedPositionOnAxis(float v, int axis)
{
    RectTransform* content = content_.Get();
    if (!content) return;
    UpdateBounds();
    const float hidden = Get(contentBounds_.Size(), axis) - Get(view_.Size(), axis);
    const float targetMin = Get(view_.Min, axis) - v * hidden;
    Vec2 ap = content->AnchoredPosition();
    const float shift = targetMin - Get(contentBounds_.Min, axis);
    // Tiny shifts are skipped, which also leaves any glide running.
    if (std::fabs(shift) < 0.01f) return;
    At(ap, axis) += shift;
    content->SetAnchoredPosition(ap);
    content->UpdateRectFromParent();
    UpdateBounds();
    velocity_ = {};
}

void ScrollRect::BringIntoView(RectTransform& child, bool horizontal, bool vertical)
{
    RectTransform* content = content_.Get();
    RectTransform* view = ViewRect();
    if (!content || !view) return;
    // Pending layout changes must be applied before measuring, or the child's corners would be out
    // of date.
    LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    if (view != content) LayoutRebuilder::ForceRebuildLayoutImmediate(*view);
    UpdateBounds();
    Vec2 mn{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec2 mx{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (const Vec3& w : child.GetWorldCorners()) {
        const Vec3 l = view->Transform().InverseTransformPoint(w);
        mn = {std::min(mn.x, l.x), std::min(mn.y, l.y)};
        mx = {std::max(mx.x, l.x), std::max(mx.y, l.y)};
    }
    Vec2 shift;
    for (int axis = 0; axis < 2; ++axis) {
        // The arguments decide the axes here, not the Horizontal and Vertical settings.
        if (!(axis == 0 ? horizontal : vertical)) continue;
        const float vmin = Get(view_.Min, axis), vmax = Get(view_.Max, axis);
        const float cmin = Get(mn, axis), cmax = Get(mx, axis);
        // A child larger than the view shows its start (left or top).
        if (cmax - cmin > vmax - vmin)
            At(shift, axis) = axis == 0 ? vmin - cmin : vmax - cmax;
        else if (cmin < vmin)
            At(shift, axis) = vmin - cmin;
        else if (cmax > vmax)
            At(shift, axis) = vmax - cmax;
    }
    // A child already fully visible moves nothing and leaves a glide running. Otherwise the shift
    // is the smallest that fits: in a view of 0..100, a child at 130..150 gives -50.
    if (shift.x == 0 && shift.y == 0) return;
    Vec2 ap = content->AnchoredPosition() + shift;
    content->SetAnchoredPosition(ap);
    content->UpdateRectFromParent();
    UpdateBounds();
    // Without this, a leftover glide would carry the child out of view again.
    velocity_ = {};
}

void ScrollRect::BringChildIntoView(RectTransform& child)
{
    BringIntoView(child, Horizontal, Vertical);
}

void ScrollRect::BringChildHorizontallyIntoView(RectTransform& child)
{
    BringIntoView(child, true, false);
}

} // namespace engine
