#pragma once

/// The order-fulfilment mode's panel: what goes, the vehicle cards to pick cars from, the picked ones, confirm and
/// cancel.

#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/planning/PlanningPanelParts.hpp"
#include "hud/planning/VehicleSelector.hpp"

namespace QMX::Hud {

class OrderFulfillmentMode;

class OrderFulfillmentPanel final : public engine::Component
{
public:
    explicit OrderFulfillmentPanel(OrderFulfillmentMode& mode) : mode_(mode) {}

    void Build();
    void Update() override;
    engine::Button* ConfirmButton() const { return rows_.Confirm.Get(); }
    VehicleSelectorUI* Selector() const { return rows_.Selector.Get(); }

private:
    OrderFulfillmentMode& mode_;
    engine::Ref<engine::Text> products_;
    VehicleRows rows_;
};

} // namespace QMX::Hud
