/*
 * Answers which scene objects a screen point is aimed at, as a list ordered from most to least
 * specific. Enabled plates enter themselves in a shared list, and CollectPlates asks each of them
 * whether it covers the point and sorts those that do. Collect can put that result first and then
 * adds the colliders met by a ray from the camera, ranked by kind, size and closeness. Both empty
 * the caller's list before filling it.
 */
#include "world/mapinput/MapTapTargets.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"

namespace QMX::World {

namespace {

// Holds plain pointers that it does not own, so each plate has to leave the list in OnDisable or
// later taps would read a dead one.
std::vector<TappablePlate*>& EnabledPlates()
{
    static std::vector<TappablePlate*> enabled;
    return enabled;
}

// Both edges count: with X 100, width 80 and a margin of 6, x from 94 to 186 is inside.
bool Inside(const engine::Rect& r, engine::Vec2 p, float margin)
{
    return p.x >= r.X - margin && p.x <= r.X + r.Width + margin && p.y >= r.Y - margin &&
           p.y <= r.Y + r.Height + margin;
}

} // namespace

const std::vector<TappablePlate*>& TappablePlate::Enabled()
{
    return EnabledPlates();
}

void TappablePlate::OnEnable()
{
    EnabledPlates().push_back(this);
}

void TappablePlate::OnDisable()
{
    std::erase(EnabledPlates(), this);
}

bool TappablePlate::Covers(engine::Vec2 screen, float& distance) const
{
    // Plates beyond the screen's edges have their canvas switched off: they show nothing to tap.
    const auto* canvas = GetComponent<engine::Canvas>();
    const auto* own = GetComponent<engine::RectTransform>();
    if (!tracked_ || !own || (canvas && !canvas->Enabled()) || !Object().ActiveInHierarchy()) return false;
    bool hit = false;
    for (const engine::Graphic* graphic : Object().GetComponentsInChildren<engine::Graphic>(false)) {
        if (!graphic->IsActiveAndEnabled() || engine::CanvasGroup::Resolve(graphic->Object()).Alpha <= 0) continue;
        const auto* rect = graphic->Object().GetComponent<engine::RectTransform>();
        if (rect && Inside(rect->ScreenRect(), screen, TapMargin)) {
            hit = true;
            break;
        }
    }
    if (!hit) return false;
    // Measured from the middle of the plate's own rectangle, not of the graphic hit, so
    // overlapping plates compare alike wherever their cards hang.
    const engine::Rect r = own->ScreenRect();
    distance = engine::Vec2::Distance(screen, {r.X + r.Width / 2, r.Y + r.Height / 2});
    return true;
}

void MapTapTargets::CollectPlates(engine::Vec2 screen, std::vector<engine::SceneObject*>& out)
{
    out.clear();
    struct Plate
    {
        engine::SceneObject* Tracked;
        float Distance;
    };
    std::vector<Plate> plates;
    for (const TappablePlate* plate : TappablePlate::Enabled()) {
        float distance = 0;
        if (plate->Covers(screen, distance)) plates.push_back({plate->Tracked(), distance});
    }
    std::stable_sort(plates.begin(), plates.end(),
                     [](const Plate& a, const Plate& b) { return a.Distance < b.Distance; });
    // Two plates following one object yield it once, at the place of the nearer plate.
    for (const Plate& plate : plates)
        if (plate.Tracked && std::find(out.begin(), out.end(), plate.Tracked) == out.end())
            out.push_back(plate.Tracked);
}

void MapTapTargets::Collect(const engine::Camera& camera, engine::Vec2 screen, engine::LayerMask layers,
                            bool withPlates, std::vector<engine::SceneObject*>& out)
{
    out.clear();
    if (withPlates) CollectPlates(screen, out);
    // An object already listed through its plate keeps that earlier place.
    const auto add = [&out](engine::SceneObject* o) {
        if (o && std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
    };

    const engine::Ray r = camera.ScreenPointToRay(screen);
    engine::QueryFilter filter;
    filter.Mask = layers;
    engine::Physics2D::SyncTransforms();
    std::array<engine::RayHit2D, 64> hits{};
    const std::size_t count =
        engine::Physics2D::GetRayIntersectionAll({r.Origin, r.Direction}, RayLength, hits, filter);
    struct Body
    {
        engine::SceneObject* Object;
        bool Trigger;
        float Area;
        float Distance;
    };
    std::vector<Body> bodies;
    bodies.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        engine::Collider2D* collider = engine::Physics2D::ColliderOf(hits[i].Collider);
        if (!collider) continue;
        const engine::Aabb box = collider->Bounds();
        // Size is that of the bounding box, 12 for one 4 wide and 3 high. Without a valid box the
        // area is the largest float and the distance 0, which puts the collider last among those
        // of its kind.
        const engine::Vec2 middle = box.Valid() ? (box.min + box.max) * 0.5f : hits[i].Point;
        const float area =
            box.Valid() ? (box.max.x - box.min.x) * (box.max.y - box.min.y) : std::numeric_limits<float>::max();
        bodies.push_back(
            {&collider->Object(), collider->IsTrigger(), area, engine::Vec2::Distance(hits[i].Point, middle)});
    }
    // The query's own order (nearest along the ray, then the order the colliders were made) breaks the ties.
    std::stable_sort(bodies.begin(), bodies.end(), [](const Body& a, const Body& b) {
        // A solid building of area 4, a solid city of area 100 and a trigger of area 1 come out as
        // building, city, trigger, since kind is compared before size.
        if (a.Trigger != b.Trigger) return !a.Trigger;
        if (a.Area != b.Area) return a.Area < b.Area;
        return a.Distance < b.Distance;
    });
    for (const Body& body : bodies)
        add(body.Object);
}

} // namespace QMX::World
