/*
 * Takes its object out of the scene on start, by switching it off or destroying it.
 */
#include "core/behaviours/BuildConfigDestructor.hpp"

#include "engine/scene/SceneObject.hpp"

namespace QMX::Core {

void BuildConfigDestructor::Start()
{
    if (DisableInsteadOfDestroying)
        Object().SetActive(false);
    else
        Object().Destroy();
}

} // namespace QMX::Core
