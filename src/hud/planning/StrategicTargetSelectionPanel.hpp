#pragma once

/// The strategic target-selection mode's panel, step by step: the prompt to tap the receiving region, the plane
/// cards with their slots, the products the sender can move, then the amount slider with the product to change;
/// confirm and cancel throughout. It follows the mode each frame.

#include <optional>
#include <string>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "hud/planning/PlanningPanelParts.hpp"
#include "hud/planning/ProductSelector.hpp"
#include "hud/planning/StrategicTargetSelectionMode.hpp"

namespace engine {
class Button;
class Localization;
class SignalBus;
class Slider;
class Text;
class TweenManager;
} // namespace engine

namespace QMX::Hud {

class VehicleSelectorUI;

class StrategicTargetSelectionPanel final : public engine::Component
{
public:
    StrategicTargetSelectionPanel(StrategicTargetSelectionMode& mode, const engine::Localization* texts,
                                  engine::SignalBus* bus = nullptr, engine::TweenManager* tweens = nullptr)
        : mode_(mode), texts_(texts), bus_(bus), tweens_(tweens)
    {}

    /// Builds the panel's widgets under the mode's object.
    void Build();
    void Update() override;

    engine::Text* Prompt() const { return prompt_.Get(); }
    engine::SceneObject* ProductsRow() const { return productsRow_.Get(); }
    engine::SceneObject* AmountRow() const { return amountRow_.Get(); }
    engine::Slider* AmountSlider() const { return slider_.Get(); }
    engine::Button* ConfirmButton() const { return rows_.Confirm.Get(); }
    engine::Text* AmountLabel() const { return amount_.Get(); }
    const ProductSelector* Products() const { return products_ ? &*products_ : nullptr; }
    VehicleSelectorUI* Selector() const { return rows_.Selector.Get(); }

private:
    std::string Text(const char* key) const;
    void ShowProducts();

    StrategicTargetSelectionMode& mode_;
    const engine::Localization* texts_;
    engine::SignalBus* bus_;
    engine::TweenManager* tweens_;
    engine::Ref<engine::Text> prompt_, amount_;
    engine::Ref<engine::SceneObject> pickerPart_, productsRow_, amountRow_;
    engine::Ref<engine::Slider> slider_;
    std::optional<ProductSelector> products_;
    VehicleRows rows_;
    engine::Subscription sliderWatch_;
    /// What the product icons and the slider were last built for.
    const void* shownReceiver_ = nullptr;
    std::optional<StrategicTargetSelectionMode::ViewState> shownState_;
    int shownClears_ = -1;
};

} // namespace QMX::Hud
