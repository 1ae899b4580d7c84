/*
 * Builds the dialog windows in code and opens them. A Show method has a template method build a
 * fresh window under `uiRoot_`, adds the services that dialog needs, and calls `Initialize` last
 * with the texts and actions. The templates share `Window` for the dimmer and panel and
 * `PanelButton` for the buttons, then collect the widgets in a `Parts` struct for the dialog
 * component. No window is remembered here, so a second call builds a second window. Package
 * selection is the exception: `PackageSelectionUI` creates its own.
 */
#include "ui/dialogs/DialogSystem.hpp"

#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "ui/dialogs/DialogStyle.hpp"
#include "ui/dialogs/PackageSelectionUI.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "ui/widgets/UiAnimations.hpp"

namespace QMX::UI {

namespace {

using namespace DialogStyle;

/// A full-screen dimmer that takes every tap (so nothing behind reacts) with a centred panel of a title and a
/// message; returns the panel.
engine::UiBuilder Window(engine::SceneObject& parent, const std::string& name, engine::Text*& title,
                         engine::Text*& text, float height)
{
    // The dimmer is the root and the panel its direct child. The templates rely on this when they
    // use `panel.Object().Parent()` to put the dialog component on the root; a layer in between
    // would leave the component on the wrong object.
    engine::UiBuilder root(parent.AddChild(name));
    root.Stretch().Image(Dim);
    engine::UiBuilder panel = root.Child("Panel");
    panel.Size({1100, height}).Image(Panel);
    UI::AnimatePopupWindow(root.Object(), panel.Object());
    engine::UiBuilder t = panel.Child("Title");
    // Hangs from the panel's top edge: 30 down and 90 high, so the title ends 120 below the top.
    // The message's insets of 140 and 190 leave room for it and for the buttons, which reach 40 +
    // 120 = 160 above the bottom.
    t.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Position({0, -30}).Size({-80, 90}).Label("", 60);
    engine::UiBuilder m = panel.Child("Text");
    m.Anchors({0, 0}, {1, 1}).Stretch({60, 60, 140, 190}).Label("", 42, Message);
    title = t.Get<engine::Text>();
    text = m.Get<engine::Text>();
    return panel;
}

engine::Button& PanelButton(engine::UiBuilder& panel, const std::string& name, TranslationEntry const& label,
                            engine::Color colour, float x)
{
    // Anchored to the bottom centre, with `x` as the offset of the button's middle. At 240 and
    // -240 a width of 420 covers 30 to 450 on either side, which leaves a gap of 60 and stays
    // within the panel's half width of 550.
    engine::UiBuilder b = panel.AddButton(name, Translator::GetTranslation(label), {}, colour);
    b.Anchors({0.5f, 0}, {0.5f, 0}).Pivot({0.5f, 0}).Position({x, 40}).Size({420, 120});
    return *b.Get<engine::Button>();
}

} // namespace

DialogSystem::DialogSystem(engine::SceneObject& uiRoot, Services services) : uiRoot_(uiRoot), services_(services) {}

ConfirmDialogUI& DialogSystem::ConfirmDialogTemplate(engine::SceneObject& parent)
{
    ConfirmDialogUI::Parts parts;
    engine::UiBuilder panel = Window(parent, "ConfirmDialog", parts.TitleLabel, parts.TextLabel, 640);
    parts.ConfirmButton = &PanelButton(panel, "Confirm", Translations::ConfirmLabel, Confirm, 240);
    parts.CancelButton = &PanelButton(panel, "Cancel", Translations::CancelLabel, Cancel, -240);
    auto& dialog = panel.Object().Parent()->AddComponent<ConfirmDialogUI>();
    dialog.SetParts(parts);
    return dialog;
}

PremiumPurchaseConfirmDialogUI& DialogSystem::PremiumPurchaseDialogTemplate(engine::SceneObject& parent)
{
    PremiumPurchaseConfirmDialogUI::Parts parts;
    engine::UiBuilder panel = Window(parent, "PremiumPurchaseDialog", parts.TitleLabel, parts.TextLabel, 720);
    parts.ConfirmButton = &PanelButton(panel, "Confirm", Translations::BuyLabel, Diamond, 240);
    parts.CancelButton = &PanelButton(panel, "Cancel", Translations::CancelLabel, Cancel, -240);
    // The price sits on the confirm button, after a diamond.
    engine::UiBuilder amount(parts.ConfirmButton->Object());
    engine::UiBuilder price = amount.Child("Amount");
    price.Stretch().Label("", 46);
    parts.AmountLabel = price.Get<engine::Text>();
    // The button still carries its own Buy label, which would show through the price stretched
    // over it. The search may also return the new price label, hence the comparison before hiding.
    if (auto* label = parts.ConfirmButton->Object().GetComponentInChildren<engine::Text>())
        if (label != parts.AmountLabel) label->Object().SetActive(false);
    engine::UiBuilder busy = panel.Child("Busy");
    busy.Anchors({0.5f, 0}, {0.5f, 0}).Position({0, 240}).Size({90, 90}).Label("⏳", 70);
    parts.BusyIndicator = &busy.Object();
    auto& dialog = panel.Object().Parent()->AddComponent<PremiumPurchaseConfirmDialogUI>();
    // The services are empty at this point; the Show methods call `SetParts` again with the real
    // ones before `Initialize`.
    dialog.SetParts(parts, {});
    return dialog;
}

TopUpDialogUI& DialogSystem::TopUpDialogTemplate(engine::SceneObject& parent)
{
    TopUpDialogUI::Parts parts;
    engine::Text* title = nullptr;
    engine::UiBuilder panel = Window(parent, "TopUpDialog", title, parts.MessageLabel, 640);
    // This title is the same for every top-up, so it is set here and not passed on in the parts;
    // only the message label goes to the dialog.
    title->SetText(Translator::GetTranslation(Translations::TopUpWindowTitle));
    parts.CloseButton = &PanelButton(panel, "Close", Translations::CloseLabel, Cancel, -240);
    parts.OpenStoreButton = &PanelButton(panel, "OpenStore", Translations::TopUpWindowCTA, Diamond, 240);
    engine::SceneObject& root = *panel.Object().Parent();
    // Placed on the root so that it sits above both the dimmer and the panel.
    parts.CanvasGroup = &root.AddComponent<engine::CanvasGroup>();
    auto& dialog = root.AddComponent<TopUpDialogUI>();
    dialog.SetParts(parts, {});
    return dialog;
}

void DialogSystem::ShowMessageDialog(const std::string& title, const std::string& text, DialogAction action,
                                     DialogValidation validateAction)
{
    // Missing callbacks become one that does nothing and one that allows the action, so the dialog
    // receives callable ones.
    if (!action) action = [] {};
    if (!validateAction) validateAction = [] { return true; };
    // The cancel pair goes in empty, while `ShowConfirmDialog` fills in defaults for it. Both use
    // the same template, so this is how the dialog can tell a message from a question; defaults
    // here would remove that difference.
    ConfirmDialogTemplate(uiRoot_).Initialize(title, text, std::move(action), std::move(validateAction), {}, {});
}

void DialogSystem::ShowConfirmDialog(const std::string& title, const std::string& text, DialogAction confirmAction,
                                     DialogAction cancelAction, DialogValidation validateConfirmAction,
                                     DialogValidation validateCancelAction)
{
    // The cancel action and both validations are optional. `confirmAction` gets no default and is
    // passed on as given.
    if (!cancelAction) cancelAction = [] {};
    if (!validateConfirmAction) validateConfirmAction = [] { return true; };
    if (!validateCancelAction) validateCancelAction = [] { return true; };
    ConfirmDialogTemplate(uiRoot_).Initialize(title, text, std::move(confirmAction), std::move(validateConfirmAction),
                                              std::move(cancelAction), std::move(validateCancelAction));
}

void DialogSystem::ShowPremiumPurchaseConfirmDialog(const std::string& title, const std::string& text,
                                                    Core::IPremiumBoostable& premiumBoostableItem)
{
    auto& dialog = PremiumPurchaseDialogTemplate(uiRoot_);
    // `SetParts` takes widgets and services together, so the template's widgets are read back and
    // handed in again unchanged.
    dialog.SetParts(dialog.GetParts(), {&services_.PremiumShop, services_.Stats, &services_.Toasts});
    dialog.Initialize(title, text, premiumBoostableItem);
}

void DialogSystem::ShowPremiumPurchaseConfirmDialog(const std::string& title, const std::string& text, int32_t price,
                                                    Core::DiamondSpendReason spendReason, DialogAction onPurchaseAction)
{
    auto& dialog = PremiumPurchaseDialogTemplate(uiRoot_);
    dialog.SetParts(dialog.GetParts(), {&services_.PremiumShop, services_.Stats, &services_.Toasts});
    // Here the caller supplies the price, the spend reason and what follows the purchase; the
    // other overload passes the boostable item instead.
    dialog.Initialize(title, text, price, spendReason, std::move(onPurchaseAction));
}

void DialogSystem::ShowTopUpDialog(int32_t itemPrice, Core::CurrencyType currencyType, bool hideSeeStoreButton)
{
    auto& dialog = TopUpDialogTemplate(uiRoot_);
    dialog.SetParts(dialog.GetParts(), {&services_.OfferOpener, &services_.Bus, &services_.Tweens});
    // `Initialize` takes the flag first and the price last, the reverse of this method. `bool` and
    // `int32_t` convert silently, so check the order when changing either signature.
    dialog.Initialize(hideSeeStoreButton, currencyType, itemPrice);
}

void DialogSystem::ShowStorePurchaseDialog(const std::string& title, const std::string& text, DialogAction buyAction,
                                           DialogAction cancelAction)
{
    auto& dialog = ConfirmDialogTemplate(uiRoot_);
    // Reuses the plain confirm dialog with its button relabelled. That button has no price label,
    // so the text found is its caption.
    if (auto* label = dialog.GetParts().ConfirmButton->Object().GetComponentInChildren<engine::Text>())
        label->SetText(Translator::GetTranslation(Translations::BuyLabel));
    dialog.Initialize(
        title, text, std::move(buyAction), [] { return true; }, std::move(cancelAction), [] { return true; });
}

void DialogSystem::ShowPremiumPackageSelectionDialog(const Core::IPremiumProduct& product)
{
    // The confirm button gets `this` so it can use the dialog system itself, which therefore has
    // to outlive the selection window.
    PackageSelectionConfirmButtonUI::Services buy{&services_.PremiumShop, this, services_.Purchases};
    PackageSelectionUI::Create(uiRoot_, &services_.Tweens, buy).Initialize(product);
}

} // namespace QMX::UI
