/*
 * Maps values to anchors and pointer positions back to values, for a slider and a scrollbar. In
 * both, the private Set is the single way in for a value: it limits it, drops it if unchanged,
 * redraws and only then notifies. Redrawing moves the anchors of the handle, and of the slider's
 * fill, along one axis inside their parent, which is the track. Dragging runs the other way: the
 * pointer is taken into the track's local space, turned into a share of its length and handed to
 * the setter.
 */
#include "engine/ui/controls/Slider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.hpp"

namespace engine {

namespace {

int AxisOf(SliderDirection d)
{
    return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1;
}

bool Reversed(SliderDirection d)
{
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}

// Returns a reference so callers can assign to the chosen axis and leave the other as it was.
float& At(Vec2& v, int axis)
{
    return axis == 0 ? v.x : v.y;
}

float Get(Vec2 v, int axis)
{
    return axis == 0 ? v.x : v.y;
}

// The track is not stored: it is the parent of the handle or fill, since anchors are shares of the
// parent. Null when there is no rectangle or no parent.
RectTransform* TrackOf(RectTransform* r)
{
    if (!r) return nullptr;
    SceneObject* p = r->Object().Parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

} // namespace

void Slider::SetFillRect(RectTransform* r)
{
    fill_ = r;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r)
{
    handle_ = r;
    UpdateVisuals();
}

void Slider::SetRange(float min, float max)
{
    min_ = min;
    max_ = max;
    // Brings the value into the new range and notifies if that changed it.
    Set(value_, true);
    // Needed even when the value stayed the same, as Set then returns early: 0.5 sits halfway in
    // 0..1 but a quarter along 0..2.
    UpdateVisuals();
}

float Slider::NormalizedValue() const
{
    // An empty range would divide by zero. A range with min above max works: from 10 to 0, value 5
    // gives -5 / -10 = 0.5.
    if (max_ == min_) return 0;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float v)
{
    SetValue(min_ + (max_ - min_) * std::clamp(v, 0.0f, 1.0f));
}

void Slider::Set(float v, bool notify)
{
    // std::clamp needs ordered bounds, and the range may be given high to low.
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    float nv = std::clamp(v, lo, hi);
    if (WholeNumbers) nv = std::round(nv);
    // Stops repeated events while a drag stays on one value, and ends the loop if a listener sets
    // the same value again.
    if (nv == value_) return;
    value_ = nv;
    UpdateVisuals();
    if (notify) OnValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals()
{
    const int axis = AxisOf(Direction);
    const float n = NormalizedValue();
    if (RectTransform* fill = fill_.Get()) {
        Vec2 amin = fill->AnchorMin(), amax = fill->AnchorMax();
        // Reversed directions grow the fill from the far end: at 0.3 it spans 0.7 to 1 and the
        // handle sits at 0.7.
        if (Reversed(Direction)) {
            At(amin, axis) = 1 - n;
            At(amax, axis) = 1;
        } else {
            At(amin, axis) = 0;
            At(amax, axis) = n;
        }
        fill->SetAnchors(amin, amax);
    }
    if (RectTransform* handle = handle_.Get()) {
        Vec2 amin = handle->AnchorMin(), amax = handle->AnchorMax();
        At(amin, axis) = At(amax, axis) = Reversed(Direction) ? 1 - n : n;
        handle->SetAnchors(amin, amax);
    }
}

void Slider::UpdateDrag(const PointerEventData& e)
{
    RectTransform* track = TrackOf(handle_.Get());
    if (!track) track = TrackOf(fill_.Get());
    if (!track) return;
    Vec2 local;
    if (!track->ScreenPointToLocal(e.Position, local)) return;
    const int axis = AxisOf(Direction);
    const Rect r = track->GetRect();
    const float size = axis == 0 ? r.Width : r.Height;
    if (size <= 0) return;
    // Example: a track with X -100 and width 200, pointer at local 50, gives 150 / 200 = 0.75, or
    // 0.25 for RightToLeft.
    float n = (Get(local, axis) - (axis == 0 ? r.X : r.Y)) / size;
    n = std::clamp(n, 0.0f, 1.0f);
    SetNormalizedValue(Reversed(Direction) ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& e)
{
    // The base records the press for the look; the value then jumps to the pointer without waiting
    // for a drag.
    Selectable::OnPointerDown(e);
    if (e.Button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e)
{
    if (e.Button != PointerEventData::InputButton::Left || !IsInteractable()) return;
    UpdateDrag(e);
}

void Scrollbar::SetHandleRect(RectTransform* r)
{
    handle_ = r;
    UpdateVisuals();
}

void Scrollbar::SetSize(float s)
{
    s = std::clamp(s, 0.0f, 1.0f);
    if (s == size_) return;
    size_ = s;
    UpdateVisuals();
}

void Scrollbar::Set(float v, bool notify)
{
    v = std::clamp(v, 0.0f, 1.0f);
    // Steps include both ends: with 5 steps, 0.3 * 4 = 1.2 rounds to 1 and gives 0.25. Requiring
    // more than one step also avoids dividing by zero.
    if (NumberOfSteps > 1)
        v = std::round(v * static_cast<float>(NumberOfSteps - 1)) / static_cast<float>(NumberOfSteps - 1);
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    if (notify) OnValueChanged.Invoke(value_);
}

void Scrollbar::UpdateVisuals()
{
    RectTransform* handle = handle_.Get();
    if (!handle) return;
    const int axis = AxisOf(Direction);
    // The value covers only the free part of the track: value 0.25 with size 0.2 starts at 0.2, or
    // at 1 - 0.2 - 0.2 = 0.6 when reversed.
    float start = value_ * (1 - size_);
    if (Reversed(Direction)) start = 1 - start - size_;
    Vec2 amin = handle->AnchorMin(), amax = handle->AnchorMax();
    At(amin, axis) = start;
    At(amax, axis) = start + size_;
    handle->SetAnchors(amin, amax);
}

void Scrollbar::OnBeginDrag(PointerEventData& e)
{
    offset_ = {};
    RectTransform* handle = handle_.Get();
    if (!handle || !IsInteractable()) return;
    Vec2 local;
    // Measured from the press position, since the pointer may have moved on by now. Keeping the
    // distance from the handle's centre stops the handle from jumping; a press outside it leaves
    // zero, so the centre goes to the pointer.
    if (handle->ContainsScreenPoint(e.PressPosition) && handle->ScreenPointToLocal(e.PressPosition, local)) {
        const Rect r = handle->GetRect();
        offset_ = local - Vec2{r.X + r.Width / 2, r.Y + r.Height / 2};
    }
}

void Scrollbar::OnDrag(PointerEventData& e)
{
    RectTransform* handle = handle_.Get();
    RectTransform* track = TrackOf(handle);
    if (!track || !IsInteractable()) return;
    Vec2 local;
    if (!track->ScreenPointToLocal(e.Position, local)) return;
    const int axis = AxisOf(Direction);
    const Rect r = track->GetRect();
    const float parentSize = axis == 0 ? r.Width : r.Height;
    const float remaining = parentSize * (1 - size_);
    // A handle as long as the track has no room to move, and would divide by zero below.
    if (remaining <= 0) return;
    const float centre = Get(local - offset_, axis) - (axis == 0 ? r.X : r.Y);
    // Example: on a track 200 long with size 0.2, a centre at 100 puts the handle's start at 80,
    // and 80 of the 160 left is 0.5. Set clamps results beyond the ends.
    const float corner = centre - parentSize * size_ * 0.5f;
    const float v = corner / remaining;
    SetValue(Reversed(Direction) ? 1 - v : v);
}

} // namespace engine
