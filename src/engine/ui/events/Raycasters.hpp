#pragma once
/// What pointers can hit: the graphics of a canvas, or 2D colliders seen through a camera.

#include <optional>
#include <vector>

#include "engine/physics2d/PhysicsWorld2D.hpp"
#include "engine/scene/Component.hpp"
#include "engine/ui/events/PointerEventData.hpp"

namespace engine {

class BaseRaycaster : public Component
{
public:
    /// Appends what the pointer hits, in any order (the event system sorts).
    virtual void Raycast(const PointerEventData& pointer, std::vector<RaycastResult>& out) = 0;
    /// Overrides the sorting order its hits sort by (none: the canvas's own); a raycaster that receives
    /// forwarded pointers sorts as the canvas they came through.
    virtual std::optional<int> SortOrderPriority() const { return std::nullopt; }
    /// Every enabled raycaster.
    static const std::vector<BaseRaycaster*>& All();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

/// Hits the graphics of the canvas it sits on (and its nested canvases) that take raycasts; subclass to
/// filter or forward.
class GraphicRaycaster : public BaseRaycaster
{
public:
    void Raycast(const PointerEventData& pointer, std::vector<RaycastResult>& out) override;
    /// Graphics turned away from the screen take no hits.
    bool IgnoreReversedGraphics = true;
};

/// Hits 2D colliders under the pointer through the camera on the same object, on the layers of the mask.
class PhysicsRaycaster2D final : public BaseRaycaster
{
public:
    LayerMask EventMask = kAllLayers;
    float MaxDistance = 10000;
    void Raycast(const PointerEventData& pointer, std::vector<RaycastResult>& out) override;

private:
    std::vector<RayHit2D> hits_;
};

} // namespace engine
