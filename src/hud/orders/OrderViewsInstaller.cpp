/*
 * Adds the order views to the HUD: the city cards first, handing the dialogs to their services,
 * then the details' side icon.
 */
#include "hud/orders/OrderViewsInstaller.hpp"

#include "hud/context/HudContext.hpp"
#include "hud/orders/CityOrderViews.hpp"
#include "hud/orders/ObjectDetailsSideIcon.hpp"

namespace QMX::Hud {

void OrderViewsInstaller::Install(HudContext& hud)
{
    CityOrderViews::Attach(hud.Container, hud.World, hud.Canvas.Object()).Dialogs = &hud.Dialogs;
    ObjectDetailsSideIconUI::Build(*hud.Made.Views.ObjectDetails, hud.Container);
}

} // namespace QMX::Hud
