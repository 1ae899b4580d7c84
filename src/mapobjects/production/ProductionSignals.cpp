/*
 * Registers four signal types on the bus, one call per type, each with the same flag; another
 * production signal would need its own line here.
 */
#include "mapobjects/production/ProductionSignals.hpp"

#include "engine/signals/SignalBus.hpp"
#include "mapobjects/production/ProductProcessor.hpp"
#include "mapobjects/production/ProductSales.hpp"
#include "mapobjects/production/Upgradable.hpp"

namespace QMX::MapObjects {

void ProductionSignals::Declare(engine::SignalBus& bus)
{
    bus.Declare<UpgradableStateChangedSignal>(true);
    bus.Declare<UpgradableLevelUpSignal>(true);
    bus.Declare<OnProductProcessingCompletion>(true);
    bus.Declare<OnProductSaleStateChanged>(true);
}

} // namespace QMX::MapObjects
