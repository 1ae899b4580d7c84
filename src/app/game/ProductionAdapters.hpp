#pragma once
/// Production's narrow faces of the services around it, over the real ones of the game scene: the world and
/// its map objects, the local notifications, the flying texts' words and colours, the money value of a
/// product, reward boxes from processing and the road path search. They live in the composition because the
/// world builds on map objects, not the other way round.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/shared/MapObjectSystem.hpp"
#include "economy/orders/ProductOrderSystem.hpp"
#include "engine/signals/Subscription.hpp"
#include "mapobjects/production/MapObjectDecorSystem.hpp"
#include "mapobjects/production/ProductionServices.hpp"

namespace engine {
class Container;
class IDeviceClock;
class Localization;
class Pathfinder;
} // namespace engine
namespace QMX::Core {
class ISharedResources;
}
namespace QMX::Economy {
class DropStashFactory;
class DropStashSystem;
class IEffectFactory;
class ProductValueEstimatorSystem;
class RewardFactory;
} // namespace QMX::Economy
namespace QMX::Online {
class INotificationSystem;
}
namespace QMX::World {
struct WorldSlot;
class RoadNetwork;
} // namespace QMX::World

namespace QMX::App {

using MapObjectRegistry = Core::IMapObjectSystemInformation<MapObjects::MapObject>;

/// The current region, its view and map objects as the scene's world has them; a minigame holds the screen
/// from its start to its end.
class WorldProductionView final : public MapObjects::IProductionWorld
{
public:
    WorldProductionView(World::WorldSlot& world, const MapObjectRegistry& objects, engine::SignalBus* bus);
    std::optional<int32_t> CurrentRegionId() const override;
    std::string CurrentStrategicRegionId() const override;
    Core::MapViewState CurrentMapViewState() const override;
    bool IsMinigameInProgress() const override { return minigame_; }
    MapObjects::MapObject* FindMapObject(const std::string& id) const override;

private:
    World::WorldSlot& world_;
    const MapObjectRegistry& objects_;
    bool minigame_ = false;
    engine::Subscription onMinigame_;
};

/// A reroll's replacement shown to the player: the object-details view of the city that received it.
class OrderCityDetails final : public Economy::IOrderDetailsView
{
public:
    OrderCityDetails(const MapObjectRegistry& objects, engine::SignalBus& bus) : objects_(objects), bus_(bus) {}
    void OpenObjectDetails(const std::string& mapObjectId) override;

private:
    const MapObjectRegistry& objects_;
    engine::SignalBus& bus_;
};

/// Production's notifications by their library names ("CompletedUpgrade", "FactoriesIdle"...), shown at the
/// device's local time plus the delay.
class ProductionNotifications final : public MapObjects::IProductionNotifications
{
public:
    ProductionNotifications(Online::INotificationSystem& notifications, const engine::IDeviceClock& clock)
        : notifications_(notifications), clock_(clock)
    {}
    /// An unknown template is logged and skipped.
    void Schedule(const std::string& templateId, double delaySeconds, const std::string& uniqueKey, int64_t priority,
                  const MapObjects::NotificationArguments& arguments) override;
    void CancelByUniqueId(const std::string& uniqueKey) override;
    /// By library name, or by the template's own id.
    void CancelByTemplateId(const std::string& templateId) override;

private:
    Online::INotificationSystem& notifications_;
    const engine::IDeviceClock& clock_;
};

/// The main string table's texts and the shared rarity colours.
class FlyingTextStyle final : public MapObjects::IFlyingTextStyle
{
public:
    FlyingTextStyle(const engine::Localization& texts, Core::ISharedResources& shared) : texts_(texts), shared_(shared)
    {}
    std::string Translate(const std::string& key, const std::optional<std::string>& argument) const override;
    engine::Color RarityColor(Core::Rarity rarity) const override;

private:
    const engine::Localization& texts_;
    Core::ISharedResources& shared_;
};

/// The product value estimator's money valuation.
class EstimatedMoneyValuation final : public MapObjects::IProductMoneyValuation
{
public:
    explicit EstimatedMoneyValuation(const Economy::ProductValueEstimatorSystem& estimator) : estimator_(estimator) {}
    float GetMoneyValuationForPlayer(const std::string& productId) const override;

private:
    const Economy::ProductValueEstimatorSystem& estimator_;
};

/// A default box of the type, with a global production-speed bonus of that value when one is given, kept
/// unopened at the end of the player's boxes.
class DropStashBoxDrops final : public MapObjects::IProcessingBoxDrops
{
public:
    DropStashBoxDrops(Economy::DropStashFactory& stashes, Economy::DropStashSystem& stashSystem,
                      Economy::RewardFactory& rewards, Economy::IEffectFactory& effects,
                      const engine::Localization* texts)
        : stashes_(stashes), stashSystem_(stashSystem), rewards_(rewards), effects_(effects), texts_(texts)
    {}
    MapObjects::GrantedBox GrantBox(Core::DropStashType type, std::optional<float> bonusValue,
                                    double bonusDuration) override;

private:
    Economy::DropStashFactory& stashes_;
    Economy::DropStashSystem& stashSystem_;
    Economy::RewardFactory& rewards_;
    Economy::IEffectFactory& effects_;
    const engine::Localization* texts_;
};

/// A path along the current region's road graph, from the node nearest the start to the node nearest the
/// end, one point per node; none without a road graph or a path. Answered at once.
class RoadGraphPathSearch final : public MapObjects::IRoadPathSearch
{
public:
    /// `roads` gives the current road network (none outside a region).
    RoadGraphPathSearch(engine::Pathfinder& pathfinder, std::function<const World::RoadNetwork*()> roads)
        : pathfinder_(pathfinder), roads_(std::move(roads))
    {}
    void FindPath(engine::Vec3 start, engine::Vec3 end,
                  std::function<void(std::optional<std::vector<engine::Vec3>>)> done) override;

private:
    engine::Pathfinder& pathfinder_;
    std::function<const World::RoadNetwork*()> roads_;
};

/// Binds the adapters above under their interfaces, and the production services assembled from the scene's
/// systems (`MapObjects::ProductionServices`), into the game scene's context.
void BindProductionAdapters(engine::Container& context);

} // namespace QMX::App
