#pragma once

/// The product-order signals the statistics follow, with the order seen through the little they need of it.

#include <cstdint>

#include "core/shared/SharedEnums.hpp"

namespace QMX::Economy {

class IProductOrderInfo
{
public:
    virtual ~IProductOrderInfo() = default;
    /// The id of the region whose city posted the order.
    virtual int32_t RegionId() const = 0;
    virtual Core::ProductOrderCategory Category() const = 0;
};

/// An order's rewards were claimed.
struct ProductOrderClaimedSignal
{
    const IProductOrderInfo* Order = nullptr;
};

/// An order was replaced by a new one.
struct ProductOrderRerolledSignal
{
    const IProductOrderInfo* Order = nullptr;
};

} // namespace QMX::Economy
