/*
 * Attaches tutorial anchors to scene objects and finds them again by id. One object can carry
 * several anchors with different ids; adding a known id reuses its anchor, so references to it
 * handed out earlier stay valid.
 */
#include "mapobjects/components/TutorialPointable.hpp"

#include <algorithm>

#include "engine/scene/SceneObject.hpp"

namespace QMX::MapObjects {

TutorialPointable& ObjectPointerSystem::AddTutorialPointableToObject(engine::SceneObject& object, PointableObjectId id,
                                                                     PointablePointerType pointerType)
{
    for (TutorialPointable* existing : object.GetComponents<TutorialPointable>())
        if (existing->Id() == id) {
            existing->SetPointerType(pointerType);
            return *existing;
        }
    return object.AddComponent<TutorialPointable>(id, pointerType);
}

std::vector<TutorialPointable*> ObjectPointerSystem::FindPointables(const engine::SceneObject& root,
                                                                    PointableObjectId id)
{
    std::vector<TutorialPointable*> out = root.GetComponentsInChildren<TutorialPointable>(true);
    // remove_if keeps the order of what remains, so the search order survives the filter.
    out.erase(std::remove_if(out.begin(), out.end(), [id](const TutorialPointable* p) { return p->Id() != id; }),
              out.end());
    return out;
}

} // namespace QMX::MapObjects
