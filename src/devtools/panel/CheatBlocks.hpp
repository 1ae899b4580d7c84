#pragma once

/// The debug panel's cheat blocks: god mode, currencies up and down, a free boost, a random car, experience for a
/// city's level and for the player's.

#include <cstdint>
#include <functional>

#include "core/shared/SharedEnums.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "world/strategic/RegionLevelingData.hpp"

namespace QMX::Core {
class IPremiumShopSystem;
}
namespace QMX::Economy {
class ICurrencyManipulation;
class IProgressSystem;
class RewardFactory;
} // namespace QMX::Economy
namespace QMX::Transport {
class VehicleLibrary;
}
namespace QMX::UI {
class IToastSystem;
}
namespace QMX::World {
class IWorld;
}

namespace QMX::DevTools {

/// Everything unlocked everywhere, and plenty of every currency the player earns.
class DebugGodMode final : public engine::Component
{
public:
    static constexpr float ToastSeconds = 3.5f;

    DebugGodMode(UI::IToastSystem& toasts, Economy::ICurrencyManipulation& currencies,
                 Economy::IProgressSystem& progress)
        : toasts_(toasts), currencies_(currencies), progress_(progress)
    {}
    void GodModeUnlock();

private:
    UI::IToastSystem& toasts_;
    Economy::ICurrencyManipulation& currencies_;
    Economy::IProgressSystem& progress_;
};

/// Adds a currency, or spends it when the amount is negative, by the currency service's own rules.
class DebugResources final : public engine::Component
{
public:
    explicit DebugResources(Economy::ICurrencyManipulation& currencies) : currencies_(currencies) {}
    void ChangeMoney(int32_t amount) { Change(Core::CurrencyType::Money, amount); }
    void ChangeBP(int32_t amount) { Change(Core::CurrencyType::BusinessPoints, amount); }
    void ChangeLand(int32_t amount) { Change(Core::CurrencyType::Lands, amount); }
    void ChangeCertificates(int32_t amount) { Change(Core::CurrencyType::Certificates, amount); }

private:
    void Change(Core::CurrencyType type, int32_t amount);
    Economy::ICurrencyManipulation& currencies_;
};

class DebugFreeBoosts final : public engine::Component
{
public:
    explicit DebugFreeBoosts(Core::IPremiumShopSystem& premium) : premium_(premium) {}
    void AddFreeBoost();

private:
    Core::IPremiumShopSystem& premium_;
};

/// A car of the player's, picked at random, granted as a reward.
class DebugRewards final : public engine::Component
{
public:
    /// `pick` answers an index below its argument.
    DebugRewards(Economy::RewardFactory& rewards, const Transport::VehicleLibrary& vehicles,
                 std::function<int32_t(int32_t)> pick)
        : rewards_(rewards), vehicles_(vehicles), pick_(std::move(pick))
    {}
    void GrantRegionalVehicleReward();

private:
    Economy::RewardFactory& rewards_;
    const Transport::VehicleLibrary& vehicles_;
    std::function<int32_t(int32_t)> pick_;
};

/// Experience for the level a city shows, which is its region's.
class DebugCityLevel final : public engine::Component
{
public:
    void Initialize(World::RegionLevelingData& level)
    {
        watchedLevel_ = engine::Ref<World::RegionLevelingData>(&level);
    }
    /// Nothing without a level handed over first, or once that level is gone.
    void AddExperience(int32_t amount);

private:
    engine::Ref<World::RegionLevelingData> watchedLevel_;
};

/// Experience for the player's level, the highest level of a region: it goes to the region that holds it (the
/// current one when several do).
class DebugPlayerLevel final : public engine::Component
{
public:
    explicit DebugPlayerLevel(World::IWorld& world) : world_(world) {}
    void AddExperience(int32_t exp);

private:
    World::IWorld& world_;
};

} // namespace QMX::DevTools
