#pragma once
/// The scene's picture-in-picture service as the container hands it out: the inset is a scene object built
/// after the context, so the services made with the context reach it through this slot.

#include <memory>
#include <optional>

#include "engine/scene/Ref.hpp"
#include "world/pip/PipTypes.hpp"

namespace QMX::World {

class PipSystem;

/// Forwards to the inset once the map camera's set-up attached it; refuses every request before and after.
class PipSlot final : public IPipSystem
{
public:
    PipSlot();
    ~PipSlot() override;
    PipSlot(const PipSlot&) = delete;
    PipSlot& operator=(const PipSlot&) = delete;

    void Attach(PipSystem& system);

    std::shared_ptr<IPipCameraHandler> ShowPip(engine::Vec3 worldLocation, PipPriority priority,
                                               std::optional<float> animationDuration = {},
                                               std::optional<float> autoCloseTimeout = {}) override;
    void HidePip(std::optional<float> animationDuration = {}) override;

private:
    struct Target;
    std::unique_ptr<Target> target_;
};

} // namespace QMX::World
