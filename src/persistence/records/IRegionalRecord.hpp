#pragma once

#include <cstdint>

namespace QMX::Persistence {

/// A record that belongs to one region (region 0: the world-wide set where the record allows it).
class IRegionalRecord
{
public:
    virtual ~IRegionalRecord() = default;
    virtual std::int32_t GetRegionId() const = 0;
    virtual void SetRegionId(std::int32_t regionId) = 0;
};

} // namespace QMX::Persistence
