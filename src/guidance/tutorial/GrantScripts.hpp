#pragma once

/// Step scripts that give the player what the lesson needs (money, products, a plane, a free boost) and that
/// skip transport time; each acts once, at its start.

#include <cstdint>

#include "guidance/tutorial/TutorialScripts.hpp"

namespace engine {
class Container;
}

namespace QMX::Core {
class IPremiumShopSystem;
}

namespace QMX::Economy {
class ICurrencyManipulation;
}

namespace QMX::Guidance {

class ITutorialGameLookup;

/// Beets for one sugar job of the chain's processor, into the current region's storage.
class AddBeetsForSugar final : public ITutorialScript
{
public:
    explicit AddBeetsForSugar(engine::Container& container);
    void OnStart() override;

private:
    ITutorialGameLookup& lookup_;
};

/// The price of the chain's first building of tier 1.
class GrantGoldForSecondBuilding final : public ITutorialScript
{
public:
    explicit GrantGoldForSecondBuilding(engine::Container& container);
    void OnStart() override;

private:
    ITutorialGameLookup& lookup_;
    Economy::ICurrencyManipulation& currencies_;
};

class AddFreePremiumBoost final : public ITutorialScript
{
public:
    static constexpr int32_t Boosts = 1;
    explicit AddFreePremiumBoost(engine::Container& container);
    void OnStart() override;

private:
    Core::IPremiumShopSystem& premiumShop_;
};

/// The price of the main headquarters' next upgrade.
class GrantCurrencyToUpgradeHq final : public ITutorialScript
{
public:
    explicit GrantCurrencyToUpgradeHq(engine::Container& container);
    void OnStart() override;

private:
    ITutorialGameLookup& lookup_;
    Economy::ICurrencyManipulation& currencies_;
};

class GrantT0Plane final : public ITutorialScript
{
public:
    static constexpr const char* VehicleTypeId = "T0Plane";
    explicit GrantT0Plane(engine::Container& container);
    void OnStart() override;

private:
    ITutorialGameLookup& lookup_;
};

/// Tops the main region's storage up to what the second region's opening still needs.
class AddProductsForSecondRegionUnlock final : public ITutorialScript
{
public:
    explicit AddProductsForSecondRegionUnlock(engine::Container& container);
    void OnStart() override;

private:
    ITutorialGameLookup& lookup_;
};

class AddBeetsToHqBufferTutorialScript final : public ITutorialScript
{
public:
    static constexpr int64_t Amount = 3;
    explicit AddBeetsToHqBufferTutorialScript(engine::Container& container);
    void OnStart() override;

private:
    ITutorialGameLookup& lookup_;
};

/// Moves the current region's cars an hour on: every one at work, or only those driving back to the garage.
class TimeSkipVehiclesScript : public ITutorialScript
{
public:
    static constexpr double TimeSkipSeconds = 3600;
    void OnStart() override;

protected:
    TimeSkipVehiclesScript(engine::Container& container, bool onlyReturning);

private:
    ITutorialGameLookup& lookup_;
    bool onlyReturning_;
};

class TimeSkipReturningToGarageVehicles final : public TimeSkipVehiclesScript
{
public:
    explicit TimeSkipReturningToGarageVehicles(engine::Container& container) : TimeSkipVehiclesScript(container, true)
    {}
};

class TimeSkipAllVehicles final : public TimeSkipVehiclesScript
{
public:
    explicit TimeSkipAllVehicles(engine::Container& container) : TimeSkipVehiclesScript(container, false) {}
};

} // namespace QMX::Guidance
