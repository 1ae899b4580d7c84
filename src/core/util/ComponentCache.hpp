#pragma once

/// Per-object cache of one component type's lookup.

#include <unordered_map>

#include "core/shared/Errors.hpp"
#include "engine/di/TypeName.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/SceneObject.hpp"

namespace QMX::Core {

template <class T> class ComponentCache
{
public:
    /// The component on that object, looked up once. A missing one throws InvalidOperationError
    /// "<type> is missing on <object>" every time it is asked for.
    T& Find(engine::SceneObject& go)
    {
        auto it = cache_.find(&go);
        // A weak handle per entry: an object destroyed and another made at the same address is looked up anew.
        if (it == cache_.end() || !it->second.object.IsAlive()) {
            it = cache_.insert_or_assign(&go, Entry{engine::Ref<engine::SceneObject>(go), go.GetComponent<T>()}).first;
        }
        if (!it->second.component.IsAlive())
            throw InvalidOperationError(engine::TypeName<T>() + " is missing on " + go.Name());
        return *it->second.component.Get();
    }

    size_t Count() const { return cache_.size(); }

private:
    struct Entry
    {
        engine::Ref<engine::SceneObject> object;
        engine::Ref<T> component;
    };
    std::unordered_map<const engine::SceneObject*, Entry> cache_;
};

} // namespace QMX::Core
