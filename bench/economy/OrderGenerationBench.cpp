// Needs and rewards of one generated order of each category, against the committed product library, in a
// level-15 region of the tier-0 chain where every chain product is produced: the work of one spawn, which the
// developer multi-spawn does fifty times in a frame.

#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include "economy/currencies/CurrencySystem.hpp"
#include "economy/orders/OrderFakes.hpp"
#include "economy/orders/ProductOrderSignals.hpp"
#include "economy/orders/ProductOrderConfig.hpp"
#include "economy/orders/ProductOrderFactory.hpp"
#include "economy/orders/ProductOrderNeedsGenerator.hpp"
#include "economy/orders/ProductOrderNeedsStrategy.hpp"
#include "economy/orders/ProductOrderRewardPackage.hpp"
#include "economy/products/ProductFactory.hpp"
#include "economy/products/ProductValueEstimatorSystem.hpp"
#include "economy/products/ProductsInstaller.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "economy/rewardfakes/StashFakes.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/l10n/Localization.hpp"
#include "mapobjects/definitions/ProductionDefinitions.hpp"

namespace {

using namespace QMX::Economy;
using QMX::Core::ProductOrderCategory;

struct CommittedContent
{
    // Members are destroyed in reverse order, so whatever the container and the generators refer
    // to must be declared above them.
    rewardtest::StashKit kit;
    // The assets are read from the source tree at run time, so that directory must exist where the
    // benchmark runs.
    engine::AssetStore store{std::filesystem::path(QMX_SOURCE_DIR) / "assets"};
    engine::Localization l10n;
    econtest::FakeWorld world;
    econtest::FakeAnalytics analytics;
    std::unique_ptr<QMX::MapObjects::ProductionDefinitions> definitions;
    engine::Container products;
    ordertest::FakeChainConfig chainConfig;
    RegionUnlockProgress unlocks;
    std::unique_ptr<CachedProductValuation> valuation;
    std::unique_ptr<ProductOrderNeedsGenerator> needs;
    std::unique_ptr<ProductOrderConfigDatabase> configs;
    std::unique_ptr<ProductOrderRewardsGenerator> rewards;
    ordertest::FakeRegion region;

    CommittedContent()
    {
        // The texts are loaded before the production definitions are built, because those take the
        // localization as input.
        l10n.LoadFromAssets(store);
        // The same region id is given to the strategic region at the end of this constructor; keep
        // the two equal.
        world.Current = 1;
        // The statistics follow currencies and claimed orders, whose systems declare them in the game.
        kit.Bus.Declare<CurrencyChangedSignal>(true);
        kit.Bus.Declare<ProductOrderClaimedSignal>(true);
        kit.Bus.Declare<ProductOrderRerolledSignal>(true);
        // Created here and not in the member list, since it needs the loaded texts, and before the
        // bindings, which dereference it.
        definitions = std::make_unique<QMX::MapObjects::ProductionDefinitions>(store, l10n);
        products.BindInstance<engine::SignalBus>(kit.Bus);
        products.BindInstance(l10n);
        products.BindInstance<IWorldRegions>(world);
        products.BindInstance<IEconomyAnalytics>(analytics);
        products.BindInstance<QMX::Core::ITimeSystem>(kit.Clock);
        products.BindInstance<IProductDefinitionSource>(*definitions);
        GameStatsInstaller::Install(products);
        ProductsInstaller::Install(products);
        ProgressSystemInstaller::Install(products);
        // The library needs the progress system, which only the container can supply, so it is
        // bound through a factory function. The function captures `this`, so the struct must stay
        // at its address while the container may call it.
        products.BindSingle<QMX::MapObjects::ProducerBuildingLibrary>([this](engine::Resolver& r) {
            return std::make_unique<QMX::MapObjects::ProducerBuildingLibrary>(*definitions, world,
                                                                              r.Get<IProgressSystem>());
        });
        products.BindSingle<IBuildingLibraryInformation, QMX::MapObjects::ProducerBuildingLibrary>();
        // Initialization comes after the last binding and before the first Get() below.
        products.Initialize();

        auto& chains = products.Get<IProductionChainLibrary>();
        // The order of these steps follows their inputs: the config database dereferences both the
        // valuation and the needs generator, so it comes after them.
        valuation = std::make_unique<CachedProductValuation>(products.Get<ProductValueEstimatorSystem>());
        needs = std::make_unique<ProductOrderNeedsGenerator>(chainConfig, chains, unlocks);
        configs = std::make_unique<ProductOrderConfigDatabase>(*valuation, *needs);
        // Rewards come from the kit's own factory and stashes, not from the container.
        rewards = std::make_unique<ProductOrderRewardsGenerator>(kit.Factory(), kit.Stashes());

        region.Strategic.RegionId = 1;
        region.Strategic.Level = 15;
        region.Strategic.ProductionChain = chains.GetProductionChainByTier(0);
        // Every product of the chain gets the producible state under its id, so none is left
        // without an entry in the region's progress.
        for (const IProductDefinition* p : region.Strategic.ProductionChain->ProductsInChain())
            region.Progress.States[p->ProductId()] = ProductionChainNodeState::UnlockedCanProduce;
    }
    // The destructor body runs before any member is destroyed, so the container is disposed while
    // the objects bound into it still exist.
    ~CommittedContent() { products.Dispose(); }
};

void OrderGeneration(benchmark::State& state, ProductOrderCategory category)
{
    // The benchmark library may call this function several times while it settles on an iteration
    // count, and each call builds the content anew, outside the timed loop.
    CommittedContent content;
    auto& factory = content.products.Get<IProductFactory>();
    const auto& config = content.configs->GetConfig(category);
    // The level is repeated here and in the rewards input; both should match the 15 set on the
    // region.
    const ProductOrderNeedsInputData input{15, &content.region, {}};
    for (auto _ : state) {
        // This vector owns the products, while the rewards input holds plain pointers to them. It
        // is declared first and so outlives those pointers; destroying the products is part of the
        // measured time.
        std::vector<std::unique_ptr<IProduct>> needs;
        // The category's rules first choose which products are needed, then give an amount for
        // each from the same input.
        for (const IProductDefinition* definition : config.OrderNeedRules->NeededProductDefinitionsFormula(input))
            needs.push_back(factory.Create(*definition, config.OrderNeedRules->NeedAmountFormula(input, *definition)));
        // A fresh input per iteration is required, as the pointers collected in the last one refer
        // to products that are gone.
        ProductOrderRewardsInputData rewardsInput{15, {}, &content.region, {}};
        for (const auto& need : needs)
            rewardsInput.NeededProducts.push_back(need.get());
        auto package = content.rewards->CreateRewardPackage(config, rewardsInput);
        // Reading the currency amount gives the package a visible use, so the compiler can't drop
        // the work that led to it.
        benchmark::DoNotOptimize(package.StandardCurrencyReward()->Amount());
    }
}

BENCHMARK_CAPTURE(OrderGeneration, filler, ProductOrderCategory::Filler)->Name("OrderGeneration/filler");
BENCHMARK_CAPTURE(OrderGeneration, standard, ProductOrderCategory::Standard)->Name("OrderGeneration/standard");
BENCHMARK_CAPTURE(OrderGeneration, greater, ProductOrderCategory::Greater)->Name("OrderGeneration/greater");

} // namespace
