#pragma once

/// The `--console` front end of headless runs: a thread reads lines from stdin (or any descriptor) and the
/// main thread runs them through the registry when the frame loop calls Pump.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class ConsoleRegistry;

class StdinConsole
{
public:
    /// Results go to `output` (default: stdout), one line per message; reads from `fd` (default: stdin).
    explicit StdinConsole(ConsoleRegistry& registry, int fd = 0,
                          std::function<void(const std::string&)> output = nullptr);
    ~StdinConsole();
    StdinConsole(const StdinConsole&) = delete;
    StdinConsole& operator=(const StdinConsole&) = delete;

    void Start();
    /// Stops the reader thread (also while it waits for input); lines already read stay queued.
    void Stop();
    /// Main thread: runs every queued line; returns how many ran.
    size_t Pump();
    /// True once the input has ended (end of file or a read error) and every line read has been run.
    bool Finished() const;

    static constexpr size_t MaxLineLength = 4096;
    /// Past this many unrun lines the reader stops reading until a Pump makes room: nothing is dropped.
    static constexpr size_t MaxQueuedLines = 1000;

private:
    struct Line
    {
        std::string Text;
        bool TooLong = false;
    };

    void ReadLoop();
    void PushLine(std::string line, bool tooLong);

    ConsoleRegistry& registry_;
    int fd_;
    std::function<void(const std::string&)> output_;
    std::thread reader_;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    mutable std::mutex mutex_;
    std::condition_variable roomOrStop_; // the reader waits here while the queue is full
    std::deque<Line> queue_;
    std::atomic<bool> ended_{false};
    std::atomic<bool> stopping_{false};
};

} // namespace engine
