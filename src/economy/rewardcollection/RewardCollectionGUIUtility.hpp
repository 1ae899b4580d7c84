#pragma once

/// Turns collected rewards into the HUD's flying-icon signals: coins to their counters, experience to the region
/// that receives it (or to the waiting room), boxes and items dropped where they came from.

#include <memory>
#include <optional>
#include <string>

#include "core/shared/CollectionSignals.hpp"
#include "core/shared/SharedEnums.hpp"
#include "economy/rewards/GameReward.hpp"
#include "engine/math/Vector.hpp"
#include "engine/signals/SignalBus.hpp"

namespace QMX::Economy {

class CurrencyReward;
class DropStashPackage;
class ExperienceReward;
class IWorldRegions;

// The shared flying-icon signals; the icons of a collected reward burst out of its start point.
using Core::EmissionAnimationSetting;
using Core::EmitCurrencyIconsSignal;
using Core::EmitExperienceCollectionSignal;
using Core::ExplodeFromPointAnimation;

struct EmitSimpleItemDropSignal
{
    std::string ItemSprite;
    std::string ItemText;
    std::optional<engine::Color> ItemTextColor;
    engine::Vec3 Position;
    bool IsPositionInWorldSpace = false;
    float Scale = 1;
};

/// A product order as its claim animation sees it.
class IRewardedProductOrder
{
public:
    virtual ~IRewardedProductOrder() = default;
    virtual Core::ProductOrderState State() const = 0;
    virtual engine::Vec3 WorldPosition() const = 0;
    virtual std::shared_ptr<CurrencyReward> StandardCurrencyReward() const = 0;
    /// None for an order without experience.
    virtual std::shared_ptr<ExperienceReward> ExperienceRewardOf() const = 0;
    /// None for an order without boxes.
    virtual std::shared_ptr<DropStashPackage> DropStashRewardPackage() const = 0;
};

class RewardCollectionGUIUtility
{
public:
    static constexpr std::string_view WaitingRoomReceiverId = "WaitingRoom";

    RewardCollectionGUIUtility(engine::SignalBus& bus, const IWorldRegions& world) : bus_(bus), world_(world) {}

    /// An unknown reward kind, or none, throws ArgumentOutOfRangeError.
    void AnimateFlyingRewardCollection(const IGameReward* reward, const EmissionAnimationSetting& settings);
    /// Nothing unless the order is ready to claim.
    void AnimateProductOrderRewardsCollection(const IRewardedProductOrder& order);

    /// Declares the three signals, each with optional subscribers, when nobody has.
    static void DeclareSignals(engine::SignalBus& bus);

private:
    void Drop(const std::string& sprite, const EmissionAnimationSetting& settings, float scale);

    engine::SignalBus& bus_;
    const IWorldRegions& world_;
};

} // namespace QMX::Economy
