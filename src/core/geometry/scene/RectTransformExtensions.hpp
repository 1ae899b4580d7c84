#pragma once
/// Edge offsets of UI rectangles, and one rectangle seen from another's space.

#include "engine/render/CameraProjection.hpp"
#include "engine/ui/RectTransform.hpp"

namespace QMX::Core {

class RectTransformExtensions
{
public:
    static void SetLeft(engine::RectTransform& rt, float left);
    static void SetRight(engine::RectTransform& rt, float right);
    static void SetTop(engine::RectTransform& rt, float top);
    static void SetBottom(engine::RectTransform& rt, float bottom);
    static float GetLeft(const engine::RectTransform& rt) { return rt.OffsetMin().x; }
    static float GetRight(const engine::RectTransform& rt) { return -rt.OffsetMax().x; }
    static float GetTop(const engine::RectTransform& rt) { return -rt.OffsetMax().y; }
    static float GetBottom(const engine::RectTransform& rt) { return rt.OffsetMin().y; }

    /// The rectangle of `from` in the local space of `to`; (0, 0, 0, 0) when either is missing.
    static engine::Rect TransformRectFromTo(const engine::RectTransform* from, const engine::RectTransform* to);
};

} // namespace QMX::Core
