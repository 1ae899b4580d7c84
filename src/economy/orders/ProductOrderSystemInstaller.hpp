#pragma once

/// Binds the game scene's order services (factory, reroll, needs and rewards generators, configurations, the
/// developer command) and declares the five order signals. The order system itself sits on each region.

namespace engine {
class Container;
}

namespace QMX::Economy {

class ProductOrderSystemInstaller
{
public:
    /// Needs the product data, the reward and box factories, the map-object registry and the game clock bound;
    /// analytics, the review request, the tutorial, the premium grants and the console are taken when bound.
    static void Install(engine::Container& container);
};

} // namespace QMX::Economy
