#pragma once

/// The premium shop in the game scene: purchase history, backend calls, inventory, store, special offers and the
/// refresher, the shop's signals, and the premium items' timers (the premium timings, a step of its own).

namespace engine {
class Container;
}

namespace QMX::Premium {

struct PremiumShopInstaller
{
    static void Install(engine::Container& container);
};

/// The premium items' timers and names.
struct PremiumFeatureTimingsInstaller
{
    static void Install(engine::Container& container);
};

} // namespace QMX::Premium
