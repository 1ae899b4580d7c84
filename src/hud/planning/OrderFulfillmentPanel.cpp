#include "hud/planning/OrderFulfillmentPanel.hpp"

#include <algorithm>

#include "engine/ui/UiBuilder.hpp"
#include "hud/planning/OrderFulfillmentMode.hpp"
#include "mapobjects/definitions/VehicleDefinitions.hpp"

namespace QMX::Hud {
namespace {
const engine::Color kPanel{0.08f, 0.1f, 0.16f, 0.92f};
const engine::Color kConfirm{0.16f, 0.62f, 0.38f, 1};
const engine::Color kCancel{0.55f, 0.18f, 0.2f, 1};
const engine::Color kCar{0.2f, 0.3f, 0.48f, 1};
} // namespace

void OrderFulfillmentPanel::Build()
{
    engine::UiBuilder root(Object());
    engine::UiBuilder panel = root.Child("Panel");
    panel.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Position({0, 40}).Size({1400, 360}).Image(kPanel);
    engine::UiBuilder products = panel.Child("Products");
    products.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, -20}).Size({-80, 70}).Label("", 40);
    products_ = engine::Ref<engine::Text>(products.Get<engine::Text>());
    engine::UiBuilder cars = panel.Child("Cars");
    cars.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, -100}).Size({-80, 110}).Horizontal(20);
    cars_ = engine::Ref<engine::SceneObject>(&cars.Object());
    engine::UiBuilder chosen = panel.Child("Chosen");
    chosen.Anchors({0, 0}, {0.6f, 0})
        .Pivot({0, 0})
        .Position({40, 30})
        .Size({0, 60})
        .Label("", 36, engine::Color::White(), engine::TextAnchor::MiddleLeft);
    chosen_ = engine::Ref<engine::Text>(chosen.Get<engine::Text>());
    OrderFulfillmentMode* mode = &mode_;
    panel
        .AddButton(
            "Cancel", "✖", [mode] { mode->Cancel(); }, kCancel)
        .Anchors({1, 0}, {1, 0})
        .Pivot({1, 0})
        .Position({-200, 30})
        .Size({140, 110});
    engine::UiBuilder confirm = panel.AddButton(
        "Confirm", "✔", [mode] { mode->Confirm(); }, kConfirm);
    confirm.Anchors({1, 0}, {1, 0}).Pivot({1, 0}).Position({-40, 30}).Size({140, 110});
    confirm_ = engine::Ref<engine::Button>(confirm.Get<engine::Button>());
}

void OrderFulfillmentPanel::Update()
{
    const auto kinds = mode_.Cars().Kinds();
    if (shownCity_ != mode_.Receiver() || shownKinds_ != kinds.size()) {
        shownCity_ = mode_.Receiver();
        shownKinds_ = kinds.size();
        for (auto& button : carButtons_)
            if (button) button->Destroy();
        carButtons_.clear();
        if (cars_) {
            engine::UiBuilder row(*cars_);
            OrderFulfillmentMode* mode = &mode_;
            for (const auto* kind : kinds) {
                const std::string id = kind->VehicleTypeId();
                engine::UiBuilder button = row.AddButton(
                    "Car" + id, kind->Icon(), [mode, id] { mode->Cars().Pick(id); }, kCar);
                button.LayoutSize(160, 110);
                carButtons_.emplace_back(&button.Object());
            }
        }
    }
    if (products_) {
        std::string line;
        for (const auto& p : mode_.Products())
            line += mode_.IconOf(p.ProductId) + " " + std::to_string(p.Amount) + "  ";
        products_->SetText(line);
    }
    if (chosen_) {
        std::string line;
        for (const auto* kind : kinds) {
            const auto& picked = mode_.Cars().Chosen();
            const auto n = std::count(picked.begin(), picked.end(), kind->VehicleTypeId());
            if (n > 0) line += kind->Icon() + "×" + std::to_string(n) + "  ";
        }
        chosen_->SetText(line);
    }
    if (confirm_) confirm_->SetInteractable(mode_.CanConfirmMissionSelection());
}

} // namespace QMX::Hud
