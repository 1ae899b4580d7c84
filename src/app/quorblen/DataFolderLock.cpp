#include "app/quorblen/DataFolderLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace QMX::App {

std::optional<DataFolderLock> DataFolderLock::TryTake(const std::filesystem::path& folder, std::string& problem)
{
    const std::filesystem::path file = folder / FileName;
    // Close-on-exec: a restart replaces this process and takes the lock anew.
    const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        problem = "cannot open the lock file '" + file.string() + "': " + std::strerror(errno);
        return std::nullopt;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int fault = errno;
        char text[32] = {};
        const ssize_t got = ::pread(descriptor, text, sizeof text - 1, 0);
        ::close(descriptor);
        if (fault != EWOULDBLOCK) {
            problem = "cannot lock '" + file.string() + "': " + std::strerror(fault);
            return std::nullopt;
        }
        std::string holder(text, got > 0 ? static_cast<std::size_t>(got) : 0);
        while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' '))
            holder.pop_back();
        problem = "the data folder '" + folder.string() + "' is in use by another game" +
                  (holder.empty() ? std::string() : " (process " + holder + ")") +
                  "; close it first, or pass another --data-dir";
        return std::nullopt;
    }
    // The holder's process id, for the message of the next one to try.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(descriptor, 0) != 0 || ::pwrite(descriptor, pid.data(), pid.size(), 0) < 0) {
        // The lock holds without the note: only the message of a second game is poorer for it.
    }
    return DataFolderLock(descriptor);
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept : descriptor_(other.descriptor_)
{
    other.descriptor_ = -1;
}

DataFolderLock::~DataFolderLock()
{
    if (descriptor_ >= 0) ::close(descriptor_); // lets go of the lock; the file stays for the next run
}

} // namespace QMX::App
