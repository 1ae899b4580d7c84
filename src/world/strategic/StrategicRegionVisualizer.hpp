#pragma once
/// A region's look on the strategic map: translucent overlay, coloured border and a pin at its biggest city,
/// in a stable pastel colour, changing with the region's state and lit up as a transfer target.

#include <functional>
#include <memory>

#include "engine/math/Vector.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/Subscription.hpp"
#include "world/strategic/IStrategicRegion.hpp"

namespace engine {
class MeshRenderer;
class SceneObject;
class SignalBus;
} // namespace engine

namespace QMX::World {

class IMissionIndicators;
class StrategicRegionTargetable;

/// The four materials every region shares.
struct StrategicRegionMaterials
{
    std::shared_ptr<engine::Material> ClosedOverlay;
    std::shared_ptr<engine::Material> InOpeningOverlay;
    std::shared_ptr<engine::Material> NormalBorder;
    std::shared_ptr<engine::Material> CanBeSelectedBorder;
};

class StrategicRegionVisualizer final : public engine::Component
{
public:
    /// Spacing of the inner points of the overlay mesh, km.
    static constexpr double OverlayGridKm = 60;

    float openRegionAlpha = 0.15f;
    float closedRegionAlpha = 0.6f;
    /// Set on the template.
    StrategicRegionMaterials Materials;
    engine::SceneObject* BorderObject = nullptr;
    engine::SceneObject* OverlayObject = nullptr;
    engine::SceneObject* PinObject = nullptr;
    /// Makes the marker of a running transport mission of the region; none leaves the region without one.
    IMissionIndicators* MissionIndicators = nullptr;
    static constexpr float MissionIndicatorScale = 3;
    /// How far the marker stands in front of the pin, towards the camera, km.
    static constexpr float MissionIndicatorLift = 0.5f;
    /// The baked border of a region id, or null when there is none (it is then built here, with a warning).
    std::function<std::shared_ptr<engine::Mesh>(int32_t)> BakedBorders;

    void Initialize(IStrategicRegion& region, engine::SignalBus* bus);
    void UpdateQueueOffset(int offset);
    void HighlightRegion(bool highlight);

    IStrategicRegion* VisualizedRegion() const { return region_; }
    engine::SceneObject* MainCityVisualization() const { return PinObject; }
    /// The marker shown while a transport mission of the region runs; none before `Initialize`.
    engine::SceneObject* MissionIndicator() const { return missionIndicator_; }
    engine::Color RegionColor() const { return color_; }
    bool IsHighlighted() const { return highlighted_; }

protected:
    void OnDestroy() override;

private:
    void UpdateOverlay();
    engine::MeshRenderer* Renderer(engine::SceneObject* o) const;

    IStrategicRegion* region_ = nullptr;
    engine::Color color_;
    float borderZ_ = 0;
    bool highlighted_ = false;
    engine::SceneObject* missionIndicator_ = nullptr;
    std::shared_ptr<engine::Material> ownBorder_; // the normal border with this region's queue offset
    engine::MaterialPropertyBlock borderBlock_, overlayBlock_, pinBlock_;
    engine::Subscription onSelection_, onMapView_, onState_;
};

/// The drawing of inland borders, shown only on the strategic map.
class InlandBorderVisualizer final : public engine::Component
{
public:
    explicit InlandBorderVisualizer(engine::SignalBus& bus);

protected:
    void OnDestroy() override { onView_ = {}; }

private:
    engine::Subscription onView_;
};

} // namespace QMX::World
