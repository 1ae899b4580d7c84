/*
 * Both signs switch an object on and off: the indicator its own, the spinner its image's, which it
 * also turns while busy.
 */
#include "ui/widgets/BusyIndicators.hpp"

#include "engine/scene/SceneObject.hpp"
#include "engine/scene/Transform.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiSystem.hpp"

namespace QMX::UI {

bool DorVaneBusyIndicator::IsBusy() const
{
    return Object().ActiveSelf();
}
void DorVaneBusyIndicator::SetIsBusy(bool busy)
{
    Object().SetActive(busy);
}
void DorVaneBusyIndicator::Awake()
{
    // Overrides any SetIsBusy call made before Awake.
    Object().SetActive(IsBusyOnDefault);
}

void Spinner::Update()
{
    if (!spinnerImage_) return;
    // The image belongs on another object, since deactivating the spinner's own would stop this
    // Update.
    spinnerImage_->Object().SetActive(IsBusy);
    if (!IsBusy) return;
    engine::Transform& t = spinnerImage_->Transform();
    engine::Vec3 euler = t.LocalEulerAngles();
    euler.z -= SpinnerSpeed * engine::UiSystem::DeltaTime();
    t.SetLocalEulerAngles(euler);
}

} // namespace QMX::UI
