#pragma once
/// Bends the picture like a globe when the map camera rises high, through the global volume's lens
/// distortion, and maps screen points of overlays to where the bent picture shows them.

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"
#include "world/strategic/AnimationCurve.hpp"

namespace engine {
class Camera;
struct LensDistortion;
} // namespace engine

namespace QMX::World {

class StrategicCurvatureHandler final : public engine::Component
{
public:
    static constexpr float LowHeightKm = 500;
    static constexpr float HighHeightKm = 1600;

    bool IsCurvatureEnabled = true;
    /// Normalised height (0 at 500 km, 1 at 1600 km) to strength.
    AnimationCurve Curvature;
    engine::Camera* gameCamera = nullptr;

    /// The screen point (pixels) where the bent picture shows what the unbent one shows at `position`.
    engine::Vec2 Project(engine::Vec2 position) const;
    engine::LensDistortion* Distortion() const { return distortion_; }

protected:
    void Start() override;
    void Update() override;

private:
    engine::LensDistortion* distortion_ = nullptr;
};

} // namespace QMX::World
