/*
 * Stores each cache entry as two files in one folder: the data under its key and the version tag
 * under the key plus ".tag". A read counts as a hit only if the tag file matches, which is why a
 * store removes the tag first and writes it last. Nothing is read or written until Initialize has
 * created the folder. Failures are logged or read as a miss, since the data can be computed again.
 */
#include "core/util/FileCacheProvider.hpp"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include <unistd.h>

#include "engine/log/Log.hpp"

namespace QMX::Core {

namespace {

const engine::Logger& CacheLog()
{
    static const engine::Logger log{"Cache"};
    return log;
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, const char* suffix)
{
    // Appends and does not replace an extension, so "map.bin" gets "map.bin.tag".
    return path.string() + suffix;
}

// Writes the whole file next to its place and renames it there, so a reader never sees half a file.
bool WriteReplacing(const std::filesystem::path& path, std::span<const char> data)
{
    // Its own temporary file per process: two games (or test runs) sharing the cache never write into one.
    const auto temp = WithSuffix(path, (".tmp" + std::to_string(getpid())).c_str());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        // Pushes buffered bytes out before the test, so that a full disk shows up in the stream
        // state. The enclosing block then closes the file before the rename.
        out.flush();
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) std::filesystem::remove(temp, ec);
    return !ec;
}

std::optional<std::string> ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. An empty file gives an empty string, not a missing value.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

} // namespace

FileCacheProvider::FileCacheProvider(std::filesystem::path temporaryCachePath)
    : temporaryCachePath_(std::move(temporaryCachePath))
{}

std::filesystem::path FileCacheProvider::DefaultTemporaryCachePath()
{
    // A variable that is set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "quorblen";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".cache" / "quorblen";
    std::error_code ec;
    const auto temp = std::filesystem::temp_directory_path(ec);
    // With no usable folder the path is empty, and Initialize then leaves the cache unavailable.
    return ec ? std::filesystem::path() : temp / "quorblen";
}

bool FileCacheProvider::IsValidKey(std::string_view key)
{
    // Refuses ".." anywhere, so "a..b" fails too, and a zero character, at which the system would
    // cut the file name short.
    return !key.empty() && key.find('/') == std::string_view::npos && key.find('\\') == std::string_view::npos &&
           key.find("..") == std::string_view::npos && key.find('\0') == std::string_view::npos;
}

void FileCacheProvider::Initialize()
{
    // Set first, so that each early return leaves the cache off, also when Initialize runs again.
    cacheUnavailable_ = true;
    if (temporaryCachePath_.empty()) return;
    cacheFolder_ = temporaryCachePath_ / FolderName;
    std::error_code ec;
    std::filesystem::create_directories(cacheFolder_, ec);
    if (ec) {
        CacheLog().Warning("Cache folder {Folder} cannot be created: {Error}", cacheFolder_.string(), ec.message());
        return;
    }
    cacheUnavailable_ = false;
}

std::optional<std::vector<uint8_t>> FileCacheProvider::GetBytes(std::string_view key, std::string_view etag)
{
    if (cacheUnavailable_) return std::nullopt;
    if (!IsValidKey(key)) {
        CacheLog().Warning("Refused cache key {Key}", key);
        return std::nullopt;
    }
    const auto data = cacheFolder_ / std::string(key);
    const auto tag = ReadAll(WithSuffix(data, ".tag"));
    // The tag is compared before the data is opened, so an outdated entry costs only the small
    // read.
    if (!tag || *tag != etag) return std::nullopt;
    const auto bytes = ReadAll(data);
    if (!bytes) return std::nullopt;
    CacheLog().Verbose("Retrieved {0} ({1}) - {2}B", key, etag, static_cast<int64_t>(bytes->size()));
    return std::vector<uint8_t>(bytes->begin(), bytes->end());
}

void FileCacheProvider::StoreBytes(std::string_view key, std::string_view etag, std::span<const uint8_t> bytes)
{
    if (cacheUnavailable_) return;
    if (!IsValidKey(key)) {
        CacheLog().Warning("Refused cache key {Key}", key);
        return;
    }
    const auto data = cacheFolder_ / std::string(key);
    const auto tag = WithSuffix(data, ".tag");
    std::error_code ec;
    // Removing a tag that does not exist is no error, so a first store passes. If the removal
    // fails, the old data is left untouched.
    std::filesystem::remove(tag, ec); // no tag while the data changes: a crash now reads as a miss
    if (ec) {
        CacheLog().Warning("Cache entry {Key} cannot be replaced: {Error}", key, ec.message());
        return;
    }
    // Views the same bytes as char without a copy, as the stream writes char.
    const std::span<const char> raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!WriteReplacing(data, raw) || !WriteReplacing(tag, std::span<const char>(etag.data(), etag.size()))) {
        CacheLog().Warning("Cache entry {Key} could not be written", key);
        return;
    }
    CacheLog().Verbose("Stored {0} ({1}) - {2}B", key, etag, static_cast<int64_t>(bytes.size()));
}

} // namespace QMX::Core
