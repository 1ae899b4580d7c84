#pragma once

/// Declares the production components' signals (sales, processing completions, upgrades, tutorial triggers and
/// flying texts) on the container's signal bus, in the sales installer's place in the game's order.

namespace engine {
class Container;
}

namespace QMX::MapObjects {

struct ProductSalesInstaller
{
    /// Needs bound: the signal bus.
    static void Install(engine::Container& container);
};

} // namespace QMX::MapObjects
