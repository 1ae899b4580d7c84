#pragma once

/// The one thing the UI reads of the world before the world's views exist: which map view shows.

#include "core/shared/SharedEnums.hpp"

namespace QMX::Core {

class IMapViewState
{
public:
    virtual ~IMapViewState() = default;
    virtual Core::MapViewState CurrentMapViewState() const = 0;
};

} // namespace QMX::Core
