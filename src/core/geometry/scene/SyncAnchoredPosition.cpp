/*
 * Looks up its own rectangle once in Start, then in LateUpdate overwrites the enabled axes and
 * writes the others back unchanged; an unresolved reference on either side skips the frame.
 */
#include "core/geometry/scene/SyncAnchoredPosition.hpp"

#include "engine/scene/SceneObject.hpp"

namespace QMX::Core {

void SyncAnchoredPosition::Start()
{
    rectTransform_ = Object().GetComponent<engine::RectTransform>();
}

void SyncAnchoredPosition::LateUpdate()
{
    engine::RectTransform* own = rectTransform_.Get();
    const engine::RectTransform* other = transformToSyncWith.Get();
    if (!own || !other) return;
    const engine::Vec2 mine = own->AnchoredPosition(), theirs = other->AnchoredPosition();
    own->SetAnchoredPosition({syncX ? theirs.x : mine.x, syncY ? theirs.y : mine.y});
}

} // namespace QMX::Core
