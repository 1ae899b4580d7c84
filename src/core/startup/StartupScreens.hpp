#pragma once
/// The start-up's own screens: the popup host with the privacy window over the loading screen, and the
/// main scene's view.

#include <functional>

#include "engine/scene/Component.hpp"

namespace engine {
class Button;
class Localization;
class Scene;
class SceneObject;
} // namespace engine

namespace QMX::Core {

/// The privacy prompt: what the player accepts, links to the documents' names, and the accept button.
class PrivacyPolicyWindowUI final : public engine::Component
{
public:
    /// Wires the accept button; the window closes itself when it is pressed.
    void Show(std::function<void()> onConfirm);
    void SetAcceptButton(engine::Button& button);
    /// What a press of the accept button does (also the pointer's path).
    void Accept();
    bool IsShown() const;

private:
    std::function<void()> onConfirm_;
    engine::Ref<engine::Button> accept_;
};

/// The canvas the privacy window is created under, above the loading screen and below the crash screen.
engine::SceneObject& BuildPopupWindowsHost(engine::Scene& scene);

/// Creates the privacy window under the host, hidden until Show.
PrivacyPolicyWindowUI& CreatePrivacyPolicyWindow(engine::SceneObject& host, const engine::Localization& texts);

} // namespace QMX::Core
