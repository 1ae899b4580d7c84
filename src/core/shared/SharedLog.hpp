#pragma once

/// Logs ready-made texts through the process-wide log.

#include <string_view>

namespace QMX::Core {

class SharedLog
{
public:
    static void Info(std::string_view text);
    static void Verbose(std::string_view text);
};

} // namespace QMX::Core
