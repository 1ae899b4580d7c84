/*
 * Runs layout over a tree of rectangles. The tree is first flattened into arrays, parents before
 * children, and then swept four times: measure widths, set widths, measure heights, set heights.
 * Measuring goes from the leaves up and setting from the root down. While a run is active, a
 * global pointer exposes its arrays, so size lookups needn't scan components again.
 */
#include "engine/ui/layout/LayoutPass.hpp"

#include <unordered_map>
#include <vector>

#include "engine/scene/SceneObject.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiKinds.hpp"
#include "engine/ui/layout/LayoutElement.hpp"

namespace engine {

namespace {

// The begin and end pairs are half-open ranges into the cache's shared arrays; equal values mean
// the object has none.
struct Node
{
    SceneObject* Object;
    RectTransform* Rect;
    int ElemBegin, ElemEnd, CtrlBegin, CtrlEnd;
};

RectTransform* RectOf(SceneObject& o)
{
    for (std::size_t i = 0; i < o.ComponentCount(); ++i) {
        Component& c = o.ComponentAt(i);
        if (auto* rt = UiKind::Of(c).AsRect(c)) return rt;
    }
    return nullptr;
}

struct Cache
{
    std::vector<Node> nodes; // pre-order: parents before children
    std::vector<ILayoutElement*> elements;
    std::vector<Component*> elementOwners;
    std::vector<ILayoutController*> controllers;
    std::vector<Component*> controllerOwners;
    std::unordered_map<const SceneObject*, int> index;

    void Gather(SceneObject& o, RectTransform* rt)
    {
        Node n{&o, rt, static_cast<int>(elements.size()), 0, static_cast<int>(controllers.size()), 0};
        const std::size_t count = o.ComponentCount();
        for (std::size_t i = 0; i < count; ++i) {
            Component& c = o.ComponentAt(i);
            const UiKind& kind = UiKind::Of(c);
            if (auto* e = kind.AsElement(c)) {
                elements.push_back(e);
                elementOwners.push_back(&c);
            }
            if (auto* l = kind.AsController(c)) {
                controllers.push_back(l);
                controllerOwners.push_back(&c);
            }
        }
        // The ranges must be closed before the recursion below, because children append to the
        // same arrays.
        n.ElemEnd = static_cast<int>(elements.size());
        n.CtrlEnd = static_cast<int>(controllers.size());
        index[&o] = static_cast<int>(nodes.size());
        nodes.push_back(n);
        for (SceneObject& child : o.Children()) {
            // ActiveSelf is enough here, since an inactive object's subtree isn't entered. A child
            // without a rectangle also ends the descent, even if its own children have one.
            if (!child.ActiveSelf()) continue;
            if (auto* crt = RectOf(child)) Gather(child, crt);
        }
    }
};

// The cache of the innermost run in progress, null outside of one.
Cache* g_cache = nullptr;

void Calc(Cache& c, int axis)
{
    // Reverse pre-order visits every child before its parent.
    for (auto it = c.nodes.rbegin(); it != c.nodes.rend(); ++it)
        for (int i = it->ElemBegin; i < it->ElemEnd; ++i) {
            if (!c.elementOwners[static_cast<std::size_t>(i)]->Enabled()) continue;
            ILayoutElement* e = c.elements[static_cast<std::size_t>(i)];
            if (axis == 0)
                e->CalculateLayoutInputHorizontal();
            else
                e->CalculateLayoutInputVertical();
        }
}

void Set(Cache& c, int axis)
{
    for (std::size_t n = 0; n < c.nodes.size(); ++n) {
        const Node& node = c.nodes[n];
        const bool root = n == 0;
        // The parent was handled earlier in this sweep, so the child now picks up its new size.
        // The root's own rectangle is not derived again.
        if (!root) node.Rect->UpdateRectFromParent();
        // Fitters size their own object before groups place its children.
        for (int pass = 0; pass < 2; ++pass)
            for (int i = node.CtrlBegin; i < node.CtrlEnd; ++i) {
                ILayoutController* l = c.controllers[static_cast<std::size_t>(i)];
                // Pass 0 takes controllers that size themselves, pass 1 the rest.
                if (l->ControlsSelf() != (pass == 0) || !c.controllerOwners[static_cast<std::size_t>(i)]->Enabled())
                    continue;
                if (axis == 0)
                    l->SetLayoutHorizontal();
                else
                    l->SetLayoutVertical();
                // Refreshes the rectangle after a fitter, so groups in pass 1 read the fitted
                // size.
                if (pass == 0 && !root) node.Rect->UpdateRectFromParent();
            }
    }
}

} // namespace

// Refreshes rectangles from the top down without running any layout component.
void LayoutPass::UpdateRects(SceneObject& o)
{
    for (SceneObject& child : o.Children()) {
        if (!child.ActiveSelf()) continue;
        RectTransform* rt = child.GetComponent<RectTransform>();
        if (!rt) continue;
        rt->UpdateRectFromParent();
        UpdateRects(child);
    }
}

void LayoutPass::Run(SceneObject& root)
{
    RectTransform* rt = root.GetComponent<RectTransform>();
    if (!rt) return;
    Cache cache;
    // A run can start inside another. The guard puts the outer cache back on every way out of the
    // scope, so the global doesn't keep pointing at a dead local.
    Cache* outer = g_cache;
    cache.Gather(root, rt);
    g_cache = &cache;
    struct Restore
    {
        Cache* outer;
        ~Restore() { g_cache = outer; }
    } restore{outer};
    // Brings the rectangles up to date before anything is measured; index 0, the root, is left
    // out.
    for (std::size_t n = 1; n < cache.nodes.size(); ++n)
        cache.nodes[n].Rect->UpdateRectFromParent();
    Calc(cache, 0);
    Set(cache, 0);
    // Heights come after widths are final, because a height may depend on the width, as in a
    // flexible grid.
    Calc(cache, 1);
    Set(cache, 1);
    for (std::size_t n = 1; n < cache.nodes.size(); ++n)
        cache.nodes[n].Rect->UpdateRectFromParent();
}

bool LayoutPass::ElementsOf(const SceneObject& object, Elements& out)
{
    if (!g_cache) return false;
    auto it = g_cache->index.find(&object);
    // An object outside the running tree has no entry, so the caller has to look up its components
    // itself.
    if (it == g_cache->index.end()) return false;
    const Node& n = g_cache->nodes[static_cast<std::size_t>(it->second)];
    const auto b = static_cast<std::size_t>(n.ElemBegin), e = static_cast<std::size_t>(n.ElemEnd);
    // Both spans view the cache's own vectors, so they are valid only during this run and must not
    // be stored.
    out.Items = std::span<ILayoutElement* const>(g_cache->elements.data() + b, e - b);
    out.Owners = std::span<Component* const>(g_cache->elementOwners.data() + b, e - b);
    return true;
}

} // namespace engine
