// The economy's installers in one game-scene container, in the composition's order, over the committed content.

#include <gtest/gtest.h>

#include "economy/currencies/CurrencySystem.hpp"
#include "economy/currencies/UtilityCurrencyDrops.hpp"
#include "economy/fakes/EconomyFakes.hpp"
#include "economy/products/ProductFactory.hpp"
#include "economy/products/ProductValueEstimatorSystem.hpp"
#include "economy/products/ProductsInstaller.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "economy/orders/ProductOrderSignals.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "mapobjects/definitions/ProductionDefinitions.hpp"
#include "support/fakes/FakeClock.hpp"

namespace {

using namespace QMX::Economy;
using QMX::Core::CurrencyType;
namespace P = QMX::Persistence;

// The counts, times and amounts expected below come from the committed assets, so a change to that
// content can move them without any change to the code.
TEST(EconomyInstallers, BindEverythingTheGameSceneAsksFor)
{
    econtest::Bus<ProductOrderClaimedSignal, ProductOrderRerolledSignal> bus; // the orders' installer, which declares it, is not here
    engine::AssetStore store(std::filesystem::path(QMX_SOURCE_DIR) / "assets");
    engine::Localization l10n;
    l10n.LoadFromAssets(store);
    econtest::FakeWorld world;
    // Region 1 is the current one, and the region argument -1 further down resolves to it: money
    // spent with -1 is recorded under Regional(1).
    world.Current = 1;
    econtest::FakeAnalytics analytics;
    qmxtest::FakeClock clock;
    QMX::MapObjects::ProductionDefinitions definitions(store, l10n);
    CurrencyDefinitions currencies(store);

    // Declared after the objects bound into it by reference, so it is destroyed before them.
    engine::Container c;
    c.BindInstance(bus);
    // The same bus goes in under its own type and under the base SignalBus, so a request for
    // either reaches one object.
    c.BindInstance<engine::SignalBus>(bus);
    c.BindInstance(store);
    c.BindInstance(l10n);
    c.BindInstance<IWorldRegions>(world);
    c.BindInstance<IEconomyAnalytics>(analytics);
    c.BindInstance<QMX::Core::ITimeSystem>(clock);
    c.BindInstance<IProductDefinitionSource>(definitions);
    c.BindInstance(currencies);

    GameStatsInstaller::Install(c);
    ProductsInstaller::Install(c);
    CurrencySystemInstaller::Install(c);
    UtilityCurrencyDropInstaller::Install(c);
    ProgressSystemInstaller::Install(c);
    // The factory captures definitions and world by reference and takes only the progress system
    // from the container.
    c.BindSingle<QMX::MapObjects::ProducerBuildingLibrary>([&](engine::Resolver& r) {
        return std::make_unique<QMX::MapObjects::ProducerBuildingLibrary>(definitions, world, r.Get<IProgressSystem>());
    });
    // Requests for the interface lead to the single library bound above, not to a second one.
    c.BindSingle<IBuildingLibraryInformation, QMX::MapObjects::ProducerBuildingLibrary>();
    c.Initialize();

    EXPECT_EQ(c.Get<IProductLibrary>().AvailableProducts().size(), 80u);
    EXPECT_EQ(c.Get<IProductFactory>().Create("Salt", 3)->Amount(), 3);
    EXPECT_EQ(c.Get<ProductValueEstimatorSystem>().GetTimeValuationSec("Salt"), 12); // 10 units per 120 s

    // Fired after Initialize and before the reads, so the balance, spending and unlock checks see
    // a game that has been announced as ready.
    bus.Fire(QMX::Core::GameReadySignal{});
    auto& money = c.Get<ICurrencyManipulation>();
    EXPECT_EQ(money.GetAbsoluteValue(CurrencyType::Money, -1), 1500);
    EXPECT_TRUE(money.Spend(CurrencyType::Money, 1000, QMX::Core::CurrencySpendingReason::Purchase, -1));
    // Find yields a pointer that is dereferenced at once, so this line relies on the Spend above
    // having created the Money entry.
    EXPECT_EQ(*c.Get<IGameStatsSystem>().Regional(1).Currencies->CurrencySpent->Find(CurrencyType::Money), 1000);
    EXPECT_TRUE(c.Get<IProgressSystem>().IsUnlocked(QMX::Core::ProgressUnlockType::GameStarted, 0));
    EXPECT_EQ(c.Get<IUtilityCurrencyDropRandomizer>().DroppableCurrenciesWeights().size(), 3u);
    // Zero seconds still converts to 2 diamonds, not to none.
    EXPECT_EQ(c.Get<IDiamondTimeValueConversion>().TimeSecToDiamonds(0), 2);
    EXPECT_EQ(c.Get<IPlayerProgression>().PlayerLevel(), 0);
    c.Dispose();
}

} // namespace
