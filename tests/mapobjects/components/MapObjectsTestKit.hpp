/*
 * Answers product, effect, value and statistics queries from data a test sets directly, so
 * expected results can be worked out by hand. A test writes effect entries; ScriptedEffects sums
 * the matching ones, and the values made by ScriptedEffectFactory ask for that sum again on each
 * read, at the fake clock's time unless the caller passes one. Entries are plain data and changing
 * them notifies nobody, so a test that wants a component to react must also fire the signal built
 * by EffectChanged. World owns these objects and ties them together by reference, which makes the
 * order of its members matter.
 */
#pragma once

/// A small world for component tests: a product library and factory over plain products, the id registry, a
/// manual clock and a scripted effect system behind the real interfaces.

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/shared/IdentifiableSystem.hpp"
#include "economy/effects/EffectSignals.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "economy/fakes/EconomyFakes.hpp"
#include "economy/products/ProductFactory.hpp"
#include "economy/products/ProductLibrary.hpp"
#include "economy/stats/GameStatsSystem.hpp"
#include "engine/scene/SceneManager.hpp"
#include "support/fakes/FakeClock.hpp"

namespace motest {

using QMX::Core::ApplicableGameProperty;
using QMX::Core::EffectValueType;

// Starts with four products of tier 0, so that tests can use the ids A to D without any setup;
// other products come in through Add.
struct Products final : QMX::Economy::IProductLibrary
{
    // Each product sits in its own heap allocation, so the references Add returns and the pointers
    // in ById stay valid when this vector grows.
    std::vector<std::unique_ptr<econtest::FakeProduct>> Owned;
    std::map<std::string, const QMX::Economy::IProductDefinition*> ById;

    Products()
    {
        for (const char* id : {"A", "B", "C", "D"})
            Add(id, 0);
    }
    const econtest::FakeProduct& Add(const std::string& id, int32_t tier)
    {
        Owned.push_back(std::make_unique<econtest::FakeProduct>(id, tier));
        // Adding an id a second time points the map at the new product. The earlier one stays in
        // Owned, so references already handed out still work.
        ById[id] = Owned.back().get();
        return *Owned.back();
    }
    const std::map<std::string, const QMX::Economy::IProductDefinition*>& AvailableProducts() const override
    {
        return ById;
    }
    const QMX::Economy::IProductDefinition& GetProductDefinitionById(const std::string& id) const override
    {
        auto it = ById.find(id);
        // An unknown id throws instead of yielding a default product, so a mistyped id in a test
        // fails at the lookup.
        if (it == ById.end()) throw QMX::Core::KeyNotFoundError("The given key '" + id + "' was not present.");
        return *it->second;
    }
    // There are no chains in this library: the answer is null for each tier. A test that needs a
    // chain builds one and passes it to the component itself.
    const QMX::Economy::IProductionChainDefinition* GetProductionChainByTier(int32_t) const override { return nullptr; }
};

/// Effects as a test scripts them: values that hold over [Start, End) of game real time.
struct ScriptedEffects final : QMX::Economy::IEffectSystem
{
    struct Entry
    {
        ApplicableGameProperty Property;
        EffectValueType ValueType;
        float Value;
        // The default bounds lie so far out that an entry without times holds at any moment a test
        // is likely to use.
        double Start = -1e300;
        double End = 1e300;
        std::optional<std::string> Target; // none: global
        Entry(ApplicableGameProperty p, EffectValueType t, float v, double start = -1e300, double end = 1e300,
              std::optional<std::string> target = std::nullopt)
            : Property(p), ValueType(t), Value(v), Start(start), End(end), Target(std::move(target))
        {}
    };
    std::vector<Entry> Entries;
    /// The change moments a timeline over a window reports, besides its ends.
    std::vector<double> Boundaries;
    // Lets a test check how often a timeline was requested, for example to prove that a result was
    // reused.
    int TimelinesAsked = 0;

    std::optional<std::vector<QMX::Economy::EffectPtr>> GetOwnedEffects(std::string_view) const override
    {
        return std::nullopt;
    }
    std::vector<QMX::Economy::EffectPtr> GetActiveExpirableEffects() const override { return {}; }
    float GetValueForEffect(ApplicableGameProperty property, EffectValueType valueType,
                            std::optional<std::string_view> id, double t) const override
    {
        float sum = 0;
        // An entry counts when property and value type match and t lies in [Start, End): with
        // Start 10 and End 20 it holds at 10 but no longer at 20. A global entry applies to any id
        // and also to a query without one; a targeted entry needs a query with exactly its id.
        // Matches add up, so entries of 0.5 and 0.25 give 0.75, and no match gives 0.
        for (const Entry& e : Entries)
            if (e.Property == property && e.ValueType == valueType && t >= e.Start && t < e.End &&
                (!e.Target || (id && *e.Target == *id)))
                sum += e.Value;
        return sum;
    }
    // Registration is ignored. Only Entries decides what the queries return, so an effect that a
    // component registers here has no influence on values.
    void RegisterEffect(const QMX::Economy::EffectPtr&) override {}
    void UnregisterEffect(const QMX::Economy::IEffect&) override {}
    void UnregisterEffect(std::string_view) override {}
    QMX::Economy::EffectChangeTimeline GetEffectChangeTimeline(const QMX::Economy::ApplicableGamePropertySet&,
                                                               double start, double end) const override
    {
        // The interface makes this method const, so the counter is reached through a cast. That is
        // well defined only while the object itself is not declared const, as in World.
        ++const_cast<ScriptedEffects*>(this)->TimelinesAsked;
        std::vector<double> stamps{start};
        // Only moments strictly inside the window are added, because the two ends are put in
        // separately and would otherwise appear twice. For a window from 0 to 10 with boundaries
        // 0, 4 and 10 the stamps are 0, 4, 10. Boundaries are taken in list order without sorting,
        // so a test should list them ascending. The property set is not consulted.
        for (double b : Boundaries)
            if (b > start && b < end) stamps.push_back(b);
        stamps.push_back(end);
        return QMX::Economy::EffectChangeTimeline(start, stamps);
    }
};

/// (1 + percentages) × (base + flats) over the tracked properties, read from the scripted effects.
struct ScriptedValue final : QMX::Economy::IGameValue
{
    // Effects and clock are borrowed, so both must outlive each value made from them.
    const ScriptedEffects& Effects;
    const qmxtest::FakeClock& Clock;
    float Base;
    std::vector<ApplicableGameProperty> Tracked;
    QMX::Economy::ApplicableGamePropertySet Set;
    // Holds its own copy of the id, since the constructor gets only a view whose text may be gone
    // by the time a value is read.
    std::optional<std::string> Target;
    ScriptedValue(const ScriptedEffects& e, const qmxtest::FakeClock& c, float base,
                  std::span<const ApplicableGameProperty> tracked, std::optional<std::string_view> target)
        : Effects(e), Clock(c), Base(base), Tracked(tracked.begin(), tracked.end())
    {
        for (auto p : Tracked)
            Set.Insert(p);
        if (target) Target = std::string(*target);
    }
    float GetValue(double t) const override
    {
        float pct = 0, flat = 0;
        std::optional<std::string_view> id;
        if (Target) id = *Target;
        // Nothing is cached: each read walks the tracked properties again, so a changed entry or a
        // moved clock shows at once. With base 10, a percentage entry of 0.5 and a flat entry of 2
        // the result is (1 + 0.5) × (10 + 2) = 18.
        for (auto p : Tracked) {
            pct += Effects.GetValueForEffect(p, EffectValueType::Percentage, id, t);
            flat += Effects.GetValueForEffect(p, EffectValueType::Flat, id, t);
        }
        return (1 + pct) * (Base + flat);
    }
    float RealTimeValue() override { return GetValue(Clock.Now); }
    float GetValue() const override { return GetValue(Clock.Now); }
    std::span<const ApplicableGameProperty> TrackedProperties() const override { return Tracked; }
    const QMX::Economy::ApplicableGamePropertySet& TrackedPropertiesHashSet() const override { return Set; }
    std::string ToString() const override { return "ScriptedValue"; }
};

struct ScriptedEffectFactory final : QMX::Economy::IEffectFactory
{
    const ScriptedEffects& Effects;
    const qmxtest::FakeClock& Clock;
    ScriptedEffectFactory(const ScriptedEffects& e, const qmxtest::FakeClock& c) : Effects(e), Clock(c) {}
    std::unique_ptr<QMX::Economy::IGameValue> CreateEffectValueTracker(float base,
                                                                       std::span<const ApplicableGameProperty> tracked,
                                                                       std::optional<std::string_view> id) override
    {
        // The caller owns the value, but it keeps pointing at this factory's effects and clock.
        return std::make_unique<ScriptedValue>(Effects, Clock, base, tracked, id);
    }
    QMX::Economy::EffectPtr CreateEffect(std::string_view, const QMX::Economy::EffectAddress&, float) override
    {
        // No effects can be created here; the factory serves only value trackers, and callers of
        // the CreateEffect overloads get a null pointer.
        return nullptr;
    }
    QMX::Economy::EffectPtr CreateEffect(const QMX::Persistence::EffectSaveModel&) override { return nullptr; }
    std::vector<QMX::Economy::EffectPtr>
    CreateEffectsFromScalingModelGroup(int, std::optional<std::string_view>, std::string_view,
                                       const QMX::Economy::EffectLevelScalingModelGroup&) override
    {
        return {};
    }
    bool ContainsValueTypeVariant(ApplicableGameProperty, EffectValueType) const override { return true; }
};

/// Statistics kept per region, without the save.
struct Stats final : QMX::Economy::IGameStatsSystem
{
    QMX::Persistence::GlobalStatsSaveModel GlobalStats;
    // A region's record is created on first access through operator[]. References into a std::map
    // survive later insertions, so one region's reference stays good while others are added.
    std::map<int32_t, QMX::Persistence::RegionalStatsSaveModel> RegionalStats;
    QMX::Economy::IGlobalStats& Global() override { return GlobalStats; }
    QMX::Economy::IRegionalStats& Regional(int32_t regionId) override { return RegionalStats[regionId]; }
    void OnLoadSignal(const QMX::Persistence::LoadSignal&) override {}
    void OnSaveSignal(const QMX::Persistence::SaveSignal&) override {}
    QMX::Persistence::ProductStatsSaveModel& Product(int32_t region, const std::string& id)
    {
        // Asking for a product that has no record yet inserts a default one, so a test can read a
        // count without first checking that it exists.
        return (*Regional(region).Products)[id];
    }
};

/// An effect that only carries its address, for the change signal.
struct AddressOnlyEffect final : QMX::Economy::IEffect
{
    QMX::Economy::EffectAddress Address;
    // The interface returns strings by reference, so this one member backs the id, icon, owner and
    // text alike.
    std::string Text;
    engine::Event<const IEffect&> Changed;
    // The target type is fixed to Global, so a listener can tell these effects apart only by
    // property and value type.
    explicit AddressOnlyEffect(ApplicableGameProperty property, EffectValueType type = EffectValueType::Flat)
        : Address(property, type, QMX::Core::EffectTargetType::Global, "")
    {}
    const std::string& Id() const override { return Text; }
    engine::Event<const IEffect&>& OnEffectValueChanged() override { return Changed; }
    double StartTime() const override { return 0; }
    double EndTime() const override { return MaxEffectTime; }
    double Duration() const override { return 0; }
    bool IsExpirable() const override { return false; }
    bool IsExpired() const override { return false; }
    const QMX::Economy::EffectAddress& EffectAddress() const override { return Address; }
    const std::string& EffectIcon() const override { return Text; }
    const std::string& OwnerId() const override { return Text; }
    float EffectValue() const override { return 0; }
    void SetEffectValue(float) override {}
    IEffect& MakeExpirable(double) override { return *this; }
    void ChangeDuration(double) override {}
    void Expire() override {}
    void RegisterEffect(bool) override {}
    void UnregisterEffect() override {}
    QMX::Persistence::EffectSaveModel GetSaveSnapshot() const override { return {}; }
    std::string ToString() const override { return Text; }
};

inline QMX::Economy::OnEffectChangedSignal EffectChanged(ApplicableGameProperty property)
{
    // The signal shares ownership of the effect, so the effect lives as long as a copy of the
    // signal holds it.
    return {std::make_shared<AddressOnlyEffect>(property)};
}

/// One scene with the services components look for.
struct World
{
    // Members are built from top to bottom and destroyed in reverse. The factory needs products,
    // effectFactory needs effects and clock, and scene needs scenes, so each must stay below what
    // it refers to.
    Products products;
    QMX::Economy::ProductFactory factory{products};
    QMX::Core::IdentifiableSystem ids;
    qmxtest::FakeClock clock{1000};
    ScriptedEffects effects;
    ScriptedEffectFactory effectFactory{effects, clock};
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("Region");

    engine::SceneObject& Object(const std::string& name) { return scene.CreateObject(name); }
};

} // namespace motest
