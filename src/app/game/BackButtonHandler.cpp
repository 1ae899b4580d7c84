/*
 * Turns one press of Escape into one step back, trying the layers from the top down: an open
 * window, the newest popup, the map view, and at last the question whether to quit. Each step
 * returns at once, so a single press never closes two layers.
 */
#include "app/game/BackButtonHandler.hpp"

#include "core/contracts/HudSignals.hpp"
#include "core/contracts/ViewHosts.hpp"
#include "core/input/BackButtonTarget.hpp"
#include "engine/input/Input.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "platform/os/OperatingSystem.hpp"
#include "ui/dialogs/DialogSystem.hpp"
#include "ui/dialogs/DialogWindows.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "world/mapinput/MapInputServices.hpp"

namespace QMX::App {

void BackButtonHandler::Update()
{
    if (!services_.Input.GetKeyDown(engine::KeyCode::Escape)) return;
    // Settings, credits and the account menu lie over the HUD and its popups.
    if (Core::BackButtonTarget* window = Core::BackButtonTarget::Top(Object().Scene())) {
        window->Close();
        return;
    }
    engine::SceneObject& popups = services_.Hosts.PopupElementsTransform();
    if (popups.ChildCount() > 0) {
        // The window opened last is on top.
        popups.Child(popups.ChildCount() - 1).Destroy();
        return;
    }
    if (services_.Hud.CurrentHUDViewState() != World::HUDViewState::MapView) {
        services_.Bus.Fire(Core::StartMapViewSignal{});
        return;
    }
    OfferToQuit();
}

void BackButtonHandler::OfferToQuit()
{
    engine::SceneObject& host = services_.Hosts.PopupElementsTransform();
    UI::ConfirmDialogUI& dialog = UI::DialogSystem::ConfirmDialogTemplate(host);
    // The callback holds a pointer to the operating system's service and not this handler, so it
    // does not depend on the handler still existing when the player confirms.
    platform::IOperatingSystem* os = &services_.Os;
    dialog.Initialize(
        UI::Translator::GetTranslation(UI::Translations::QuitGameTitle),
        UI::Translator::GetTranslation(UI::Translations::QuitGameText), [os] { os->Quit(); }, [] { return true; },
        [] {}, [] { return true; });
    // The dialog is made under the popup host, so a further press removes it like any popup.
    quitDialog_ = engine::Ref<engine::SceneObject>(&dialog.Object());
}

} // namespace QMX::App
