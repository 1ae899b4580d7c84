/*
 * Builds the region-prefixed message and, when there is a cause, keeps its text and logs it.
 */
#include "world/geodata/WorldgenException.hpp"

#include "engine/log/Log.hpp"

namespace QMX::World {

WorldgenException::WorldgenException(int32_t regionId, const std::string& message)
    : std::runtime_error("Region [" + std::to_string(regionId) + "]: " + message), regionId_(regionId)
{}

WorldgenException::WorldgenException(int32_t regionId, const std::string& message, const std::exception& inner)
    : WorldgenException(regionId, message)
{
    inner_ = engine::Log::ExceptionText(inner);
    // Logging happens during construction, so a handler that logs the cause again would write it
    // twice.
    engine::Log::Error(inner, "Region [{RegionId}]: {Message}", regionId, message);
}

} // namespace QMX::World
