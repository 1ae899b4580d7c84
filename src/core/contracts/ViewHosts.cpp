/*
 * Reads the popup count live from the host's children, storing nothing.
 */
#include "core/contracts/ViewHosts.hpp"

#include "engine/scene/SceneObject.hpp"

namespace QMX::Core {

int PopupWindowTracker::OpenedPopupsCount()
{
    return static_cast<int>(hosts_.PopupElementsTransform().ChildCount());
}

} // namespace QMX::Core
