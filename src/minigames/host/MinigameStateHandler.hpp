#pragma once
/// Hides a part of the main scene around a minigame: from the picture of the game, while the minigame runs, or
/// the whole object; what it switched off comes back when the minigame ends, and only that.

#include <functional>
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/signals/Subscription.hpp"
#include "minigames/core/MinigameTypes.hpp"

namespace engine {
class Camera;
class Scene;
class SignalBus;
} // namespace engine

namespace QMX::Minigames {

class MinigameStateHandler final : public engine::Component
{
public:
    struct Settings
    {
        /// The whole object goes inactive around a minigame; the lists are then ignored.
        bool DisableEverything = false;
        /// Off when the game is pictured (what must not show in the blurred background).
        std::vector<engine::Ref<engine::Component>> DisableDuringScreenshot;
        /// Off while the minigame runs.
        std::vector<engine::Ref<engine::Component>> DisableDuringMinigame;
        /// Fills the lists anew when the game is about to be pictured (for parts made after the handler); none
        /// keeps them as they are.
        std::function<void(Settings&)> Refresh;
    };
    MinigameStateHandler(engine::SignalBus& bus, Settings settings) : bus_(bus), settings_(std::move(settings)) {}

    /// The main scene's parts around a minigame: every interface canvas of the scene at that moment (the map's
    /// labels too) is left out of the picture of the game, and the map camera rests while the minigame's camera
    /// draws (the world itself runs on).
    static void HideAroundMinigames(engine::Scene& scene, engine::SignalBus& bus, engine::Camera* mapCamera);

    void OnStateChanged(MinigameState next);
    std::size_t DisabledCount() const { return componentsThatWereDisabled_.size(); }

protected:
    /// Listens from its start to its destruction, also while its own object is inactive.
    void Start() override;
    void OnDestroy() override { subscription_ = {}; }

private:
    void SwitchOff(const std::vector<engine::Ref<engine::Component>>& components);

    engine::SignalBus& bus_;
    Settings settings_;
    std::vector<engine::Ref<engine::Component>> componentsThatWereDisabled_;
    bool isGoActiveNaturally_ = false;
    engine::Subscription subscription_;
};

} // namespace QMX::Minigames
