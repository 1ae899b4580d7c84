#pragma once

/// The product-order signals, with the order seen through the little the statistics need of it.

#include <cstdint>

#include "core/shared/SharedEnums.hpp"

namespace QMX::Economy {

class ProductOrder;

class IProductOrderInfo
{
public:
    virtual ~IProductOrderInfo() = default;
    /// The id of the region whose city posted the order.
    virtual int32_t RegionId() const = 0;
    virtual Core::ProductOrderCategory Category() const = 0;
};

/// An order joined its region's registry.
struct ProductOrderRegisteredSignal
{
    ProductOrder* Order = nullptr;
};

/// An order left its region's registry.
struct ProductOrderUnregisteredSignal
{
    ProductOrder* Order = nullptr;
};

/// An order has everything it needs and waits for its claim.
struct ProductOrderReadyToClaimSignal
{
    ProductOrder* Order = nullptr;
};

/// An order's rewards were claimed; the order is still registered.
struct ProductOrderClaimedSignal
{
    const IProductOrderInfo* Order = nullptr;
};

/// An order was rerolled and discarded; its region spawns the replacement.
struct ProductOrderRerolledSignal
{
    const IProductOrderInfo* Order = nullptr;
};

} // namespace QMX::Economy
