#include "hud/planning/OrderFulfillmentPanel.hpp"

#include <algorithm>

#include "engine/ui/UiBuilder.hpp"
#include "hud/planning/OrderFulfillmentMode.hpp"
#include "hud/planning/PlanningPanelParts.hpp"
#include "mapobjects/definitions/VehicleDefinitions.hpp"

namespace QMX::Hud {

void OrderFulfillmentPanel::Build()
{
    engine::UiBuilder root(Object());
    engine::UiBuilder panel = PlanningPanelParts::AddPanel(root, 600);
    engine::UiBuilder products = panel.Child("Products");
    products.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, -20}).Size({-80, 70}).Label("", 40);
    products_ = engine::Ref<engine::Text>(products.Get<engine::Text>());
    engine::UiBuilder cars = panel.Child("Cars");
    cars.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, -100}).Size({-80, 110}).Horizontal(20);
    cars_ = engine::Ref<engine::SceneObject>(&cars.Object());
    PlanningPanelParts::AddSlots(panel, -230, mode_.Cars());
    chosen_ = engine::Ref<engine::Text>(PlanningPanelParts::AddBottomLine(panel, "Chosen", 30, 60, 36));
    estimate_ = PlanningPanelParts::AddEstimateLine(panel);
    OrderFulfillmentMode* mode = &mode_;
    confirm_ = engine::Ref<engine::Button>(PlanningPanelParts::AddCancelAndConfirm(
        panel, [mode] { mode->Cancel(); }, [mode] { mode->Confirm(); }));
}

void OrderFulfillmentPanel::Update()
{
    const auto kinds = mode_.Cars().Kinds();
    if (shownCity_ != mode_.Receiver() || shownKinds_ != kinds.size()) {
        shownCity_ = mode_.Receiver();
        shownKinds_ = kinds.size();
        if (cars_) {
            OrderFulfillmentMode* mode = &mode_;
            PlanningPanelParts::RebuildCarButtons(*cars_, carButtons_, kinds,
                                                  [mode](const std::string& id) { mode->PickVehicle(id); });
        }
    }
    if (products_) {
        std::string line;
        for (const auto& p : mode_.Products())
            line += mode_.IconOf(p.ProductId) + " " + std::to_string(p.Amount) + "  ";
        products_->SetText(line);
    }
    if (chosen_) chosen_->SetText(PlanningPanelParts::ChosenCarsLine(kinds, mode_.Cars().Chosen()));
    estimate_.Show(mode_.Estimate(), !mode_.Cars().Chosen().empty(), true, "");
    if (confirm_) confirm_->SetInteractable(mode_.CanConfirmMissionSelection());
}

} // namespace QMX::Hud
