#pragma once
// Steps an in-process game session until what a test waits for has happened.

#include <chrono>
#include <functional>

#include "app/quorblen/QuorblenApp.hpp"

namespace apptest {

/// Runs frames until the condition holds; false when it did not within a generous bound of real time (the
/// session runs on the real clocks).
inline bool RunUntil(QMX::App::GameSession& game, const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        game.RunFrame();
    }
    return condition();
}

} // namespace apptest
