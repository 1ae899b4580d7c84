#pragma once

/// Prices from production time: the seconds one unit of a product represents and its money value.

#include <string>

#include "economy/products/ProductLibrary.hpp"
#include "engine/di/Lifecycle.hpp"

namespace QMX::Economy {

class ProductValueEstimatorSystem final : public engine::IInitializable
{
public:
    ProductValueEstimatorSystem(const IProductLibrary& products, const IProducerLibrary& producers);

    /// Production seconds per unit; a processor adds one unit of each direct input's time to its own.
    double GetTimeValuationSec(const std::string& productId) const;
    /// One and a half money per minute of production time, rounded up.
    float GetMoneyValuationForPlayer(const std::string& productId) const;

    void Initialize() override {}

private:
    const IProductLibrary& products_;
    const IProducerLibrary& producers_;
};

} // namespace QMX::Economy
