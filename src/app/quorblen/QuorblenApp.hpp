#pragma once
/// The game program: its services composed, one empty scene, and the frame loop run by a driver.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/quorblen/CommandLine.hpp"

namespace engine {
class Container;
class SceneManager;
} // namespace engine

namespace backend {
class BackendService;
}
namespace platform {
struct LaunchCommand;
}

namespace QMX::App {

class Game;

struct GameSessionOptions
{
    std::filesystem::path DataDir;
    /// Empty: the game's own assets.
    std::filesystem::path AssetsDir = {};
    /// None: the game starts its own backend.
    std::optional<std::string> BackendUrl = {};
    /// The key the given backend checks the emulated app store's receipts with; empty: the game has no app store,
    /// and its shop sells nothing for money. Its own backend shares a new key each run.
    std::string LocalStoreSecret = {};
    /// Draw every frame in memory at the offscreen size, as a screenshot run does.
    bool DrawOffscreen = false;
    /// Keep that surface but draw into it only for `SaveScreenshot` (frames as quick as without drawing).
    bool Pictures = false;
    /// Open the window as `./play` does (with the display SDL is given), instead of running headless.
    bool Window = false;
    /// The game's own backend honours scripted faults (a lost reply, say), which Backend() scripts.
    bool BackendFaults = false;
    /// A developer test scene by name instead of the game, as `--test-scene` shows.
    std::optional<std::string> TestScene = {};
    /// The game with the marketing capture mode, as `--capture-mode` runs it.
    bool CaptureMode = false;
    /// The developer's debug panel, as `--debug-panel` puts it on the HUD.
    bool DebugPanel = false;
    /// The developer tools: the console with every command the systems register, the debug panel and the test
    /// scenes. Off, the game is composed as the build players run has it: no console at all, and a debug panel
    /// or test scene asked for is refused.
    bool DevTools = DevToolsBuilt();
    /// Where the power supplies are listed, for a test that hands the game a battery; empty: the system's.
    std::filesystem::path PowerSupplyRoot = {};
    /// Stands in for starting the game again (a restart would otherwise start this test program); none: the
    /// game's own restart.
    std::function<bool(const platform::LaunchCommand&)> Relaunch = {};
};

/// One headless run of the real composition inside this process, stepped frame by frame by the caller, on
/// the real clocks (integration tests drive it and look at what the player would see).
class GameSession
{
public:
    explicit GameSession(const GameSessionOptions& options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    void Start();
    void RunFrame();
    /// The quit save, as at the end of a run.
    void Quit();
    /// Writes what the screen shows as PNG, as `--screenshot` does; needs a window, `DrawOffscreen` or `Pictures`.
    void SaveScreenshot(const std::filesystem::path& file);
    engine::Container& Project();
    engine::SceneManager& Scenes();
    /// The game's own backend; null when the game uses one it was given.
    backend::BackendService* Backend();

private:
    std::unique_ptr<Game> game_;
};

/// Parses the flags and runs the game; returns the process exit code (2 for a bad flag or value).
int Main(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

/// Runs the game with parsed flags; returns the process exit code. `arguments` (argv) are what a restart
/// from the crash screen runs again (Main does it once the run has ended).
int Run(const CommandLine& options, std::ostream& err, const std::vector<std::string>& arguments = {});

} // namespace QMX::App
