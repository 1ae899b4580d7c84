#pragma once
// Runs the real game program as a child process: arguments, environment, standard input, a deadline.

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace apptest {

struct ProgramRun
{
    int exitCode = -1;    // -1 when it did not exit by itself
    std::string output{}; // stdout and stderr together
    bool timedOut = false;
};

struct ProgramOptions
{
    std::vector<std::string> args{};
    std::vector<std::pair<std::string, std::string>> env{}; // set on top of ours
    std::vector<std::string> unsetEnv{};
    std::string input{};        // written to stdin, which is then closed
    bool keepInputOpen = false; // leave stdin open (for runs stopped by a signal)
    // Write the input only once the output holds this text (stdin stays open until then).
    std::optional<std::string> inputWhen{};
    // And only this long after that text came (a run that should go on for a while first).
    std::chrono::milliseconds inputDelay{0};
    std::chrono::milliseconds deadline{20000};
    // Send `signal` once the output holds this text: a line the program writes once it is ready for it (a
    // signal before its handler is installed would kill it instead).
    std::optional<std::string> signalWhen{};
    int signal = SIGTERM;
    // A run with the console skips a new game's lessons ("tutskip", as a developer types it) before its own
    // input, unless the run is about the lessons.
    bool keepLessons = false;
};

ProgramRun RunProgram(const std::filesystem::path& program, const ProgramOptions& options);

/// A fresh temporary folder, removed with the object.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace apptest
