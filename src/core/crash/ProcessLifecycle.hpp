#pragma once

/// Restart and quit for a desktop run: quitting ends the frame loop cleanly; a restart ends it too and then
/// runs the program again with the arguments it was started with.

#include <functional>
#include <string>
#include <vector>

#include "core/crash/CrashServices.hpp"

namespace QMX::Core {

class ProcessLifecycle final : public IAppLifecycle
{
public:
    /// `requestQuit` ends the loop after the current frame; `arguments` are argv, the program first.
    ProcessLifecycle(std::function<void()> requestQuit, std::vector<std::string> arguments);

    bool TryRestartingApp() override;
    void Quit() override;
    bool RestartRequested() const { return restartRequested_; }
    /// Replaces this process with a new run of the program; returns only when it could not be started again
    /// (and logs why). Call it once everything of the run has shut down.
    static void Reexec(const std::vector<std::string>& arguments);

private:
    std::function<void()> requestQuit_;
    std::vector<std::string> arguments_;
    bool restartRequested_ = false;
};

} // namespace QMX::Core
