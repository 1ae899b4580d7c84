#pragma once

/// The small shared faces of map-object components: progress, deposits, product transfers and the region above.

#include "core/shared/Progressable.hpp"
#include <cstdint>
#include <string>

#include "core/shared/SharedEnums.hpp"
#include "engine/math/Vector.hpp"
#include "engine/signals/Event.hpp"

namespace QMX::MapObjects {

using Core::ProgressionStatus;

using IProgressable = Core::IProgressable;
using ITimeProgressable = Core::ITimeProgressable;

/// Anything products can be dropped into: a storage or a buffer in front of one.
class IProductDepositable
{
public:
    virtual ~IProductDepositable() = default;
    virtual void Deposit(const std::string& productId, int64_t amount) = 0;
};

/// A product and an amount that moves between two places.
struct ProductTransfer
{
    std::string ProductId;
    int64_t Amount = 0;
    bool operator==(const ProductTransfer&) const = default;
};

enum class MissionDirection : int32_t
{
    Push = 0,
    Pull = 1,
};

/// The built region a map object stands in, as its components need it.
class IRegion
{
public:
    virtual ~IRegion() = default;
    virtual int32_t RegionId() const = 0;
    /// Queues a road-graph node at a 3D position; the road network adds it later.
    virtual void EnqueueRoadNodeAddition(const engine::Vec3& position) = 0;
};

/// The region above a scene object, provided to its components.
class IParentRegion
{
public:
    virtual ~IParentRegion() = default;
    virtual IRegion* Region() const = 0;
};

/// The region of the map object a component sits on; selects the regional statistics.
class IParentHasRegionInformation
{
public:
    virtual ~IParentHasRegionInformation() = default;
    virtual int32_t RegionId() const = 0;
};

} // namespace QMX::MapObjects
