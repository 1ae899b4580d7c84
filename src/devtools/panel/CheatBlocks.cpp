/*
 * Carries out the debug panel's cheats by calling the game's own currency, unlock, reward and
 * levelling services. Each block works alone on the services it was given. Where a cheat has no
 * target, it logs a warning and changes nothing.
 */
#include "devtools/panel/CheatBlocks.hpp"

#include <cstdlib>
#include <vector>

#include "core/contracts/Premium.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "economy/rewards/RewardFactory.hpp"
#include "engine/log/Log.hpp"
#include "mapobjects/definitions/VehicleDefinitions.hpp"
#include "transport/vehicles/VehicleLibrary.hpp"
#include "ui/dialogs/ToastSystem.hpp"
#include "ui/localisation/Translations.hpp"
#include "ui/localisation/Translator.hpp"
#include "world/strategic/IStrategicRegion.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/RegionLevelingData.hpp"
#include "world/strategic/StrategicMap.hpp"

namespace QMX::DevTools {

namespace {

const engine::Logger kLog{"DebugPanel"};

using Core::CurrencyType;

/// What god mode deposits of each currency, in the enumeration's order.
struct GodGrant
{
    CurrencyType Type;
    double Amount;
};
// An amount of 0 means no deposit; the row stays so that the table lists the currency.
constexpr GodGrant kGodGrants[] = {
    {CurrencyType::Money, 1'000'000'000},      {CurrencyType::Medals, 0},
    {CurrencyType::BusinessPoints, 1'000'000}, {CurrencyType::Lands, 1'000'000},
    {CurrencyType::Certificates, 1'000'000},   {CurrencyType::Premium, 0},
    {CurrencyType::AdTickets, 1'000'000},
};

/// The current region for region-scoped currencies.
constexpr int32_t kCurrentScope = -1;

} // namespace

// Works once: the unlock flag doubles as the record that the grants were paid, so a second press
// shows a toast and deposits nothing.
void DebugGodMode::GodModeUnlock()
{
    using UI::Translations;
    if (progress_.IsUnlocked(Core::ProgressUnlockType::DebugGodUnlock, 0)) {
        toasts_.ShowToast(UI::Translator::Get(Translations::DebugGodModeAlreadyToast), ToastSeconds);
        return;
    }
    progress_.SetUnlocked(Core::ProgressUnlockType::DebugGodUnlock, 0, true);
    for (const GodGrant& grant : kGodGrants)
        if (grant.Amount > 0)
            currencies_.Deposit(grant.Type, grant.Amount, Core::CurrencyDepositReason::Debug, kCurrentScope);
    toasts_.ShowToast(UI::Translator::Get(Translations::DebugGodModeActiveToast), ToastSeconds);
}

// The sign picks the service call: -1000 becomes a Spend of 1000, and 0 a Deposit of 0. The amount
// is widened to double before abs, since the lowest int32_t has no positive counterpart in its own
// type.
void DebugResources::Change(CurrencyType type, int32_t amount)
{
    if (amount >= 0)
        currencies_.Deposit(type, amount, Core::CurrencyDepositReason::Debug, kCurrentScope);
    else
        currencies_.Spend(type, std::abs(static_cast<double>(amount)), Core::CurrencySpendingReason::Debug,
                          kCurrentScope);
}

void DebugFreeBoosts::AddFreeBoost()
{
    premium_.SetFreeBoosts(premium_.FreeBoosts() + 1);
}

// Narrows the library to player cars first, so the random index counts those alone. An empty list
// returns before pick_ is asked for an index below 0.
void DebugRewards::GrantRegionalVehicleReward()
{
    std::vector<const MapObjects::VehicleDefinition*> cars;
    for (const MapObjects::VehicleDefinition* v : vehicles_.Vehicles())
        if (v->IsPlayerVehicle() && v->Type() == Core::VehicleType::Car) cars.push_back(v);
    if (cars.empty()) {
        kLog.Warning("There is no player car to grant.");
        return;
    }
    const MapObjects::VehicleDefinition* car = cars[static_cast<size_t>(pick_(static_cast<int32_t>(cars.size())))];
    kLog.Debug("Granting the car {Vehicle}", car->VehicleTypeId());
    rewards_.CreateVehicleReward(car->VehicleTypeId())->ApplyReward();
}

void DebugCityLevel::AddExperience(int32_t amount)
{
    if (!watchedLevel_) {
        kLog.Warning("The city level block has no level to add experience to.");
        return;
    }
    watchedLevel_->AddExperience(amount);
}

// Starts from the current region and moves on only to a strictly higher level, so ties stay with
// the current one. With the current region at 5 and others at 7, 5 and 7, the first 7 receives the
// experience. Without a current region, the first one listed is the start.
void DebugPlayerLevel::AddExperience(int32_t exp)
{
    World::IStrategicRegion* holder = world_.CurrentRegion();
    if (world_.HasStrategicMap())
        for (World::IStrategicRegion* region : world_.StrategicMap().StrategicRegions())
            if (!holder || region->LevelInformation().Level() > holder->LevelInformation().Level()) holder = region;
    if (!holder) {
        kLog.Warning("There is no region to hold the player's level.");
        return;
    }
    holder->LevelInformation().AddExperience(exp);
}

} // namespace QMX::DevTools
