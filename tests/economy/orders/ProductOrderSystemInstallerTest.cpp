/*
 * Installs the order services into a child container whose outside collaborators are fakes or
 * small local objects, then checks what the container and the signal bus offer. The bindings come
 * first, then Install, then Initialize, after which the five order signals are declared and the
 * reroll service, the factory and the config database can be fetched. A save signal fired on the
 * kit's bus then shows that the installed reroll service writes its state into the save model.
 */
#include "economy/orders/ProductOrderSystemInstaller.hpp"

#include <gtest/gtest.h>

#include "OrderKit.hpp"
#include "economy/products/ProductValueEstimatorSystem.hpp"
#include "engine/l10n/Localization.hpp"
#include "persistence/records/RootRecords.hpp"

namespace {

using namespace ordertest;

struct NoProducers final : IProducerLibrary
{
    const IProducerDefinition* GetProductProducer(const std::string&) const override { return nullptr; }
    std::string GetProductProducerIcon(const IProducerDefinition&) const override { return {}; }
    std::string GetProductProducerName(const IProducerDefinition&) const override { return {}; }
    std::string GetProductProducerParentRegionName(const IProducerDefinition&) const override { return {}; }
};

TEST(ProductOrderSystemInstaller, BindsTheOrderServicesAndDeclaresTheSignals)
{
    rewardtest::StashKit kit;
    ChainWorld world;
    WorldLibrary library{world};
    ProductFactory products{library};
    NoProducers producers;
    ProductValueEstimatorSystem estimator{library, producers};
    QMX::Core::MapObjectSystem<QMX::MapObjects::MapObject> mapObjects;
    FakeChainConfig chainConfig;
    FakeOrderAnalytics analytics;
    engine::Localization texts;

    auto c = kit.Container.CreateChild();
    c->BindInstance<IOrderAnalytics>(analytics);
    c->BindInstance(texts);
    c->BindInstance<IProductFactory>(products);
    c->BindInstance(estimator);
    c->BindInstance<QMX::Core::IMapObjectSystemInformation<QMX::MapObjects::MapObject>>(mapObjects);
    c->BindInstance<QMX::Core::IProductionChainConfig>(chainConfig);
    c->BindInstance<IProductionChainLibrary>(world.Library);
    ProductOrderSystemInstaller::Install(*c);
    c->Initialize();

    EXPECT_TRUE(kit.Bus.IsDeclared<ProductOrderRegisteredSignal>());
    EXPECT_TRUE(kit.Bus.IsDeclared<ProductOrderUnregisteredSignal>());
    EXPECT_TRUE(kit.Bus.IsDeclared<ProductOrderReadyToClaimSignal>());
    EXPECT_TRUE(kit.Bus.IsDeclared<ProductOrderClaimedSignal>());
    EXPECT_TRUE(kit.Bus.IsDeclared<ProductOrderRerolledSignal>());
    auto& reroll = c->Get<IProductOrderRerollSystem>();
    // Compared by address: interface, concrete type and the factory's list must lead to one
    // object, because a second instance would keep a last reroll time of its own.
    EXPECT_EQ(&reroll, &c->Get<ProductOrderRerollSystem>());
    EXPECT_EQ(&c->Get<ProductOrderFactory>().Services().Reroll[0], &reroll);
    EXPECT_EQ(c->Get<ProductOrderConfigDatabase>()
                  .GetConfig(QMX::Core::ProductOrderCategory::Greater)
                  .OrderSpawningRules->SpawnCooldownSec,
              360);

    // The reroll service follows the save.
    QMX::Persistence::SaveModel save;
    kit.Bus.Fire(QMX::Persistence::SaveSignal{&save});
    ASSERT_TRUE(save.ProductOrderRerollSystemSaveModel);
    // No reroll has happened yet, so the starting value is saved. With a wait of 900 seconds, -900
    // + 900 = 0, which makes the first reroll free from clock time zero.
    EXPECT_EQ(save.ProductOrderRerollSystemSaveModel->LastRerollTime, -900);
    c->Dispose();
}

} // namespace
