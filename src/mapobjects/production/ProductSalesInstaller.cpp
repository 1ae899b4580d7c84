/*
 * Takes the signal bus from the container and passes it to ProductionSignals::Declare(), which
 * holds the actual list of signals.
 */
#include "mapobjects/production/ProductSalesInstaller.hpp"

#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/production/ProductionSignals.hpp"

namespace QMX::MapObjects {

void ProductSalesInstaller::Install(engine::Container& container)
{
    ProductionSignals::Declare(container.Get<engine::SignalBus>());
}

} // namespace QMX::MapObjects
