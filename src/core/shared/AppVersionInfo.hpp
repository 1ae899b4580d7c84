#pragma once

/// The running build's version: the code padded to six digits and the name "<code>.<hash>".

#include <cstdint>
#include <string>

namespace QMX::Core {

struct AppVersionInfo
{
    static constexpr int VersionPadding = 6;
    static constexpr const char* AppVersionCodeFormat = "D6";

    AppVersionInfo() = default;
    AppVersionInfo(int32_t versionCode, const std::string& hash);

    /// Appends ".DEV" to the name.
    void MarkAsDebug() { VersionName += ".DEV"; }
    /// Version code 0 with the hash "devpc".
    static AppVersionInfo Dev() { return AppVersionInfo(0, "devpc"); }

    int32_t VersionCode = 0;
    std::string VersionCodeString;
    std::string VersionName;
};

} // namespace QMX::Core
