#pragma once

/// The laid-out sale views: a slot card, the card of a running sale and the sale configuration window.

#include <cstddef>

#include "hud/production/FeatureViewServices.hpp"

namespace engine {
class SceneObject;
}

namespace QMX::Hud {

class ProductSaleConfigWindowUI;
class ProductSaleSlotUI;
class ProductSaleUI;

ProductSaleSlotUI& ProductSaleSlotTemplate(engine::SceneObject& host, const FeatureViewServices& services,
                                           size_t index);
ProductSaleUI& SaleCardTemplate(engine::SceneObject& host, const FeatureViewServices& services);
ProductSaleConfigWindowUI& ProductSaleConfigWindowTemplate(engine::SceneObject& popups,
                                                           const FeatureViewServices& services);

} // namespace QMX::Hud
