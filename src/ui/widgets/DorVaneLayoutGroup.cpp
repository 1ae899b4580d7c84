#include "ui/widgets/DorVaneLayoutGroup.hpp"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/scene/SceneObject.hpp"
#include "engine/ui/RectTransform.hpp"

namespace QMX::UI {

namespace {
[[noreturn]] void BadType()
{
    throw std::out_of_range("layoutType");
}
} // namespace

void DorVaneLayoutGroup::RecalculateLayout()
{
    auto* own = GetComponent<engine::RectTransform>();
    if (!own) return;
    const engine::Rect box = own->GetRect();
    const float W = box.Width, H = box.Height;
    float y = verticalMargin, x = horizontalMargin, total = horizontalMargin, maxHeight = 0;
    bool wrapped = false;
    int firstRowCount = 0;
    std::vector<engine::RectTransform*> children;
    for (engine::SceneObject& child : Object().Children()) // inactive children included
        if (auto* rt = child.GetComponent<engine::RectTransform>()) children.push_back(rt);
    for (engine::RectTransform* rt : children) {
        // The child's size from its anchors and size delta (its cached rect may be a frame old); it keeps that
        // size once its anchors meet in the top-left corner.
        const engine::Vec2 span = rt->AnchorMax() - rt->AnchorMin();
        const float w = W * span.x + rt->SizeDelta().x, h = H * span.y + rt->SizeDelta().y;
        rt->SetPivot({0, 1});
        rt->SetAnchors({0, 1}, {0, 1});
        rt->SetSizeDelta({w, h});
        if (layoutType == LayoutType::FlowHorizontal && W < x + w + horizontalMargin) {
            wrapped = true;
            y += h + spacing; // a new row advances by the height of the child that starts it
            x = horizontalMargin;
        }
        const float cx = centerInFlow ? W / 2 - w / 2 : 0;
        const float cy = centerInFlow ? H / 2 - h / 2 : 0;
        switch (layoutType) {
        case LayoutType::Horizontal:
            rt->SetAnchoredPosition({x, -verticalMargin - cy});
            break;
        case LayoutType::Vertical:
            rt->SetAnchoredPosition({horizontalMargin + cx, -y});
            break;
        case LayoutType::FlowHorizontal:
            rt->SetAnchoredPosition({x, -y});
            break;
        default:
            BadType();
        }
        if (!wrapped) ++firstRowCount;
        maxHeight = std::max(maxHeight, h);
        if (layoutType == LayoutType::Vertical) {
            y += h + spacing;
        } else {
            x += w + spacing;
            total += w + spacing;
        }
    }
    if (centerInFlow && layoutType == LayoutType::FlowHorizontal)
        for (engine::RectTransform* rt : children) {
            const float w = rt->SizeDelta().x;
            const engine::Vec2 p = rt->AnchoredPosition();
            rt->SetAnchoredPosition({p.x + (spacing + W - (w + spacing) * static_cast<float>(firstRowCount)) / 2, p.y});
        }
    if (!fitToContentDirection) return;
    engine::Vec2 size = own->SizeDelta();
    switch (layoutType) {
    case LayoutType::Horizontal:
        size.x = total - spacing + horizontalMargin;
        break;
    case LayoutType::Vertical:
        size.y = y + verticalMargin; // the spacing after the last item stays
        break;
    case LayoutType::FlowHorizontal:
        size.y = maxHeight + y + verticalMargin;
        break;
    default:
        BadType();
    }
    own->SetSizeDelta(size);
}

} // namespace QMX::UI
