#include "guidance/tutorial/UnmaskElements.hpp"

#include "core/contracts/TutorialMarks.hpp"
#include "guidance/tutorial/TutorialSceneSearch.hpp"

namespace QMX::Guidance {

engine::SceneObject* UnmaskElements::GetUnmaskElement(Core::PointableObjectId id)
{
    if (id == Core::PointableObjectId::Undefined) return nullptr;
    // A copy that shows goes before hidden ones (one id may sit on several copies of a view).
    engine::SceneObject* hidden = nullptr;
    for (Core::TutorialUnmaskElement* element : FindTutorialComponents<Core::TutorialUnmaskElement>(scenes_)) {
        if (element->ElementId() != id) continue;
        if (element->Object().ActiveInHierarchy()) return &element->Object();
        if (!hidden) hidden = &element->Object();
    }
    return hidden;
}

} // namespace QMX::Guidance
