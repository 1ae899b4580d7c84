#pragma once

/// The HUD's own mode views (the map, the object details, the store view) and the controller that switches
/// between all eight once every feature has made its mode.

namespace QMX::Hud {

struct HudContext;

/// The map mode and its company bar.
struct MapViewInstaller
{
    static void Install(HudContext& hud);
};

/// The object details mode: a panel along the bottom with the object's icon and name, a close button and the
/// host of its details.
struct ObjectDetailsViewInstaller
{
    static void Install(HudContext& hud);
};

/// The premium store mode, with a button back to the map.
struct PremiumStoreViewInstaller
{
    static void Install(HudContext& hud);
};

/// The tooltip layer over the HUD, where every held element's tooltip shows; its slot is filled for the handles.
struct TooltipsInstaller
{
    static constexpr int CanvasSortingOrder = 900;
    static void Install(HudContext& hud);
};

/// The controller over the eight modes, attached to the HUD's face for the rest of the game.
struct HudControllerInstaller
{
    static void Install(HudContext& hud);
};

} // namespace QMX::Hud
