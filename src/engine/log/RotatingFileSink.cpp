/*
 * Appends each event as one line to a log file and counts its bytes in size_, so that Emit can
 * rotate before a line would cross the cap. Rotation closes the file, shifts the numbered ones up
 * and opens a new one. The methods ending in Locked expect mutex_ to be held. If opening fails,
 * file_ stays null and later events are dropped.
 */
#include "engine/log/RotatingFileSink.hpp"

#include <system_error>

#include "engine/log/ConsoleSink.hpp"

namespace engine {

RotatingFileSink::RotatingFileSink(std::filesystem::path folder, std::string fileName, uint64_t maxBytes,
                                   int maxRotations)
    : folder_(std::move(folder)), fileName_(std::move(fileName)), maxBytes_(maxBytes),
      maxRotations_(maxRotations < 0 ? 0 : maxRotations)
{
    std::lock_guard lock(mutex_);
    OpenLocked();
}

RotatingFileSink::~RotatingFileSink()
{
    if (file_) std::fclose(file_);
}

std::filesystem::path RotatingFileSink::RotationPath(int n) const
{
    const std::filesystem::path name(fileName_);
    return folder_ / (name.stem().string() + "." + std::to_string(n) + name.extension().string());
}

void RotatingFileSink::OpenLocked()
{
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    file_ = std::fopen(FilePath().c_str(), "ab");
    size_ = 0;
    if (file_) {
        // Append mode keeps an earlier run's lines, so they must count towards the cap too.
        const auto existing = std::filesystem::file_size(FilePath(), ec);
        size_ = ec ? 0 : existing;
    }
}

void RotatingFileSink::RotateLocked()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    std::error_code ec;
    if (maxRotations_ == 0) {
        std::filesystem::remove(FilePath(), ec);
    } else {
        std::filesystem::remove(RotationPath(maxRotations_), ec);
        // Runs from the highest number down so that no rename overwrites a file still to be moved.
        // With three rotations, .3 is removed, .2 becomes .3, .1 becomes .2, and the current file
        // becomes .1.
        for (int n = maxRotations_ - 1; n >= 1; --n)
            if (std::filesystem::exists(RotationPath(n), ec))
                std::filesystem::rename(RotationPath(n), RotationPath(n + 1), ec);
        std::filesystem::rename(FilePath(), RotationPath(1), ec);
    }
    OpenLocked();
}

void RotatingFileSink::Emit(const LogEvent& event)
{
    // Formatted before locking, so other threads wait only for the write.
    std::string line = FormatLogLine(event, true);
    line += '\n';
    std::lock_guard lock(mutex_);
    // With a cap of 100 and 90 bytes written, a 10-byte line still fits and an 11-byte one
    // rotates. A line larger than the cap goes whole into an empty file, since rotating could not
    // make room for it.
    if (file_ && size_ > 0 && size_ + line.size() > maxBytes_) RotateLocked();
    if (!file_) return;
    if (std::fwrite(line.data(), 1, line.size(), file_) == line.size()) size_ += line.size();
    // Flushed per line so that a crash keeps what led up to it.
    std::fflush(file_);
}

void RotatingFileSink::Flush()
{
    std::lock_guard lock(mutex_);
    if (file_) std::fflush(file_);
}

} // namespace engine
