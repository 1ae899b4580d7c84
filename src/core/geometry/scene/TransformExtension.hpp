#pragma once
/// Child lookups and clean-up on scene objects.

#include <functional>
#include <string_view>

#include "engine/scene/SceneObject.hpp"

namespace QMX::Core {

class TransformExtension
{
public:
    /// At once, from the last child to the first; otherwise at the end of the frame, in child order.
    static void DeleteAllChildren(engine::SceneObject& parent, bool destroyImmediate);
    /// The first descendant named `childName`, depth first, a child before its own children.
    static engine::SceneObject* FindRecursive(const engine::SceneObject& parent, std::string_view childName);
    /// The first descendant in the same order for which `query` holds.
    static engine::SceneObject* FirstChildOrDefault(const engine::SceneObject& parent,
                                                    const std::function<bool(const engine::SceneObject&)>& query);
};

} // namespace QMX::Core
