/*
 * Expresses a rectangle's corner offsets as insets from its anchors, and measures one rectangle in
 * another's local space by way of world corners.
 */
#include "core/geometry/scene/RectTransformExtensions.hpp"

namespace QMX::Core {

void RectTransformExtensions::SetLeft(engine::RectTransform& rt, float left)
{
    rt.SetOffsetMin({left, rt.OffsetMin().y});
}

void RectTransformExtensions::SetRight(engine::RectTransform& rt, float right)
{
    // An inset of 10 is stored as -10, because the upper corner moves inwards towards smaller
    // values; SetTop does the same for y.
    rt.SetOffsetMax({-right, rt.OffsetMax().y});
}

void RectTransformExtensions::SetTop(engine::RectTransform& rt, float top)
{
    rt.SetOffsetMax({rt.OffsetMax().x, -top});
}

void RectTransformExtensions::SetBottom(engine::RectTransform& rt, float bottom)
{
    rt.SetOffsetMin({rt.OffsetMin().x, bottom});
}

engine::Rect RectTransformExtensions::TransformRectFromTo(const engine::RectTransform* from,
                                                          const engine::RectTransform* to)
{
    if (!from || !to) return {0, 0, 0, 0};
    const auto corners = from->GetWorldCorners(); // bottom-left, top-left, top-right, bottom-right
    const engine::Transform& space = to->Transform();
    const engine::Vec3 bl = space.InverseTransformPoint(corners[0]);
    const engine::Vec3 tl = space.InverseTransformPoint(corners[1]);
    const engine::Vec3 tr = space.InverseTransformPoint(corners[2]);
    // Sizes are plain corner differences, so they describe the rectangle when both share axis
    // directions; a relative rotation is not widened into a bounding box.
    return {bl.x, bl.y, tr.x - tl.x, tl.y - bl.y};
}

} // namespace QMX::Core
