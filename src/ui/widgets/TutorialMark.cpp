/*
 * Attaches the tutorial's marker components to interface elements. Both functions first look for a
 * matching component on the object and add one only if there is none, so a view may run its setup
 * repeatedly.
 */
#include "ui/widgets/TutorialMark.hpp"

#include "core/contracts/TutorialMarks.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/controls/Selectable.hpp"

namespace QMX::UI {

void MarkForTutorial(engine::SceneObject& element, Core::PointableObjectId id, Core::PointablePointerType kind,
                     engine::SignalBus* bus)
{
    // A second call for the same id (a view set up again) re-announces the marks instead of doubling them.
    Core::PointableObject* pointable = nullptr;
    for (Core::PointableObject* p : element.GetComponents<Core::PointableObject>())
        if (p->Id() == id) pointable = p;
    if (!pointable) pointable = &element.AddComponent<Core::PointableObject>();
    pointable->Initialize(id, kind, false, bus);

    // Searched by id apart from the pointer target, so whichever of the two is absent is added. An
    // element marked with two ids carries a pair for each.
    Core::TutorialUnmaskElement* unmask = nullptr;
    for (Core::TutorialUnmaskElement* u : element.GetComponents<Core::TutorialUnmaskElement>())
        if (u->ElementId() == id) unmask = u;
    if (!unmask) unmask = &element.AddComponent<Core::TutorialUnmaskElement>();
    unmask->Initialize(id, bus);
}

void KeepUsableForTutorial(engine::Selectable& control, Core::TutorialTrigger trigger)
{
    // Control and trigger must both match, so one control can be kept usable for several triggers,
    // with one component for each.
    for (Core::TutorialSelectable* s : control.Object().GetComponents<Core::TutorialSelectable>())
        if (s->Selectable() == &control && s->ActiveForExpectedTrigger() == trigger) return;
    control.Object().AddComponent<Core::TutorialSelectable>(control, trigger);
}

} // namespace QMX::UI
