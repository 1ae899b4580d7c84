#pragma once

/// The outcome code of the game's own cloud functions ("Code" of every reply): negative values are failures.

#include <cstdint>

namespace wire {

enum class QmxStatusCode : int32_t
{
    PlayfabError = -1,
    InvalidArgument = -2,
    SessionTokenMismatch = -3,
    Ok = 0,
    ClientSaveIsNewer = 1,
    ServerSaveIsMissing = 2,
    ClientSaveIsMissing = 3,
    ClientSaveMatchesServerSave = 4,
};

} // namespace wire
