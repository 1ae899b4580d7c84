#pragma once
/// One game per data folder: a lock on "quorblen.lock" in it, held by the running process and let go by the
/// system when the process ends however it ends (exit, crash, kill), so a stale file never locks anyone out.

#include <filesystem>
#include <optional>
#include <string>

namespace QMX::App {

class DataFolderLock
{
public:
    static constexpr const char* FileName = "quorblen.lock";

    /// Takes the lock, or answers what stands in the way (another game's process id, naming the folder).
    static std::optional<DataFolderLock> TryTake(const std::filesystem::path& folder, std::string& problem);

    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&&) = delete;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    ~DataFolderLock();

private:
    explicit DataFolderLock(int descriptor) : descriptor_(descriptor) {}
    int descriptor_ = -1;
};

} // namespace QMX::App
