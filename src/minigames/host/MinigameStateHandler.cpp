/*
 * Switches parts of a scene off and on as the minigame stages arrive on the bus. The screenshot
 * stage refreshes the lists and turns off the first, the start stage turns off the second, and
 * both add to one shared record that the end stage plays back and empties. A handler set to hide
 * everything toggles its own object instead and leaves that record alone.
 */
#include "minigames/host/MinigameStateHandler.hpp"

#include "engine/render/Camera.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/events/Raycasters.hpp"

namespace QMX::Minigames {

void MinigameStateHandler::HideAroundMinigames(engine::Scene& scene, engine::SignalBus& bus, engine::Camera* mapCamera)
{
    Settings settings;
    engine::Scene* where = &scene;
    engine::Ref<engine::Camera> camera(mapCamera);
    // Both lists are emptied before they are filled, or entries would pile up from one minigame to
    // the next.
    settings.Refresh = [where, camera](Settings& s) {
        s.DisableDuringScreenshot.clear();
        for (engine::SceneObject& root : where->RootObjects())
            for (engine::Canvas* canvas : root.GetComponentsInChildren<engine::Canvas>(true)) {
                if (!canvas->IsRootCanvas()) continue;
                s.DisableDuringScreenshot.emplace_back(canvas);
                for (engine::GraphicRaycaster* rays : canvas->Object().GetComponents<engine::GraphicRaycaster>())
                    s.DisableDuringScreenshot.emplace_back(rays);
            }
        s.DisableDuringMinigame.clear();
        if (engine::Camera* c = camera.Get()) s.DisableDuringMinigame.emplace_back(c);
    };
    scene.CreateObject("MinigameStateHandler").AddComponent<MinigameStateHandler>(bus, std::move(settings));
}

void MinigameStateHandler::Start()
{
    subscription_ = bus_.Subscribe<Core::MinigameStateChangedSignal>(
        [this](const Core::MinigameStateChangedSignal& s) { OnStateChanged(s.NextState); });
}

void MinigameStateHandler::SwitchOff(const std::vector<engine::Ref<engine::Component>>& components)
{
    for (const engine::Ref<engine::Component>& ref : components) {
        engine::Component* c = ref.Get();
        if (!c || !c->Enabled()) continue; // what was off already stays off, unrecorded
        // A component listed twice is recorded once, because the second pass finds it already off.
        componentsThatWereDisabled_.push_back(ref);
        c->SetEnabled(false);
    }
}

void MinigameStateHandler::OnStateChanged(MinigameState next)
{
    if (settings_.DisableEverything) {
        if (next == MinigameState::MinigameEnds) {
            // Only what this handler hid comes back: an object hidden on purpose later stays hidden.
            if (isGoActiveNaturally_) Object().SetActive(true);
            isGoActiveNaturally_ = false;
        } else if (Object().ActiveSelf()) {
            // Set at the screenshot stage; the start stage then finds the object inactive and
            // skips this branch, so the flag lasts until the end.
            isGoActiveNaturally_ = true;
            Object().SetActive(false);
        }
        return;
    }
    // The start stage does not refresh: it uses the list filled here, before the minigame's scene
    // is loaded.
    if (next == MinigameState::GameScreenshot && settings_.Refresh) settings_.Refresh(settings_);
    switch (next) {
    case MinigameState::GameScreenshot:
        SwitchOff(settings_.DisableDuringScreenshot);
        break;
    case MinigameState::MinigameStarts:
        SwitchOff(settings_.DisableDuringMinigame);
        break;
    case MinigameState::MinigameEnds:
        // This also runs after a failed start, when only the screenshot list was switched off. A
        // component destroyed in the meantime gives null and is passed over.
        for (const engine::Ref<engine::Component>& ref : componentsThatWereDisabled_)
            if (engine::Component* c = ref.Get()) c->SetEnabled(true);
        componentsThatWereDisabled_.clear();
        break;
    }
}

} // namespace QMX::Minigames
