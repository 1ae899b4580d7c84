/*
 * Builds the order panel's controls once in Build and rewrites their contents from the mode on
 * each Update, while the buttons act on the mode alone.
 */
#include "hud/planning/OrderFulfillmentPanel.hpp"

#include <algorithm>

#include "engine/ui/UiBuilder.hpp"
#include "hud/planning/OrderFulfillmentMode.hpp"
#include "hud/planning/PlanningPanelParts.hpp"
#include "hud/planning/VehicleSelector.hpp"
#include "mapobjects/definitions/VehicleDefinitions.hpp"

namespace QMX::Hud {

void OrderFulfillmentPanel::Build()
{
    engine::UiBuilder root(Object());
    constexpr float strip = VehicleSelectorUI::StripHeight;
    engine::UiBuilder panel =
        PlanningPanelParts::AddPanel(root, 430, strip, Core::PointableObjectId::OrderFulfillmentMissionInfo);
    engine::UiBuilder products = panel.Child("Products");
    // Offsets run down from the panel's top, whose first strip units belong to the vehicle cards,
    // so the line starts 20 below them.
    products.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, -strip - 20}).Size({-80, 70}).Label("", 40);
    products_ = engine::Ref<engine::Text>(products.Get<engine::Text>());
    // The callbacks hold the mode and not the panel, so the mode must outlive the buttons.
    OrderFulfillmentMode* mode = &mode_;
    rows_ = PlanningPanelParts::AddVehicleRows(
        panel, -strip - 110, mode_.Cars(), [mode](const std::string& id) { return mode->PickVehicle(id); },
        [mode] { mode->Cancel(); }, [mode] { mode->Confirm(); });
    PlanningPanelParts::MarkConfirm(rows_, Core::PointableObjectId::OrderFullfillmentViewConfirmButton);
}

void OrderFulfillmentPanel::Update()
{
    const auto kinds = mode_.Cars().Kinds();
    // The references are empty until Build has run, so an earlier Update skips them.
    if (products_) {
        std::string line;
        for (const auto& p : mode_.Products())
            line += mode_.IconOf(p.ProductId) + " " + std::to_string(p.Amount) + "  ";
        products_->SetText(line);
    }
    if (rows_.Chosen) rows_.Chosen->SetText(PlanningPanelParts::ChosenCarsLine(kinds, mode_.Cars().Chosen()));
    // The products are fixed at the start, so the time shows whenever a car is chosen; the empty
    // last argument selects the real texts.
    rows_.Estimate.Show(mode_.Estimate(), !mode_.Cars().Chosen().empty(), true, "");
    if (rows_.Confirm) rows_.Confirm->SetInteractable(mode_.CanConfirmMissionSelection());
}

} // namespace QMX::Hud
