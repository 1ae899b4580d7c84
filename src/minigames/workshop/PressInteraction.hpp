#pragma once
/// The press of the workshop: raises Pressed when a pointer goes down on it.

#include "engine/scene/Component.hpp"
#include "engine/signals/Event.hpp"

namespace engine {
class Camera;
class Input;
} // namespace engine

namespace QMX::Minigames {

class PressInteraction final : public engine::Component
{
public:
    PressInteraction(const engine::Input& input, const engine::Camera& camera) : input_(input), camera_(camera) {}

    engine::Event<> Pressed;

protected:
    void Update() override;

private:
    const engine::Input& input_;
    const engine::Camera& camera_;
};

} // namespace QMX::Minigames
