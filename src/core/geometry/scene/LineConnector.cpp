/*
 * Each frame, collects the world positions of the rectangles whose references resolve and passes
 * them to the line renderer when they differ from the last set drawn.
 */
#include "core/geometry/scene/LineConnector.hpp"

#include "engine/scene/SceneObject.hpp"

namespace QMX::Core {

void LineConnector::Awake()
{
    rt_ = Object().GetComponent<engine::RectTransform>();
    lr_ = Object().GetComponent<engine::LineRenderer>();
}

void LineConnector::Update()
{
    if (transforms.empty()) return;
    std::vector<engine::Vec3> positions;
    positions.reserve(transforms.size());
    for (const auto& t : transforms)
        if (const engine::RectTransform* r = t.Get()) positions.push_back(r->Transform().Position());
    // No earlier set, or a different number of resolved rectangles, counts as a change.
    if (previousPositions_ && previousPositions_->size() == positions.size()) {
        bool moved = false;
        // A squared length of 1e-10 is a distance of 0.00001; slow drift adds up, because the
        // stored set changes only on a redraw.
        for (std::size_t i = 0; i < positions.size() && !moved; ++i)
            moved = (positions[i].xy() - (*previousPositions_)[i]).SqrLength() >= 0.0000000001f;
        if (!moved) return;
    }
    if (engine::LineRenderer* lr = lr_.Get()) lr->SetPositions(positions);
    std::vector<engine::Vec2> flat;
    flat.reserve(positions.size());
    for (const auto& p : positions)
        flat.push_back(p.xy());
    previousPositions_ = std::move(flat);
}

} // namespace QMX::Core
