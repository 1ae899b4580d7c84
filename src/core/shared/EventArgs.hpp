#pragma once

/// The argument records that objects raise to their own watchers.

#include <cstdint>
#include <string>

namespace QMX::Core {

/// The argument of every value-changed event of one object.
template <class T> struct ValueChangedArgs
{
    T PreviousValue{};
    T CurrentValue{};
};

struct NeedsFulfillmentChangedArgs
{
    std::string ChangedProductId;
    float CurrentFulfillmentValue = 0;
};

struct ProductAmountChangedArgs
{
    std::string ProductId;
    int64_t CurrentAmount = 0;
    int64_t ValueChange = 0;
};

} // namespace QMX::Core
