#pragma once
/// A free-flying camera for test scenes: W and S move it along z, A and D along x, held keys adding up.

#include "engine/scene/Component.hpp"

namespace engine {
class IFrameClock;
class Input;
class Transform;
} // namespace engine

namespace QMX::DevTools {

class DebugCamera final : public engine::Component
{
public:
    DebugCamera(const engine::Input& input, const engine::IFrameClock& clock) : input_(input), clock_(clock) {}

    float camSpeed = 25;

protected:
    void Start() override;
    void Update() override;

private:
    const engine::Input& input_;
    const engine::IFrameClock& clock_;
    engine::Transform* debugCamera_ = nullptr;
};

} // namespace QMX::DevTools
