#pragma once
/// The game's command-line flags, parsed and checked, and where player data and assets live by default.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/log/Log.hpp"

namespace QMX::App {

/// Exit code of a bad flag or value.
inline constexpr int kUsageExitCode = 2;

/// Whether this build carries the developer tools: the console (backquote and --console), the debug panel and
/// the test scenes, with every command the game's systems register. The build players run has none of them.
bool DevToolsBuilt();

struct CommandLine
{
    bool Headless = false;
    std::optional<std::int64_t> Frames; // none: run until quit
    std::optional<std::filesystem::path> DataDir;
    std::optional<std::filesystem::path> AssetsDir;
    /// A standalone backend to talk to ("http://host:port"); none: the game runs its own on a free loopback port.
    std::optional<std::string> BackendUrl;
    /// Where to write the frame shown after the run's last frame, as PNG.
    std::optional<std::filesystem::path> Screenshot;
    bool Console = false;
    /// The developer's debug panel, with its button on the HUD.
    bool DebugPanel = false;
    /// The lowest level of the lines written to the terminal (none: information).
    std::optional<engine::LogLevel> LogLevel;
    /// Engine work: the engine's demo scene instead of the game.
    bool EngineDemo = false;
    /// Development: the named test scene instead of the game.
    std::optional<std::string> TestScene;
    /// Filming: the game with the marketing capture mode, started once the game is ready.
    bool CaptureMode = false;
    bool Help = false;
};

struct ParsedCommandLine
{
    CommandLine Options;
    std::string Error; // empty when the flags were good
    bool Ok() const { return Error.empty(); }
};

/// Flags take their value as the next argument or after '=' ("--frames 10", "--frames=10"). Without the
/// developer tools, --console, --debug-panel and --test-scene are refused, saying why.
ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args, bool devTools = DevToolsBuilt());
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

/// The flags this build takes.
std::string HelpText(bool devTools = DevToolsBuilt());

/// "verbose", "debug", "information", "warning", "error" or "fatal" (any case); none for anything else.
std::optional<engine::LogLevel> ParseLogLevel(std::string_view text);

/// Whether `url` is "http://host" or "http://host:port" with a port 1-65535 and nothing after it.
bool IsBackendUrl(std::string_view url);

/// "$XDG_DATA_HOME/quorblen" when that is an absolute path, else "$HOME/.local/share/quorblen"; none without
/// either.
std::optional<std::filesystem::path> DefaultDataDir(const char* xdgDataHome, const char* home);

/// The engine's default asset root ($QMX_ASSETS, or an "assets" folder beside the program or above it); when
/// that is not a folder, the source tree's assets folder.
std::filesystem::path DefaultAssetsDir(const std::filesystem::path& sourceDir);

} // namespace QMX::App
