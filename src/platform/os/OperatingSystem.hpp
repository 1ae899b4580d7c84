#pragma once

/// What the game needs of the operating system: restart, quit, launch arguments, the audio volume, opening an
/// address in the browser.

#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IOperatingSystem
{
public:
    virtual ~IOperatingSystem() = default;
    /// True when a restart was started (the app then ends); false when it could not be.
    virtual bool TryRestartingApp() = 0;
    virtual void Quit() = 0;
    /// Raises the given exception again.
    [[noreturn]] virtual void SignalFatalError(std::exception_ptr error) = 0;
    /// The argument that follows `argumentName` on the command line; empty when there is none.
    virtual std::string GetLaunchArgument(std::string_view argumentName) = 0;
    /// The device volume, or -1 when unknown.
    virtual float GetAudioVolume() = 0;
    /// Shows the address in the desktop's browser; false when it could not be opened.
    virtual bool OpenUrl(const std::string& url) = 0;
};

/// How a program is started again: the executable and its whole argument list (the program path first).
struct LaunchCommand
{
    std::filesystem::path Program;
    std::vector<std::string> Arguments;
};

/// The Linux desktop: restarts by starting this executable again with the same arguments, then quitting.
class LinuxOS final : public IOperatingSystem
{
public:
    using Spawner = std::function<bool(const LaunchCommand&)>;

    /// `quit` is the engine's quit; `spawner` starts a detached process (the default uses posix_spawn).
    LinuxOS(std::vector<std::string> commandLine, std::function<void()> quit, Spawner spawner = SpawnDetached);

    bool TryRestartingApp() override;
    void Quit() override;
    [[noreturn]] void SignalFatalError(std::exception_ptr error) override;
    std::string GetLaunchArgument(std::string_view argumentName) override;
    float GetAudioVolume() override { return -1; }
    /// Hands the address to the desktop's opener ("xdg-open", no shell); a run without a window only logs it.
    bool OpenUrl(const std::string& url) override;
    void SetHasWindow(bool hasWindow) { hasWindow_ = hasWindow; }

    static std::vector<std::string> CommandLine(int argc, char** argv);
    /// Starts the program without a shell (a bare name is looked up on PATH); false when it could not be started.
    static bool SpawnDetached(const LaunchCommand& command);
    /// This process's executable ("/proc/self/exe" resolved), or `fallback` when that cannot be read.
    static std::filesystem::path OwnExecutable(const std::filesystem::path& fallback);

private:
    std::vector<std::string> commandLine_;
    std::function<void()> quit_;
    Spawner spawner_;
    bool hasWindow_ = false;
};

} // namespace platform
