#pragma once

/// The outcome of one of the game's cloud functions: negative values are failures.

#include <cstdint>
#include <string>

namespace QMX::Online {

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

/// The member's name; an unknown number gives its digits.
std::string QmxStatusCodeName(QmxStatusCode code);

} // namespace QMX::Online
