/*
 * Turns the three save mode enums into fixed texts that match their enumerator names; the results
 * are string literals, so callers never free them.
 */
#include "persistence/store/PersistenceModes.hpp"

namespace QMX::Persistence {

const char* ToString(CloudSyncMode mode)
{
    switch (mode) {
    case CloudSyncMode::SendAccordingToPeriodicTimer:
        return "SendAccordingToPeriodicTimer";
    case CloudSyncMode::DontSendNow:
        return "DontSendNow";
    case CloudSyncMode::SendNow:
        return "SendNow";
    case CloudSyncMode::SendNowAndThrowOnSyncError:
        return "SendNowAndThrowOnSyncError";
    }
    // Reached only by a number cast to the enum that matches no enumerator.
    return "Unknown";
}

const char* ToString(SerializationThreadMode mode)
{
    // Any value but MainThread reads as "BackgroundThread".
    return mode == SerializationThreadMode::MainThread ? "MainThread" : "BackgroundThread";
}

const char* ToString(SaveSyncBlockingMode mode)
{
    return mode == SaveSyncBlockingMode::NonBlocking ? "NonBlocking" : "Blocking";
}

} // namespace QMX::Persistence
