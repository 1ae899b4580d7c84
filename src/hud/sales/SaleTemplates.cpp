/*
 * Lays out the objects for three sale views: a slot, the card of a sale and the window that sets
 * one up. Each function builds its children first, then adds the view component to the root and
 * passes it the parts that it will work with. Texts that depend on a sale start empty, and no
 * click handlers are attached here; both are left to the components. The Parts structs are filled
 * by position, so the order of the arguments must follow the order of their fields: two buttons in
 * the wrong order would still compile.
 */
#include "hud/sales/SaleTemplates.hpp"

#include <string>

#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/controls/Slider.hpp"
#include "hud/production/PremiumPurchaseButton.hpp"
#include "hud/production/ViewParts.hpp"
#include "hud/sales/SaleViews.hpp"
#include "ui/localisation/LocalizedTextBinding.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/widgets/HoldButton.hpp"
#include "ui/widgets/UiAnimations.hpp"

namespace QMX::Hud {

namespace {

using UI::Translations;
using UI::Translator;
using namespace ViewParts;

// Fixes the height at 90 for the premium buttons of this file, the same as the card's "Buttons"
// row; only the width varies.
PremiumPurchaseButton& PremiumButton(engine::UiBuilder& row, const char* name, const FeatureViewServices& services,
                                     float width)
{
    return PremiumPurchaseButton::Build(row, name, services, width, 90);
}

} // namespace

// The index goes only into the object's name, so index 2 gives "SaleSlot2". It is not passed on to
// the component.
ProductSaleSlotUI& ProductSaleSlotTemplate(engine::SceneObject& host, const FeatureViewServices& services, size_t index)
{
    engine::UiBuilder card = engine::UiBuilder(host).Child("SaleSlot" + std::to_string(index));
    card.LayoutSize(560, 330).Image(Card);
    engine::UiBuilder label = card.Child("Header");
    // With a Size of zero the anchors alone set the area. The header takes the top 18 percent of
    // the card, about 59 of its 330 units.
    label.Anchors({0, 0.82f}, {1, 1}).Size({0, 0}).Label("", 32, Ink);
    Translatable(*label.Get<engine::Text>());
    engine::UiBuilder lock = card.Child("Lock");
    lock.Anchors({0.3f, 0.4f}, {0.7f, 0.8f}).Size({0, 0}).Label("🔒", 72);
    engine::UiBuilder actions = card.Child("Actions");
    actions.Anchors({0.05f, 0.05f}, {0.95f, 0.38f})
        .Size({0, 0})
        .Horizontal(10, {}, engine::TextAnchor::MiddleCenter, false, false);
    PremiumPurchaseButton& unlock = PremiumButton(actions, "Unlock", services, 320);
    engine::Button& newSale =
        ButtonIn(actions, "NewSale", Translator::GetTranslation(Translations::SellLabel), Action, 320);
    // An empty host for a sale's card. It ends at 0.82, where the header begins, so the header
    // stays readable, but it covers the same area as the lock and the actions.
    engine::UiBuilder saleHost = card.Child("SaleHost");
    saleHost.Anchors({0, 0}, {1, 0.82f}).Size({0, 0});
    return card.Add<ProductSaleSlotUI>(services, ProductSaleSlotUI::Parts{label.Get<engine::Text>(), &lock.Object(),
                                                                          &unlock, &newSale, &saleHost.Object()});
}

// The card has no size of its own: it stretches to fill its host, and its rows are stacked from
// the top with a gap of 8.
ProductSaleUI& SaleCardTemplate(engine::SceneObject& host, const FeatureViewServices& services)
{
    engine::UiBuilder card = engine::UiBuilder(host).Child("ProductSale");
    card.Stretch().Vertical(8, {8, 8, 8, 8}, engine::TextAnchor::UpperCenter, true, false);
    engine::UiBuilder top = Row(card, "Sold", 80, 10);
    engine::UiBuilder icon = top.Child("Icon");
    icon.LayoutSize(80, 80).Label("", 56);
    engine::UiBuilder amount = top.Child("Amount");
    amount.LayoutSize(130, 80).Label("", 32, Ink, engine::TextAnchor::MiddleLeft);
    engine::UiBuilder value = top.Child("Value");
    // The three parts take 80 + 130 + 170 and two gaps of 10, so the row needs 400 units.
    value.LayoutSize(170, 80).Label("", 32, Ink, engine::TextAnchor::MiddleRight);
    ProgressParts progress = ProgressRow(card, "Progress", 0.55f);
    engine::UiBuilder buttons = Row(card, "Buttons", 90, 10);
    PremiumPurchaseButton& boost = PremiumButton(buttons, "Boost", services, 190);
    engine::Button& claim =
        ButtonIn(buttons, "Claim", Translator::GetTranslation(Translations::ClaimLabel), Action, 190);
    // Put together by hand rather than with ButtonIn, because this button carries a HoldButton.
    // The image has to be added first, as it becomes the graphic that the HoldButton works on.
    engine::UiBuilder cancel = buttons.Child("Cancel");
    cancel.LayoutSize(150, 90).Image(Cancel);
    auto& hold = cancel.Add<UI::HoldButton>();
    hold.SetTargetGraphic(cancel.Get<engine::Image>());
    cancel.Child("Label").Stretch().Label("✖", 40);
    return card.Add<ProductSaleUI>(services, ProductSaleUI::Parts{icon.Get<engine::Text>(), amount.Get<engine::Text>(),
                                                                  value.Get<engine::Text>(), progress.Container, &boost,
                                                                  &claim, &hold});
}

// Returns the window with an empty product row and empty labels; the component receives them as
// parts to fill.
ProductSaleConfigWindowUI& ProductSaleConfigWindowTemplate(engine::SceneObject& popups,
                                                           const FeatureViewServices& services)
{
    engine::UiBuilder window = engine::UiBuilder(popups).Child("ProductSaleConfigWindow");
    window.Stretch();
    // The dimming is a sibling of the panel and is created before it, so the panel is drawn on
    // top.
    engine::UiBuilder dimming = window.Child("Dimming");
    dimming.Stretch().Image({0, 0, 0, 0.5f});
    engine::UiBuilder panel = window.Child("Panel");
    // The anchors leave the middle half of the width and 60 percent of the height: 960 by 648 on a
    // 1920 by 1080 parent.
    panel.Anchors({0.25f, 0.2f}, {0.75f, 0.8f}).Size({0, 0}).Image({0.96f, 0.95f, 0.92f, 1});
    UI::AnimatePopupWindow(dimming.Object(), panel.Object());
    engine::UiBuilder column = panel.Child("Column");
    column.Stretch().Vertical(16, {24, 24, 24, 24}, engine::TextAnchor::UpperCenter, true, false);
    engine::UiBuilder products = Row(column, "Products", 150, 12);
    // The label and the slider share this container, which is passed on as a part of its own, so
    // both can be shown or hidden together. They need 50 + 8 + 60 = 118 of its 130 units.
    engine::UiBuilder amount = column.Child("AmountSelector");
    amount.LayoutSize(-1, 130).Vertical(8, {}, engine::TextAnchor::MiddleCenter, true, false);
    engine::UiBuilder amountLabel = amount.Child("Label");
    amountLabel.LayoutSize(-1, 50).Label("", 32, Ink);
    // Created with zeros, so no usable range is set here; the component gets the slider to set it
    // up.
    engine::UiBuilder slider = amount.AddSlider("Slider", 0, 0, 0);
    slider.LayoutSize(-1, 60);
    engine::UiBuilder value = column.Child("Value");
    value.LayoutSize(-1, 60).Label("", 34, Ink);
    engine::UiBuilder buttons = Row(column, "Buttons", 100, 20);
    engine::Button& close = ButtonIn(buttons, "Close", "✖", Cancel, 200);
    engine::Button& confirm =
        ButtonIn(buttons, "Confirm", Translator::GetTranslation(Translations::SellLabel), Action, 300);
    // Close and confirm have the same type, as do the two hosts and the two texts, so only their
    // order here tells them apart.
    return window.Add<ProductSaleConfigWindowUI>(
        services, ProductSaleConfigWindowUI::Parts{&close, &confirm, &products.Object(), &amount.Object(),
                                                   slider.Get<engine::Slider>(), amountLabel.Get<engine::Text>(),
                                                   value.Get<engine::Text>()});
}

} // namespace QMX::Hud
