#pragma once

/// What an order uses of the game around it: analytics, the review request, the tutorial, the reroll service
/// and the diamond refund, each seen through the few calls an order makes.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "core/shared/SharedEnums.hpp"
#include "engine/scene/Component.hpp"
#include "engine/tasks/Cancellation.hpp"

namespace engine {
class Localization;
class SignalBus;
} // namespace engine

namespace QMX::Core {
class ITimeSystem;
}

namespace QMX::Economy {

class DropStashFactory;
class IGameStatsSystem;
class IProductFactory;
class IProductOrderRegion;
class ProductOrder;
class RewardFactory;

/// One analytics property of an order event; "requirements" is a map of product id to amount.
struct OrderEventProperty
{
    std::string Key;
    std::variant<int64_t, double, std::string, std::map<std::string, int64_t>> Value;

    bool operator==(const OrderEventProperty&) const = default;
};

/// The analytics queue as orders push to it (privacy Internal, no flags).
class IOrderAnalytics
{
public:
    virtual ~IOrderAnalytics() = default;
    virtual void PushTelemetryEvent(const std::string& name, std::vector<OrderEventProperty> properties) = 0;
};

/// The device platform's in-app review request.
class IOrderReviewPlatform
{
public:
    virtual ~IOrderReviewPlatform() = default;
    /// Started and not awaited; the platform keeps its own interval between requests.
    virtual void TryRequestingReview(bool ignoreTimeIntervalCheck) = 0;
};

class IProductOrderRerollSystem
{
public:
    virtual ~IProductOrderRerollSystem() = default;
    virtual bool IsFreeRerollAvailable() const = 0;
    virtual int32_t RerollPremiumCurrencyCost() const = 0;
    virtual double TimeUntilFreeReroll() const = 0;
    virtual bool RerollOrder(ProductOrder& order) = 0;
};

/// The game-scene services every order is given; null members are features that are not there.
struct ProductOrderServices
{
    engine::SignalBus* Bus = nullptr;
    IProductFactory* Products = nullptr;
    RewardFactory* Rewards = nullptr;
    DropStashFactory* Stashes = nullptr;
    IProductOrderRerollSystem* Reroll = nullptr;
    IGameStatsSystem* Stats = nullptr;
    IOrderAnalytics* Analytics = nullptr;
    IOrderReviewPlatform* Platform = nullptr;
    const engine::Localization* Localization = nullptr;
    /// Ends with the services: late work an order leaves behind (the review request) stops with it.
    engine::CancellationToken Lifetime;
};

/// Marks the root of a built region's scene objects: orders on its cities find their region here.
class ProductOrderRegionAnchor final : public engine::Component
{
public:
    explicit ProductOrderRegionAnchor(IProductOrderRegion& region) : region_(&region) {}
    IProductOrderRegion& Region() const { return *region_; }

private:
    IProductOrderRegion* region_;
};

} // namespace QMX::Economy
