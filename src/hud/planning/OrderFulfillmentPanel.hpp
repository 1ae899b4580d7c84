#pragma once

/// The order-fulfilment mode's panel: what goes, the car kinds to pick, the picked ones, confirm and cancel.

#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/controls/Button.hpp"
#include "hud/planning/PlanningPanelParts.hpp"

namespace QMX::Hud {

class OrderFulfillmentMode;

class OrderFulfillmentPanel final : public engine::Component
{
public:
    explicit OrderFulfillmentPanel(OrderFulfillmentMode& mode) : mode_(mode) {}

    void Build();
    void Update() override;
    engine::Button* ConfirmButton() const { return confirm_.Get(); }

private:
    OrderFulfillmentMode& mode_;
    engine::Ref<engine::Button> confirm_;
    engine::Ref<engine::Text> products_, chosen_;
    EstimateLine estimate_;
    engine::Ref<engine::SceneObject> cars_;
    std::vector<engine::Ref<engine::SceneObject>> carButtons_;
    const void* shownCity_ = nullptr;
    size_t shownKinds_ = 0;
};

} // namespace QMX::Hud
