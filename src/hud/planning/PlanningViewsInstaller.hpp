#pragma once

/// The HUD's planning features: the three modes that choose where products and vehicles go, and the plane
/// selection's labels over the strategic map views.

namespace QMX::Hud {

struct HudContext;

/// The planning region, then the road, order and plane target selections, each with its panel.
struct PlanningViewsInstaller
{
    static void Install(HudContext& hud);
};

/// The plane selection's labels, drawn by the strategic map views, so installed after them.
struct StrategicSelectionLabelsInstaller
{
    static void Install(HudContext& hud);
};

} // namespace QMX::Hud
