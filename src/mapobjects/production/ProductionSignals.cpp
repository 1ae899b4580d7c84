#include "mapobjects/production/ProductionSignals.hpp"

#include "core/contracts/Tutorial.hpp"
#include "economy/rewardcollection/RewardCollectionGUIUtility.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"
#include "mapobjects/production/ProductProcessor.hpp"
#include "mapobjects/production/ProductSales.hpp"
#include "mapobjects/production/Upgradable.hpp"

namespace QMX::MapObjects {

namespace {
template <class S> void DeclareOnce(engine::SignalBus& bus)
{
    if (!bus.IsDeclared<S>()) bus.Declare<S>(true);
}
} // namespace

void ProductionSignals::Declare(engine::SignalBus& bus)
{
    DeclareOnce<UpgradableStateChangedSignal>(bus);
    DeclareOnce<UpgradableLevelUpSignal>(bus);
    DeclareOnce<OnProductProcessingCompletion>(bus);
    DeclareOnce<OnProductSaleStateChanged>(bus);
    DeclareOnce<ExpShareEffectEmitRequestSignal>(bus);
    DeclareOnce<Core::FireTutorialTriggerSignal>(bus);
    DeclareOnce<Economy::EmitSimpleItemDropSignal>(bus);
}

} // namespace QMX::MapObjects
