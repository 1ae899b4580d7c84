/*
 * Turns restart and quit requests into an ordinary end of the frame loop: a restart only records a
 * flag and asks for the quit, so Reexec remains a separate, later step.
 */
#include "core/crash/ProcessLifecycle.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/log/Log.hpp"

namespace QMX::Core {

namespace {
const engine::Logger kLog{"App"};
}

ProcessLifecycle::ProcessLifecycle(std::function<void()> requestQuit, std::vector<std::string> arguments)
    : requestQuit_(std::move(requestQuit)), arguments_(std::move(arguments))
{}

bool ProcessLifecycle::TryRestartingApp()
{
    // Without a program entry there is nothing to run again, so the request is refused and no quit
    // is asked for.
    if (arguments_.empty()) return false;
    restartRequested_ = true;
    if (requestQuit_) requestQuit_();
    return true;
}

void ProcessLifecycle::Quit()
{
    if (requestQuit_) requestQuit_();
}

void ProcessLifecycle::Reexec(const std::vector<std::string>& arguments)
{
    if (arguments.empty()) return;
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    // execv reads the array up to a null pointer.
    argv.push_back(nullptr);
    // The same binary, whatever the working folder or PATH say now.
    execv("/proc/self/exe", argv.data());
    kLog.Error("Could not restart the game: {Reason}", std::string(std::strerror(errno)));
}

} // namespace QMX::Core
