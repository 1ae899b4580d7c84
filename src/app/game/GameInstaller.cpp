#include "app/game/GameInstaller.hpp"

#include <memory>
#include <string>

#include "app/game/OnlineAdapters.hpp"
#include "core/contracts/Premium.hpp"
#include "core/shared/IdentifiableSystem.hpp"
#include "core/shared/MapObjectSystem.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/currencies/UtilityCurrencyDrops.hpp"
#include "economy/dropstashes/DropStashSystem.hpp"
#include "economy/effects/EffectFactory.hpp"
#include "economy/effects/EffectSystem.hpp"
#include "economy/effects/EffectSystemDebugTools.hpp"
#include "economy/effects/EffectSystemInstaller.hpp"
#include "economy/orders/ProductOrderSystemInstaller.hpp"
#include "economy/products/ProductsInstaller.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "economy/rewardcommands/EffectRewardDebugTools.hpp"
#include "economy/rewards/RewardInstaller.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/assets/AssetStore.hpp"
#include "engine/clipboard/Clipboard.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "engine/log/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "guidance/pointers/PointerSystemInstaller.hpp"
#include "guidance/tasks/PlayerGuidanceInstaller.hpp"
#include "guidance/tasks/PlayerGuidanceSystem.hpp"
#include "guidance/tutorial/TutorialOverlayInstaller.hpp"
#include "guidance/tutorial/TutorialScriptsInstaller.hpp"
#include "guidance/tutorial/TutorialSystemInstaller.hpp"
#include "hud/actions/PlayerActionsInstaller.hpp"
#include "hud/construction/BuildingSelectionCard.hpp"
#include "hud/modes/HUDInstaller.hpp"
#include "mapobjects/components/FunctionalComponentsInstaller.hpp"
#include "mapobjects/components/MapObject.hpp"
#include "mapobjects/definitions/ProductionDefinitions.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"
#include "mapobjects/production/ProductSalesInstaller.hpp"
#include "minigames/collection/CollectionMinigamesInstaller.hpp"
#include "minigames/fortuneteller/FortuneTellerInstaller.hpp"
#include "minigames/host/MinigameInstaller.hpp"
#include "minigames/warehouse/WarehouseMinigameInstaller.hpp"
#include "minigames/workshop/WorkshopMinigameInstaller.hpp"
#include "persistence/store/PersistenceOrdering.hpp"
#include "premium/store/PremiumShopInstaller.hpp"
#include "premium/views/PremiumViewsInstaller.hpp"
#include "transport/installers/TransportInstallers.hpp"
#include "transport/missions/TransportManager.hpp"
#include "world/mapcamera/MapCameraSetup.hpp"
#include "world/region/RegionFactory.hpp"
#include "world/region/RegionalSystemInstaller.hpp"
#include "world/strategic/WorldInstaller.hpp"

namespace QMX::App {

namespace {

const engine::Logger kLog{"Persistence"};

/// A branch of the save whose system is not built yet: read at load and written back unchanged at every
/// save, so a save made by this version keeps what a later one will read. A required branch is written
/// empty when there is none to keep.
template <class Branch, Persistence::Box<Branch> Persistence::SaveModel::*Member, bool Required = false>
class KeptBranch final : public Persistence::IOrderedPersistence
{
public:
    explicit KeptBranch(const char* name) : name_(name) {}
    void OnLoadSignal(const Persistence::LoadSignal& signal) override
    {
        Persistence::SaveModel* model = signal.Model();
        if (!model) return;
        kept_ = model->*Member;
        kLog.Debug("Loaded the {Branch} branch", name_);
    }
    void OnSaveSignal(const Persistence::SaveSignal& signal) override
    {
        Persistence::SaveModel* model = signal.Model();
        if (!model || model->*Member) return;
        if (kept_)
            model->*Member = kept_;
        else if constexpr (Required)
            (model->*Member).Emplace();
    }

private:
    const char* name_;
    Persistence::Box<Branch> kept_;
};

/// The ordered participants whose systems a composition may leave out: their branches are kept as they were.
struct KeptBranches
{
    KeptBranch<Persistence::PlayerGuidanceSystemSaveModel, &Persistence::SaveModel::PlayerGuidanceSystemSaveModel>
        PlayerGuidance{"player guidance"};
};

/// The task board, which a test composition may leave out with its step.
Persistence::IOrderedPersistence& PlayerGuidanceParticipant(engine::Resolver& r, KeptBranches& kept)
{
    if (r.IsBound<Guidance::PlayerGuidanceSystem>()) return r.Get<Guidance::PlayerGuidanceSystem>();
    return kept.PlayerGuidance;
}

void PersistenceInstaller(engine::Container& c)
{
    c.BindSingle<KeptBranches>();
    c.BindSingle<Persistence::PersistenceOrdering>([](engine::Resolver& r) {
         KeptBranches& kept = r.Get<KeptBranches>();
         // The installers bound below this one own their participants; only what is not built yet is kept.
         return std::make_unique<Persistence::PersistenceOrdering>(
             r.Get<engine::SignalBus>(),
             Persistence::PersistenceOrdering::Participants{
                 r.Get<Economy::IGameStatsSystem>(), r.Get<Economy::EffectSystem>(), r.Get<World::WorldPersistence>(),
                 r.Get<Transport::GlobalVehiclePersistence>(), r.Get<Transport::TransportManager>(),
                 PlayerGuidanceParticipant(r, kept)});
     }).NonLazy();
}

/// The effect system, and its console commands where there is a console (the clipboard of a run without
/// one is kept in memory).
void EffectSystemBinding(engine::Container& c)
{
    Economy::EffectSystemInstaller::Install(c);
    if (!c.IsBound<engine::ConsoleRegistry>()) return;
    if (!c.IsBound<engine::IClipboard>()) c.BindSingle<engine::IClipboard, engine::MemoryClipboard>();
    c.BindSingle<Economy::EffectSystemDebugTools>([](engine::Resolver& r) {
         return std::make_unique<Economy::EffectSystemDebugTools>(
             r.Get<Economy::EffectFactory>(), r.Get<Economy::EffectSystem>(), r.Get<engine::ConsoleRegistry>(),
             r.Get<engine::IClipboard>());
     }).NonLazy();
}

/// The reward boxes, and the console commands that hand out an effect as a reward or in a box.
void DropStashBinding(engine::Container& c)
{
    c.BindSingle<Economy::IGameEventQueue, DropStashAnalytics>();
    Economy::DropStashSystemInstaller::Install(c);
    if (c.IsBound<engine::ConsoleRegistry>()) Economy::EffectRewardDebugToolsInstaller::Install(c);
}

void IdentifiableSystemBinding(engine::Container& c)
{
    c.BindSingle<Core::IdentifiableSystem>().NonLazy();
}

/// The designers' production data, read once for the scene, and the products made from it.
void ProductsBinding(engine::Container& c)
{
    c.BindSingle<MapObjects::ProductionDefinitions>([](engine::Resolver& r) {
        return std::make_unique<MapObjects::ProductionDefinitions>(r.Get<engine::AssetStore>(),
                                                                   r.Get<engine::Localization>());
    });
    c.BindSingle<Economy::IProductDefinitionSource, MapObjects::ProductionDefinitions>();
    c.BindSingle<Economy::IBuildingLibraryInformation, MapObjects::ProducerBuildingLibrary>([](engine::Resolver& r) {
        return std::make_unique<MapObjects::ProducerBuildingLibrary>(r.Get<MapObjects::ProductionDefinitions>(),
                                                                     r.Get<Economy::IWorldRegions>(),
                                                                     r.Get<Economy::IProgressSystem>());
    });
    Economy::ProductsInstaller::Install(c);
}

/// The balances, with the currencies' definitions and the economy's analytics they need.
void CurrencySystemBinding(engine::Container& c)
{
    if (!c.IsBound<Economy::IEconomyAnalytics>()) c.BindSingle<Economy::IEconomyAnalytics, EconomyAnalytics>();
    c.BindSingle<Economy::CurrencyDefinitions>([](engine::Resolver& r) {
        return std::make_unique<Economy::CurrencyDefinitions>(r.Get<engine::AssetStore>());
    });
    Economy::CurrencySystemInstaller::Install(c);
}

/// The city orders, with their telemetry.
void ProductOrdersBinding(engine::Container& c)
{
    c.BindSingle<Economy::IOrderAnalytics, OrderAnalytics>();
    Economy::ProductOrderSystemInstaller::Install(c);
}

/// The registry of the map objects spawned in the game, by id.
void MapObjectSystemInstaller(engine::Container& c)
{
    using Registry = Core::MapObjectSystem<MapObjects::MapObject>;
    c.BindSingle<Registry>().NonLazy();
    c.BindSingle<Core::IMapObjectSystemManipulation<MapObjects::MapObject>, Registry>();
    c.BindSingle<Core::IMapObjectSystemInformation<MapObjects::MapObject>, Registry>();
}

void ExpShareEffectEmitRequestSignalDeclaration(engine::Container& c)
{
    c.Get<engine::SignalBus>().Declare<MapObjects::ExpShareEffectEmitRequestSignal>(true);
}

/// The minigame host and its state signal, then the minigames' scenes, the launcher behind every collect
/// button and the regions' fortune tellers.
void MinigamesBinding(engine::Container& c)
{
    Minigames::MinigameInstaller::Install(c);
    Minigames::WarehouseMinigameInstaller::Install(c);
    Minigames::WorkshopMinigameInstaller::Install(c);
    Minigames::CollectionMinigamesInstaller::Install(c);
    Minigames::FortuneTellerInstaller::Install(c);
}

/// The world, with the regional map's factory bound first so that the world builds real regions, and the
/// handles of the map camera the scene builds with it.
void WorldBinding(engine::Container& c)
{
    Transport::VehicleSystemInstaller::BindRouteFinder(c);
    World::RegionInstaller::Install(c);
    World::WorldInstaller::Install(c);
    World::MapCameraSetup::Install(c);
}

/// The user mode is a scene object, bound with the main scene's objects (StartupScenes).
void UserModeInTheScene(engine::Container&) {}

/// The tutorial: its engine, the dialog overlay and pointers it shows parts with, and its step scripts.
void TutorialBinding(engine::Container& c)
{
    Guidance::TutorialSystemInstaller::Install(c);
    Guidance::TutorialOverlayInstaller::Install(c);
    Guidance::TutorialScriptsInstaller::Install(c);
}

/// The shop, and what its views need bound before the HUD is built.
void PremiumShopBinding(engine::Container& c)
{
    Premium::PremiumShopInstaller::Install(c);
    Premium::PremiumViewsInstaller::InstallBindings(c);
}

} // namespace

const std::array<GameInstaller::Step, 30>& GameInstaller::Steps()
{
    static const std::array<Step, 30> steps = {{
        {"PersistenceInstaller", &PersistenceInstaller},
        {"UserModeManagementInstaller", &UserModeInTheScene},
        {"GameStatsInstaller", &Economy::GameStatsInstaller::Install},
        {"IdentifiableSystem", &IdentifiableSystemBinding},
        {"ProductsInstaller", &ProductsBinding},
        {"EffectSystemInstaller", &EffectSystemBinding},
        {"RewardInstaller", &Economy::RewardInstaller::Install},
        {"DropStashSystemInstaller", &DropStashBinding},
        {"CurrencySystemInstaller", &CurrencySystemBinding},
        {"UtilityCurrencyDropInstaller", &Economy::UtilityCurrencyDropInstaller::Install},
        {"PointerSystemInstaller", &Guidance::PointerSystemInstaller::Install},
        {"TutorialSystemInstaller", &TutorialBinding},
        {"FunctionalComponentsInstaller", &MapObjects::FunctionalComponentsInstaller::InstallBindings},
        {"MapObjectSystemInstaller", &MapObjectSystemInstaller},
        {"WorldInstaller", &WorldBinding},
        {"HUDInstaller", &Hud::HUDInstaller::InstallBindings},
        {"RegionUnlockProgressSystem", &World::WorldInstaller::InstallRegionUnlockProgress},
        {"ExpShareEffectEmitRequestSignal", &ExpShareEffectEmitRequestSignalDeclaration},
        {"ProductSalesInstaller", &MapObjects::ProductSalesInstaller::Install},
        {"VehicleSystemInstaller", &Transport::VehicleSystemInstaller::Install},
        {"ConstructionSelectionInstaller", &Hud::ConstructionSelectionInstaller::InstallBindings},
        {"ProductOrderSystemInstaller", &ProductOrdersBinding},
        {"RegionalSystemInstaller", &World::RegionalSystemInstaller::Install},
        {"MissionsInstaller", &Transport::MissionsInstaller::Install},
        {"ProgressSystemInstaller", &Economy::ProgressSystemInstaller::Install},
        {"PremiumShopInstaller", &PremiumShopBinding},
        {"PremiumFeatureTimingsInstaller", &Premium::PremiumFeatureTimingsInstaller::Install},
        {"MinigameInstaller", &MinigamesBinding},
        {"PlayerGuidanceInstaller", &Guidance::PlayerGuidanceInstaller::InstallBindings},
        {"PlayerActionsInstaller", &Hud::PlayerActionsInstaller::Install},
    }};
    return steps;
}

void GameInstaller::InstallBindings(engine::Container& container) const
{
    for (const Step& step : Steps()) {
        if (Skip && Skip(step.Name)) continue;
        if (OnStep) OnStep(step.Name);
        engine::Container::InstallerScope scope(container, step.Name);
        step.Run(container);
    }
}

} // namespace QMX::App
