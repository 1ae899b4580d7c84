#pragma once

/// Puts the task board's panel on the HUD's map mode.

namespace QMX::Hud {
struct HudContext;
}

namespace QMX::Guidance {

struct TaskBoardViewsInstaller
{
    static void Install(Hud::HudContext& hud);
};

} // namespace QMX::Guidance
