#pragma once

/// What rewards use of the subsystems around the economy (premium shop, premium items, vehicles), each seen
/// through the few calls a reward makes, and the signal that carries region experience.

#include <cstdint>
#include <functional>
#include <string>

#include "core/shared/SharedEnums.hpp"

namespace QMX::Economy {

/// Experience for one strategic region; the region whose id matches adds it to its level.
struct ExperienceGrantedSignal
{
    int32_t GrantedExperience = 0;
    /// The strategic region's id: its number padded with zeros to four digits.
    std::string GrantedToEntityId;
};

/// The premium shop's diamond grant, answered later on the main thread.
class IPremiumCurrencyGrants
{
public:
    virtual ~IPremiumCurrencyGrants() = default;
    /// Asks the backend for the diamonds of the earning `claim` names; `done` gets true when they were granted.
    virtual void GrantDiamonds(int32_t amountToGrant, Core::DiamondGrantReason reason, std::string claim,
                               std::function<void(bool)> done) = 0;
};

/// The premium items' timers and names.
class IPremiumItemData
{
public:
    virtual ~IPremiumItemData() = default;
    virtual void AwardItem(Core::PremiumIds::Item item, int32_t amount, double duration) = 0;
    virtual std::string GetItemName(Core::PremiumIds::Item item) const = 0;
};

/// A transporter definition as a reward shows it.
struct TransporterRewardInfo
{
    std::string Icon;
    std::string Name;
    std::string Description;
    Core::VehicleType Type = Core::VehicleType::Car;
};

/// The vehicle library and the vehicle systems that a vehicle reward grants through.
class IVehicleRewardServices
{
public:
    virtual ~IVehicleRewardServices() = default;
    /// Throws KeyNotFoundError for an id that is not a transporter definition.
    virtual TransporterRewardInfo GetTransporter(const std::string& vehicleTypeId) const = 0;
    /// The world-level vehicle system buys the plane at no cost.
    virtual void GrantPlane(const std::string& vehicleTypeId) = 0;
    /// The built region's vehicle system buys the car at no cost.
    virtual void GrantCar(int32_t regionId, const std::string& vehicleTypeId) = 0;
};

} // namespace QMX::Economy
