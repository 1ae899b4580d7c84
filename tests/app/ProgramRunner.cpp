/*
 * Runs a program as a child process with scripted input, collects what it prints and reports how
 * it ended, and provides temporary directories that remove themselves. One loop in the parent
 * watches the output, since text found there can trigger the input or a signal, and also enforces
 * the deadline. The loop ends only when the child has been reaped, after which the rest of the
 * pipe is drained.
 */
#include "ProgramRunner.hpp"

#include <algorithm>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace apptest {

ProgramRun RunProgram(const std::filesystem::path& program, const ProgramOptions& given)
{
    ProgramOptions options = given;
    const bool console = std::find(options.args.begin(), options.args.end(), "--console") != options.args.end();
    // With "--console" and input "quit\n", the child reads "tutskip\nquit\n". Empty input stays
    // empty.
    if (console && !options.keepLessons && !options.input.empty()) options.input = "tutskip\n" + options.input;
    int out[2], in[2];
    // Close-on-exec keeps the child from holding the write end of its own input, which would hide
    // end of file from it. The dup2 copies do not inherit the flag.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(out[1], 2);
        // Removals come first, so a name in both lists ends up set.
        for (const auto& name : options.unsetEnv)
            unsetenv(name.c_str());
        for (const auto& [name, value] : options.env)
            setenv(name.c_str(), value.c_str(), 1);
        std::vector<std::string> args{program.string()};
        args.insert(args.end(), options.args.begin(), options.args.end());
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv fails. The caller then sees exit code 127.
        _exit(127);
    }
    close(in[0]);
    // While the parent held this end, reading would never reach end of file.
    close(out[1]);
    auto writeInput = [&] {
        if (!options.input.empty()) {
            const ssize_t written = write(in[1], options.input.data(), options.input.size());
            (void)written;
        }
        if (!options.keepInputOpen) close(in[1]);
    };
    bool inputWritten = !options.inputWhen;
    if (inputWritten) writeInput();

    ProgramRun run;
    const auto start = std::chrono::steady_clock::now();
    bool signalled = false, open = true;
    std::optional<std::chrono::steady_clock::time_point> inputDue;
    int status = 0;
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        const auto elapsed = now - start;
        // The delay counts from when the text is first seen in the output.
        if (!inputWritten && !inputDue && run.output.find(*options.inputWhen) != std::string::npos)
            inputDue = now + options.inputDelay;
        if (!inputWritten && inputDue && now >= *inputDue) {
            writeInput();
            inputWritten = true;
        }
        if (options.signalWhen && !signalled && run.output.find(*options.signalWhen) != std::string::npos) {
            kill(pid, options.signal);
            signalled = true;
        }
        if (elapsed >= options.deadline) {
            run.timedOut = true;
            kill(pid, SIGKILL);
        }
        if (open) {
            pollfd fd{out[0], POLLIN, 0};
            // The 20 ms limit lets a silent child still be checked for deadline and exit.
            if (poll(&fd, 1, 20) > 0) {
                char buffer[4096];
                const ssize_t n = read(out[0], buffer, sizeof buffer);
                if (n > 0)
                    run.output.append(buffer, static_cast<std::size_t>(n));
                else
                    open = false;
            }
        } else {
            usleep(10000);
        }
        if (waitpid(pid, &status, WNOHANG) == pid) break;
    }
    // Whatever is still in the pipe.
    char buffer[4096];
    ssize_t n;
    // A process started by the child may still hold the pipe open, and a blocking read would then
    // hang.
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        run.output.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    if (options.keepInputOpen) close(in[1]);
    // A child ended by a signal or the deadline leaves exitCode untouched.
    if (WIFEXITED(status) && !run.timedOut) run.exitCode = WEXITSTATUS(status);
    return run;
}

TempDir::TempDir()
{
    // mkdtemp replaces the X characters in place, so the string must be writable.
    std::string pattern = (std::filesystem::temp_directory_path() / "quorblen-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

} // namespace apptest
