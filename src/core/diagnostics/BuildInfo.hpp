#pragma once

/// Which build is running: branch, commit count and hash, build machine, build time and whether it is a
/// debuggable build, from the packaged "last_build_info.json".

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "core/shared/AppVersionInfo.hpp"

namespace QMX::Core {

struct BuildInfo
{
    static constexpr const char* BuildInfoName = "last_build_info.json";

    bool InEditorBuild = false;
    std::string BuildMachineName;
    int32_t CommitCount = 0;
    std::string CommitHash;
    std::string BranchName;
    /// The build's clock reading and that clock's offset from UTC.
    std::chrono::sys_seconds BuildTime{};
    int BuildTimeOffsetMinutes = 0;
    bool IsDebuggable = false;

    /// Read and parsed once; a missing or malformed resource throws and caches nothing, so the next read
    /// tries again.
    static const BuildInfo& Current();
    /// Throws std::runtime_error naming the file and what is wrong.
    static BuildInfo Parse(const std::string& json);
    /// Replaces the packaged resource and forgets the cache (tests).
    static void SetResourceReader(std::function<std::string()> reader);

    AppVersionInfo ToAppVersionInfo() const { return AppVersionInfo(CommitCount, CommitHash); }
    /// "[D] main/1234-abc by ci-01 @ 23.05.06 07:08".
    std::string ToDebugString() const;
};

/// Whether the code runs inside the automated test runner; false in the shipped game.
class UnitTestDetector
{
public:
    static bool IsRunningInUnitTest();
    static void SetRunningInUnitTest(bool value);
};

} // namespace QMX::Core
