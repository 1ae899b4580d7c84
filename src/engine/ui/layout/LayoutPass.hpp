#pragma once
/// One layout pass over a tree of rectangles: sizes bottom-up, then placements top-down, first across and then
/// down, as layout groups and fitters need. The tree's layout components are gathered once per pass.

#include <span>

namespace engine {

class Component;
class ILayoutElement;
class SceneObject;

class LayoutPass
{
public:
    /// Runs the pass below `root`; the root's own rectangle is taken as already placed.
    static void Run(SceneObject& root);
    /// Places every rectangle below `root` from its parent's (no layout components).
    static void UpdateRects(SceneObject& root);
    /// While a pass runs: the layout elements of an object in it (enabled or not), else null.
    struct Elements
    {
        std::span<ILayoutElement* const> Items;
        std::span<Component* const> Owners;
    };
    static bool ElementsOf(const SceneObject& object, Elements& out);
};

} // namespace engine
