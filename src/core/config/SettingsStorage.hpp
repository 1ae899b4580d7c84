#pragma once

/// The typed facade over the per-device settings store: one key per property, every write saved at once.
/// It keeps no state of its own, so any number of instances over one store agree.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "core/shared/SharedEnums.hpp"

namespace engine {
class ISettingsStore;
class IDeviceClock;
} // namespace engine

namespace QMX::Core {

enum class SmoothnessPreference : uint8_t
{
    Undefined = 0,
    Low30 = 1,
    Medium45 = 2,
    High60 = 3,
    Uncapped = 4,
};

class SettingsStorage
{
public:
    static constexpr const char* VideoQualityKey = "video_quality";
    static constexpr const char* SmoothnessKey = "smoothness";
    static constexpr const char* MusicVolumeKey = "music volume";
    static constexpr const char* MusicToggleKey = "music toggle";
    static constexpr const char* SfxVolumeKey = "sfx volume";
    static constexpr const char* SfxToggleKey = "sfx toggle";
    static constexpr const char* VideoAutoAssignDoneKey = "video_autoassign_done";
    static constexpr const char* PlatformAutoLoginKey = "platform_auto_login";
    static constexpr const char* PlatformLoginPromptOnceKey = "platform_login_prompt_once";
    static constexpr const char* DeviceIdKey = "device_id";
    static constexpr const char* GamesPlayerIdKey = "games_player_id";
    static constexpr const char* LastReviewRequestKey = "last_review_request";
    static constexpr const char* AskedForNotificationsKey = "asked_for_notifications";
    static constexpr float DefaultSoundValue = 0.5f;

    using UtcTime = std::chrono::sys_seconds;

    explicit SettingsStorage(engine::ISettingsStore& store) : store_(&store) {}

    /// The process-wide instance over the store given to SetStore; throws InvalidOperationError before.
    static SettingsStorage& Instance();
    static void SetStore(engine::ISettingsStore* store);

    QmxVideoQuality VideoQuality() const;
    void SetVideoQuality(QmxVideoQuality value);
    /// Only the low 8 bits are kept and read, without a range check.
    QMX::Core::SmoothnessPreference SmoothnessPreference() const;
    void SetSmoothnessPreference(QMX::Core::SmoothnessPreference value);
    float MusicVolume() const;
    void SetMusicVolume(float value);
    bool MusicToggle() const;
    void SetMusicToggle(bool value);
    float SfxVolume() const;
    void SetSfxVolume(float value);
    bool SfxToggle() const;
    void SetSfxToggle(bool value);
    bool WereVideoSettingsAutoSet() const;
    void SetWereVideoSettingsAutoSet(bool value);
    bool PlatformAutoLoginEnabled() const;
    void SetPlatformAutoLoginEnabled(bool value);
    bool PlatformLoginRePromptOnce() const;
    void SetPlatformLoginRePromptOnce(bool value);
    /// None when no id is stored.
    std::optional<std::string> StoredDeviceId() const;
    void SetStoredDeviceId(const std::string& value);
    /// Whole Unix seconds, kept in 64 bits; a value written in 32 bits by an older build reads as it was.
    /// The Unix epoch when never set.
    UtcTime LastReviewTime() const;
    void SetLastReviewTime(std::chrono::system_clock::time_point value);
    bool HasAskedForNotifications() const;
    void SetHasAskedForNotifications(bool value);

    /// The stored device id, or a new one when none (or an empty one) is stored: 128 random bits from the
    /// system's secure source and the Unix time, "<32 hex digits>-<seconds>". The id is never logged.
    std::string GetOrCreateDeviceId(const engine::IDeviceClock& clock);
    /// This desktop's player in the emulated game services, made once: "g" and 32 random hex digits.
    std::string GetOrCreateGamesPlayerId();

private:
    bool GetBool(const char* key, bool defaultValue) const;
    void SetBool(const char* key, bool value);
    void SetIntSaved(const char* key, int value);

    engine::ISettingsStore* store_;
};

/// 16 bytes from the operating system's cryptographically secure source, as 32 lowercase hex digits.
std::string SecureRandomHex16();

} // namespace QMX::Core
