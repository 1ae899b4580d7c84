#pragma once
/// The rectangle of a UI element, placed relative to its parent's rectangle by anchors, pivot and offsets.

#include <array>

#include "engine/math/Vector.hpp"
#include "engine/render/CameraProjection.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

class Canvas;

enum class RectAxis
{
    Horizontal = 0,
    Vertical = 1,
};

enum class RectEdge
{
    Left,
    Right,
    Top,
    Bottom,
};

/// The object's Transform carries the pivot's place in the parent's rectangle space (origin at the parent's
/// pivot); rotation and scale stay the Transform's own.
class RectTransform final : public Component
{
public:
    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    Vec2 Pivot() const { return pivot_; }
    Vec2 AnchoredPosition() const { return anchoredPosition_; }
    Vec2 SizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetSizeDelta(Vec2 v);
    /// Lower-left corner relative to the lower-left anchor, and upper-right relative to the upper-right one.
    Vec2 OffsetMin() const { return anchoredPosition_ - Vec2{sizeDelta_.x * pivot_.x, sizeDelta_.y * pivot_.y}; }
    Vec2 OffsetMax() const
    {
        return anchoredPosition_ + Vec2{sizeDelta_.x * (1 - pivot_.x), sizeDelta_.y * (1 - pivot_.y)};
    }
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    /// Anchors to the parent's corners with no offsets.
    void Stretch();

    /// Size along an axis keeping anchors (sizeDelta made to fit), as layout groups and fitters do.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);

    /// In the object's own space: origin at the pivot.
    Rect GetRect() const;
    Vec2 Size() const { return {rect_.Width, rect_.Height}; }
    /// Corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec3, 4> GetWorldCorners() const;
    /// The screen-pixel bounds of the rectangle (through the canvas camera when there is one).
    Rect ScreenRect() const;
    /// Local rectangle point under a screen point, if the rectangle's plane can be reached.
    bool ScreenPointToLocal(Vec2 screen, Vec2& local) const;
    bool ContainsScreenPoint(Vec2 screen) const;

    /// The nearest canvas up the chain (itself included).
    Canvas* GetCanvas() const;
    /// Asks the canvas for a layout pass before the next raycast or render.
    void MarkLayoutDirty();

    /// Recomputes the rectangle from the parent's one (their local space) and places the Transform.
    void UpdateRect(const Rect& parentRect);
    /// As above from the parent's own RectTransform (none: keeps the size from sizeDelta alone).
    void UpdateRectFromParent();
    /// Root canvases set their rectangle directly.
    void SetRootRect(Vec2 size);

protected:
    void OnEnable() override { MarkLayoutDirty(); }
    void OnDisable() override { MarkLayoutDirty(); }

private:
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{};
    Vec2 sizeDelta_{100, 100};
    Rect rect_{-50, -50, 100, 100};
    Rect parentRect_{0, 0, 0, 0};
};

} // namespace engine
