/*
 * Gives touches precedence over the mouse, whose position counts only while no finger is down.
 */
#include "minigames/core/QmxInput.hpp"

namespace QMX::Minigames {

engine::Vec3 QmxInput::PointerPosition(const engine::Input& input)
{
    if (input.TouchCount() == 0) {
        const engine::Vec2 mouse = input.MousePosition();
        return {mouse.x, mouse.y, 0};
    }
    // Reached only with a touch present, as back() requires.
    const engine::Vec2 last = input.Touches().back().Position;
    return {last.x, last.y, 0};
}

bool QmxInput::PrimaryHeld(const engine::Input& input)
{
    return input.TouchCount() > 0 || input.GetMouseButton(0);
}

} // namespace QMX::Minigames
