#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace QMX::Persistence {

/// Key names and versions of the packed save, and how the signing key is put together.
struct SaveConstants
{
    static constexpr const char* MetaDataKey = "MetaData";
    static constexpr const char* GameDataKey = "GameData";
    static constexpr const char* MetaDescriptionKey = "MetaDescription";
    static constexpr const char* VersionKey = "Version";
    static constexpr const char* RevisionKey = "Revision";
    static constexpr const char* GameIdKey = "GameId";
    static constexpr const char* OwnerIdKey = "OwnerId";
    static constexpr const char* AppVersionCodeKey = "AppVersionCode";
    static constexpr const char* AppVersionNameKey = "AppVersionName";
    static constexpr const char* TimeKey = "Time";

    static constexpr std::int32_t CurrentMetaDataVersion = 2;
    static constexpr std::int32_t CurrentGameDataVersion = 34;

    /// The desktop build's client half of the signing key; a deployment may set another (same for every
    /// writer and verifier).
    static constexpr const char* DefaultClientSigningKey = "Qb7mWx2LpR9t";
    /// The environment variable that replaces the client half.
    static constexpr const char* ClientSigningKeyVariable = "QMX_SAVE_CLIENT_KEY";

    /// The client half: the environment's value when set and non-empty, else the desktop default.
    static std::string ClientSigningKey();
    /// Each UTF-16 unit of the two halves exclusive-or'ed, the shorter padded with '='; as UTF-8.
    /// ArgumentNullError naming "part1" or "part2" for an empty half.
    static std::string BuildCompositeKey(std::string_view part1, std::string_view part2);
};

} // namespace QMX::Persistence
