#pragma once
/// Raised when a region's geodata cannot be read: the reader's own message, with the region beside it.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace QMX::World {

class RegionDataException : public std::runtime_error
{
public:
    RegionDataException(int32_t regionId, const std::string& message) : std::runtime_error(message), regionId_(regionId)
    {}
    /// Keeps the inner error's message as it stands.
    RegionDataException(int32_t regionId, const std::exception& inner)
        : RegionDataException(regionId, std::string(inner.what()))
    {}

    int32_t RegionId() const { return regionId_; }

private:
    int32_t regionId_;
};

} // namespace QMX::World
