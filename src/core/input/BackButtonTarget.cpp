/*
 * Picks the target that a back press should close and closes it. Top walks the active roots, skips
 * targets that are not open, and ranks the rest by root canvas order, then by depth. Close runs
 * the target's own action or destroys its object.
 */
#include "core/input/BackButtonTarget.hpp"

#include <climits>
#include <vector>

#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"

namespace QMX::Core {

namespace {

struct Place
{
    // A root without a canvas keeps INT_MIN, so it ranks below canvases with a higher order.
    int sortingOrder = INT_MIN;
    int depth = 0;
    bool operator>(const Place& o) const
    {
        // Depth only breaks ties: order 10 at depth 2 beats order 5 at depth 7.
        return sortingOrder != o.sortingOrder ? sortingOrder > o.sortingOrder : depth > o.depth;
    }
};

Place PlaceOf(const engine::SceneObject& object)
{
    Place place;
    const engine::SceneObject* root = &object;
    for (; root->Parent(); root = root->Parent())
        ++place.depth;
    if (const auto* canvas = root->GetComponent<engine::Canvas>()) place.sortingOrder = canvas->SortingOrder();
    return place;
}

} // namespace

bool BackButtonTarget::IsOpen() const
{
    if (!IsActiveAndEnabled() || Object().IsDestroying()) return false;
    return !isOpen_ || isOpen_();
}

void BackButtonTarget::Close()
{
    if (close_)
        close_();
    else
        Object().Destroy();
}

BackButtonTarget* BackButtonTarget::Top(const engine::Scene& scene)
{
    BackButtonTarget* top = nullptr;
    Place best;
    std::vector<BackButtonTarget*> found;
    for (engine::SceneObject& root : scene.RootObjects()) {
        if (root.IsDestroying() || !root.ActiveInHierarchy()) continue;
        root.GetComponentsInChildren<BackButtonTarget>(found);
        for (BackButtonTarget* target : found) {
            if (!target->IsOpen()) continue;
            const Place place = PlaceOf(target->Object());
            // Without the null test, a first target at depth 0 with no canvas could not beat the
            // default place. On a full tie the target found first stays.
            if (!top || place > best) {
                top = target;
                best = place;
            }
        }
    }
    return top;
}

} // namespace QMX::Core
