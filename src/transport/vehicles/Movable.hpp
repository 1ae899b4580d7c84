#pragma once

/// The movement of every vehicle: its speed with effects and tap boosts, the route it follows and how far along
/// it is, one arithmetic advance per time step, and travel estimates for other parts.

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "core/shared/SharedEnums.hpp"
#include "engine/scene/Component.hpp"
#include "persistence/records/VehicleRecords.hpp"
#include "transport/routes/IRouteFinder.hpp"
#include "transport/routes/ProgressingRoute.hpp"
#include "transport/vehicles/VehicleServices.hpp"

namespace QMX::Economy {
class IGameValue;
}

namespace QMX::Transport {

using Core::MovableState;

class Movable : public engine::Component
{
public:
    static constexpr float DefaultMovableTapBoostTime = 1.5f;
    static constexpr float BaseTapBoostPercentage = 1.7f;

    explicit Movable(const VehicleServices& services) : services_(services) {}
    ~Movable() override;

    virtual DistanceCalculationMode MovementType() const = 0;
    virtual float SpeedTimeDilation() const = 0;
    virtual std::span<const Core::ApplicableGameProperty> SpeedModifyingProperties() const = 0;
    virtual engine::Vec3 GetClosestMapEntranceSpot(engine::Vec3 point) = 0;
    virtual Persistence::Union<Persistence::MovableComponentSaveModel> GetSaveSnapshot() const = 0;
    /// The region a car drives in; none for a plane.
    virtual IVehicleRegion* ParentRegion() const { return nullptr; }

    void Initialize(float baseSpeed, bool isPlayerMovable, const std::string& attachedVehicleTypeId);
    /// Restores state, position and the route (asked of the route finder again, with the saved km done).
    void Initialize(float baseSpeed, bool isPlayerMovable, const Persistence::MovableComponentSaveModel& snapshot);

    void Move(engine::Vec3 from, engine::Vec3 to);
    void SeekPath(engine::Vec3 start, engine::Vec3 destination);
    void Teleport(engine::Vec3 target);
    void Stop();
    void Continue() { state_ = MovableState::Moving; }

    /// (Paused, the whole step left over) when not moving along a route.
    WorkResult UpdateTimeStep(double timelinePosition, double timeStep);
    float CalculateSpeed(double timelinePosition) const;
    float RealTimeSpeed() const;
    /// Infinite when no route joins the points.
    double GetTravelTime(engine::Vec3 start, engine::Vec3 end, double timestamp) const;
    double GetTravelDistance(engine::Vec3 start, engine::Vec3 end) const;
    double GetTimeToDestination() const;
    engine::Vec3 CurrentDestination() const;
    float MovableTapBoostMultiplier() const;
    void ShortSpeedBoost(float duration);

    /// Where the last leg was meant to end, also when no route was found for it; none once arrived.
    const std::optional<engine::Vec3>& LegDestination() const { return legDestination_; }
    void ClearLegDestination() { legDestination_.reset(); }

    float BaseSpeed() const { return baseSpeed_; }
    bool IsPlayerMovable() const { return isPlayerMovable_; }
    const std::string& AttachedVehicleTypeId() const { return attachedVehicleTypeId_; }
    Economy::IGameValue& Speed() const { return *speed_; }
    MovableState CurrentState() const { return state_; }
    const std::optional<ProgressingRoute>& CurrentRoute() const { return route_; }
    engine::Vec3 CurrentHeadingDirection() const { return heading_; }
    bool IsTapBoosted() const { return isTapBoosted_; }
    float ShortSpeedBoostMultiplier() const { return boostMultiplier_; }
    engine::Vec3 Position() const;

    void Update() override;

protected:
    void FillSnapshot(Persistence::MovableComponentSaveModel& save) const;
    const VehicleServices& Services() const { return services_; }

private:
    void CreateTracker();

    VehicleServices services_;
    float baseSpeed_ = 0;
    bool isPlayerMovable_ = false;
    std::string attachedVehicleTypeId_;
    std::unique_ptr<Economy::IGameValue> speed_;
    float boostMultiplier_ = 1;
    bool isTapBoosted_ = false;
    double boostEndsAt_ = 0;
    MovableState state_ = MovableState::Stopped;
    std::optional<ProgressingRoute> route_;
    std::optional<engine::Vec3> legDestination_;
    engine::Vec3 heading_{};
};

/// A car's movement on its region's road network.
class RoadNetworkMovable final : public Movable
{
public:
    RoadNetworkMovable(const VehicleServices& services, IVehicleRegion* parentRegion)
        : Movable(services), parentRegion_(parentRegion)
    {}
    DistanceCalculationMode MovementType() const override { return DistanceCalculationMode::Driving; }
    float SpeedTimeDilation() const override { return 1; }
    std::span<const Core::ApplicableGameProperty> SpeedModifyingProperties() const override;
    /// The spawn-point entrance with the shortest driving route from the point; the point itself when the
    /// region has none or none is reachable.
    engine::Vec3 GetClosestMapEntranceSpot(engine::Vec3 point) override;
    Persistence::Union<Persistence::MovableComponentSaveModel> GetSaveSnapshot() const override;
    IVehicleRegion* ParentRegion() const override { return parentRegion_; }

private:
    IVehicleRegion* parentRegion_;
};

/// A plane's movement through the air between any two points of the map.
class ParabolicAirborneMovable final : public Movable
{
public:
    using Movable::Movable;
    DistanceCalculationMode MovementType() const override { return DistanceCalculationMode::Flying; }
    float SpeedTimeDilation() const override { return 60; }
    std::span<const Core::ApplicableGameProperty> SpeedModifyingProperties() const override;
    engine::Vec3 GetClosestMapEntranceSpot(engine::Vec3 point) override { return point; }
    Persistence::Union<Persistence::MovableComponentSaveModel> GetSaveSnapshot() const override;
};

} // namespace QMX::Transport
