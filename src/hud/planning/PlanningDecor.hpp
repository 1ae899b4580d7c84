#pragma once

/// The marks a planning mode draws between a mission's two ends: the parabola over the map and, for the road
/// modes, the line along the roads. The mode owns them and clears them when an end changes or it closes.

#include "engine/math/Vector.hpp"
#include "engine/scene/Ref.hpp"

namespace engine {
class SceneObject;
}
namespace QMX::MapObjects {
class MapObjectDecorSlot;
class MapObjectDecorSystem;
} // namespace QMX::MapObjects

namespace QMX::Hud {

struct ParabolaLook
{
    static constexpr engine::Color BaseColor{0, 0.709f, 0.8f, 0.8f};
    static constexpr float MaxHeightAtDistance = 100;
    float Thickness = 2;
    float Height = 35;
    engine::Color Color = BaseColor;
};

class PlanningDecor
{
public:
    /// `slot` gives the region's decor system once a regional map is composed, where none is bound.
    explicit PlanningDecor(MapObjects::MapObjectDecorSystem* decor,
                           const MapObjects::MapObjectDecorSlot* slot = nullptr)
        : decor_(decor), slot_(slot)
    {}
    PlanningDecor(const PlanningDecor&) = delete;
    PlanningDecor& operator=(const PlanningDecor&) = delete;

    /// Replaces the parabola; its height grows with the touch points' distance up to the look's height.
    void DrawParabola(engine::Vec3 start, engine::Vec3 end, const ParabolaLook& look);
    /// Replaces the road line between two entrances.
    void DrawRoadLine(engine::Vec3 start, engine::Vec3 end);
    void Clear();

    engine::SceneObject* Parabola() const { return parabola_.Get(); }
    engine::SceneObject* RoadLine() const { return roadLine_.Get(); }
    /// The height the last parabola was drawn with.
    float ParabolaHeight() const { return height_; }

private:
    MapObjects::MapObjectDecorSystem* System() const;

    MapObjects::MapObjectDecorSystem* decor_;
    const MapObjects::MapObjectDecorSlot* slot_;
    engine::Ref<engine::SceneObject> parabola_, roadLine_;
    float height_ = 0;
};

} // namespace QMX::Hud
