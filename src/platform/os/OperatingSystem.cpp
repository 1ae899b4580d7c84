/*
 * Wraps process-level services around two injected functions, one that quits and one that starts a
 * program. Restarting and opening an address both go through the spawner, so replacing it changes
 * how both launch. The command line stored at construction serves restarts as well as argument
 * lookups.
 */
#include "platform/os/OperatingSystem.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <system_error>
#include <utility>

#include "engine/log/Log.hpp"

extern char** environ;

namespace platform {

namespace {
const engine::Logger log{"OS"};
}

LinuxOS::LinuxOS(std::vector<std::string> commandLine, std::function<void()> quit, Spawner spawner)
    : commandLine_(std::move(commandLine)), quit_(std::move(quit)), spawner_(std::move(spawner))
{}

bool LinuxOS::TryRestartingApp()
{
    // The program path comes from the running process, with the first argument as fallback; an
    // empty command line leaves that fallback empty, which the check below refuses.
    LaunchCommand command{
        OwnExecutable(commandLine_.empty() ? std::filesystem::path{} : std::filesystem::path(commandLine_.front())),
        commandLine_};
    if (command.Program.empty() || !spawner_(command)) {
        // Quitting without a new process would leave the player with nothing: let the caller decide.
        log.Warning("Could not start the game again; restart it by hand.");
        return false;
    }
    Quit();
    return true;
}

void LinuxOS::Quit()
{
    if (quit_) quit_();
}

void LinuxOS::SignalFatalError(std::exception_ptr error)
{
    std::rethrow_exception(std::move(error));
}

std::string LinuxOS::GetLaunchArgument(std::string_view argumentName)
{
    // Testing i + 1 keeps the read of the following entry in range, also for an empty list. With
    // {"game", "--level", "3"}, "--level" gives "3", while "3" has nothing after it and gives
    // empty text.
    for (std::size_t i = 0; i + 1 < commandLine_.size(); ++i)
        if (commandLine_[i] == argumentName) return commandLine_[i + 1];
    return {};
}

bool LinuxOS::OpenUrl(const std::string& url)
{
    // Only addresses: anything else handed to the opener could read as one of its options or a local program.
    const std::size_t scheme = url.find("://");
    if (url.empty() || url.front() == '-' || scheme == std::string::npos || scheme == 0) {
        log.Warning("Not an address, so it is not opened: {Url}", url);
        return false;
    }
    if (!hasWindow_) {
        log.Information("Opening {Url} (no window, so nothing is shown)", url);
        return true;
    }
    if (!spawner_({"xdg-open", {"xdg-open", url}})) {
        log.Warning("Could not open {Url}", url);
        return false;
    }
    return true;
}

std::vector<std::string> LinuxOS::CommandLine(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

bool LinuxOS::SpawnDetached(const LaunchCommand& command)
{
    std::vector<char*> argv;
    for (auto const& a : command.Arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    if (argv.empty()) argv.push_back(const_cast<char*>(command.Program.c_str()));
    // posix_spawnp finds the end of the list by this null pointer. The other pointers borrow their
    // text from the command, which must outlive the call.
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, command.Program.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
}

std::filesystem::path LinuxOS::OwnExecutable(const std::filesystem::path& fallback)
{
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? fallback : self;
}

} // namespace platform
