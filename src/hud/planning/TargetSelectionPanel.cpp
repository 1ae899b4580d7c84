/*
 * Lays out the widgets for choosing an amount and cars, then copies the mode's state into them
 * every frame. Input goes the other way, through the callbacks Build hands to the amount controls
 * and the vehicle rows, so amount, cars and ends live in the mode alone. The panel remembers only
 * what it last showed, to tell when icons and slider range need rebuilding. Build has to come
 * before Update has anything to fill.
 */
#include "hud/planning/TargetSelectionPanel.hpp"

#include <algorithm>

#include "core/util/NumbersFormat.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/controls/Slider.hpp"
#include "hud/planning/PlanningPanelParts.hpp"
#include "hud/planning/TargetSelectionMode.hpp"
#include "hud/planning/VehicleSelector.hpp"
#include "mapobjects/definitions/VehicleDefinitions.hpp"

namespace QMX::Hud {

std::string TargetSelectionPanel::Text(const char* key) const
{
    // Without a localization service the labels come out empty.
    return texts_ ? texts_->Get("QMXLang", key) : std::string();
}

void TargetSelectionPanel::Build()
{
    engine::UiBuilder root(Object());
    constexpr float strip = VehicleSelectorUI::StripHeight;
    engine::UiBuilder panel =
        PlanningPanelParts::AddPanel(root, 740, strip, Core::PointableObjectId::TargetSelectionMissionInfo);

    // Offsets count down from the strip's lower edge: the caption fills 20 to 80, the amount row
    // 90 to 180, the icons 200 to 400, and the vehicle rows start at 420. A taller part has to
    // push down those below it.
    engine::UiBuilder caption = panel.Child("Caption");
    caption.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, -strip - 20}).Size({-80, 60}).Label("", 40);
    caption_ = engine::Ref<engine::Text>(caption.Get<engine::Text>());
    PlanningPanelParts::LaysOutAlone(caption);

    engine::UiBuilder row = panel.Child("AmountRow");
    row.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, -strip - 90}).Size({-80, 90});
    sliderRow_ = engine::Ref<engine::SceneObject>(&row.Object());
    PlanningPanelParts::LaysOutAlone(row);
    // The callbacks copy this pointer, so the mode has to outlive the widgets.
    TargetSelectionMode* mode = &mode_;
    AmountControls controls = PlanningPanelParts::AddAmountControls(
        row, 0, [mode] { return mode->Amount(); }, [mode](int32_t amount) { mode->SetAmount(amount); });
    slider_ = engine::Ref<engine::Slider>(controls.Slider);
    amount_ = engine::Ref<engine::Text>(controls.Amount);
    // Moved into a member because the controls struct ends with Build.
    sliderWatch_ = std::move(controls.Watch);

    // What leaves the sender and reaches the receiver, under the slider.
    engine::UiBuilder icons = panel.Child("SelectorProducts");
    icons.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, -strip - 200}).Size({-80, 200}).Horizontal(16);
    iconsHost_ = engine::Ref<engine::SceneObject>(&icons.Object());
    PlanningPanelParts::LaysOutAlone(icons);

    rows_ = PlanningPanelParts::AddVehicleRows(
        panel, -strip - 420, mode_.Cars(), [mode](const std::string& id) { return mode->PickVehicle(id); },
        [mode] { mode->Cancel(); }, [mode] { mode->Confirm(); });
    PlanningPanelParts::MarkConfirm(rows_, Core::PointableObjectId::TargetSelectionViewConfirmButton);
}

void TargetSelectionPanel::Update()
{
    // Runs first, so the labels below show the state after this frame's time has passed.
    if (clock_) mode_.Advance(clock_->DeltaTime());
    // The start count catches a new selection between the same two ends, which the pointers alone
    // would miss. It begins at -1 here and at 0 in the mode, so the first Update always rebuilds.
    if (shownStart_ != mode_.Starts() || shownSelection_ != mode_.Receiver() || shownSender_ != mode_.Sender()) {
        shownStart_ = mode_.Starts();
        shownSelection_ = mode_.Receiver();
        shownSender_ = mode_.Sender();
        // No amount is -1, so the icons get their numbers again below even when the amount stayed
        // the same.
        shownAmount_ = -1;
        if (iconsHost_)
            icons_.Rebuild(*iconsHost_, mode_.OfferedStacks(mode_.Sender()), mode_.OfferedStacks(mode_.Receiver()));
        if (slider_) {
            slider_->SetRange(0, static_cast<float>(mode_.MaxAmount()));
            slider_->SetValueWithoutNotify(static_cast<float>(mode_.Amount()));
        }
    }
    const bool empty = mode_.Offer().IsEmpty();
    if (sliderRow_) sliderRow_->SetActive(!empty);
    if (caption_)
        caption_->SetText(empty ? Text("StorageEmptyLabel")
                                : Text(mode_.Offer().CountsBatches ? "MakeLabel" : "MoveLabel"));
    // Follows changes that did not come from the slider. The value is cut to a whole number first,
    // so a handle at 7.9 agrees with an amount of 7. Setting it without notifying keeps the write
    // from coming back as input.
    if (slider_ && static_cast<int32_t>(slider_->Value()) != mode_.Amount())
        slider_->SetValueWithoutNotify(static_cast<float>(mode_.Amount()));
    if (shownAmount_ != mode_.Amount()) {
        shownAmount_ = mode_.Amount();
        icons_.Show(mode_.SelectedProducts());
    }
    if (amount_)
        amount_->SetText(Core::NumbersFormat::FormatNumber(static_cast<float>(mode_.Amount())) + " / " +
                         Core::NumbersFormat::FormatNumber(static_cast<float>(mode_.MaxAmount())));
    if (rows_.Chosen)
        rows_.Chosen->SetText(PlanningPanelParts::ChosenCarsLine(mode_.CarKinds(), mode_.ChosenVehicles()));
    const auto products = mode_.SelectedProducts();
    // One selected product at zero makes the third argument false.
    rows_.Estimate.Show(mode_.Estimate(), !mode_.ChosenVehicles().empty(),
                        std::all_of(products.begin(), products.end(), [](const auto& p) { return p.Amount > 0; }),
                        mode_.PendingRefresh().IsRunning() ? mode_.PendingRefresh().Dots() : "");
    if (rows_.Confirm) rows_.Confirm->SetInteractable(mode_.CanConfirmMissionSelection());
}

} // namespace QMX::Hud
