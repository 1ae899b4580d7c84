#include "guidance/tutorial/UnmaskElements.hpp"

#include "core/contracts/TutorialMarks.hpp"
#include "guidance/tutorial/TutorialSceneSearch.hpp"

namespace QMX::Guidance {

engine::SceneObject* UnmaskElements::GetUnmaskElement(Core::PointableObjectId id)
{
    if (id == Core::PointableObjectId::Undefined) return nullptr;
    for (Core::TutorialUnmaskElement* element : FindTutorialComponents<Core::TutorialUnmaskElement>(scenes_))
        if (element->ElementId() == id) return &element->Object();
    return nullptr;
}

} // namespace QMX::Guidance
