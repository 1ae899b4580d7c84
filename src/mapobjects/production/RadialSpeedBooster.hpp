#pragma once

/// A fuel station's zone of faster driving: a circle on the speed-modifier layer while the station operates, its
/// increase kept up to date with effects, and a signal to the route finder whenever driving speeds changed.

#include <string>

#include "core/shared/IIdentifiable.hpp"
#include "engine/scene/Component.hpp"
#include "engine/signals/SignalBus.hpp"
#include "mapobjects/production/ProductionServices.hpp"
#include "persistence/records/ComponentRecords.hpp"

namespace QMX::MapObjects {

class Purchasable;

class IRadialSpeedBoosterDefinition
{
public:
    virtual ~IRadialSpeedBoosterDefinition() = default;
    /// A fraction: 0.25 is 25 % faster.
    virtual float SpeedIncrease() const = 0;
    /// Kilometres of the game plane.
    virtual float Radius() const = 0;
};

enum class RadialSpeedBoosterState : int32_t
{
    TurnedOff = 0,
    TurnedOn = 1,
};

class RadialSpeedBooster final : public engine::Component,
                                 public IRadialSpeedBoosterDefinition,
                                 public Core::IIdentifiable
{
public:
    static constexpr int SpeedModifierLayer = 13;
    static constexpr const char* ZoneName = "SpeedBoostInfluenceZone";

    explicit RadialSpeedBooster(const ProductionServices& services) : services_(services) {}

    void Initialize(const IRadialSpeedBoosterDefinition& definition, const std::string& attachedToObjectId);
    void Initialize(const IRadialSpeedBoosterDefinition& definition,
                    const Persistence::RadialSpeedBoosterSaveModel& save);
    Persistence::RadialSpeedBoosterSaveModel GetSaveSnapshot() const;
    /// Throws ArgumentOutOfRangeError naming "toState" for a value outside the two.
    void ChangeState(RadialSpeedBoosterState toState, bool quiet);

    float SpeedIncrease() const override { return speedIncrease_; }
    float BaseSpeedIncrease() const { return baseSpeedIncrease_; }
    float Radius() const override { return radius_; }
    float BaseRadius() const { return baseRadius_; }
    RadialSpeedBoosterState State() const { return state_; }
    engine::SceneObject* Zone() const { return zone_; }

    std::string Id() const override { return id_; }
    std::string ObjectName() const override { return "RadialSpeedBooster_" + id_; }
    std::string AnalyticalType() const override { return "radial_booster"; }

    /// The driving-speed factor at a point of several zones: the largest of 1 and each zone's 1 + increase.
    static float DrivingSpeedFactor(std::span<const float> increasesOfZonesContainingThePoint);

protected:
    void OnDestroy() override;

private:
    void CommonSetUp(const IRadialSpeedBoosterDefinition& definition);
    void RecomputeSpeedIncrease();
    void Announce();

    ProductionServices services_;
    std::string id_;
    std::string attachedToObjectId_;
    float baseSpeedIncrease_ = 0;
    float speedIncrease_ = 0;
    float baseRadius_ = 0;
    float radius_ = 0;
    RadialSpeedBoosterState state_ = RadialSpeedBoosterState::TurnedOff;
    engine::SceneObject* zone_ = nullptr;
    Purchasable* purchasable_ = nullptr;
    bool registered_ = false;
    engine::Subscription purchaseWatch_;
    engine::Subscription effectWatch_;
};

} // namespace QMX::MapObjects
