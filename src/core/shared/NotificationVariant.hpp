#pragma once

/// The look of a HUD smart notification, which the premium shop's special offers name too.

#include <cstdint>

namespace QMX::Core {

enum class NotificationVariant : int32_t
{
    Regular = 0,
    VehiclePack = 1,
    TarotPack = 2,
    FlashSale = 3,
    ActiveManagerPack = 4,
    IndustrialPack = 5,
    StarterPack = 6,
    ReturningPack = 7,
};

} // namespace QMX::Core
