#pragma once
/// What the mission-planning panels share: their colours, the box under the vehicle cards, the slots, the
/// cancel and confirm buttons and the line of the cars picked so far.

#include <functional>
#include <string>
#include <vector>

#include "core/contracts/Tutorial.hpp"
#include "engine/math/Vector.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "hud/planning/VehicleSlots.hpp"

namespace engine {
class Button;
class Slider;
class Text;
class SceneObject;
class UiBuilder;
} // namespace engine
namespace QMX::MapObjects {
class VehicleDefinition;
}

namespace QMX::Hud {

class CarChoice;
class MissionEstimate;
class VehicleSelectorUI;

/// The estimate's line: how long the mission takes and how far the first car drives.
struct EstimateLine
{
    engine::Ref<engine::SceneObject> Info;
    engine::Ref<engine::Text> Time, Distance;

    /// Shown while a car is chosen; the time only while every product moves; `dots` in both while a refresh
    /// waits.
    void Show(const MissionEstimate& estimate, bool carChosen, bool everythingMoves, const std::string& dots);
};

/// The amount's controls: ➖, the slider, ➕ and the "n / max" label.
struct AmountControls
{
    engine::Slider* Slider = nullptr;
    engine::Text* Amount = nullptr;
    /// The slider's moves set the amount while this lives.
    engine::Subscription Watch;
};

/// What every planning panel holds under its own rows.
struct VehicleRows
{
    engine::Ref<VehicleSelectorUI> Selector;
    engine::Ref<engine::Text> Chosen;
    EstimateLine Estimate;
    engine::Ref<engine::Button> Confirm;
};

struct PlanningPanelParts
{
    /// Opaque: a solid box is filled without blending, the cheapest thing a software renderer draws.
    static constexpr engine::Color Panel{0.08f, 0.1f, 0.16f, 1};
    /// The car buttons and the amount steps.
    static constexpr engine::Color Control{0.2f, 0.3f, 0.48f, 1};
    /// Three slots and their gaps, in slot units.
    static constexpr float SlotRowWidth = 3 * 430 + 2 * 5;

    /// Gives the part a canvas of its own, so that what changes in it every frame (the amount while the slider
    /// moves) lays out only the part, not the whole panel with its cards.
    static void LaysOutAlone(engine::UiBuilder& part);
    /// The panel along the bottom of the screen: a dark box `height` tall with `stripHeight` above it for the
    /// vehicle cards.
    /// The mission's info box below the cards' strip, marked as `missionInfo` for the lessons.
    static engine::UiBuilder AddPanel(engine::UiBuilder& root, float height, float stripHeight,
                                      Core::PointableObjectId missionInfo = Core::PointableObjectId::Undefined);
    /// Names the panel's confirm for the lessons that point at it.
    static void MarkConfirm(const VehicleRows& rows, Core::PointableObjectId id);
    /// A left-aligned label at the panel's bottom left, `bottom` above its edge (the picked cars, the estimate).
    static engine::Text* AddBottomLine(engine::UiBuilder& panel, const char* name, float bottom, float height,
                                       int fontSize);
    /// The chosen cars' slot rows, `top` below the panel's top edge: the normal row, the premium row and the
    /// overlay over the locked slots, drawn for `cars`.
    static void AddSlots(engine::UiBuilder& panel, float top, CarChoice& cars);
    /// The amount's controls across `line`, `left` in from its left edge: the steps move the amount one up or
    /// down from `amount`, and they and the slider hand the new amount to `set`.
    static AmountControls AddAmountControls(engine::UiBuilder& line, float left, std::function<int32_t()> amount,
                                            std::function<void(int32_t)> set);
    /// The slots `slotsTop` below the panel's top, the vehicle cards on the strip (`pick` puts one of a kind into a
    /// slot), the picked vehicles' line, the estimate, and cancel and confirm.
    static VehicleRows AddVehicleRows(engine::UiBuilder& panel, float slotsTop, CarChoice& choice,
                                      std::function<bool(const std::string&)> pick, std::function<void()> cancel,
                                      std::function<void()> confirm);
    /// The estimate's line above the picked cars' line.
    static EstimateLine AddEstimateLine(engine::UiBuilder& panel);
    /// ✖ and ✔ at the panel's bottom right; gives the confirm button.
    static engine::Button* AddCancelAndConfirm(engine::UiBuilder& panel, std::function<void()> cancel,
                                               std::function<void()> confirm);
    /// "🚐×2  🚚×1  ": the picked cars by kind, in the kinds' order.
    static std::string ChosenCarsLine(const std::vector<const MapObjects::VehicleDefinition*>& kinds,
                                      const std::vector<std::string>& chosen);
};

} // namespace QMX::Hud
