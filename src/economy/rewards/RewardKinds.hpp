#pragma once

/// The reward kinds other than effects and boxes: a currency, diamonds, region experience, a premium item and a
/// vehicle. Each is made by RewardFactory with the services it uses.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "economy/rewards/GameReward.hpp"
#include "economy/rewards/RewardServices.hpp"

namespace engine {
class Localization;
class SignalBus;
} // namespace engine

namespace QMX::Core {
class ISharedResources;
}

namespace QMX::Economy {

class CurrencyDefinitions;
class ICurrencyManipulation;
class IRegionalRewardWaitingRoom;
class IWorldRegions;

/// (1 + increase) x amount in single precision, rounded half to even: how reward increases scale amounts.
float ScaleRewardAmount(float amount, float increase);

/// True when exactly one strategic region is not Inactive: regional rewards then go straight to it.
bool HasSingleActiveRegion(const IWorldRegions& world);

struct CurrencyRewardServices
{
    ICurrencyManipulation& Currencies;
    IPremiumCurrencyGrants& Premium;
    const CurrencyDefinitions& Definitions;
    const engine::Localization* Localization = nullptr;
};

class CurrencyReward final : public RewardBase
{
public:
    /// The amount is final here: the factory has applied the currency reward increase when asked to.
    /// Premium throws InvalidOperationError: diamonds are a PremiumCurrencyReward.
    CurrencyReward(CurrencyRewardServices services, Core::CurrencyType type, float amount,
                   Core::CurrencyDepositReason reason);
    CurrencyReward(CurrencyRewardServices services, const Persistence::CurrencyRewardSaveModel& save);

    Core::CurrencyType CurrencyType() const { return type_; }
    Core::CurrencyDepositReason DepositReason() const { return reason_; }
    std::string RewardIcon() const override;
    std::string DisplayShortName() const override;
    std::string Description() const override;
    void ApplyReward() override;
    Persistence::Union<Persistence::RewardSaveBase> GetSaveSnapshot() const override;
    Persistence::CurrencyRewardSaveModel GetSave() const;

private:
    CurrencyRewardServices services_;
    Core::CurrencyType type_;
    Core::CurrencyDepositReason reason_;
};

struct PremiumCurrencyRewardServices
{
    IPremiumCurrencyGrants& Premium;
    Core::ISharedResources* SharedResources = nullptr;
    const engine::Localization* Localization = nullptr;
};

class PremiumCurrencyReward final : public RewardBase
{
public:
    PremiumCurrencyReward(PremiumCurrencyRewardServices services, int32_t diamonds, Core::DiamondGrantReason reason);
    PremiumCurrencyReward(PremiumCurrencyRewardServices services,
                          const Persistence::PremiumCurrencyRewardSaveModel& save);

    Core::DiamondGrantReason GrantReason() const { return reason_; }
    /// The earning the backend pays these diamonds for (a region and level, a task, a daily box's day, a bought
    /// package); the reward's own id unless set.
    const std::string& Claim() const { return claim_.empty() ? Id() : claim_; }
    void SetClaim(std::string claim) { claim_ = std::move(claim); }
    std::string RewardIcon() const override;
    std::string DisplayShortName() const override { return shortName_; }
    std::string Description() const override;
    /// Starts the grant and returns at once; a refusal is logged, nothing is retried.
    void ApplyReward() override;
    Persistence::Union<Persistence::RewardSaveBase> GetSaveSnapshot() const override;

private:
    PremiumCurrencyRewardServices services_;
    Core::DiamondGrantReason reason_;
    std::string claim_;
    std::string shortName_;
};

struct RegionalRewardServices
{
    engine::SignalBus& Bus;
    const IWorldRegions& World;
    IRegionalRewardWaitingRoom& WaitingRoom;
    Core::ISharedResources* SharedResources = nullptr;
    const engine::Localization* Localization = nullptr;
};

class ExperienceReward final : public RewardBase, public IRegionalReward
{
public:
    /// The amount is final here: the factory has applied the experience increase.
    ExperienceReward(RegionalRewardServices services, float amount, std::optional<std::string> receiverId);
    ExperienceReward(RegionalRewardServices services, const Persistence::ExperienceRewardSaveModel& save);

    const std::optional<std::string>& ReceiverId() const { return receiverId_; }
    std::string RewardIcon() const override;
    std::string DisplayShortName() const override { return shortName_; }
    std::string Description() const override;
    /// To the receiver; without one to the only active region, else into the waiting room.
    void ApplyReward() override;
    void ApplyInCurrentRegion() override;
    Persistence::Union<Persistence::RewardSaveBase> GetSaveSnapshot() const override;
    Persistence::ExperienceRewardSaveModel GetSave() const;

private:
    void Grant(const std::string& receiverId);

    RegionalRewardServices services_;
    std::optional<std::string> receiverId_;
    std::string shortName_;
};

struct PremiumItemRewardServices
{
    IPremiumItemData& Items;
    Core::ISharedResources* SharedResources = nullptr;
    const engine::Localization* Localization = nullptr;
};

class PremiumItemReward final : public RewardBase
{
public:
    PremiumItemReward(PremiumItemRewardServices services, Core::PremiumIds::Item item, int32_t amount, double duration);
    PremiumItemReward(PremiumItemRewardServices services, const Persistence::PremiumItemRewardSaveModel& save);

    Core::PremiumIds::Item Item() const { return item_; }
    double Duration() const { return duration_; }
    /// The shared sprite "PremiumItem" + the item's name; an item outside the eight throws ArgumentOutOfRangeError.
    std::string RewardIcon() const override;
    std::string DisplayValue() const override;
    std::string DisplayShortName() const override;
    std::string Description() const override;
    void ApplyReward() override;
    Persistence::Union<Persistence::RewardSaveBase> GetSaveSnapshot() const override;

private:
    PremiumItemRewardServices services_;
    Core::PremiumIds::Item item_;
    double duration_;
};

struct VehicleRewardServices
{
    IVehicleRewardServices& Vehicles;
    const IWorldRegions& World;
    IRegionalRewardWaitingRoom& WaitingRoom;
    const engine::Localization* Localization = nullptr;
};

class VehicleReward final : public RewardBase, public IRegionalReward
{
public:
    VehicleReward(VehicleRewardServices services, std::string vehicleId);
    VehicleReward(VehicleRewardServices services, const Persistence::VehicleRewardSaveModel& save);

    const std::string& VehicleId() const { return vehicleId_; }
    std::string RewardIcon() const override;
    std::string DisplayShortName() const override;
    /// The vehicle's description, two line breaks, then the reward notice in reduced size.
    std::string Description() const override;
    /// A plane at once; a car to the only active region, else into the waiting room.
    void ApplyReward() override;
    void ApplyInCurrentRegion() override;
    Persistence::Union<Persistence::RewardSaveBase> GetSaveSnapshot() const override;

private:
    VehicleRewardServices services_;
    std::string vehicleId_;
};

/// The name of a premium item ("CarsSpeed"), or empty outside the eight.
std::string_view PremiumItemName(Core::PremiumIds::Item item);

} // namespace QMX::Economy
