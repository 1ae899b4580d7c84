#pragma once
/// Raised when a region's content cannot be made or read; the message names the region.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace QMX::World {

class WorldgenException : public std::runtime_error
{
public:
    WorldgenException(int32_t regionId, const std::string& message)
        : std::runtime_error("Region [" + std::to_string(regionId) + "]: " + message), regionId_(regionId)
    {}
    WorldgenException(int32_t regionId, const std::string& message, const std::exception& inner)
        : WorldgenException(regionId, message + " (" + inner.what() + ")")
    {}
    int32_t RegionId() const { return regionId_; }

private:
    int32_t regionId_;
};

} // namespace QMX::World
