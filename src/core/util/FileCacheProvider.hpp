#pragma once

/// Derived data that is expensive to compute, kept as files in the temporary-cache folder, each checked
/// against a version tag; it survives restarts but may be thrown away at any time.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/di/Lifecycle.hpp"

namespace QMX::Core {

class ICacheProvider
{
public:
    virtual ~ICacheProvider() = default;
    /// The stored bytes when the stored tag equals `etag` exactly; none otherwise.
    virtual std::optional<std::vector<uint8_t>> GetBytes(std::string_view key, std::string_view etag) = 0;
    virtual void StoreBytes(std::string_view key, std::string_view etag, std::span<const uint8_t> bytes) = 0;
};

class FileCacheProvider final : public ICacheProvider, public engine::IInitializable
{
public:
    static constexpr const char* FolderName = "qmx_temp_cache";

    /// `temporaryCachePath`: the platform's temporary-cache folder; blank leaves the cache unavailable.
    explicit FileCacheProvider(std::filesystem::path temporaryCachePath = DefaultTemporaryCachePath());

    /// $XDG_CACHE_HOME/quorblen, else ~/.cache/quorblen, else the system's temporary folder.
    static std::filesystem::path DefaultTemporaryCachePath();

    /// Creates the folder; until then every read misses and every store is ignored.
    void Initialize() override;
    bool IsAvailable() const { return !cacheUnavailable_; }
    const std::filesystem::path& CacheFolder() const { return cacheFolder_; }

    std::optional<std::vector<uint8_t>> GetBytes(std::string_view key, std::string_view etag) override;
    /// The tag goes first, data and tag are each written to a temporary file and renamed into place, so an
    /// interrupted store leaves no tag and reads as a miss.
    void StoreBytes(std::string_view key, std::string_view etag, std::span<const uint8_t> bytes) override;

    /// Keys are plain file names: empty keys and keys with "/", "\" or ".." are refused.
    static bool IsValidKey(std::string_view key);

private:
    std::filesystem::path temporaryCachePath_;
    std::filesystem::path cacheFolder_;
    bool cacheUnavailable_ = true;
};

} // namespace QMX::Core
