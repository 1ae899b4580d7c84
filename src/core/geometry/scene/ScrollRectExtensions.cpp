/*
 * Scrolls by moving the content rectangle sideways, leaving its anchored y alone. Snapping
 * computes the anchored x directly, while bringing into view places the content first, measures it
 * against the viewport and then corrects the position.
 */
#include "core/geometry/scene/ScrollRectExtensions.hpp"

#include "core/geometry/scene/RectTransformExtensions.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/layout/LayoutElement.hpp"
#include "engine/ui/layout/LayoutGroup.hpp"

namespace QMX::Core {

namespace {

engine::RectTransform* ViewportOf(engine::ScrollRect& s)
{
    // Without an explicit viewport, the scroll view's own rectangle serves as one.
    if (engine::RectTransform* v = s.Viewport()) return v;
    return s.Object().GetComponent<engine::RectTransform>();
}

// The rectangle's anchored position is what places its transform here, so a new local x goes through it.
void SetLocalX(engine::RectTransform& rt, float x)
{
    const float delta = x - rt.Transform().LocalPosition().x;
    const engine::Vec2 ap = rt.AnchoredPosition();
    rt.SetAnchoredPosition({ap.x + delta, ap.y});
    rt.UpdateRectFromParent();
}

} // namespace

void ScrollRectExtensions::SnapToItemHorizontally(engine::ScrollRect& scrollRect, engine::RectTransform& itemToSnapTo)
{
    // Layout must run first, or the positions read below could predate it.
    for (engine::Canvas* canvas : engine::Canvas::All())
        if (auto* rt = canvas->Object().GetComponent<engine::RectTransform>())
            engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rt);
    engine::RectTransform* content = scrollRect.Content();
    if (!content) return;
    const auto* group = content->Object().GetComponent<engine::LayoutGroup>();
    const float padding = group ? group->Padding().Left : 0.0f;
    const engine::Transform& space = scrollRect.Transform();
    const float a = space.InverseTransformPoint(content->Transform().Position()).x;
    const float b = space.InverseTransformPoint(itemToSnapTo.Transform().Position()).x;
    // Both positions shift together when scrolling, so a - b does not depend on the current
    // offset. With padding 20, content at 100 and item at 340, x becomes -220.
    content->SetAnchoredPosition({padding + a - b, content->AnchoredPosition().y});
}

void ScrollRectExtensions::BringChildHorizontallyIntoView(engine::ScrollRect& instance, engine::RectTransform& child)
{
    engine::RectTransform* content = instance.Content();
    engine::RectTransform* viewport = ViewportOf(instance);
    if (!content || !viewport) return;
    content->UpdateRectFromParent();
    viewport->UpdateRectFromParent();
    float x = -(viewport->Transform().LocalPosition().x * viewport->Transform().LocalScale().x +
                child.Transform().LocalPosition().x * content->Transform().LocalScale().x);
    // Applied before measuring, because the rectangle taken next comes from the content's world
    // corners.
    SetLocalX(*content, x);
    const engine::Rect r = RectTransformExtensions::TransformRectFromTo(content, viewport);
    const engine::Rect v = viewport->GetRect();
    if (r.X - v.X > 0) x -= r.X - v.X;
    // Content from -700 to 300 in a viewport from 0 to 400 ends 100 short, so x grows by 100.
    if ((r.X + r.Width) - (v.X + v.Width) < 0) x -= (r.X + r.Width) - (v.X + v.Width);
    SetLocalX(*content, x);
}

} // namespace QMX::Core
