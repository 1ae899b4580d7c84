#pragma once

/// What the HUD's features ask their container for beyond what a test composition brings, as quiet stand-ins: no
/// missions, no roads, no drops, rerolls or region openings, no building kinds, no decor before a regional map and no
/// adverts; a collection moves the buffer at once. A fixture binds its own first, then these fill in only what it
/// left unbound, so each service is bound once.

#include <cstdint>
#include <string>
#include <vector>

#include "core/config/GameConfig.hpp"
#include "core/contracts/Ads.hpp"
#include "economy/currencies/UtilityCurrencyDrops.hpp"
#include "economy/orders/ProductOrderServices.hpp"
#include "economy/products/ProductLibrary.hpp"
#include "economy/progress/ProgressSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/time/Clocks.hpp"
#include "hud/buildingviews/BuildingViews.hpp"
#include "mapobjects/buildings/BuildingLibrary.hpp"
#include "mapobjects/buildings/MapPropsLibrary.hpp"
#include "mapobjects/components/MapObjectsTestKit.hpp"
#include "mapobjects/components/StorageBuffer.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"
#include "transport/missions/TransportManager.hpp"
#include "transport/routes/IRouteFinder.hpp"
#include "world/strategic/RegionOpeningTracker.hpp"
#include "world/strategic/RegionUnlockProgressSystem.hpp"

namespace QMX::Hud::Testing {

/// No road connects anything, and nothing is faster than 1.
struct NoRoutes final : Transport::IRouteFinder
{
    Transport::RoutePtr GetFullRoute(engine::Vec3, engine::Vec3, Transport::DistanceCalculationMode) override
    {
        return nullptr;
    }
    float GetSpeedForLocation(engine::Vec3) override { return 1; }
    bool HasSpeedZones() const override { return false; }
    void DrawRoutesInEditor() override {}
    void ClearSegmentCache() override {}
};

/// Nothing drops.
struct NoDrops final : Economy::IUtilityCurrencyDropProgress
{
    float CurrentProgress() const override { return 0; }
    Economy::CurrencyDrops PushProgress(Economy::UtilityCurrencyPushReason, float) override { return {}; }
    Economy::CurrencyDrops PushProgress(float) override { return {}; }
};

/// No order may be rerolled.
struct NoRerolls final : Economy::IProductOrderRerollSystem
{
    bool IsFreeRerollAvailable() const override { return false; }
    int32_t RerollPremiumCurrencyCost() const override { return 0; }
    double TimeUntilFreeReroll() const override { return 0; }
    bool RerollOrder(Economy::ProductOrder&) override { return false; }
};

/// No further region may open.
struct NoRegionUnlocks final : World::IRegionUnlockProgress
{
    bool IsAllowedToUnlockRegion() const override { return false; }
    int32_t LastUnlockedRegionIndex() const override { return 0; }
    const Economy::IProductionChainDefinition* GetRegionProductionChain(int32_t) const override { return nullptr; }
    std::pair<int32_t, const Economy::IProductionChainDefinition*> ProcessNextRegion() override { return {0, nullptr}; }
    std::vector<World::StoredProduct> GetRegionOpenNeeds(int32_t) const override { return {}; }
    int32_t LevelToUnlockRegion(int32_t) const override { return -1; }
    int32_t RequiredLevelForNextRegionUnlock() const override { return -1; }
    bool IsMaxRegionLimitReached() const override { return true; }
    void RegionsChanged() override {}
};

/// A collection that moves the whole buffer into its storage at once, and remembers what it was asked.
struct CollectAtOnce final : IResourceCollectionLauncher
{
    int Started = 0;
    int32_t LastMinigameType = -1;
    void StartCollection(MapObjects::StorageBuffer& buffer, int32_t minigameType, std::function<void()> done) override
    {
        ++Started;
        LastMinigameType = minigameType;
        std::vector<MapObjects::ProductTransfer> all;
        for (const auto& stack : buffer.CollectedProducts())
            all.push_back({stack->ProductDefinition().ProductId(), stack->Amount()});
        buffer.Transfer(all);
        if (done) done();
    }
};

/// A first-level player with one region.
struct FirstLevel final : Economy::IPlayerProgression
{
    int32_t PlayerLevel() override { return 1; }
    int32_t PlayablePlayerRegionCount() override { return 1; }
};

/// No advert to show: the project's ad platform is not part of a HUD composition.
struct NoAdverts final : Core::IAdPlatform
{
    engine::Task<> PrepareAd(Core::AdCategory) override
    {
        throw Core::AdException::CreateUnpreparedException();
        co_return;
    }
    engine::Task<Core::AdResult> ShowAd(Core::AdCategory) override
    {
        throw Core::AdException::CreateUnpreparedException();
        co_return Core::AdResult::NoRewardUserCancel;
    }
};

struct HudStandIns
{
    HudStandIns(engine::SignalBus& bus, const engine::IFrameClock& frames) : decor({}, &bus, nullptr, &frames) {}

    NoRoutes routes;
    Transport::MissionFactory missions{{}};
    Transport::TransportManager manager{{&missions, &routes}};
    MapObjects::MapObjectDecorSlot decor;
    NoDrops drops;
    NoRerolls rerolls;
    FirstLevel level;
    NoRegionUnlocks unlocks;
    Core::UIConfig mapViewConfig;
    motest::ScriptedEffects effects; // none: every property at its base value
    MapObjects::BuildingLibrary buildings{std::vector<const MapObjects::BuildingDefinition*>{}};
    NoAdverts adverts;
    CollectAtOnce collection;
    MapObjects::MapPropsLibrary props; // no plates or level parts beyond the defaults

    /// Call after the fixture's own bindings, before the container initializes.
    void BindMissing(engine::Container& c)
    {
        Fill<Transport::IRouteFinder>(c, routes);
        Fill<Transport::MissionFactory>(c, missions);
        Fill<Transport::TransportManager>(c, manager);
        Fill<MapObjects::MapObjectDecorSlot>(c, decor);
        Fill<Economy::IUtilityCurrencyDropProgress>(c, drops);
        Fill<Economy::IProductOrderRerollSystem>(c, rerolls);
        Fill<Economy::IPlayerProgression>(c, level);
        Fill<World::IRegionUnlockProgress>(c, unlocks);
        Fill<Core::IMapViewUIConfig>(c, mapViewConfig);
        Fill<Economy::IEffectSystem>(c, effects);
        Fill<MapObjects::BuildingLibrary>(c, buildings);
        Fill<Core::IAdPlatform>(c, adverts);
        Fill<IResourceCollectionLauncher>(c, collection);
        Fill<MapObjects::MapPropsLibrary>(c, props);
    }

private:
    template <typename T, typename U> static void Fill(engine::Container& c, U& instance)
    {
        if (!c.IsBound<T>()) c.BindInstance<T>(instance);
    }
};

} // namespace QMX::Hud::Testing
