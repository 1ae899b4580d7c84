/*
 * Vets folder paths before they are used, answering nullopt when a folder will do and a message
 * for the player otherwise. Both checks refuse a climbing path by its text alone first, and only
 * then ask the file system.
 */
#include "app/quorblen/Folders.hpp"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace QMX::App {

namespace {

std::string Quoted(const std::filesystem::path& path)
{
    return "'" + path.string() + "'";
}

} // namespace

bool ClimbsAboveTheRoot(const std::filesystem::path& path)
{
    // Parts are counted as written, with no symlink followed: "/a/../../b" goes to 1, back to 0,
    // then meets ".." at 0 and answers true.
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    // A path that cannot be made absolute is not called climbing; the caller's own file system
    // calls come next.
    if (ec) return false;
    int depth = 0;
    for (const auto& part : full.relative_path()) {
        if (part == "..") {
            if (depth == 0) return true;
            --depth;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
    }
    return false;
}

std::optional<std::string> PrepareDataFolder(const std::filesystem::path& folder)
{
    if (ClimbsAboveTheRoot(folder))
        return "the data folder " + Quoted(folder) + " climbs above the root folder with '..'";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::error_code statusError;
    // Whether a folder is there now decides, not the result of creating it; the creation error
    // only serves as the preferred reason in the message.
    if (!std::filesystem::is_directory(folder, statusError)) {
        const std::error_code& why = ec ? ec : statusError;
        return "cannot create the data folder " + Quoted(folder) + (why ? ": " + why.message() : std::string());
    }
    // Only a file made in it shows that it is writable (a read-only mount, permissions, root or not).
    const std::filesystem::path probe = folder / (".quorblen-write-check-" + std::to_string(::getpid()));
    // O_EXCL refuses a name already taken, so the unlink below removes only a file made here.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return "cannot write to the data folder " + Quoted(folder) + ": " + std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return std::nullopt;
}

std::optional<std::string> CheckAssetsFolder(const std::filesystem::path& folder)
{
    if (ClimbsAboveTheRoot(folder))
        return "the assets folder " + Quoted(folder) + " climbs above the root folder with '..'";
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return std::nullopt;
    // A missing folder gets the plain message below; other errors, such as a denied permission,
    // carry the system's reason.
    if (ec && ec != std::errc::no_such_file_or_directory)
        return "cannot read the assets folder " + Quoted(folder) + ": " + ec.message();
    return "the assets folder " + Quoted(folder) + " does not exist.";
}

} // namespace QMX::App
