/*
 * Gives scene objects their tutorial ids at run time and finds them again by id. Each Initialize
 * stores its values before it fires, so a listener that looks the mark up by id already finds it.
 * AddTutorialPointableToObject goes through the same Initialize whether it reuses a mark or adds
 * one.
 */
#include "core/contracts/TutorialMarks.hpp"

#include <fmt/format.h>

#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/controls/Selectable.hpp"

namespace QMX::Core {

void PointableObject::Initialize(PointableObjectId id, PointablePointerType type, bool isWorldSpace,
                                 engine::SignalBus* bus)
{
    id_ = id;
    pointerType_ = type;
    isWorldSpace_ = isWorldSpace;
    // A scene without lessons (a test scene, the map alone) declares no one to tell.
    if (bus && bus->IsDeclared<PointableObjectSpawnedSignal>()) bus->Fire(PointableObjectSpawnedSignal{id});
}

std::string PointableObject::ToString() const
{
    return fmt::format("PointableObject_{}_{}_{}", EnumName(id_), EnumName(pointerType_), isWorldSpace_);
}

PointableObject& AddTutorialPointableToObject(engine::SceneObject& object, PointableObjectId id,
                                              PointablePointerType pointerType, engine::SignalBus* bus)
{
    // One object may carry several marks with different ids; only a mark with the same id is
    // reused, and its signal is fired again.
    for (PointableObject* existing : object.GetComponents<PointableObject>())
        if (existing->Id() == id) {
            existing->Initialize(id, pointerType, true, bus);
            return *existing;
        }
    auto& added = object.AddComponent<PointableObject>();
    added.Initialize(id, pointerType, true, bus);
    return added;
}

std::vector<PointableObject*> FindPointables(const engine::SceneObject& root, PointableObjectId id)
{
    std::vector<PointableObject*> out = root.GetComponentsInChildren<PointableObject>(true);
    // std::erase_if keeps the order of what remains, so the order of the walk survives the filter.
    std::erase_if(out, [id](const PointableObject* p) { return p->Id() != id; });
    return out;
}

void TutorialUnmaskElement::Initialize(PointableObjectId id, engine::SignalBus* bus)
{
    elementId_ = id;
    if (bus) bus->Fire(TutorialUnmaskElementSpawnedSignal{id});
}

void TutorialSelectable::Activate()
{
    if (selectable_) selectable_->SetInteractable(true);
}

} // namespace QMX::Core
