#pragma once

/// The regional systems' installer over the production kit's services and the committed content, as the region
/// tests and the region benchmark compose it. Whoever builds regions with it destroys them before it goes and
/// disposes of the container then.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/resources/SharedResources.hpp"
#include "core/shared/SharedSignals.hpp"
#include "economy/effects/EffectDefinitions.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/time/Clocks.hpp"
#include "mapobjects/buildings/BuildingVisualizer.hpp"
#include "mapobjects/buildings/ITapBoostableVehicle.hpp"
#include "mapobjects/definitions/ProductionDefinitions.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"
#include "mapobjects/production/ProductionTestKit.hpp"
#include "persistence/store/PersistenceSignals.hpp"
#include "support/fakes/FakeProgress.hpp"
#include "world/atlas/Atlas.hpp"
#include "world/atlas/IWorldDataSource.hpp"
#include "world/geodata/StorageConstants.hpp"
#include "world/region/RegionalSystemInstaller.hpp"

namespace QMX::World::Testing {

/// The committed definitions and world data, read once for the program.
struct CommittedData
{
    std::filesystem::path root = std::filesystem::path(QMX_SOURCE_DIR) / "assets";
    engine::AssetStore store{root};
    engine::Localization texts;
    std::unique_ptr<MapObjects::ProductionDefinitions> production;
    FolderWorldDataSource source{root};
    Atlas atlas{source};
    Core::SharedResources shared{store};
    CommittedData()
    {
        texts.LoadFromAssets(store);
        production = std::make_unique<MapObjects::ProductionDefinitions>(store, texts);
        atlas.Load(StoragePaths::WorldMetaFileAddress);
    }
    static CommittedData& Get()
    {
        static CommittedData data;
        return data;
    }
};

/// The buildings' sounds, not listened to here.
struct SilentSounds final : MapObjects::IBuildingSounds
{
    void PlayConstructionSfx() override {}
    void PlayConstructionFinishedSfx() override {}
    void PlayBuildingUpgradeSfx() override {}
};

/// The fuel station's boost, neither drawn nor heard here.
struct QuietFuelStation final : MapObjects::IFuelStationPresentation
{
    void SendTapBoostProjectile(engine::SceneObject&, engine::Vec3, float) override {}
    void PlayChargingSound() override {}
    void PlayHitSound() override {}
};

/// No road between any two points: the decor draws no path.
struct NoRoads final : MapObjects::IRoadPathSearch
{
    void FindPath(engine::Vec3, engine::Vec3,
                  std::function<void(std::optional<std::vector<engine::Vec3>>)> done) override
    {
        done(std::nullopt);
    }
};

/// The installer's container, every chain unlocked.
struct RegionalSystemsKit
{
    prodtest::Kit kit;
    engine::FrameClock frames;
    qmxtest::FakeProgress flags;
    SilentSounds sounds;
    QuietFuelStation station;
    NoRoads roads;
    Economy::EffectLevelScalingLibrary scaling;
    MapObjects::ProductionServices production;
    engine::Container container;
    CommittedData& data = CommittedData::Get();

    RegionalSystemsKit()
    {
        flags.AllUnlocked = true;
        kit.bus.Declare<Core::MapViewChanged>(true);
        kit.bus.Declare<Economy::ProgressChangedEvent>(true);
        kit.bus.Declare<Persistence::SaveSignal>(true); // the save store's, which the regions hear
        kit.bus.Declare<Persistence::LoadSignal>(true);
        container.BindInstance(kit.bus);
        container.BindInstance(*data.production);
        container.BindInstance<Economy::IProductFactory>(kit.world.factory);
        container.BindInstance<Economy::IProductLibrary>(kit.world.products);
        container.BindInstance<Core::IdentifiableSystem>(kit.world.ids);
        container.BindInstance<Core::ITimeSystem>(kit.world.clock);
        container.BindInstance<Economy::ICurrencyManipulation>(kit.currencies);
        container.BindInstance<Economy::ICurrencyInformation>(kit.currencies);
        container.BindInstance<Economy::IEffectSystem>(kit.world.effects);
        container.BindInstance<Economy::IEffectFactory>(kit.world.effectFactory);
        container.BindInstance<Economy::IProgressSystem>(flags);
        production = kit.Services();
        production.Products = &kit.world.factory;
        container.BindInstance(production);
        container.BindInstance(data.store);
        container.BindInstance<Core::ISharedResources>(data.shared);
        container.BindInstance<engine::IFrameClock>(frames);
        container.BindInstance<MapObjects::IBuildingSounds>(sounds);
        container.BindInstance<MapObjects::IFuelStationPresentation>(station);
        container.BindInstance<MapObjects::IRoadPathSearch>(roads);
        container.BindInstance(scaling);
        RegionalSystemInstaller::Install(container);
        container.Initialize();
    }
};

} // namespace QMX::World::Testing
