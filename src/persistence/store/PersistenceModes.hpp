#pragma once

#include <cstdint>

namespace QMX::Persistence {

/// Whether and how a save reaches the cloud.
enum class CloudSyncMode : std::int32_t
{
    SendAccordingToPeriodicTimer = 0,
    DontSendNow = 1,
    SendNow = 2,
    SendNowAndThrowOnSyncError = 3,
};

/// Where a save is packed, compressed and signed.
enum class SerializationThreadMode : std::int32_t
{
    MainThread = 0,
    BackgroundThread = 1,
};

/// Whether the main thread waits for a cloud upload.
enum class SaveSyncBlockingMode : std::int32_t
{
    NonBlocking = 0,
    Blocking = 1,
};

const char* ToString(CloudSyncMode mode);
const char* ToString(SerializationThreadMode mode);
const char* ToString(SaveSyncBlockingMode mode);

} // namespace QMX::Persistence
