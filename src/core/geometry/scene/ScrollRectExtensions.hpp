#pragma once
/// Horizontal snapping and bringing a child into view in scroll views (store items, building selection).

#include "engine/ui/RectTransform.hpp"
#include "engine/ui/controls/ScrollRect.hpp"

namespace QMX::Core {

class ScrollRectExtensions
{
public:
    /// Lays out every canvas, then moves the content so the item sits at the content's left padding.
    static void SnapToItemHorizontally(engine::ScrollRect& scrollRect, engine::RectTransform& itemToSnapTo);
    /// Moves the content to the child, then back so that the content leaves no gap at either side of the
    /// viewport.
    static void BringChildHorizontallyIntoView(engine::ScrollRect& instance, engine::RectTransform& child);
};

} // namespace QMX::Core
