#include "core/shared/SharedLog.hpp"

#include "engine/log/Log.hpp"

namespace QMX::Core {

// The text is passed as a value, so braces in it are never read as placeholders.
void SharedLog::Info(std::string_view text)
{
    engine::Log::Information("{Text}", text);
}

void SharedLog::Verbose(std::string_view text)
{
    engine::Log::Verbose("{Text}", text);
}

} // namespace QMX::Core
