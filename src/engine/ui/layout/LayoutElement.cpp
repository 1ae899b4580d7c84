#include "engine/ui/layout/LayoutElement.hpp"

#include <algorithm>
#include <limits>

#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

void LayoutElement::SetIgnoreLayout(bool on)
{
    ignoreLayout_ = on;
    if (auto* rt = GetComponent<RectTransform>()) rt->MarkLayoutDirty();
}

void LayoutElement::Set(float& field, float v)
{
    if (field == v) return;
    field = v;
    if (auto* rt = GetComponent<RectTransform>()) rt->MarkLayoutDirty();
}

namespace {

template <class Get> float Combined(const RectTransform& rt, Get get, float fallback)
{
    float best = fallback;
    int bestPriority = std::numeric_limits<int>::min();
    for (ILayoutElement* e : rt.Object().GetComponents<ILayoutElement>()) {
        if (auto* c = dynamic_cast<Component*>(e); c && !c->Enabled()) continue;
        const float v = get(*e);
        if (v < 0) continue;
        const int p = e->LayoutPriority();
        if (p > bestPriority) {
            bestPriority = p;
            best = v;
        } else if (p == bestPriority)
            best = std::max(best, v);
    }
    return best;
}

} // namespace

float LayoutUtility::GetMinSize(const RectTransform& rt, int axis)
{
    return Combined(
        rt, [axis](const ILayoutElement& e) { return axis == 0 ? e.MinWidth() : e.MinHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rt, int axis)
{
    const float min = GetMinSize(rt, axis);
    const float pref = Combined(
        rt, [axis](const ILayoutElement& e) { return axis == 0 ? e.PreferredWidth() : e.PreferredHeight(); }, 0);
    return std::max(min, pref);
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rt, int axis)
{
    return Combined(
        rt, [axis](const ILayoutElement& e) { return axis == 0 ? e.FlexibleWidth() : e.FlexibleHeight(); }, 0);
}

bool LayoutUtility::IgnoresLayout(const RectTransform& rt)
{
    for (auto* e : rt.Object().GetComponents<LayoutElement>())
        if (e->Enabled() && e->IgnoreLayout()) return true;
    return false;
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rt)
{
    UiSystem::RebuildLayout(rt);
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rt)
{
    rt.MarkLayoutDirty();
}

} // namespace engine
