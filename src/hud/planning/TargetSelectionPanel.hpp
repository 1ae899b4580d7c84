#pragma once

/// The regional target-selection mode's panel: the amount slider with its minus and plus, the vehicle cards to
/// pick cars from with their slots, and confirm and cancel. It follows the mode each frame.

#include <string>
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/controls/Slider.hpp"
#include "hud/planning/AmountSelectorIcons.hpp"
#include "hud/planning/PlanningPanelParts.hpp"
#include "hud/planning/VehicleSelector.hpp"

namespace engine {
class IFrameClock;
class Localization;
} // namespace engine

namespace QMX::Hud {

class TargetSelectionMode;

class TargetSelectionPanel final : public engine::Component
{
public:
    TargetSelectionPanel(TargetSelectionMode& mode, const engine::IFrameClock* clock, const engine::Localization* texts)
        : mode_(mode), clock_(clock), texts_(texts)
    {}

    /// Builds the panel's widgets under the mode's object.
    void Build();
    void Update() override;

    engine::Slider* AmountSlider() const { return slider_.Get(); }
    engine::Button* ConfirmButton() const { return rows_.Confirm.Get(); }
    engine::Text* AmountLabel() const { return amount_.Get(); }
    engine::Text* CaptionLabel() const { return caption_.Get(); }
    engine::Text* ChosenLabel() const { return rows_.Chosen.Get(); }
    engine::Text* MissionTimeLabel() const { return rows_.Estimate.Time.Get(); }
    engine::Text* DistanceLabel() const { return rows_.Estimate.Distance.Get(); }
    const AmountSelectorIcons& Icons() const { return icons_; }
    VehicleSelectorUI* Selector() const { return rows_.Selector.Get(); }

private:
    std::string Text(const char* key) const;

    TargetSelectionMode& mode_;
    const engine::IFrameClock* clock_;
    const engine::Localization* texts_;
    engine::Ref<engine::Slider> slider_;
    engine::Ref<engine::Text> amount_, caption_;
    engine::Ref<engine::SceneObject> sliderRow_, iconsHost_;
    VehicleRows rows_;
    AmountSelectorIcons icons_;
    int32_t shownAmount_ = -1;
    const void *shownSelection_ = nullptr, *shownSender_ = nullptr;
    int shownStart_ = -1;
    engine::Subscription sliderWatch_;
};

} // namespace QMX::Hud
