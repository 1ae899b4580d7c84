/*
 * Runs the inset's camera sequences by pointing virtual cameras at the objects handed to Run. Each
 * Run first calls Enable, which activates the object and restarts its blend list, and then sets
 * what each camera follows and looks at. Disable switches both off but leaves the targets as they
 * were.
 */
#include "world/pip/CameraAnimations.hpp"

#include "engine/scene/SceneObject.hpp"

namespace QMX::World {

void CameraAnimationBase::Enable()
{
    Object().SetActive(true);
    // A sequence without a blend list is still activated, but has nothing to restart.
    if (engine::BlendListCamera* list = blendList.Get()) {
        list->SetEnabled(true);
        Reset();
    }
}

void CameraAnimationBase::Disable()
{
    Object().SetActive(false);
    if (engine::BlendListCamera* list = blendList.Get()) list->SetEnabled(false);
}

void CameraAnimationBase::Reset()
{
    // As a fresh start with no camera before it: the first camera at once, no blend.
    if (engine::BlendListCamera* list = blendList.Get()) list->Reset();
}

void CameraAnimationBase::Target(engine::VirtualCamera* camera, engine::SceneObject* follow,
                                 engine::SceneObject* lookAt)
{
    // An unset camera slot is skipped, so the rest of the sequence still gets its targets.
    if (!camera) return;
    camera->Follow = follow;
    camera->LookAt = lookAt;
}

float CarLeavingScreenX(const std::function<float(float, float)>& randomFloat,
                        const std::function<int(int, int)>& randomInt)
{
    const float offset = randomFloat ? randomFloat(0.2f, 0.4f) : 0.3f;
    const int sign = randomInt ? randomInt(-1, 1) : 0; // -1 or 0
    // A draw of 0.25 gives 0.25 with sign -1 and 0.75 with 0. Without the two functions the result
    // is 0.8.
    return sign == -1 ? 0.5f - offset : 0.5f + offset;
}

void CarLeavingShortCameraAnimation::Run(engine::SceneObject& poi, engine::SceneObject& vehicle)
{
    Enable();
    Target(initialCamera.Get(), &poi, &poi);
    Target(poiCamera.Get(), &poi, &poi);
    // Stays at the place but looks at the vehicle, which makes the turn between the two.
    Target(poiIntoVehicleCamera.Get(), &poi, &vehicle);
    Target(vehicleCamera1.Get(), &vehicle, &vehicle);
    Target(vehicleCamera2.Get(), &vehicle, &vehicle);
    if (engine::VirtualCamera* c = initialCamera.Get())
        c->ComposerScreenX = CarLeavingScreenX(randomFloat_, randomInt_);
}

void CarLeavingLongCameraAnimation::Run(engine::SceneObject& poi, engine::SceneObject& vehicle)
{
    Enable();
    Target(initialCamera.Get(), &poi, &poi);
    Target(poiCamera.Get(), &poi, &poi);
    Target(poiIntoVehicleCamera.Get(), &poi, &vehicle);
    Target(vehicleCamera.Get(), &vehicle, &vehicle);
    // Drawn anew on each run, and only for the opening camera.
    if (engine::VirtualCamera* c = initialCamera.Get())
        c->ComposerScreenX = CarLeavingScreenX(randomFloat_, randomInt_);
}

void FortuneTellerCameraAnimation::Run(engine::SceneObject&, engine::SceneObject& fortuneTeller)
{
    Enable();
    Target(initCamera.Get(), &fortuneTeller, &fortuneTeller);
    Target(ftCamera.Get(), &fortuneTeller, &fortuneTeller);
    Target(ftFlyAwayCamera.Get(), &fortuneTeller, &fortuneTeller);
}

} // namespace QMX::World
