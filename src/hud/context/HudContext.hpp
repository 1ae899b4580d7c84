#pragma once

/// What a HUD feature installs itself with: the scene and its services, the HUD's canvas and its layers, the
/// shared tick and dialogs, and the objects the features before it made.

#include <string>
#include <utility>

#include "core/contracts/ViewHosts.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "hud/context/HudSceneObjects.hpp"

namespace engine {
class Camera;
class Container;
class Scene;
class SceneObject;
class SignalBus;
class TweenManager;
} // namespace engine
namespace QMX::UI {
class IDialogSystem;
}
namespace QMX::World {
class IMapCameraController;
class IWorld;
} // namespace QMX::World

namespace QMX::Hud {

class HudScene;
class HudUpdateSynchronization;

/// Made by the HUD's template before its first feature; each feature reads it and adds what it made.
struct HudContext
{
    engine::Scene& Scene;
    /// The main scene's services.
    engine::Container& Container;
    /// Null when the scene has no map: the features that show it leave themselves out.
    World::IWorld* World;
    /// The camera that draws the map, through which points of the map are placed on the screen (may be null).
    engine::Camera* MainCamera;
    /// The map camera's controller, looked up here once for every feature that moves the camera.
    World::IMapCameraController* MapCamera;
    engine::SignalBus& Bus;
    engine::TweenManager& Tweens;

    /// The HUD's canvas, then its layers back to front.
    engine::UiBuilder Canvas;
    engine::UiBuilder GroundViews;
    engine::UiBuilder ModeViews;
    engine::UiBuilder MainHud;
    engine::UiBuilder Pointers;
    engine::UiBuilder LeadingArrows;
    engine::UiBuilder PopupElements;
    Core::ViewHosts Hosts;
    HudScene& Hud;
    /// The HUD's shared half-second tick.
    HudUpdateSynchronization& Tick;
    /// Dialogs open under the popup host.
    UI::IDialogSystem& Dialogs;

    HudSceneObjects Made;

    /// A full-screen mode view under the mode host, inactive until the controller opens it.
    template <class V, class... A> V& AddModeView(const std::string& name, A&&... args)
    {
        engine::UiBuilder view = ModeViews.Child(name);
        view.Stretch();
        auto& canvas = view.Add<engine::Canvas>();
        auto& group = view.Add<engine::CanvasGroup>();
        auto& v = view.Add<V>(std::forward<A>(args)...);
        v.Setup(canvas, group, Bus, Tweens);
        view.Object().SetActive(false);
        return v;
    }
};

/// One HUD feature's entry in the HUD's ordered list: its name and what builds it into the context.
struct HudFeature
{
    const char* Name;
    void (*Install)(HudContext&);
};

} // namespace QMX::Hud
