#pragma once

/// Binds the product library, the product factory and the value estimator. Needs bound: the product
/// definition source, the building library information, the world regions and the localisation.

namespace engine {
class Container;
}

namespace QMX::Economy {

struct ProductsInstaller
{
    static void Install(engine::Container& container);
};

} // namespace QMX::Economy
