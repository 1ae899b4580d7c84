/*
 * Walks an envelope row by row and collects jittered points that touch the region and no water,
 * each with its climate sample. The generator announces each row with NewRow before adding that
 * row's points, and the set then decides which of its four thinned lists take them. Those lists
 * compare a newcomer only with their own last kept point, so points must arrive row by row. Jitter
 * comes from the shared generator, so a repeatable result needs the same seed beforehand.
 */
#include "world/decor/SpawnLocations.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/log/Log.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/scene/SceneObject.hpp"
#include "world/decor/ClimateSystem.hpp"
#include "world/decor/SharedRandom.hpp"
#include "world/regional/Layers.hpp"

namespace QMX::World {
namespace {

const engine::Logger kLog{"GroundDecor"};

} // namespace

DecorSpawnLocationSet::DecorSpawnLocationSet(float minStep)
    : minStep_(minStep), subsets_{{2 * minStep, {}}, {4 * minStep, {}}, {8 * minStep, {}}, {16 * minStep, {}}}
{
    // A capacity guess, not a limit: a step of 0.5 reserves 20000 places in each list.
    const auto room = static_cast<size_t>(std::max(0.0f, 10000.0f / minStep));
    baseSet_.reserve(room);
    for (auto& s : subsets_)
        s.Locations.reserve(room);
}

void DecorSpawnLocationSet::NewRow(float newRowY)
{
    if (baseSet_.empty()) return;
    for (auto& s : subsets_)
        s.Paused = !s.Locations.empty() && std::abs(newRowY - s.Locations.back().Position.y) < s.Spacing;
}

// The first point enters every list. With minStep 1 the first thinned list has spacing 2: after a
// point kept at x 0.5, one at 1.5 is skipped and one at 2.5 is kept.
void DecorSpawnLocationSet::Add(const DecorSpawnLocation& location)
{
    const bool first = baseSet_.empty();
    baseSet_.push_back(location);
    for (auto& s : subsets_)
        if (first || (!s.Paused && !s.Locations.empty() &&
                      std::abs(s.Locations.back().Position.x - location.Position.x) >= s.Spacing))
            s.Locations.push_back(location);
}

DecorSpawnLocationGenerator::DecorSpawnLocationGenerator(const IClimateSystem& climate, const Core::Envelope& envelope,
                                                         const engine::SceneObject& region)
    : climate_(climate), envelope_(envelope), region_(region)
{}

DecorSpawnLocationSet DecorSpawnLocationGenerator::GenerateDecorLocations(float minIntervalKm, float radius)
{
    DecorSpawnLocationSet set(minIntervalKm);
    const double h = minIntervalKm / 2.0;
    engine::QueryFilter filter;
    filter.Mask = engine::LayerBit(Layers::Water) | engine::LayerBit(Layers::Regions);
    filter.HitTriggers = false;
    std::array<engine::Collider2D*, 16> hits{};
    const engine::Collider2D* regionCollider = nullptr;
    for (double y = envelope_.minY + h; envelope_.maxY - h > y; y += minIntervalKm) {
        set.NewRow(static_cast<float>(y));
        double step = minIntervalKm;
        for (double x = envelope_.minX + h; envelope_.maxX - h > x; x += step) {
            // Both draws happen before the probe is judged, so its outcome does not change how
            // many it uses. An extra draw here would shift all later points.
            const float jx = SharedRandom::Range(static_cast<float>(-h), static_cast<float>(h));
            const float jy = SharedRandom::Range(static_cast<float>(-h), static_cast<float>(h));
            const engine::Vec2 p{static_cast<float>(x) + jx, static_cast<float>(y) + jy};
            const size_t n = engine::Physics2D::OverlapCircle(p, radius, hits, filter);
            // Doubled in advance: successive empty probes stride 2, 4, 8, 16, then 20 intervals,
            // and a dry hit on the region sets the stride back to one.
            step *= 2;
            if (n == 0) {
                step = std::min(step, 20.0 * minIntervalKm);
                continue;
            }
            bool onRegion = false, wet = false;
            for (size_t i = 0; i < n; ++i) {
                const engine::Collider2D* c = hits[i];
                if (c == regionCollider || &c->Object() == &region_) {
                    regionCollider = c;
                    onRegion = true;
                }
                if (c->Object().Layer() == Layers::Water) wet = true;
            }
            if (wet)
                step = std::min(step, 4.0 * minIntervalKm);
            else if (onRegion) {
                step = minIntervalKm;
                set.Add({{p.x, p.y, 0}, climate_.SampleData(p.x, p.y)});
                // Tested after the add, so a set cut short holds MaxLocations + 1 points, 50001.
                if (set.Count() > MaxLocations) {
                    kLog.Error("Max decor objects reached. Aborting further decor gen.");
                    return set;
                }
            } else
                step = std::min(step, 20.0 * minIntervalKm);
        }
    }
    kLog.Verbose("Prepared {0} potential decor locations.", set.Count());
    return set;
}

} // namespace QMX::World
