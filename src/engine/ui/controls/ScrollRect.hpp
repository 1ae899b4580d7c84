#pragma once
/// Scrolls a content rectangle inside a viewport by drag, wheel or code, with inertia, elastic edges,
/// scrollbars, bringing a child into view, and handing drags across its axis to a parent scroll.

#include "engine/signals/Event.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/events/EventInterfaces.hpp"

namespace engine {

class RectTransform;
class Scrollbar;

class ScrollRect final : public Component,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler
{
public:
    enum class MovementType
    {
        Unrestricted = 0,
        Elastic = 1,
        Clamped = 2,
    };

    RectTransform* Content() const { return content_.Get(); }
    void SetContent(RectTransform* r) { content_ = r; }
    /// Defaults to the scroll rect's own rectangle.
    RectTransform* Viewport() const { return viewport_.Get(); }
    void SetViewport(RectTransform* r) { viewport_ = r; }
    bool Horizontal = true;
    bool Vertical = true;
    MovementType Movement = MovementType::Elastic;
    float Elasticity = 0.1f;
    bool Inertia = true;
    float DecelerationRate = 0.135f;
    /// Pixels per wheel notch.
    float ScrollSensitivity = 40;
    /// Drags more across this scroll's axis than along it go to the nearest scroll rect above.
    bool ForwardDragToParent = true;
    void SetHorizontalScrollbar(Scrollbar* s);
    void SetVerticalScrollbar(Scrollbar* s);

    Vec2 Velocity() const { return velocity_; }
    void SetVelocity(Vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }
    Vec2 NormalizedPosition();
    void SetNormalizedPosition(Vec2 p);
    float HorizontalNormalizedPosition();
    float VerticalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPositionOnAxis(v, 0); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPositionOnAxis(v, 1); }
    /// Moves the content so the child (somewhere below it) lies fully inside the viewport, on the axes
    /// that scroll; layout is rebuilt first.
    void BringChildIntoView(RectTransform& child);
    void BringChildHorizontallyIntoView(RectTransform& child);

    Event<Vec2> OnValueChanged;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    bool IsDragging() const { return dragging_; }

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Bounds
    {
        Vec2 Min, Max;
        Vec2 Size() const { return Max - Min; }
    };
    RectTransform* ViewRect() const;
    void UpdateBounds();
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetContentAnchoredPosition(Vec2 p);
    void SetNormalizedPositionOnAxis(float v, int axis);
    void UpdateScrollbars();
    void BringIntoView(RectTransform& child, bool horizontal, bool vertical);
    ScrollRect* ParentScroll() const;

    Ref<RectTransform> content_, viewport_;
    Ref<Scrollbar> hbar_, vbar_;
    Subscription hbarSub_, vbarSub_;
    Bounds view_, contentBounds_;
    Vec2 velocity_, prevPosition_, pointerStart_, contentStart_;
    bool dragging_ = false, scrolling_ = false;
    bool routeToParent_ = false;
    bool updatingBars_ = false;
};

} // namespace engine
