/*
 * Builds the pieces that planning panels are put together from. AddPanel comes first, since its
 * result is the parent for the rest; AddVehicleRows then adds the whole vehicle section by way of
 * AddSlots, AddEstimateLine and AddCancelAndConfirm. What has to change later is returned in small
 * structs of references, which the panel fills on its updates, with EstimateLine::Show and
 * ChosenCarsLine supplying the texts. Buttons and sliders reach the mode only through the
 * callbacks passed in.
 */
#include "hud/planning/PlanningPanelParts.hpp"

#include <algorithm>

#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/controls/Slider.hpp"
#include "hud/planning/MissionSending.hpp"
#include "hud/planning/VehicleSelector.hpp"
#include "mapobjects/definitions/VehicleDefinitions.hpp"
#include "ui/widgets/TutorialMark.hpp"

namespace QMX::Hud {
namespace {
const engine::Color kConfirm{0.16f, 0.62f, 0.38f, 1};
const engine::Color kCancel{0.55f, 0.18f, 0.2f, 1};
} // namespace

void PlanningPanelParts::LaysOutAlone(engine::UiBuilder& part)
{
    // An existing canvas is kept, so calling this again for the same part changes nothing.
    if (!part.Object().GetComponent<engine::Canvas>()) part.Add<engine::Canvas>();
}

engine::UiBuilder PlanningPanelParts::AddPanel(engine::UiBuilder& root, float height, float stripHeight,
                                               Core::PointableObjectId missionInfo)
{
    // The panel's box is its lower part; above it the vehicle cards' strip lies over the map.
    engine::UiBuilder panel = root.Child("Panel");
    // The strip adds to the panel's height but not to the background's: a height of 430 and a
    // strip of 200 make a panel of 630 with its lower 430 filled.
    panel.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Position({0, 40}).Size({1400, height + stripHeight});
    engine::UiBuilder box = panel.Child("Background");
    box.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Size({0, height}).Image(Panel);
    // Undefined stands for a panel without a tutorial mark.
    if (missionInfo != Core::PointableObjectId::Undefined)
        UI::MarkForTutorial(box.Object(), missionInfo, Core::PointablePointerType::LookAt);
    return panel;
}

void PlanningPanelParts::MarkConfirm(const VehicleRows& rows, Core::PointableObjectId id)
{
    if (rows.Confirm) UI::MarkForTutorial(rows.Confirm->Object(), id, Core::PointablePointerType::Tap);
}

engine::Text* PlanningPanelParts::AddBottomLine(engine::UiBuilder& panel, const char* name, float bottom, float height,
                                                int fontSize)
{
    engine::UiBuilder line = panel.Child(name);
    // The line is 60 percent of its parent wide, 840 on a panel of 1400, which leaves the right
    // side to the buttons.
    line.Anchors({0, 0}, {0.6f, 0})
        .Pivot({0, 0})
        .Position({40, bottom})
        .Size({0, height})
        .Label("", fontSize, engine::Color::White(), engine::TextAnchor::MiddleLeft);
    return line.Get<engine::Text>();
}

void PlanningPanelParts::AddSlots(engine::UiBuilder& panel, float top, CarChoice& cars)
{
    engine::UiBuilder slots = panel.Child("Slots");
    slots.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, top}).Size({-80, 160});
    UI::MarkForTutorial(slots.Object(), Core::PointableObjectId::SelectedVehicleCards,
                        Core::PointablePointerType::LookAt);
    // The rows are laid out in slot units (a slot 430 wide, as the lock overlay counts) and drawn at half size.
    const auto row = [&slots](const char* name, float left) {
        engine::UiBuilder holder = slots.Child(name);
        // Doubled to make up for the half scale: on the panel the row takes SlotRowWidth by 150,
        // which fits the area's height of 160.
        holder.Anchors({left, 0.5f}, {left, 0.5f}).Pivot({0, 0.5f}).Size({2 * SlotRowWidth, 300});
        holder.Object().Transform().SetLocalScale({0.5f, 0.5f, 1});
        return holder;
    };
    engine::UiBuilder normalRow = row("NormalRow", 0);
    engine::UiBuilder normal = normalRow.Child("NormalSlots");
    normal.Stretch().Horizontal(VehicleSlotLockOverlay::Margin);
    engine::UiBuilder premiumRow = row("PremiumRow", 0.5f);
    engine::UiBuilder premium = premiumRow.Child("PremiumSlots");
    premium.Stretch().Horizontal(VehicleSlotLockOverlay::Margin);
    // Over the normal row's locked slots, its last ones; the choice places it by how many are locked.
    engine::UiBuilder overlay = normalRow.Child("LockOverlay");
    // A child of the row and not of NormalSlots, so the slots' horizontal layout does not place it
    // as one more slot. It is added after them to lie on top.
    overlay.Anchors({0, 0.5f}, {0, 0.5f}).Pivot({0, 0.5f}).Size({VehicleSlotLockOverlay::ItemWidth, 300});
    overlay.Image({0, 0, 0, 0.72f}).Horizontal(10);
    // SetHosts clears the choice, which fills the rows and places the overlay. All three objects
    // must therefore exist by now, and picks made earlier are dropped.
    cars.SetHosts(&normal.Object(), &premium.Object(), &overlay.Object());
}

AmountControls PlanningPanelParts::AddAmountControls(engine::UiBuilder& line, float left,
                                                     std::function<int32_t()> amount, std::function<void(int32_t)> set)
{
    AmountControls made;
    // The button asks for the amount at each press, so repeated presses count on from the current
    // value. Nothing is clamped here: at 0 it passes -1, so set has to deal with values out of
    // range.
    line.AddButton(
            "MinusOne", "➖", [amount, set] { set(amount() - 1); }, Control)
        .Anchors({0, 0.5f}, {0, 0.5f})
        .Pivot({0, 0.5f})
        .Position({left, 0})
        .Size({90, 90});
    // From beside the minus to the plus and the amount's label on the right.
    engine::UiBuilder slider = line.AddSlider("Slider", 0, 0, 0);
    // Around a centred pivot the slider runs from left + 120 to 400 before the line's right edge.
    // That is 30 clear of the minus button, which ends at left + 90, and 50 clear of the plus
    // button, which starts 350 before the edge.
    slider.Anchors({0, 0.5f}, {1, 0.5f}).Position({(left - 280) / 2, 0}).Size({-(left + 520), 50});
    made.Slider = slider.Get<engine::Slider>();
    // Set before the subscription, so the cast to an integer below has no fraction to cut off.
    made.Slider->WholeNumbers = true;
    made.Watch = made.Slider->OnValueChanged.Subscribe([set](float v) { set(static_cast<int32_t>(v)); });
    line.AddButton(
            "AddOne", "➕", [amount, set] { set(amount() + 1); }, Control)
        .Anchors({1, 0.5f}, {1, 0.5f})
        .Pivot({1, 0.5f})
        .Position({-260, 0})
        .Size({90, 90});
    engine::UiBuilder label = line.Child("Amount");
    label.Anchors({1, 0.5f}, {1, 0.5f}).Pivot({1, 0.5f}).Size({240, 90}).Label("", 40);
    made.Amount = label.Get<engine::Text>();
    return made;
}

VehicleRows PlanningPanelParts::AddVehicleRows(engine::UiBuilder& panel, float slotsTop, CarChoice& choice,
                                               std::function<bool(const std::string&)> pick,
                                               std::function<void()> cancel, std::function<void()> confirm)
{
    VehicleRows rows;
    // The slots come first because adding them clears the choice; the selector is then built on
    // the emptied rows.
    AddSlots(panel, slotsTop, choice);
    rows.Selector = engine::Ref<VehicleSelectorUI>(&panel.Add<VehicleSelectorUI>(choice, std::move(pick)));
    rows.Selector->Build(panel, 0);
    rows.Chosen = engine::Ref<engine::Text>(AddBottomLine(panel, "Chosen", 30, 60, 36));
    rows.Estimate = AddEstimateLine(panel);
    rows.Confirm = engine::Ref<engine::Button>(AddCancelAndConfirm(panel, std::move(cancel), std::move(confirm)));
    // Every mission panel's confirm sends the mission the lesson waits for.
    UI::KeepUsableForTutorial(*rows.Confirm, Core::TutorialTrigger::TargetSelectionConfirmed);
    return rows;
}

EstimateLine PlanningPanelParts::AddEstimateLine(engine::UiBuilder& panel)
{
    EstimateLine line;
    engine::UiBuilder info = panel.Child("Info");
    // Sits directly on the line of chosen cars, which takes the heights 30 to 90.
    info.Anchors({0, 0}, {0.6f, 0}).Pivot({0, 0}).Position({40, 90}).Size({0, 50});
    line.Info = engine::Ref<engine::SceneObject>(&info.Object());
    line.Time = engine::Ref<engine::Text>(AddBottomLine(info, "MissionTime", 0, 50, 32));
    line.Distance = engine::Ref<engine::Text>(AddBottomLine(info, "Distance", 0, 50, 32));
    // AddBottomLine puts both texts at 40, one over the other. This moves the distance to 420,
    // half of the info's 840.
    line.Distance->Object().GetComponent<engine::RectTransform>()->SetAnchoredPosition({420, 0});
    return line;
}

// carChosen shows or hides the whole line, everythingMoves only the time, so a distance can stand
// alone.
void EstimateLine::Show(const MissionEstimate& estimate, bool carChosen, bool everythingMoves, const std::string& dots)
{
    // Called on each panel update, so the active state is set only when it differs.
    if (Info && Info->ActiveSelf() != carChosen) Info->SetActive(carChosen);
    if (!carChosen || !Time || !Distance) return;
    if (Time->Object().ActiveSelf() != everythingMoves) Time->Object().SetActive(everythingMoves);
    // Non-empty dots take the place of both values, and the estimate is not read.
    if (!dots.empty()) {
        Time->SetText(dots);
        Distance->SetText(dots);
        return;
    }
    // The test for an empty text keeps the icon from standing without a value.
    Time->SetText(estimate.MissionTimeText().empty() ? "" : "⏱ " + estimate.MissionTimeText());
    Distance->SetText(estimate.DistanceText().empty() ? "" : "📏 " + estimate.DistanceText());
}

engine::Button* PlanningPanelParts::AddCancelAndConfirm(engine::UiBuilder& panel, std::function<void()> cancel,
                                                        std::function<void()> confirm)
{
    // Measured from the right edge, cancel covers 200 to 340 and confirm 40 to 180, which leaves a
    // gap of 20.
    panel.AddButton("Cancel", "✖", std::move(cancel), kCancel)
        .Anchors({1, 0}, {1, 0})
        .Pivot({1, 0})
        .Position({-200, 30})
        .Size({140, 110});
    engine::UiBuilder button = panel.AddButton("Confirm", "✔", std::move(confirm), kConfirm);
    button.Anchors({1, 0}, {1, 0}).Pivot({1, 0}).Position({-40, 30}).Size({140, 110});
    return button.Get<engine::Button>();
}

std::string PlanningPanelParts::ChosenCarsLine(const std::vector<const MapObjects::VehicleDefinition*>& kinds,
                                               const std::vector<std::string>& chosen)
{
    std::string line;
    // Follows the order of the kinds, not of the picks, and skips kinds with no pick: for kinds A,
    // B, C the picks B, A, B give A×1, then B×2. A chosen id that is not among the kinds is not
    // shown.
    for (const auto* kind : kinds) {
        const auto n = std::count(chosen.begin(), chosen.end(), kind->VehicleTypeId());
        if (n > 0) line += kind->Icon() + "×" + std::to_string(n) + "  ";
    }
    return line;
}

} // namespace QMX::Hud
