#pragma once

/// The HUD's construction feature: the selection and placement modes and the arrows that lead to a place.

namespace QMX::Hud {

struct HudContext;

struct ConstructionViewsInstaller
{
    static void Install(HudContext& hud);
};

} // namespace QMX::Hud
