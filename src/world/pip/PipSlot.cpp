#include "world/pip/PipSlot.hpp"

namespace QMX::World {

std::shared_ptr<IPipCameraHandler> PipSlot::ShowPip(engine::Vec3 worldLocation, PipPriority priority,
                                                    std::optional<float> animationDuration,
                                                    std::optional<float> autoCloseTimeout)
{
    PipSystem* system = system_.Get();
    if (!system) return nullptr;
    return system->ShowPip(worldLocation, priority, animationDuration, autoCloseTimeout);
}

void PipSlot::HidePip(std::optional<float> animationDuration)
{
    if (PipSystem* system = system_.Get()) system->HidePip(animationDuration);
}

} // namespace QMX::World
