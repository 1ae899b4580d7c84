/*
 * Pads the code and appends the hash; VersionName reads VersionCodeString, which must therefore
 * stay declared before it.
 */
#include "core/shared/AppVersionInfo.hpp"

#include "engine/text/NetFormat.hpp"

namespace QMX::Core {

AppVersionInfo::AppVersionInfo(int32_t versionCode, const std::string& hash)
    : VersionCode(versionCode), VersionCodeString(engine::FormatInteger(versionCode, AppVersionCodeFormat)),
      VersionName(VersionCodeString + "." + hash)
{}

} // namespace QMX::Core
