#pragma once
/// Where the player points: the last finger on the screen, else the mouse; and whether one is pressed.

#include "engine/input/Input.hpp"
#include "engine/math/Vector.hpp"

namespace QMX::Minigames {

struct QmxInput
{
    /// The last touch in the touch list, with depth 0; the mouse position when nothing touches.
    static engine::Vec3 PointerPosition(const engine::Input& input);
    /// A finger on the screen, or the left mouse button held.
    static bool PrimaryHeld(const engine::Input& input);
};

} // namespace QMX::Minigames
