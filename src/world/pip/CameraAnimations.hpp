#pragma once
/// Scripted camera sequences of the inset: blend lists of virtual cameras that follow and look at what the
/// caller hands them.

#include <functional>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/vcam/VirtualCamera.hpp"

namespace QMX::World {

class CameraAnimationBase : public engine::Component
{
public:
    engine::Ref<engine::BlendListCamera> blendList;

    /// Activates the sequence's object and restarts its blend list from its first camera.
    void Enable();
    void Disable();
    void Reset();

protected:
    static void Target(engine::VirtualCamera* camera, engine::SceneObject* follow, engine::SceneObject* lookAt);
};

/// A car leaving a building: the place, a turn to the car, two close-ups of it.
class CarLeavingShortCameraAnimation final : public CameraAnimationBase
{
public:
    /// A uniform draw in [min, max) and an integer draw in [min, max), for the framing.
    explicit CarLeavingShortCameraAnimation(std::function<float(float, float)> randomFloat,
                                            std::function<int(int, int)> randomInt)
        : randomFloat_(std::move(randomFloat)), randomInt_(std::move(randomInt))
    {}
    engine::Ref<engine::VirtualCamera> initialCamera, poiCamera, poiIntoVehicleCamera, vehicleCamera1, vehicleCamera2;
    void Run(engine::SceneObject& poi, engine::SceneObject& vehicle);

private:
    std::function<float(float, float)> randomFloat_;
    std::function<int(int, int)> randomInt_;
};

/// A car leaving a building, with one close-up.
class CarLeavingLongCameraAnimation final : public CameraAnimationBase
{
public:
    explicit CarLeavingLongCameraAnimation(std::function<float(float, float)> randomFloat,
                                           std::function<int(int, int)> randomInt)
        : randomFloat_(std::move(randomFloat)), randomInt_(std::move(randomInt))
    {}
    engine::Ref<engine::VirtualCamera> initialCamera, poiCamera, poiIntoVehicleCamera, vehicleCamera;
    void Run(engine::SceneObject& poi, engine::SceneObject& vehicle);

private:
    std::function<float(float, float)> randomFloat_;
    std::function<int(int, int)> randomInt_;
};

/// A fortune teller that just appeared: closer, then flying around it.
class FortuneTellerCameraAnimation final : public CameraAnimationBase
{
public:
    engine::Ref<engine::VirtualCamera> initCamera, ftCamera, ftFlyAwayCamera;
    /// The region centre is not used.
    void Run(engine::SceneObject& regionCenter, engine::SceneObject& fortuneTeller);
};

/// The car sequences frame the place left or right of centre: 0.5 ± [0.2, 0.4).
float CarLeavingScreenX(const std::function<float(float, float)>& randomFloat,
                        const std::function<int(int, int)>& randomInt);

} // namespace QMX::World
