/*
 * Builds a dependency container with the real reward factory and waiting room over recording
 * fakes. A test makes a reward through the factory and applies it, then reads from the fakes'
 * public vectors what was granted. The container works on the kit's own members, so a test can
 * change regions, effect sums or the clock at any time and the next reward sees it. Constructing
 * the kit only binds; Start must run before the rewards are used.
 */
#pragma once

/// Stand-ins for what rewards use around them (currencies, diamonds, items, vehicles, effect sums) and a
/// container with the reward factory and waiting room bound over them.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/shared/Errors.hpp"
#include "economy/currencies/CurrencyDefinitions.hpp"
#include "economy/currencies/CurrencySystem.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "economy/fakes/EconomyFakes.hpp"
#include "economy/rewards/RegionalRewardWaitingRoom.hpp"
#include "economy/rewards/RewardFactory.hpp"
#include "economy/rewards/RewardInstaller.hpp"
#include "economy/rewards/RewardServices.hpp"
#include "engine/di/Container.hpp"
#include "engine/l10n/Localization.hpp"
#include "support/fakes/FakeClock.hpp"
#include "support/fakes/FakeSharedResources.hpp"
#include "support/fakes/FakeWallet.hpp"

namespace rewardtest {

using namespace QMX::Economy;
using QMX::Core::CurrencyDepositReason;
using QMX::Core::CurrencyType;
using QMX::Core::RegionState;

// Records each diamond grant and leaves it unanswered, as a slow backend would.
struct FakePremium final : IPremiumCurrencyGrants
{
    struct Grant
    {
        int32_t Amount;
        QMX::Core::DiamondGrantReason Reason;
        std::string Claim;
    };
    std::vector<Grant> Grants;
    // Callbacks in the order of Grants: Pending[i] answers Grants[i]. A test calls it with true or
    // false to play the reply, which may come long after ApplyReward has returned.
    std::vector<std::function<void(bool)>> Pending;
    void GrantDiamonds(int32_t amount, QMX::Core::DiamondGrantReason reason, std::string claim,
                       std::function<void(bool)> done) override
    {
        Grants.push_back({amount, reason, std::move(claim)});
        Pending.push_back(std::move(done));
    }
};

struct FakeItems final : IPremiumItemData
{
    // Item, amount and duration of each award, in call order.
    std::vector<std::tuple<QMX::Core::PremiumIds::Item, int32_t, double>> Awarded;
    void AwardItem(QMX::Core::PremiumIds::Item item, int32_t amount, double duration) override
    {
        Awarded.emplace_back(item, amount, duration);
    }
    std::string GetItemName(QMX::Core::PremiumIds::Item item) const override
    {
        return "Item " + std::string(PremiumItemName(item));
    }
};

struct FakeVehicles final : IVehicleRewardServices
{
    // Holds one car and one plane, so both ways of granting a vehicle can be tested. An id outside
    // this map makes GetTransporter throw, which is how the tests get an unknown vehicle.
    std::map<std::string, TransporterRewardInfo> Library{
        {"Van", {"🚐", "Van", "Carries a little.", QMX::Core::VehicleType::Car}},
        {"Jet", {"✈️", "Jet", "Flies far.", QMX::Core::VehicleType::Plane}}};
    std::vector<std::string> Planes;
    std::vector<std::pair<int32_t, std::string>> Cars;
    TransporterRewardInfo GetTransporter(const std::string& id) const override
    {
        auto it = Library.find(id);
        if (it == Library.end()) throw QMX::Core::KeyNotFoundError("The given key '" + id + "' was not present.");
        return it->second;
    }
    // Grants are only recorded, with no look into Library. A plane belongs to no region, while a
    // car is stored with the region that received it.
    void GrantPlane(const std::string& id) override { Planes.push_back(id); }
    void GrantCar(int32_t region, const std::string& id) override { Cars.emplace_back(region, id); }
};

/// Global percentage sums by property; nothing else of the effect system is used by the rewards tests.
struct FakeEffectSums final : IEffectSystem
{
    // Increases as fractions: 0.25 raises an amount by a quarter. A property that is not in the
    // map counts as 0, so amounts stay unchanged unless a test sets one.
    std::map<QMX::Core::ApplicableGameProperty, float> Global;
    std::optional<std::vector<EffectPtr>> GetOwnedEffects(std::string_view) const override { return std::nullopt; }
    std::vector<EffectPtr> GetActiveExpirableEffects() const override { return {}; }
    float GetValueForEffect(QMX::Core::ApplicableGameProperty property, QMX::Core::EffectValueType valueType,
                            std::optional<std::string_view> object, double) const override
    {
        // Flat values and effects tied to an object have no sum here, so such a query gets 0 even
        // when Global holds the property.
        if (valueType != QMX::Core::EffectValueType::Percentage || object) return 0;
        auto it = Global.find(property);
        return it == Global.end() ? 0.0f : it->second;
    }
    void RegisterEffect(const EffectPtr&) override {}
    void UnregisterEffect(const IEffect&) override {}
    void UnregisterEffect(std::string_view) override {}
    EffectChangeTimeline GetEffectChangeTimeline(const ApplicableGamePropertySet&, double start, double) const override
    {
        return EffectChangeTimeline(start, {});
    }
};

/// Regions 1 and 2 of the strategic map; `Active(n)` makes the first n of them playable.
struct World final : IWorldRegions
{
    std::optional<int32_t> Current;
    std::vector<StrategicRegionInfo> Regions;
    std::optional<int32_t> CurrentRegionId() const override { return Current; }
    std::vector<StrategicRegionInfo> StrategicRegions() const override { return Regions; }
    World()
    {
        Regions = {{1, RegionState::Inactive, 3, "One"}, {2, RegionState::Inactive, 0, "Two"}};
        Current = 1;
    }
    // Sets every region and not just the first n, so Active(1) after Active(2) takes region 2 out
    // of play again. Current is left alone and may name a region that is not playable.
    void Active(int n)
    {
        for (int i = 0; i < static_cast<int>(Regions.size()); ++i)
            Regions[i].RegionState = i < n ? RegionState::Playable : RegionState::Inactive;
    }
};

/// The container a game scene gives the rewards, with fakes for what is not built yet.
struct RewardKit
{
    econtest::Bus<> Bus; // the reward installer declares what it fires
    qmxtest::FakeClock Clock;
    World Regions;
    qmxtest::FakeWallet Currencies;
    CurrencyDefinitions Definitions;
    FakePremium Premium;
    FakeItems Items;
    FakeVehicles Vehicles;
    FakeEffectSums Effects;
    qmxtest::FakeSharedResources Shared;
    engine::Localization Words; // no texts loaded: the keys stand for them
    engine::Container Container;
    std::vector<ExperienceGrantedSignal> Experience;
    engine::Subscription onExperience;

    /// With a real effect system and factory in place of the effect sums.
    explicit RewardKit(IEffectSystem* effects = nullptr, IEffectFactory* effectFactory = nullptr)
    {
        Definitions.Add({"Money", CurrencyScope::Region, CurrencyType::Money, {}, 0, "🪙"});
        Definitions.Add({"BusinessPoints", CurrencyScope::Region, CurrencyType::BusinessPoints, {}, 0, "💼"});
        Container.BindInstance<engine::SignalBus>(Bus);
        Container.BindInstance<QMX::Core::ITimeSystem>(Clock);
        Container.BindInstance<IWorldRegions>(Regions);
        Container.BindInstance<ICurrencyManipulation>(Currencies);
        Container.BindInstance<CurrencyDefinitions>(Definitions);
        Container.BindInstance<IPremiumCurrencyGrants>(Premium);
        Container.BindInstance<IPremiumItemData>(Items);
        Container.BindInstance<IVehicleRewardServices>(Vehicles);
        Container.BindInstance<QMX::Core::ISharedResources>(Shared);
        Container.BindInstance(Words);
        // IEffectSystem is bound in either case. Once a real system is passed in, setting
        // Effects.Global no longer has any influence on rewards.
        if (effects)
            Container.BindInstance<IEffectSystem>(*effects);
        else
            Container.BindInstance<IEffectSystem>(Effects);
        // The effect factory is optional and has no fake: without one the interface stays unbound
        // and the installer still runs.
        if (effectFactory) Container.BindInstance<IEffectFactory>(*effectFactory);
        RewardInstaller::Install(Container);
        // Subscribed after the installer has run, since that is what declares the signal on the
        // bus.
        onExperience = Bus.Subscribe<ExperienceGrantedSignal>(
            [this](const ExperienceGrantedSignal& s) { Experience.push_back(s); });
    }
    /// Initialises the container once everything is bound.
    void Start() { Container.Initialize(); }
    RewardFactory& Factory() { return Container.Get<RewardFactory>(); }
    // Repeated calls reach the same room, so a test may call this again and find the rewards put
    // there earlier.
    RegionalRewardWaitingRoom& Room() { return Container.Get<RegionalRewardWaitingRoom>(); }
};

} // namespace rewardtest
