#pragma once

/// An object other objects refer to by its text id.

#include <string>

namespace QMX::Core {

class IIdentifiable
{
public:
    virtual ~IIdentifiable() = default;
    virtual std::string Id() const = 0;
    virtual std::string ObjectName() const = 0;
    virtual std::string AnalyticalType() const = 0;
};

} // namespace QMX::Core
