/*
 * Answers what size an object wants by merging the opinions of its layout components, and marks
 * layout dirty when an override changes. The size queries share one merge routine, which reads the
 * running layout pass's cached component lists if there are any and otherwise scans the object.
 * Minimum and flexible sizes come straight from that merge, while the preferred size is also held
 * to the minimum.
 */
#include "engine/ui/layout/LayoutElement.hpp"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/layout/LayoutPass.hpp"

namespace engine {

void LayoutElement::SetIgnoreLayout(bool on)
{
    ignoreLayout_ = on;
    if (auto* rt = GetComponent<RectTransform>()) rt->MarkLayoutDirty();
}

void LayoutElement::Set(float& field, float v)
{
    // Writing the same value again returns early and causes no new layout.
    if (field == v) return;
    field = v;
    if (auto* rt = GetComponent<RectTransform>()) rt->MarkLayoutDirty();
}

namespace {

// Suppose a LayoutElement of priority 1 prefers 50 and a group of priority 0 prefers 200: the
// result is 50. If the LayoutElement holds -1 it is passed over and 200 wins. The fallback remains
// when nobody has an opinion.
template <class Get> float Combined(const RectTransform& rt, Get get, float fallback)
{
    float best = fallback;
    int bestPriority = std::numeric_limits<int>::min();
    LayoutPass::Elements cached;
    std::vector<ILayoutElement*> found;
    std::vector<Component*> owners;
    if (!LayoutPass::ElementsOf(rt.Object(), cached)) {
        // Outside a pass: look them up.
        for (std::size_t i = 0; i < rt.Object().ComponentCount(); ++i)
            if (auto* e = dynamic_cast<ILayoutElement*>(&rt.Object().ComponentAt(i))) {
                found.push_back(e);
                owners.push_back(&rt.Object().ComponentAt(i));
            }
        // Items and Owners are views, so found and owners are declared outside the if to outlive
        // the loop below.
        cached.Items = found;
        cached.Owners = owners;
    }
    for (std::size_t i = 0; i < cached.Items.size(); ++i) {
        if (!cached.Owners[i]->Enabled()) continue;
        ILayoutElement* e = cached.Items[i];
        const float v = get(*e);
        // Must come before the priority test, or a high-priority component without an opinion
        // would hide a lower one that has one.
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
    // A minimum of 80 with a preference of 50 yields 80.
    return std::max(min, pref);
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rt, int axis)
{
    return Combined(
        rt, [axis](const ILayoutElement& e) { return axis == 0 ? e.FlexibleWidth() : e.FlexibleHeight(); }, 0);
}

bool LayoutUtility::IgnoresLayout(const RectTransform& rt)
{
    LayoutPass::Elements cached;
    if (LayoutPass::ElementsOf(rt.Object(), cached)) {
        // One enabled LayoutElement that opts out is enough, whatever the others on the object
        // say.
        for (Component* c : cached.Owners)
            if (auto* e = dynamic_cast<LayoutElement*>(c); e && e->Enabled() && e->IgnoreLayout()) return true;
        return false;
    }
    for (auto* e : rt.Object().GetComponents<LayoutElement>())
        if (e->Enabled() && e->IgnoreLayout()) return true;
    return false;
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rt)
{
    // Lays out right away, whereas MarkLayoutForRebuild only flags the rectangle.
    UiSystem::RebuildLayout(rt);
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rt)
{
    rt.MarkLayoutDirty();
}

} // namespace engine
