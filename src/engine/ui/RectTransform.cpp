/*
 * Keeps a UI rectangle's placement values apart from the rectangle worked out from them. The
 * setters store a value and ask the canvas for layout, while rect_ and the Transform follow only
 * when UpdateRect runs, so a size read straight after a setter is still the old one. Parents must
 * be updated before their children, because UpdateRectFromParent reads the parent's finished
 * rectangle. The screen queries start from that last computed rectangle and go through the nearest
 * canvas.
 */
#include "engine/ui/RectTransform.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

namespace {

float Axis(Vec2 v, RectAxis a)
{
    return a == RectAxis::Horizontal ? v.x : v.y;
}

void SetAxisOf(Vec2& v, RectAxis a, float value)
{
    (a == RectAxis::Horizontal ? v.x : v.y) = value;
}

} // namespace

void RectTransform::SetAnchorMin(Vec2 v)
{
    if (v == anchorMin_) return;
    anchorMin_ = v;
    MarkLayoutDirty();
}

void RectTransform::SetAnchorMax(Vec2 v)
{
    if (v == anchorMax_) return;
    anchorMax_ = v;
    MarkLayoutDirty();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max)
{
    SetAnchorMin(min);
    SetAnchorMax(max);
}

void RectTransform::SetPivot(Vec2 v)
{
    if (v == pivot_) return;
    pivot_ = v;
    MarkLayoutDirty();
}

void RectTransform::SetAnchoredPosition(Vec2 v)
{
    if (v == anchoredPosition_) return;
    anchoredPosition_ = v;
    // Positions set by the layout pass itself must not ask for another pass.
    if (UiSystem::InLayoutPass()) return;
    // A canvas moved as a whole (a plate following the map) keeps the layout of what it holds: the position
    // changes no size below it.
    Canvas* c = GetCanvas();
    if (c && &c->Object() == &Object())
        c->MarkMoved();
    else if (c)
        c->MarkLayoutDirty();
}

void RectTransform::SetSizeDelta(Vec2 v)
{
    if (v == sizeDelta_) return;
    sizeDelta_ = v;
    MarkLayoutDirty();
}

// Moves the lower-left corner and leaves the upper-right one in place. With pivot 0.5, size delta
// 100 and position 0, raising the offset from -50 to -30 gives size delta 80 and position 10, so
// the upper offset stays 50. The difference is taken first because OffsetMin depends on both
// values changed afterwards.
void RectTransform::SetOffsetMin(Vec2 v)
{
    const Vec2 offset = v - OffsetMin();
    SetSizeDelta(sizeDelta_ - offset);
    SetAnchoredPosition(anchoredPosition_ + Vec2{offset.x * (1 - pivot_.x), offset.y * (1 - pivot_.y)});
}

// The mirror case: the position shifts by the pivot's share of the growth, which holds the
// lower-left corner still.
void RectTransform::SetOffsetMax(Vec2 v)
{
    const Vec2 offset = v - OffsetMax();
    SetSizeDelta(sizeDelta_ + offset);
    SetAnchoredPosition(anchoredPosition_ + Vec2{offset.x * pivot_.x, offset.y * pivot_.y});
}

void RectTransform::Stretch()
{
    SetAnchors({0, 0}, {1, 1});
    SetSizeDelta({0, 0});
    SetAnchoredPosition({0, 0});
}

// Uses the parent rectangle seen at the last update. For a size of 300 under a parent 400 wide
// with anchors 0 and 1, the size delta becomes -100.
void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size)
{
    const float parentSize = axis == RectAxis::Horizontal ? parentRect_.Width : parentRect_.Height;
    Vec2 sd = sizeDelta_;
    SetAxisOf(sd, axis, size - parentSize * (Axis(anchorMax_, axis) - Axis(anchorMin_, axis)));
    SetSizeDelta(sd);
}

// Puts both anchors of the axis on the chosen edge, so the size no longer depends on the parent's;
// the other axis keeps its values.
void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size)
{
    const RectAxis axis =
        (edge == RectEdge::Left || edge == RectEdge::Right) ? RectAxis::Horizontal : RectAxis::Vertical;
    const bool fromEnd = edge == RectEdge::Right || edge == RectEdge::Top;
    const float anchor = fromEnd ? 1.0f : 0.0f;
    Vec2 amin = anchorMin_, amax = anchorMax_, sd = sizeDelta_, ap = anchoredPosition_;
    SetAxisOf(amin, axis, anchor);
    SetAxisOf(amax, axis, anchor);
    SetAxisOf(sd, axis, size);
    const float p = Axis(pivot_, axis);
    // The anchored position places the pivot, not the edge. For inset 10, size 100 and pivot 0.5
    // it is 60 from the left edge and -60 from the right one.
    SetAxisOf(ap, axis, fromEnd ? -inset - size * (1 - p) : inset + size * p);
    SetAnchors(amin, amax);
    SetSizeDelta(sd);
    SetAnchoredPosition(ap);
}

Rect RectTransform::GetRect() const
{
    return rect_;
}

// The parent's share between the anchors plus the size delta gives the size. A parent 400 wide
// with anchors 0 and 1 and size delta -20 gives 380, and with pivot 0.5 the rectangle starts at
// -190.
void RectTransform::UpdateRect(const Rect& parentRect)
{
    parentRect_ = parentRect;
    const Vec2 parentSize{parentRect.Width, parentRect.Height};
    const Vec2 size{parentSize.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                    parentSize.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    rect_ = Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    // The point the anchored position counts from: the pivot's fraction of the way between the
    // anchors, in the parent's space.
    const Vec2 anchorRef{parentRect.X + parentSize.x * (anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x),
                         parentRect.Y + parentSize.y * (anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y)};
    const Vec2 p = anchorRef + anchoredPosition_;
    const Vec3 old = Transform().LocalPosition();
    // Written only on a real change, and z is carried over because layout decides just x and y.
    if (old.x != p.x || old.y != p.y) Transform().SetLocalPosition({p.x, p.y, old.z});
}

void RectTransform::UpdateRectFromParent()
{
    SceneObject* parent = Object().Parent();
    const RectTransform* prt = parent ? parent->GetComponent<RectTransform>() : nullptr;
    UpdateRect(prt ? prt->GetRect() : Rect{0, 0, 0, 0});
}

// Anchors and size delta play no part here and the Transform is left alone. At 800 x 600 with a
// centred pivot the rectangle is {-400, -300, 800, 600}.
void RectTransform::SetRootRect(Vec2 size)
{
    parentRect_ = Rect{0, 0, size.x, size.y};
    rect_ = Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const
{
    const auto& t = Transform();
    const Rect r = rect_;
    return {t.TransformPoint({r.X, r.Y, 0}), t.TransformPoint({r.X, r.Y + r.Height, 0}),
            t.TransformPoint({r.X + r.Width, r.Y + r.Height, 0}), t.TransformPoint({r.X + r.Width, r.Y, 0})};
}

// Bounds of the four projected corners, so a turned rectangle yields a larger upright box: a
// 100-pixel square at 45 degrees gives about 141 each way. Without a canvas, world x and y are
// taken as pixels.
Rect RectTransform::ScreenRect() const
{
    const Canvas* canvas = GetCanvas();
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const Vec3& w : GetWorldCorners()) {
        const Vec2 s = canvas ? canvas->WorldToScreen(w) : Vec2{w.x, w.y};
        minX = std::min(minX, s.x);
        minY = std::min(minY, s.y);
        maxX = std::max(maxX, s.x);
        maxY = std::max(maxY, s.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool RectTransform::ScreenPointToLocal(Vec2 screen, Vec2& local) const
{
    const Canvas* canvas = GetCanvas();
    Vec3 world{screen.x, screen.y, 0};
    if (canvas && !canvas->ScreenToWorldOnPlane(screen, Transform().Position(), Transform().Forward(), world))
        return false;
    const Vec3 l = Transform().InverseTransformPoint(world);
    local = {l.x, l.y};
    // Rejects infinities and NaN, such as a division by a zero scale would give. `local` has been
    // written by then, so callers must go by the return value.
    return std::isfinite(local.x) && std::isfinite(local.y);
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const
{
    Vec2 l;
    if (!ScreenPointToLocal(screen, l)) return false;
    // Borders count as inside, so a point on the shared edge of two touching rectangles is in
    // both.
    return l.x >= rect_.X && l.x <= rect_.X + rect_.Width && l.y >= rect_.Y && l.y <= rect_.Y + rect_.Height;
}

Canvas* RectTransform::GetCanvas() const
{
    return Object().GetComponentInParent<Canvas>(true);
}

// Does nothing during a layout pass, so sizes that layout sets do not ask for another pass, and
// nothing when there is no canvas above.
void RectTransform::MarkLayoutDirty()
{
    if (UiSystem::InLayoutPass()) return;
    if (Canvas* c = GetCanvas()) c->MarkLayoutDirty();
}

} // namespace engine
