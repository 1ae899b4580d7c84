#pragma once

/// What the production components use of the services around them: currencies, diamonds, clock, ids, effects,
/// statistics, analytics, and the narrow faces of the world, the minigames and the local notifications.

#include <cstdint>
#include <optional>
#include <string>

#include "core/shared/SharedEnums.hpp"
#include "engine/math/Vector.hpp"
#include "mapobjects/components/MapObjectInterfaces.hpp"
#include "mapobjects/components/WorkUnit.hpp"

namespace engine {
class Component;
class SignalBus;
} // namespace engine
namespace QMX::Core {
class IdentifiableSystem;
class ITimeSystem;
} // namespace QMX::Core
namespace QMX::Economy {
class ICurrencyManipulation;
class IDiamondTimeValueConversion;
class IEffectFactory;
class IEffectSystem;
class IGameStatsSystem;
class IPremiumCurrencyGrants;
class IProductFactory;
class IProductValueEstimator;
} // namespace QMX::Economy
namespace QMX::Online {
class IAnalyticsQueue;
}
namespace QMX::Core {
class IRandomnessSource;
}

namespace QMX::MapObjects {

class MapObject;

/// What production needs of the world map: the current region, its strategic id and the view shown.
class IProductionWorld
{
public:
    virtual ~IProductionWorld() = default;
    /// The built region's id (the regional statistics' key); none outside a region.
    virtual std::optional<int32_t> CurrentRegionId() const = 0;
    /// The id of the current strategic region as its effects and extractor are addressed; empty when none.
    virtual std::string CurrentStrategicRegionId() const = 0;
    virtual Core::MapViewState CurrentMapViewState() const = 0;
    /// A minigame holds the screen: no flying texts then.
    virtual bool IsMinigameInProgress() const = 0;
    /// The map object registered under the id, or none.
    virtual MapObject* FindMapObject(const std::string& id) const = 0;
};

struct ProductionNotificationPriority
{
    /// Asks for the display time's ticks as the priority within the key.
    static constexpr int64_t DisplayTimeTicks = -1;
};

/// What fills the "{0}" of a notification's title and of its body; none leaves that text as it stands.
struct NotificationArguments
{
    std::optional<std::string> Title;
    std::optional<std::string> Body;
};

/// The local notifications production schedules, by template id.
class IProductionNotifications
{
public:
    virtual ~IProductionNotifications() = default;
    /// Shows the template at the device's local time now plus `delaySeconds`.
    virtual void Schedule(const std::string& templateId, double delaySeconds, const std::string& uniqueKey,
                          int64_t priority, const NotificationArguments& arguments) = 0;
    virtual void CancelByUniqueId(const std::string& uniqueKey) = 0;
    virtual void CancelByTemplateId(const std::string& templateId) = 0;
};

struct GrantedBox
{
    std::string Title;
    /// The closed box's icon.
    std::string Icon;
};

/// The drop of a reward box from a finished processing job; the drop-stash system keeps it unopened, at the end
/// of the list.
class IProcessingBoxDrops
{
public:
    virtual ~IProcessingBoxDrops() = default;
    /// Grants the default stash of the type; with a bonus, it also holds a global production-speed effect
    /// reward of that value and duration (rarity Bonus).
    virtual GrantedBox GrantBox(Core::DropStashType type, std::optional<float> bonusValue, double bonusDuration) = 0;
};

/// The words and colours of the flying texts production shows over the map.
class IFlyingTextStyle
{
public:
    virtual ~IFlyingTextStyle() = default;
    /// The translated main-table entry, its "{0}" replaced by the argument when one is given.
    virtual std::string Translate(const std::string& key, const std::optional<std::string>& argument) const = 0;
    virtual engine::Color RarityColor(Core::Rarity rarity) const = 0;
};

/// The player's money value of one unit of a product.
class IProductMoneyValuation
{
public:
    virtual ~IProductMoneyValuation() = default;
    virtual float GetMoneyValuationForPlayer(const std::string& productId) const = 0;
};

struct ProductionServices
{
    engine::SignalBus* Bus = nullptr;
    Core::ITimeSystem* Clock = nullptr;
    Core::IdentifiableSystem* Ids = nullptr;
    Economy::ICurrencyManipulation* Currencies = nullptr;
    Economy::IDiamondTimeValueConversion* Diamonds = nullptr;
    Economy::IPremiumCurrencyGrants* PremiumGrants = nullptr;
    Economy::IEffectSystem* Effects = nullptr;
    Economy::IEffectFactory* EffectFactory = nullptr;
    Economy::IGameStatsSystem* Stats = nullptr;
    Online::IAnalyticsQueue* Analytics = nullptr;
    IProductionNotifications* Notifications = nullptr;
    IProductionWorld* World = nullptr;
    IProcessingBoxDrops* BoxDrops = nullptr;
    IFlyingTextStyle* Texts = nullptr;
    Economy::IProductFactory* Products = nullptr;
    IProductMoneyValuation* Valuation = nullptr;
    /// The region whose statistics count the products; region 0 when none.
    IParentHasRegionInformation* RegionInformation = nullptr;
    /// Each component draws from its own source when none is given here.
    Core::IRandomnessSource* Random = nullptr;

    WorkUnitServices WorkUnits() const { return WorkUnitServices{EffectFactory, Effects, Clock}; }
};

/// The regional statistics' key of the owner.
int32_t StatsRegionOf(const ProductionServices& services);
/// The regional statistics' key of a component: the region its object stands in (the shared services know no
/// region of their own), else the one the services name, else 0.
int32_t StatsRegionOf(const ProductionServices& services, const engine::Component& owner);

/// The chance of a property: its percentage effects, global and targeted at the owner, at a time.
float ChanceOf(const Economy::IEffectSystem& effects, Core::ApplicableGameProperty property, const std::string& ownerId,
               double time);

} // namespace QMX::MapObjects
