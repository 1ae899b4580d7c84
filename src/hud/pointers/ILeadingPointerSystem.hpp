#pragma once

/// Starts and clears the arrows that lead the eye to places of the map, each known by a 16-character id.

#include <string>

#include "engine/math/Vector.hpp"
#include "hud/pointers/PointerSettings.hpp"

namespace QMX::Hud {

class ILeadingPointerSystem
{
public:
    virtual ~ILeadingPointerSystem() = default;
    virtual void ClearAllPointers() = 0;
    /// An unknown id only logs a warning.
    virtual void ClearPointer(const std::string& pointerId) = 0;
    /// The new arrow's id. With `hideWhenInView` the arrow shows only while its target is off screen and no
    /// tutorial runs.
    virtual std::string StartPointer(engine::Vec3 targetPosition, bool hideWhenInView,
                                     const PointerSettings& pointerSettings) = 0;
    /// Keeps the arrows above a panel of this height at the bottom of the screen, in canvas units (0 frees it):
    /// a place under it counts as off screen.
    virtual void KeepClearAtBottom(float height) = 0;
};

} // namespace QMX::Hud
