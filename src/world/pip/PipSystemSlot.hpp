#pragma once
/// The scene's inset as the services made before the scene see it: the transport manager is resolved when the
/// scene's context starts, the inset is built with the map camera afterwards.

#include <memory>
#include <optional>

#include "engine/scene/Ref.hpp"
#include "world/pip/PipSystem.hpp"
#include "world/pip/PipTypes.hpp"

namespace QMX::World {

class PipSystemSlot final : public IPipSystem
{
public:
    void Fill(PipSystem* system) { system_ = system; }
    /// The inset, or null before it is built and after its scene went.
    PipSystem* Value() const { return system_.Get(); }

    /// Refused (none) while there is no inset.
    std::shared_ptr<IPipCameraHandler> ShowPip(engine::Vec3 worldLocation, PipPriority priority,
                                               std::optional<float> animationDuration = {},
                                               std::optional<float> autoCloseTimeout = {}) override
    {
        PipSystem* system = system_.Get();
        return system ? system->ShowPip(worldLocation, priority, animationDuration, autoCloseTimeout) : nullptr;
    }
    void HidePip(std::optional<float> animationDuration = {}) override
    {
        if (PipSystem* system = system_.Get()) system->HidePip(animationDuration);
    }

private:
    engine::Ref<PipSystem> system_;
};

} // namespace QMX::World
