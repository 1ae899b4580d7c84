/*
 * Builds the widgets for each step once, then keeps them in line with the mode by polling it.
 * Input goes one way, from the widgets' callbacks into the mode, and Update reads the result back
 * on a later frame, so no callback changes what is shown by itself. The shown fields remember the
 * state, receiver and clear count last drawn; they keep the product icons and the slider's range
 * from being rebuilt each frame. Build has to run first, as until then Update finds no widgets to
 * fill.
 */
#include "hud/planning/StrategicTargetSelectionPanel.hpp"

#include "core/util/NumbersFormat.hpp"
#include "economy/products/Product.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/controls/Slider.hpp"
#include "hud/planning/VehicleSelector.hpp"
#include "hud/strategic/StrategicRegionMapView.hpp"
#include "mapobjects/components/Storage.hpp"
#include "mapobjects/definitions/VehicleDefinitions.hpp"
#include "world/strategic/StrategicRegionTargetable.hpp"

namespace QMX::Hud {

namespace {
using State = StrategicTargetSelectionMode::ViewState;
}

// Gives an empty string without a localization, so the panel can still be built, with blank
// captions.
std::string StrategicTargetSelectionPanel::Text(const char* key) const
{
    return texts_ ? texts_->Get("QMXLang", key) : std::string();
}

void StrategicTargetSelectionPanel::Build()
{
    engine::UiBuilder root(Object());
    // The callbacks below capture this pointer by value and not the panel, so the mode has to
    // outlive the widgets.
    StrategicTargetSelectionMode* mode = &mode_;

    // Before a region is tapped: the prompt and a way back, over the strategic map.
    engine::UiBuilder target = root.Child("TargetPanel");
    target.Anchors({0.5f, 1}, {0.5f, 1}).Pivot({0.5f, 1}).Position({0, -150}).Size({1100, 120});
    target.Image(PlanningPanelParts::Panel);
    engine::UiBuilder prompt = target.Child("Prompt");
    prompt.Stretch({30, 180, 0, 0}).Label(Text("RegionTargetSelectViewInstructionChooseTarget"), 44);
    prompt_ = engine::Ref<engine::Text>(prompt.Get<engine::Text>());
    target.AddButton("Cancel", "✖", [mode] { mode->Cancel(); }, {0.55f, 0.18f, 0.2f, 1})
        .Anchors({1, 0.5f}, {1, 0.5f})
        .Pivot({1, 0.5f})
        .Position({-10, 0})
        .Size({140, 100});

    constexpr float strip = VehicleSelectorUI::StripHeight;
    engine::UiBuilder panel = PlanningPanelParts::AddPanel(root, 560, strip);
    pickerPart_ = engine::Ref<engine::SceneObject>(&panel.Object());

    // The products the sender holds and the receiver takes; a tap picks one.
    engine::UiBuilder products = panel.Child("ProductsRow");
    // Offsets count down from the panel's top edge. The row starts 10 below the vehicle strip and
    // is 220 high, so it ends at 230; the vehicle rows are given 250, which leaves a gap of 20.
    products.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, -strip - 10}).Size({-80, 220});
    products.Child("Caption")
        .Anchors({0, 1}, {1, 1})
        .Pivot({0.5f, 1})
        .Size({0, 60})
        .Label(Text("ProductSelectorTitleLabel"), 40);
    engine::UiBuilder icons = products.Child("Icons");
    icons.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Size({0, 150}).Horizontal(16);
    productsRow_ = engine::Ref<engine::SceneObject>(&products.Object());
    // Made here and not in the constructor because the selector needs the icon row to stand in.
    // Products() is null until then.
    products_.emplace(icons.Object(), bus_, tweens_);
    // Picking a product also moves the mode on to AmountSelect; the next Update then swaps this
    // row for the amount row.
    products_->OnItemSelectionChanged = [mode](Economy::IProduct& product) {
        mode->SelectProduct(product.ProductDefinition().ProductId());
    };

    // The chosen product's amount, with the way back to the products.
    engine::UiBuilder row = panel.Child("AmountRow");
    // Takes the same place as the products row. The two never show together, because Update ties
    // each to a different state.
    row.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, -strip - 10}).Size({-80, 220});
    amountRow_ = engine::Ref<engine::SceneObject>(&row.Object());
    PlanningPanelParts::LaysOutAlone(row);
    row.Child("Caption").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 60}).Label(Text("MoveLabel"), 40);
    engine::UiBuilder line = row.Child("Line");
    line.Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Position({0, 30}).Size({0, 90});
    line.AddButton(
            "ChangeProduct", "🔄", [mode] { mode->ChangeProduct(); }, PlanningPanelParts::Control)
        .Anchors({0, 0.5f}, {0, 0.5f})
        .Pivot({0, 0.5f})
        .Size({90, 90});
    AmountControls controls = PlanningPanelParts::AddAmountControls(
        line, 110, [mode] { return mode->Amount(); }, [mode](int32_t amount) { mode->SetAmount(amount); });
    slider_ = engine::Ref<engine::Slider>(controls.Slider);
    amount_ = engine::Ref<engine::Text>(controls.Amount);
    // Moved into the panel because controls is a local that goes away when Build returns.
    sliderWatch_ = std::move(controls.Watch);

    rows_ = PlanningPanelParts::AddVehicleRows(
        panel, -strip - 250, mode_.Planes(), [mode](const std::string& id) { return mode->PickPlane(id); },
        [mode] { mode->Cancel(); }, [mode] { mode->Confirm(); });
    PlanningPanelParts::MarkConfirm(rows_, Core::PointableObjectId::StrategicRegionTargetSelectionConfirmButton);
}

// Hands the selector pointers to the storage's products, with no copies made here. Without a
// sender or an attached storage the selector is given an empty list.
void StrategicTargetSelectionPanel::ShowProducts()
{
    if (!products_) return;
    std::vector<Economy::IProduct*> stacks;
    MapObjects::Storage* storage = mode_.Sender() ? mode_.Sender()->AttachedStorage() : nullptr;
    if (storage)
        for (const auto& listed : mode_.ProductList())
            stacks.push_back(&storage->GetStoredProduct(listed.ProductId));
    products_->Initialize(stacks, false, false);
}

void StrategicTargetSelectionPanel::Update()
{
    // The region plates and labels under a card are not drawn through it (its face lets a little through).
    if (VehicleSelectorUI* selector = rows_.Selector.Get())
        for (VehicleSelectorCardUI* card : selector->Cards())
            if (!card->GetComponent<MapPlateCover>()) card->Object().AddComponent<MapPlateCover>();
    const State state = mode_.State();
    // shownState_ starts empty, so the first Update counts as a step change whatever the mode's
    // state is.
    const bool stepChanged =
        shownState_ != state || shownReceiver_ != mode_.Receiver() || shownClears_ != mode_.Planes().Clears();
    if (stepChanged) {
        // Has to compare against the old shown values, so it stands before they are overwritten.
        // The icons are rebuilt on a change while at the product step, on the first frame, and
        // after the planes were cleared; a new receiver at the amount step updates the slider
        // alone.
        if (state == State::ProductSelect || !shownState_ || shownClears_ != mode_.Planes().Clears()) ShowProducts();
        shownState_ = state;
        shownReceiver_ = mode_.Receiver();
        shownClears_ = mode_.Planes().Clears();
        if (slider_) {
            // The range is set before the value: going from a maximum of 10 to 80, an amount of 80
            // would not fit the old range. The value is set without notifying, so it does not come
            // back to the mode as a player's choice.
            slider_->SetRange(0, static_cast<float>(mode_.MaxAmount()));
            slider_->SetValueWithoutNotify(static_cast<float>(mode_.Amount()));
        }
    }
    // Calls SetActive just when the state differs, so parts that stay as they are see no call each
    // frame.
    const auto show = [](const engine::Ref<engine::SceneObject>& part, bool on) {
        if (part && part->ActiveSelf() != on) part->SetActive(on);
    };
    if (prompt_) {
        // The prompt is the reference kept from Build, so its panel, with the cancel button on it,
        // is reached through the parent.
        auto* targetPanel = prompt_->Object().Parent();
        if (targetPanel && targetPanel->ActiveSelf() != (state == State::TargetSelect))
            targetPanel->SetActive(state == State::TargetSelect);
    }
    // The picker shows from VehicleSelect on. At that step both rows below are hidden and just the
    // planes and the buttons are left.
    show(pickerPart_, state != State::TargetSelect);
    show(productsRow_, state == State::ProductSelect);
    show(amountRow_, state == State::AmountSelect);
    // Compares whole numbers, so a slider at 12.7 with an amount of 12 is left where it is and
    // does not jump while being dragged. It is moved when the amount was changed elsewhere or
    // clamped.
    if (slider_ && static_cast<int32_t>(slider_->Value()) != mode_.Amount())
        slider_->SetValueWithoutNotify(static_cast<float>(mode_.Amount()));
    if (amount_)
        amount_->SetText(Core::NumbersFormat::FormatNumber(static_cast<float>(mode_.Amount())) + " / " +
                         Core::NumbersFormat::FormatNumber(static_cast<float>(mode_.MaxAmount())));
    if (rows_.Chosen)
        rows_.Chosen->SetText(PlanningPanelParts::ChosenCarsLine(mode_.Planes().Kinds(), mode_.Planes().Chosen()));
    // Tells the estimate whether there is anything to carry; a chosen product with an amount of 0
    // does not count.
    const bool moving = mode_.SelectedProduct().has_value() && mode_.Amount() > 0;
    rows_.Estimate.Show(mode_.Estimate(), !mode_.Planes().Chosen().empty() && state == State::AmountSelect, moving, "");
    // Uses the same check that the mode's Confirm makes, read anew each frame, so the button
    // follows planes, product and amount alike.
    if (rows_.Confirm) rows_.Confirm->SetInteractable(mode_.CanConfirmMissionSelection());
}

} // namespace QMX::Hud
