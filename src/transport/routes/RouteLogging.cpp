/*
 * Builds the text of points and paths for the log, both path forms through the one point
 * formatter, and writes messages at debug level.
 */
#include "transport/routes/RouteLogging.hpp"

#include "engine/log/Log.hpp"
#include "engine/text/NetFormat.hpp"

namespace QMX::Transport {

std::string RouteLogging::FormatVector(engine::Vec3 v, std::string_view format)
{
    return "(" + engine::FormatFloat(v.x, format) + ", " + engine::FormatFloat(v.y, format) + ", " +
           engine::FormatFloat(v.z, format) + ")";
}

std::string RouteLogging::FormatPath(engine::Vec3 a, engine::Vec3 b)
{
    return FormatVector(a, "F1") + " -> " + FormatVector(b, "F1");
}

std::string RouteLogging::FormatPath(std::span<const engine::Vec3> path)
{
    std::string text;
    for (const engine::Vec3& p : path)
        text += FormatVector(p, "F1") + " -> ";
    // Cuts the trailing arrow, four characters with its spaces; an empty path has none and stays
    // empty.
    if (text.size() >= 4) text.resize(text.size() - 4);
    return text;
}

void RouteLogging::LogRouting(std::string_view message)
{
    engine::Log::Debug("{Message}", std::string(message));
}

} // namespace QMX::Transport
