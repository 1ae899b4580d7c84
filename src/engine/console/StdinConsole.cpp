/*
 * Feeds lines from a descriptor to the command registry across two threads. The reader thread
 * started by Start polls the descriptor, cuts the bytes into lines and puts them into a bounded
 * queue; Pump takes over the whole queue and runs its lines on the caller's thread, so commands do
 * not execute on the reader. A mutex guards the queue. Stop has two ways to wake the reader before
 * joining it, a pipe for poll and a condition variable for a full queue.
 */
#include "engine/console/StdinConsole.hpp"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "engine/console/ConsoleRegistry.hpp"
#include "engine/log/Log.hpp"

namespace engine {

StdinConsole::StdinConsole(ConsoleRegistry& registry, int fd, std::function<void(const std::string&)> output)
    : registry_(registry), fd_(fd), output_(std::move(output))
{
    if (!output_)
        output_ = [](const std::string& line) {
            std::fwrite(line.data(), 1, line.size(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        };
}

StdinConsole::~StdinConsole()
{
    Stop();
}

void StdinConsole::Start()
{
    // A reader that reached the end of input stays joinable until Stop, so Start does nothing
    // before then.
    if (reader_.joinable()) return;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        Log::Error("Console input could not start: no wake-up pipe");
        // No line will arrive without a reader, so a loop waiting for Finished must still be able
        // to end.
        ended_ = true;
        return;
    }
    wakeRead_ = fds[0];
    wakeWrite_ = fds[1];
    stopping_ = false;
    reader_ = std::thread([this] { ReadLoop(); });
}

void StdinConsole::Stop()
{
    if (!reader_.joinable()) return;
    {
        // Set under the mutex, or PushLine could test the flag, miss the notification and then
        // sleep on.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    roomOrStop_.notify_all();
    // The reader may be blocked in poll instead, where the byte in the pipe wakes it.
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(wakeWrite_, &byte, 1);
    reader_.join();
    ::close(wakeRead_);
    ::close(wakeWrite_);
    wakeRead_ = wakeWrite_ = -1;
}

void StdinConsole::PushLine(std::string line, bool tooLong)
{
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::unique_lock lock(mutex_);
    // Waiting here leaves the rest of the input in the pipe, so a writer is held back too.
    roomOrStop_.wait(lock, [this] { return queue_.size() < MaxQueuedLines || stopping_; });
    if (stopping_) return;
    queue_.push_back({std::move(line), tooLong});
}

void StdinConsole::ReadLoop()
{
    std::string pending;
    bool overlong = false;
    char buf[1024];
    while (!stopping_) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents) break;
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            if (buf[i] == '\n') {
                // An overlong line goes on as an empty text with its flag, so Pump reports it in
                // its place among the others.
                PushLine(overlong ? std::string() : std::move(pending), overlong);
                pending.clear();
                overlong = false;
            } else if (pending.size() < MaxLineLength) {
                pending += buf[i];
            } else {
                overlong = true;
            }
        }
    }
    if (!stopping_) {
        if (!pending.empty() && !overlong) PushLine(std::move(pending), false);
        // Set after the last line is queued; the other order would let Finished return true with
        // that line still to come.
        ended_ = true;
    }
}

size_t StdinConsole::Pump()
{
    std::deque<Line> lines;
    {
        std::lock_guard lock(mutex_);
        // Swapping keeps the lock short: commands run without it while the reader goes on
        // queueing.
        lines.swap(queue_);
    }
    roomOrStop_.notify_all();
    for (const auto& [line, tooLong] : lines) {
        if (tooLong) {
            output_("error: line longer than " + std::to_string(MaxLineLength) + " characters ignored");
            continue;
        }
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        const ConsoleResult result = registry_.Execute(line);
        if (!result.Ok)
            output_("error: " + result.Message);
        else if (!result.Message.empty())
            output_(result.Message);
    }
    return lines.size();
}

bool StdinConsole::Finished() const
{
    std::lock_guard lock(mutex_);
    return ended_ && queue_.empty();
}

} // namespace engine
