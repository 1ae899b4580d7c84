#pragma once
/// Raised when a region's content cannot be made; the message is "Region [id]: " and the given text.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace QMX::World {

class WorldgenException : public std::runtime_error
{
public:
    WorldgenException(int32_t regionId, const std::string& message);
    /// The message stays "Region [id]: message"; the inner error is written to the log (and kept here), not
    /// folded into the message.
    WorldgenException(int32_t regionId, const std::string& message, const std::exception& inner);

    int32_t RegionId() const { return regionId_; }
    /// The inner error's type and text; empty when there is none.
    const std::string& InnerError() const { return inner_; }

private:
    int32_t regionId_;
    std::string inner_;
};

} // namespace QMX::World
