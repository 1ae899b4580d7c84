#pragma once
/// The picture-in-picture inset as callers see it: priorities, animation lengths, the service and the handle
/// through which a caller runs a camera sequence.

#include <memory>
#include <optional>
#include <typeinfo>

#include "engine/math/Vector.hpp"
#include "engine/signals/Event.hpp"

namespace QMX::World {

class CameraAnimationBase;
class PerspectiveCameraController;

enum class PipPriority : int
{
    None = 0,
    DebugLowest = 1,
    VehicleLeaving = 2,
    FortuneTeller = 3,
    DebugNearlyHighest = 4,
    DebugHighest = 5,
};

struct PipAnimation
{
    /// The show and hide animation all callers use.
    static constexpr float Short = 0.5f;
    /// The hide animation when the player taps the inset.
    static constexpr float QuickDismiss = 0.3f;
};

class IPipCameraHandler
{
public:
    virtual ~IPipCameraHandler() = default;
    /// Raised once when the inset this handler was given for is replaced or hidden.
    engine::Event<IPipCameraHandler&> OnEnded;
    /// The inset camera's controller, or null once the handler has ended.
    virtual PerspectiveCameraController* Controller() const = 0;
    /// The sequence of that type; throws ArgumentError for a type the handler does not know.
    template <class T> T& GetCameraAnimation() const { return static_cast<T&>(GetCameraAnimation(typeid(T))); }

protected:
    virtual CameraAnimationBase& GetCameraAnimation(const std::type_info& type) const = 0;
};

class IPipSystem
{
public:
    virtual ~IPipSystem() = default;
    /// None when refused (switched off, strategic map shown, a higher priority inset on screen).
    virtual std::shared_ptr<IPipCameraHandler> ShowPip(engine::Vec3 worldLocation, PipPriority priority,
                                                       std::optional<float> animationDuration = {},
                                                       std::optional<float> autoCloseTimeout = {}) = 0;
    virtual void HidePip(std::optional<float> animationDuration = {}) = 0;
};

} // namespace QMX::World
