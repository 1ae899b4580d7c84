#pragma once

/// Odd developer commands of the debug panel: "destroyts" takes every soft shadow off the interface.

#include "engine/scene/Component.hpp"

namespace engine {
class ConsoleRegistry;
class SceneManager;
} // namespace engine

namespace QMX::DevTools {

class RandomDebugCommands final : public engine::Component
{
public:
    RandomDebugCommands(engine::ConsoleRegistry& console, engine::SceneManager& scenes)
        : console_(console), scenes_(scenes)
    {}

    /// Destroys every soft shadow of the interface in the loaded scenes; returns how many went.
    static int DestroySoftShadows(engine::SceneManager& scenes);

protected:
    void Start() override;

private:
    engine::ConsoleRegistry& console_;
    engine::SceneManager& scenes_;
};

} // namespace QMX::DevTools
