/*
 * Wires the order services into the container, then declares the order signals on the bus. The
 * factory lambdas pull their dependencies from the resolver when they run, not when they are
 * bound, so a binding may name a type that is bound further down. Product valuation and the needs
 * generator feed the configuration database; that database, the rewards generator and the reroll
 * system in turn feed the order factory.
 */
#include "economy/orders/ProductOrderSystemInstaller.hpp"

#include "core/config/GameConfig.hpp"
#include "core/shared/MapObjectSystem.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/dropstashes/DropStashFactory.hpp"
#include "economy/orders/IProductOrderRegion.hpp"
#include "economy/orders/ProductOrderConfig.hpp"
#include "economy/orders/ProductOrderFactory.hpp"
#include "economy/orders/ProductOrderNeedsGenerator.hpp"
#include "economy/orders/ProductOrderRerollSystem.hpp"
#include "economy/orders/ProductOrderRewardPackage.hpp"
#include "economy/orders/ProductOrderSignals.hpp"
#include "economy/orders/ProductOrderSystem.hpp"
#include "economy/products/ProductFactory.hpp"
#include "economy/products/ProductLibrary.hpp"
#include "economy/products/ProductValueEstimatorSystem.hpp"
#include "economy/rewards/RewardFactory.hpp"
#include "economy/rewards/RewardServices.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/components/MapObject.hpp"

namespace QMX::Economy {

// The bus must already be bound on entry, because the end of this method fetches it straight from
// the container rather than inside a lambda.
void ProductOrderSystemInstaller::Install(engine::Container& container)
{
    // Depends on the reroll, rewards and configuration bindings made below, so this lambda must
    // not run until they are in place.
    container
        .BindSingle<ProductOrderFactory>([](engine::Resolver& r) {
            // Filled with plain pointers that own nothing: the services behind them have to
            // outlive the factory. The struct itself is a local and is gone once the lambda
            // returns.
            ProductOrderServices services;
            services.Bus = &r.Get<engine::SignalBus>();
            services.Products = &r.Get<IProductFactory>();
            services.Rewards = &r.Get<RewardFactory>();
            services.Stashes = &r.Get<DropStashFactory>();
            services.Reroll = &r.Get<IProductOrderRerollSystem>();
            services.Stats = &r.Get<IGameStatsSystem>();
            services.Analytics = &r.Get<IOrderAnalytics>();
            // The one entry here that may be null, since TryGet is used instead of Get; code using
            // it has to test it first.
            services.Platform = r.TryGet<IOrderReviewPlatform>(); // the desktop has no in-app review
            services.Localization = &r.Get<engine::Localization>();
            return std::make_unique<ProductOrderFactory>(
                services, r.Get<Core::IMapObjectSystemInformation<MapObjects::MapObject>>(),
                r.Get<ProductOrderRewardsGenerator>(), r.Get<ProductOrderConfigDatabase>());
        })
        .NonLazy();
    container.BindSingle<ProductOrderRerollSystem>([](engine::Resolver& r) {
        return std::make_unique<ProductOrderRerollSystem>(r.Get<engine::SignalBus>(), r.Get<Core::ITimeSystem>(),
                                                          &r.Get<IOrderAnalytics>());
    });
    // Lets the factory above ask for the interface while the concrete class keeps the lambda that
    // knows its constructor arguments.
    container.BindSingle<IProductOrderRerollSystem, ProductOrderRerollSystem>().NonLazy();
    // A fallback: a composition that wants its own unlock progress has to bind it before calling
    // Install, as the check is made once, at this point. The needs generator below then receives
    // whichever was bound.
    if (!container.IsBound<IRegionUnlockProgress>())
        container.BindSingle<IRegionUnlockProgress, RegionUnlockProgress>(
            [](engine::Resolver&) { return std::make_unique<RegionUnlockProgress>(); });
    container
        .BindSingle<ProductOrderNeedsGenerator>([](engine::Resolver& r) {
            return std::make_unique<ProductOrderNeedsGenerator>(r.Get<Core::IProductionChainConfig>(),
                                                                r.Get<IProductionChainLibrary>(),
                                                                r.Get<IRegionUnlockProgress>());
        })
        .NonLazy();
    container
        .BindSingle<ProductOrderRewardsGenerator>([](engine::Resolver& r) {
            return std::make_unique<ProductOrderRewardsGenerator>(r.Get<RewardFactory>(), r.Get<DropStashFactory>());
        })
        .NonLazy();
    // Not marked NonLazy, but the configuration database below requests it, so it gets built along
    // with that.
    container.BindSingle<IOrderProductValuation, CachedProductValuation>([](engine::Resolver& r) {
        return std::make_unique<CachedProductValuation>(r.Get<ProductValueEstimatorSystem>());
    });
    container
        .BindSingle<ProductOrderConfigDatabase>([](engine::Resolver& r) {
            return std::make_unique<ProductOrderConfigDatabase>(r.Get<IOrderProductValuation>(),
                                                                r.Get<ProductOrderNeedsGenerator>());
        })
        .NonLazy();
    container.BindSingle<ProductOrderDeveloperCommands>([](engine::Resolver& r) {
        return std::make_unique<ProductOrderDeveloperCommands>(
            r.TryGet<engine::ConsoleRegistry>()); // none in a composition without the console
    });

    auto& bus = container.Get<engine::SignalBus>();
    bus.Declare<ProductOrderRegisteredSignal>(true);
    bus.Declare<ProductOrderUnregisteredSignal>(true);
    bus.Declare<ProductOrderReadyToClaimSignal>(true);
    bus.Declare<ProductOrderClaimedSignal>(true);
    bus.Declare<ProductOrderRerolledSignal>(true);
}

} // namespace QMX::Economy
