/*
 * Gives typed access to a key-value settings store through one process-wide object. SetStore has
 * to supply a store before the first call of Instance. Getters read from the store with a default
 * and setters write and save at once, so no setting is cached here. The device id and the games
 * player id are created on first request from the system's random source and then read back from
 * the store.
 */
#include "core/config/SettingsStorage.hpp"

#include <array>
#include <cerrno>
#include <sys/random.h>

#include "core/shared/Errors.hpp"
#include "engine/log/Log.hpp"
#include "engine/settings/SettingsStore.hpp"
#include "engine/time/Clocks.hpp"

namespace QMX::Core {

namespace {

// Returns a reference to the static pointer, so the same function serves for reading and setting
// it. Null means that no store has been set.
engine::ISettingsStore*& SharedStore()
{
    static engine::ISettingsStore* store = nullptr;
    return store;
}

} // namespace

SettingsStorage& SettingsStorage::Instance()
{
    if (!SharedStore()) throw InvalidOperationError("SettingsStorage is used before its settings store was set.");
    static SettingsStorage instance(*SharedStore());
    // The object is built once, with the first store, so the pointer is refreshed on each call:
    // after SetStore, the next Instance call moves every holder of the reference to the new store.
    instance.store_ = SharedStore();
    return instance;
}

// Only the pointer is kept, so the caller must keep the store alive while settings are used. After
// null, Instance throws until another store is set.
void SettingsStorage::SetStore(engine::ISettingsStore* store)
{
    SharedStore() = store;
}

// Switches are stored as ints; 1 is written for true, but any number other than 0 reads as true.
bool SettingsStorage::GetBool(const char* key, bool defaultValue) const
{
    return store_->GetInt(key, defaultValue ? 1 : 0) != 0;
}

void SettingsStorage::SetBool(const char* key, bool value)
{
    SetIntSaved(key, value ? 1 : 0);
}

void SettingsStorage::SetIntSaved(const char* key, int value)
{
    store_->SetInt(key, value);
    store_->Save();
}

QmxVideoQuality SettingsStorage::VideoQuality() const
{
    return static_cast<QmxVideoQuality>(store_->GetInt(VideoQualityKey, 0));
}

void SettingsStorage::SetVideoQuality(QmxVideoQuality value)
{
    SetIntSaved(VideoQualityKey, static_cast<int>(value));
}

SmoothnessPreference SettingsStorage::SmoothnessPreference() const
{
    // Only the low byte counts, matching the uint8_t the setter writes: a stored 257 reads as 1.
    // The enum is qualified because this method's name hides it.
    return static_cast<QMX::Core::SmoothnessPreference>(static_cast<uint8_t>(store_->GetInt(SmoothnessKey, 0) & 0xFF));
}

void SettingsStorage::SetSmoothnessPreference(QMX::Core::SmoothnessPreference value)
{
    SetIntSaved(SmoothnessKey, static_cast<uint8_t>(value));
}

float SettingsStorage::MusicVolume() const
{
    return store_->GetFloat(MusicVolumeKey, DefaultSoundValue);
}

void SettingsStorage::SetMusicVolume(float value)
{
    store_->SetFloat(MusicVolumeKey, value);
    store_->Save();
}

bool SettingsStorage::MusicToggle() const
{
    return GetBool(MusicToggleKey, true);
}

// The switch has its own key, so turning the music off leaves the stored volume as it was.
void SettingsStorage::SetMusicToggle(bool value)
{
    SetBool(MusicToggleKey, value);
}

float SettingsStorage::SfxVolume() const
{
    return store_->GetFloat(SfxVolumeKey, DefaultSoundValue);
}

void SettingsStorage::SetSfxVolume(float value)
{
    store_->SetFloat(SfxVolumeKey, value);
    store_->Save();
}

bool SettingsStorage::SfxToggle() const
{
    return GetBool(SfxToggleKey, true);
}

void SettingsStorage::SetSfxToggle(bool value)
{
    SetBool(SfxToggleKey, value);
}

bool SettingsStorage::WereVideoSettingsAutoSet() const
{
    return GetBool(VideoAutoAssignDoneKey, false);
}

void SettingsStorage::SetWereVideoSettingsAutoSet(bool value)
{
    SetBool(VideoAutoAssignDoneKey, value);
}

bool SettingsStorage::PlatformAutoLoginEnabled() const
{
    return GetBool(PlatformAutoLoginKey, true);
}

void SettingsStorage::SetPlatformAutoLoginEnabled(bool value)
{
    SetBool(PlatformAutoLoginKey, value);
}

bool SettingsStorage::PlatformLoginRePromptOnce() const
{
    return GetBool(PlatformLoginPromptOnceKey, true);
}

void SettingsStorage::SetPlatformLoginRePromptOnce(bool value)
{
    SetBool(PlatformLoginPromptOnceKey, value);
}

// Tells a missing key from a stored empty text; GetOrCreateDeviceId treats both as having no id.
std::optional<std::string> SettingsStorage::StoredDeviceId() const
{
    if (!store_->HasKey(DeviceIdKey)) return std::nullopt;
    return store_->GetString(DeviceIdKey);
}

void SettingsStorage::SetStoredDeviceId(const std::string& value)
{
    store_->SetString(DeviceIdKey, value);
    store_->Save();
}

// With nothing stored this gives the clock's epoch and not an empty result.
SettingsStorage::UtcTime SettingsStorage::LastReviewTime() const
{
    // GetInt64 also reads the plain int an older build wrote, sign included.
    return UtcTime(std::chrono::seconds(store_->GetInt64(LastReviewRequestKey, 0)));
}

void SettingsStorage::SetLastReviewTime(std::chrono::system_clock::time_point value)
{
    // floor goes to the earlier second on both sides of the epoch: 10.7 s becomes 10 and -0.5 s
    // becomes -1. The fraction is lost, so the time read back can be up to a second earlier.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(value.time_since_epoch()).count();
    store_->SetInt64(LastReviewRequestKey, seconds);
    store_->Save();
}

bool SettingsStorage::HasAskedForNotifications() const
{
    return GetBool(AskedForNotificationsKey, false);
}

void SettingsStorage::SetHasAskedForNotifications(bool value)
{
    SetBool(AskedForNotificationsKey, value);
}

// A new id is 32 hex digits, a hyphen and the clock's time in whole seconds. It is stored before
// it is returned, so later calls give the same id.
std::string SettingsStorage::GetOrCreateDeviceId(const engine::IDeviceClock& clock)
{
    if (auto stored = StoredDeviceId(); stored && !stored->empty()) return *stored;
    const auto unixSeconds = std::chrono::floor<std::chrono::seconds>(clock.UtcNow().time_since_epoch()).count();
    const std::string id = SecureRandomHex16() + "-" + std::to_string(unixSeconds);
    // The id logs the player in: it stays out of the log.
    engine::Log::Debug("Generating new device id");
    SetStoredDeviceId(id);
    return id;
}

// An empty stored id counts as missing. A new one is "g" and 32 hex digits, 33 characters in all.
std::string SettingsStorage::GetOrCreateGamesPlayerId()
{
    const std::string stored = store_->GetString(GamesPlayerIdKey, "");
    if (!stored.empty()) return stored;
    const std::string id = "g" + SecureRandomHex16();
    store_->SetString(GamesPlayerIdKey, id);
    store_->Save();
    return id;
}

std::string SecureRandomHex16()
{
    std::array<unsigned char, 16> bytes{};
    size_t filled = 0;
    // getrandom may deliver fewer bytes than asked for, so each pass continues after those already
    // filled. A call interrupted by a signal is repeated; any other error throws, so no id is
    // built from unfilled bytes.
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw InvalidOperationError("The system's secure random source is not available.");
        }
        filled += static_cast<size_t>(got);
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(32);
    // The high half of each byte comes first and both halves are always written, so 0x05 gives
    // "05" and 16 bytes always give 32 characters.
    for (unsigned char b : bytes) {
        hex.push_back(digits[b >> 4]);
        hex.push_back(digits[b & 15]);
    }
    return hex;
}

} // namespace QMX::Core
