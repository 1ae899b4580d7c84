#pragma once

/// Appends log lines to a file in a folder; past a size cap the file rolls over to name.1.ext, name.2.ext, ...

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

#include "engine/log/Log.hpp"

namespace engine {

class RotatingFileSink final : public ILogSink
{
public:
    /// Creates the folder when missing. A file that cannot be opened makes the sink silent, never a crash.
    RotatingFileSink(std::filesystem::path folder, std::string fileName = "quorblen.log",
                     uint64_t maxBytes = 5 * 1024 * 1024, int maxRotations = 3);
    ~RotatingFileSink() override;
    RotatingFileSink(const RotatingFileSink&) = delete;
    RotatingFileSink& operator=(const RotatingFileSink&) = delete;

    void Emit(const LogEvent& event) override;
    void Flush();

    std::filesystem::path FilePath() const { return folder_ / fileName_; }
    /// The path of rotation n (1 = newest): "quorblen.1.log".
    std::filesystem::path RotationPath(int n) const;

private:
    void OpenLocked();
    void RotateLocked();

    std::mutex mutex_;
    std::filesystem::path folder_;
    std::string fileName_;
    uint64_t maxBytes_;
    int maxRotations_;
    std::FILE* file_ = nullptr;
    uint64_t size_ = 0;
};

} // namespace engine
