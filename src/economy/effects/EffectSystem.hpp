#pragma once

/// The registry of every effect in play: sums per property at any moment, effects per owner, merging of
/// repeated timed effects, expiry and a week of history for catch-up, change signals queued to the next tick,
/// and the "Effects" branch of the save.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/util/CooldownedAction.hpp"
#include "economy/effects/EffectStore.hpp"
#include "economy/effects/IEffectSystem.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/signals/Subscription.hpp"
#include "persistence/store/PersistenceOrdering.hpp"

namespace engine {
class IFrameClock;
class SignalBus;
} // namespace engine
namespace QMX::Core {
class ITimeSystem;
}

namespace QMX::Economy {

class IEffectFactory;

class EffectSystem final : public IEffectSystem, public engine::ITickable, public Persistence::IOrderedPersistence
{
public:
    /// Seconds of engine time between expiry passes.
    static constexpr float EffectSystemTickInterval = 0.5f;
    /// How long an ended effect stays registered, for catch-up over past time: seven days.
    static constexpr double PastHistoryDistanceSec = 604800.0;
    /// Values closer than this merge.
    static constexpr float MergeValueTolerance = 0.0001f;

    /// `engineTime` throttles the expiry pass; `random` spreads its first run (the shared source when empty).
    EffectSystem(engine::SignalBus& bus, const Core::ITimeSystem& time, const engine::IFrameClock& engineTime,
                 EffectStoreKind storeKind = EffectStoreKind::Indexed, Core::CooldownedAction::UnitRandom random = {});
    ~EffectSystem() override;

    /// Saved effects are made through the factory; it is given once both exist.
    void SetEffectFactory(IEffectFactory& factory) { factory_ = &factory; }

    std::optional<std::vector<EffectPtr>> GetOwnedEffects(std::string_view ownerId) const override;
    std::vector<EffectPtr> GetActiveExpirableEffects() const override;
    float GetValueForEffect(Core::ApplicableGameProperty property, Core::EffectValueType valueType,
                            std::optional<std::string_view> specificObjectId, double probeRealTime) const override;
    void RegisterEffect(const EffectPtr& effect) override { Register(effect, false); }
    void UnregisterEffect(const IEffect& effect) override { Unregister(effect, false); }
    void UnregisterEffect(std::string_view effectId) override;
    EffectChangeTimeline GetEffectChangeTimeline(const ApplicableGamePropertySet& properties, double startTime,
                                                 double endTime) const override;

    /// Every registered effect in registration order, expired ones included.
    const std::vector<EffectPtr>& RegisteredEffectsList() const { return registeredEffectsList_; }
    /// Unregisters every effect without owner, with the usual signals; owned effects stay.
    void ClearEffectList();
    /// The running effect a timed effect registered now would merge into, if any.
    EffectPtr FindMergeTarget(const IEffect& effect) const;

    /// Fires the queued change signals, then runs the expiry pass when it is due.
    void Tick() override;
    void OnLoadSignal(const Persistence::LoadSignal& signal) override;
    void OnSaveSignal(const Persistence::SaveSignal& signal) override;

    /// Change signals waiting for the next tick.
    size_t QueuedSignalCount() const { return frameChangedEffects_.size(); }

private:
    struct QueuedChange
    {
        EffectPtr Effect;
        bool Late;
    };
    struct StoreKey
    {
        Core::ApplicableGameProperty Property;
        Core::EffectValueType ValueType;
        Core::EffectTargetType TargetType;
        bool operator<(const StoreKey& o) const;
    };
    struct TransparentHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    using StoresById = std::unordered_map<std::string, std::unique_ptr<IEffectStore>, TransparentHash, std::equal_to<>>;

    IEffectStore* FindStore(const EffectAddress& address) const;
    IEffectStore* FindStore(StoreKey key, std::string_view targetId) const;
    IEffectStore& StoreFor(const EffectAddress& address);
    /// Whether the effect itself was registered (false when it merged into a running one).
    bool Register(const EffectPtr& effect, bool loading);
    bool TryMerge(const EffectPtr& effect, bool loading);
    void Unregister(const IEffect& effect, bool loading);
    void QueueChange(const EffectPtr& effect);
    EffectPtr Shared(const IEffect& effect) const;
    void RunExpiryPass();
    /// Marks an effect that has ended as expired, with signals; whether it did.
    bool ExpireIfEnded(const EffectPtr& effect, double now);
    void OnValueChanged(const IEffect& effect);

    engine::SignalBus& bus_;
    const Core::ITimeSystem& time_;
    EffectStoreKind storeKind_;
    IEffectFactory* factory_ = nullptr;
    std::map<StoreKey, StoresById> registeredEffects_;
    std::vector<EffectPtr> registeredEffectsList_;
    // One value-change subscription per entry of the registration list, at the same index.
    std::vector<engine::Subscription> valueSubscriptions_;
    std::map<std::string, std::vector<EffectPtr>, std::less<>> effectsOwnership_;
    std::vector<QueuedChange> frameChangedEffects_;
    Core::CooldownedAction effectsTickInterval_;
    mutable std::vector<EffectPtr> queryBuffer_;
    // Grows with every registration and removal; the last timeline is handed out again until it does.
    uint64_t registryVersion_ = 0;
    struct TimelineCache
    {
        bool Valid = false;
        uint64_t Version = 0;
        uint64_t Properties = 0;
        double Start = 0;
        double End = 0;
        std::vector<double> Timestamps;
    };
    mutable TimelineCache timelineCache_;
};

} // namespace QMX::Economy
