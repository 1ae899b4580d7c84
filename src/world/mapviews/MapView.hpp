#pragma once
/// Plates anchored to a place on the map: each frame the tracked place, lifted towards the camera, is projected
/// onto the screen (bent like the strategic view's lens) and the plate's canvas placed there.

#include <cstdint>
#include <string>

#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "world/mapviews/Billboard.hpp"
#include "world/mapviews/MapViewServices.hpp"

namespace engine {
class SceneObject;
class Transform;
} // namespace engine

namespace QMX::Core {
class IIdentifiable;
}

namespace QMX::World {

class StrategicCurvatureHandler;

class MapView : public Billboard
{
public:
    /// The engine's UI layer, which plates move to.
    static constexpr int UiLayer = 5;

    MapView(const Core::IMapViewUIConfig& config, const CameraLibrary* cameras,
            const StrategicCurvatureHandler* curvature)
        : Billboard(config, cameras), curvature_(curvature)
    {}

    /// Moves under the view host (keeping its place), takes the main camera and starts following.
    void InitMapView(engine::SceneObject& trackedObject, engine::SceneObject& viewHost);
    engine::SceneObject* TrackedObject() const { return tracked_.Get(); }
    /// A world offset in the map plane.
    virtual engine::Vec2 PlanarShift() const { return {}; }

protected:
    void LateUpdate() override;

private:
    /// Whether the plate still stands on the screen point it was placed at.
    bool StandsWherePlaced() const;

    const StrategicCurvatureHandler* curvature_;
    engine::Ref<engine::SceneObject> tracked_;
    // What the last projection was made from: unchanged, the plate stays where it is.
    engine::Vec3 projectedFrom_{};
    std::uint64_t projectedWith_ = 0;
};

/// The base of map-object name plates.
class MapObjectMapView : public MapView
{
public:
    using MapView::MapView;
    float MapViewHeight() const override;
    /// Names the plate "<id>_<name>_MapView", then follows the tracked object.
    virtual void Initialize(const Core::IIdentifiable& mapObject, engine::SceneObject& viewHost,
                            engine::SceneObject& trackedObject);
};

/// A progress marker on the ground under a building while it is built or upgraded.
class GroundView final : public engine::Component
{
public:
    /// The ground rectangle's size at scale 1, in collider units.
    static constexpr float TemplateWidth = 30;
    static constexpr float TemplateHeight = 21;

    void Initialize(IProgressable& progressable, engine::SceneObject& hostingObject);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ShowFor(Core::ProgressionStatus status, bool animate);

    IProgressable* watched_ = nullptr;
    IFadeVisibility* fade_ = nullptr;
    IProgressBar* bar_ = nullptr;
    engine::Ref<engine::SceneObject> groundView_;
    engine::Subscription onProgress_, onStatus_;
};

} // namespace QMX::World
