/*
 * Passes requests on to a PipSystem named later through Attach; while there is none, a show
 * returns null and a hide does nothing.
 */
#include "world/pip/PipSlot.hpp"

#include "world/camera/CameraController.hpp"
#include "world/pip/PipSystem.hpp"

namespace QMX::World {

// Kept out of the header so that PipSystem can stay forward-declared there.
struct PipSlot::Target
{
    engine::Ref<PipSystem> System;
};

PipSlot::PipSlot() : target_(std::make_unique<Target>()) {}

// Defined here because unique_ptr needs the complete Target to delete it.
PipSlot::~PipSlot() = default;

void PipSlot::Attach(PipSystem& system)
{
    target_->System = engine::Ref<PipSystem>(&system);
}

std::shared_ptr<IPipCameraHandler> PipSlot::ShowPip(engine::Vec3 worldLocation, PipPriority priority,
                                                    std::optional<float> animationDuration,
                                                    std::optional<float> autoCloseTimeout)
{
    PipSystem* system = target_->System.Get();
    if (!system) return nullptr;
    return system->ShowPip(worldLocation, priority, animationDuration, autoCloseTimeout);
}

void PipSlot::HidePip(std::optional<float> animationDuration)
{
    if (PipSystem* system = target_->System.Get()) system->HidePip(animationDuration);
}

} // namespace QMX::World
