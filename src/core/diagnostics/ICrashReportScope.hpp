#pragma once

/// The crash reporter's current scope as the crash handler and the video settings set it: tags and the user.

#include <string>

namespace QMX::Core {

class ICrashReportScope
{
public:
    virtual ~ICrashReportScope() = default;
    virtual void ConfigureGlobalScope() = 0;
    virtual void SetTag(const std::string& key, const std::string& value) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
};

} // namespace QMX::Core
