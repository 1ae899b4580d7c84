/*
 * Registers the capture mode's service as a single, non-lazy binding whose factory gathers the
 * collaborators from the container. Most are resolved when the service is made and kept as
 * references, so they must outlive it; the planes' registry is looked up later, through a
 * function.
 */
#include "devtools/marketing/MarketingToolsSystemInstaller.hpp"

#include <memory>

#include "core/contracts/ViewHosts.hpp"
#include "devtools/marketing/MarketingToolsSystem.hpp"
#include "economy/orders/ProductOrderFactory.hpp"
#include "economy/products/ProductFactory.hpp"
#include "economy/rewards/RewardFactory.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tween/TweenManager.hpp"
#include "transport/installers/TransportInstallers.hpp"
#include "transport/vehicles/VehicleFactory.hpp"
#include "transport/vehicles/VehicleLibrary.hpp"
#include "world/mapcamera/MapCameraHandles.hpp"
#include "world/strategic/IWorld.hpp"

namespace QMX::DevTools {

void MarketingToolsSystemInstaller::Install(engine::Container& container)
{
    container
        .BindSingle<MarketingToolsSystem>([](engine::Resolver& r) {
            // Designated initialisers must follow the order in which MarketingToolsServices
            // declares its members; a new member has to take the same place in both.
            return std::make_unique<MarketingToolsSystem>(MarketingToolsServices{
                .Camera = r.Get<World::MapCameraHandle>(),
                .Orders = r.Get<Economy::ProductOrderFactory>(),
                .World = r.Get<World::IWorld>(),
                .VehicleFactory = r.Get<Transport::IVehicleFactory>(),
                .Bus = r.Get<engine::SignalBus>(),
                .VehicleLibrary = r.Get<Transport::VehicleLibrary>(),
                .GlobalVehicles = [&r] { return Transport::VehicleSystemInstaller::FindGlobalVehicleSystem(r); },
                .Hosts = r.Get<Core::IViewHosts>(),
                .Products = r.Get<Economy::IProductFactory>(),
                .Rewards = r.Get<Economy::RewardFactory>(),
                .Tweens = r.Get<engine::TweenManager>()});
        })
        .NonLazy();
}

} // namespace QMX::DevTools
