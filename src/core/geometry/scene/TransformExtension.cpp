/*
 * Walks the child lists of scene objects, either to destroy the direct children or to search all
 * descendants recursively.
 */
#include "core/geometry/scene/TransformExtension.hpp"

namespace QMX::Core {

void TransformExtension::DeleteAllChildren(engine::SceneObject& parent, bool destroyImmediate)
{
    if (destroyImmediate) {
        // Going backwards keeps the remaining indices valid as children disappear; testing before
        // the decrement lets the unsigned counter stop at zero.
        for (std::size_t i = parent.ChildCount(); i-- > 0;)
            parent.Child(i).DestroyImmediate();
        return;
    }
    for (std::size_t i = 0; i < parent.ChildCount(); ++i)
        parent.Child(i).Destroy();
}

engine::SceneObject* TransformExtension::FindRecursive(const engine::SceneObject& parent, std::string_view childName)
{
    return FirstChildOrDefault(parent, [childName](const engine::SceneObject& o) { return o.Name() == childName; });
}

engine::SceneObject*
TransformExtension::FirstChildOrDefault(const engine::SceneObject& parent,
                                        const std::function<bool(const engine::SceneObject&)>& query)
{
    // The parent itself is never tested. A match deep under the first child wins over a direct
    // second child.
    for (std::size_t i = 0; i < parent.ChildCount(); ++i) {
        engine::SceneObject& child = parent.Child(i);
        if (query(child)) return &child;
        if (engine::SceneObject* found = FirstChildOrDefault(child, query)) return found;
    }
    return nullptr;
}

} // namespace QMX::Core
