#pragma once
// Steps an in-process game session until what a test waits for has happened.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/quorblen/QuorblenApp.hpp"

namespace apptest {

/// Runs frames until the condition holds; false when it did not within `seconds` of real time (the session
/// runs on the real clocks).
inline bool RunUntil(QMX::App::GameSession& game, const std::function<bool()>& condition, double seconds = 90)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        game.RunFrame();
    }
    return condition();
}

/// Settings of a player who has accepted the terms, so that no prompt waits for a press.
inline void AcceptTerms(const std::filesystem::path& dataDir)
{
    std::ofstream(dataDir / "settings.json")
        << R"({"values":{"PrivacyPoliceAcceptance":{"type":"int","value":2}},"version":1})";
}

} // namespace apptest
