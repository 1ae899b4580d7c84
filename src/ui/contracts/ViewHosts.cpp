/*
 * Counts open popups as the current children of the popup host.
 */
#include "ui/contracts/ViewHosts.hpp"

#include "engine/scene/SceneObject.hpp"

namespace QMX::UI {

int PopupWindowTracker::OpenedPopupsCount()
{
    return static_cast<int>(hosts_.PopupElementsTransform().ChildCount());
}

} // namespace QMX::UI
