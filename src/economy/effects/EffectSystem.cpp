/*
 * Holds the registered effects, answers what they add up to for a property at a given time, and
 * announces their changes. Register first tries to merge an effect into a matching one; otherwise
 * it records it in the store of its address, the flat list, its owner's list and the value
 * subscriptions, which Unregister undoes together. Changes are queued, and Tick fires them before
 * it runs the expiry pass. The change timeline is read from the flat list and cached under
 * registryVersion_. Loading empties the registry and refills it through Register.
 */
#include "economy/effects/EffectSystem.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "core/diagnostics/Profiling.hpp"
#include "core/time/ITimeSystem.hpp"
#include "economy/effects/EffectSignals.hpp"
#include "economy/effects/IEffectFactory.hpp"
#include "engine/log/Log.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/text/NetFormat.hpp"

namespace QMX::Economy {

namespace {

const engine::Logger kLog{"Effects"};

std::string_view OwnerText(const std::string& ownerId)
{
    return ownerId.empty() ? std::string_view("(no owner)") : std::string_view(ownerId);
}

std::string DurationText(const IEffect& effect)
{
    return effect.IsExpirable() ? engine::FormatNumber(effect.Duration(), "N2") + "s" : "non-expirable";
}

void LogRegistration(const IEffect& effect, std::string_view verb)
{
    if (!engine::Log::IsEnabled(engine::LogLevel::Debug)) return;
    const EffectAddress& a = effect.EffectAddress();
    const std::string tmpl = "Effect {Id} owned by {OwnerId} " + std::string(verb) +
                             " ({ApplicableGameProperty}, {EffectValueType}) for receiver: {ReceiverId}. Effect value: "
                             "{EffectValue:N2}; Duration: {Duration}.";
    kLog.Debug(tmpl, effect.Id(), OwnerText(effect.OwnerId()), EnumName(a.ApplicableGameProperty()),
               EnumName(a.EffectValueType()), a.TargetId(), effect.EffectValue(), DurationText(effect));
}

/// A saved effect the registry can hold: finite or infinite times, and an end not before its start.
std::optional<std::string> SavedEffectProblem(const Persistence::EffectSaveModel& model)
{
    const double times[] = {model.StartTime.Value, model.EndTime.Value, model.Duration.Value};
    for (double t : times)
        if (std::isnan(t)) return "a time that is not a number";
    // Puts an infinite time on a par with MaxEffectTime. Without it, an infinite start with an end
    // at MaxEffectTime would be rejected as ending before it starts.
    const auto limit = [](double v) {
        return v == std::numeric_limits<double>::infinity() ? IEffect::MaxEffectTime : v;
    };
    if (limit(model.EndTime.Value) < limit(model.StartTime.Value)) return "an end before its start";
    return std::nullopt;
}

} // namespace

bool EffectSystem::StoreKey::operator<(const StoreKey& o) const
{
    return std::tuple(Property, ValueType, TargetType) < std::tuple(o.Property, o.ValueType, o.TargetType);
}

EffectSystem::EffectSystem(engine::SignalBus& bus, const Core::ITimeSystem& time, const engine::IFrameClock& engineTime,
                           EffectStoreKind storeKind, Core::CooldownedAction::UnitRandom random)
    : bus_(bus), time_(time), storeKind_(storeKind),
      effectsTickInterval_(engineTime, EffectSystemTickInterval, false, std::move(random))
{}

EffectSystem::~EffectSystem() = default;

// Looks up without creating. Null means no store was made for the address; one emptied by
// Unregister stays, so a found store may hold no effects.
IEffectStore* EffectSystem::FindStore(StoreKey key, std::string_view targetId) const
{
    auto byKey = registeredEffects_.find(key);
    if (byKey == registeredEffects_.end()) return nullptr;
    auto byId = byKey->second.find(targetId);
    return byId == byKey->second.end() ? nullptr : byId->second.get();
}

IEffectStore* EffectSystem::FindStore(const EffectAddress& address) const
{
    return FindStore({address.ApplicableGameProperty(), address.EffectValueType(), address.EffectTargetType()},
                     address.TargetId());
}

IEffectStore& EffectSystem::StoreFor(const EffectAddress& address)
{
    StoresById& byId =
        registeredEffects_[{address.ApplicableGameProperty(), address.EffectValueType(), address.EffectTargetType()}];
    auto it = byId.find(std::string_view(address.TargetId()));
    if (it == byId.end()) it = byId.emplace(address.TargetId(), IEffectStore::Make(storeKind_)).first;
    return *it->second;
}

// An owner without effects gives none rather than an empty list, as Unregister drops the owner
// with its last effect. The result is a copy, so a caller can unregister effects while walking it.
std::optional<std::vector<EffectPtr>> EffectSystem::GetOwnedEffects(std::string_view ownerId) const
{
    auto it = effectsOwnership_.find(ownerId);
    if (it == effectsOwnership_.end()) return std::nullopt;
    return it->second;
}

std::vector<EffectPtr> EffectSystem::GetActiveExpirableEffects() const
{
    std::vector<EffectPtr> active;
    for (const EffectPtr& effect : registeredEffectsList_)
        if (effect->IsExpirable() && !effect->IsExpired()) active.push_back(effect);
    return active;
}

// A global sum of 10 and 5 on the object give 15; without an object id the answer is 10. The
// stored intervals decide what counts, so an expired effect still in its store is included at a
// time it covered.
float EffectSystem::GetValueForEffect(Core::ApplicableGameProperty property, Core::EffectValueType valueType,
                                      std::optional<std::string_view> specificObjectId, double probeRealTime) const
{
    float sum = 0;
    if (const IEffectStore* global =
            FindStore({property, valueType, Core::EffectTargetType::Global}, EffectAddress::GlobalTargetId))
        sum += global->SumAt(probeRealTime);
    if (specificObjectId)
        if (const IEffectStore* object =
                FindStore({property, valueType, Core::EffectTargetType::SpecificObjectId}, *specificObjectId))
            sum += object->SumAt(probeRealTime);
    return sum;
}

// The late twin directly follows its own change: A then B fire as A, late A, B, late B. The queue
// shares ownership, so an effect unregistered before the tick is still alive when its signals
// fire.
void EffectSystem::QueueChange(const EffectPtr& effect)
{
    frameChangedEffects_.push_back({effect, false});
    frameChangedEffects_.push_back({effect, true});
}

EffectPtr EffectSystem::Shared(const IEffect& effect) const
{
    for (const EffectPtr& e : registeredEffectsList_)
        if (e.get() == &effect) return e;
    return nullptr;
}

// A partner must sit at the same address, cover the current time, be expirable and not yet
// expired, and have the same owner and nearly the same value. The earliest added to the store
// wins.
EffectPtr EffectSystem::FindMergeTarget(const IEffect& effect) const
{
    if (!effect.IsExpirable()) return nullptr;
    const IEffectStore* store = FindStore(effect.EffectAddress());
    if (!store) return nullptr;
    queryBuffer_.clear();
    store->Query(time_.RealTime(), queryBuffer_);
    EffectPtr found;
    for (const EffectPtr& candidate : queryBuffer_) {
        if (candidate->IsExpirable() && !candidate->IsExpired() && candidate->OwnerId() == effect.OwnerId() &&
            std::fabs(candidate->EffectValue() - effect.EffectValue()) < MergeValueTolerance) {
            found = candidate;
            break;
        }
    }
    // Cleared again so the reused buffer does not keep effects alive between calls.
    queryBuffer_.clear();
    return found;
}

bool EffectSystem::TryMerge(const EffectPtr& effect, bool loading)
{
    const EffectPtr found = FindMergeTarget(*effect);
    if (!found) return false;
    // Not null here, because the match came out of this same store.
    IEffectStore* store = FindStore(effect->EffectAddress());
    // The store keeps its own copy of the interval, so the effect comes out before its duration
    // changes and goes back in with the new end. A 60 s effect taking in a 30 s one is given 90 s.
    store->Remove(*found);
    found->ChangeDuration(found->Duration() + effect->Duration());
    store->Add(found->StartTime(), found->EndTime(), found);
    QueueChange(found);
    if (!loading) {
        const EffectAddress& a = effect->EffectAddress();
        kLog.Debug("Effect {Id} ({ApplicableGameProperty}, {EffectValueType}) has merged with newly added identical "
                   "expirable effect: {ReceiverId}. Effect value: {EffectValue:N2}; Duration: {Duration:N2}s. New "
                   "timings: StartTime: {StartTime:N2}s; EndTime: {EndTime:N2}s.",
                   found->Id(), EnumName(a.ApplicableGameProperty()), EnumName(a.EffectValueType()), a.TargetId(),
                   effect->EffectValue(), effect->Duration(), found->StartTime(), found->EndTime());
    }
    return true;
}

// True means that this very effect is now registered. A null effect and one that merged both give
// false, and OnLoadSignal relies on the difference.
bool EffectSystem::Register(const EffectPtr& effect, bool loading)
{
    if (!effect) return false;
    // Raised before the merge attempt, because a merge changes a duration and so makes the cached
    // timeline stale too.
    ++registryVersion_;
    if (TryMerge(effect, loading)) return false;

    // Goes first because Add throws when the start lies after the end; the list, the ownership and
    // the subscription are then still untouched.
    StoreFor(effect->EffectAddress()).Add(effect->StartTime(), effect->EndTime(), effect);
    registeredEffectsList_.push_back(effect);
    if (!effect->OwnerId().empty()) {
        std::vector<EffectPtr>& owned = effectsOwnership_[effect->OwnerId()];
        if (std::find(owned.begin(), owned.end(), effect) != owned.end())
            kLog.Warning("EffectSystem registered effect ownership twice for effect: {Effect}", effect->Id());
        owned.push_back(effect);
    }
    // Subscriptions run parallel to registeredEffectsList_: entry i belongs to effect i. Both must
    // grow and shrink together, which is why Unregister erases the same index from each.
    valueSubscriptions_.push_back(
        effect->OnEffectValueChanged().Subscribe([this](const IEffect& changed) { OnValueChanged(changed); }));
    if (!loading) {
        QueueChange(effect);
        LogRegistration(*effect, "registered");
    }
    return true;
}

// Removes by identity, so passing an effect that merged away leaves its merge partner registered.
// With `loading` set nothing is queued or logged; OnLoadSignal announces the whole rebuild with
// one signal.
void EffectSystem::Unregister(const IEffect& effect, bool loading)
{
    IEffectStore* store = FindStore(effect.EffectAddress());
    if (!store) return;
    ++registryVersion_;
    // The list may hold the last reference: keep the effect alive until its signals are queued.
    EffectPtr held = Shared(effect);
    store->Remove(effect);
    auto it = std::find_if(registeredEffectsList_.begin(), registeredEffectsList_.end(),
                           [&](const EffectPtr& e) { return e.get() == &effect; });
    if (it != registeredEffectsList_.end()) {
        const auto index = it - registeredEffectsList_.begin();
        registeredEffectsList_.erase(it);
        valueSubscriptions_.erase(valueSubscriptions_.begin() + index);
    }
    if (!effect.OwnerId().empty()) {
        auto owned = effectsOwnership_.find(effect.OwnerId());
        if (owned != effectsOwnership_.end()) {
            auto& list = owned->second;
            auto at = std::find_if(list.begin(), list.end(), [&](const EffectPtr& e) { return e.get() == &effect; });
            if (at != list.end()) list.erase(at);
            if (list.empty()) effectsOwnership_.erase(owned);
        }
    }
    if (!loading) {
        // An effect that was not registered here (one that merged away) has no change to announce.
        if (held) QueueChange(held);
        LogRegistration(effect, "unregistered");
    }
}

void EffectSystem::UnregisterEffect(std::string_view effectId)
{
    for (const EffectPtr& effect : registeredEffectsList_) {
        if (effect->Id() == effectId) {
            // Copied because Unregister erases the list element this reference names. The walk
            // must end there too, so with a repeated id the first registered one goes.
            const EffectPtr held = effect;
            Unregister(*held, false);
            return;
        }
    }
}

void EffectSystem::OnValueChanged(const IEffect& effect)
{
    // Dropping the remembered sums at once lets a read before the next tick see the new value.
    // registryVersion_ stays, since the timeline holds times and no values.
    if (IEffectStore* store = FindStore(effect.EffectAddress())) store->OnValueChanged();
    if (EffectPtr held = Shared(effect)) QueueChange(held);
}

void EffectSystem::ClearEffectList()
{
    // Gathered first, since unregistering can change the list being walked. Effects with an owner
    // stay.
    std::vector<EffectPtr> ownerless;
    for (const EffectPtr& effect : registeredEffectsList_)
        if (effect->OwnerId().empty()) ownerless.push_back(effect);
    for (const EffectPtr& effect : ownerless)
        effect->UnregisterEffect();
}

bool EffectSystem::ExpireIfEnded(const EffectPtr& effect, double now)
{
    // The end itself counts as ended: an effect ending at 100 expires at 100, though its store
    // still includes it in a sum at exactly 100. Expiring does not unregister it.
    if (now < effect->EndTime() || effect->IsExpired()) return false;
    effect->Expire();
    QueueChange(effect);
    const EffectAddress& a = effect->EffectAddress();
    kLog.Debug("Effect {Id} ({ApplicableGameProperty}, {EffectValueType}) has expired for receiver: {ReceiverId}. "
               "Effect value: {EffectValue:N2}; Duration: {Duration:N2}s.",
               effect->Id(), EnumName(a.ApplicableGameProperty()), EnumName(a.EffectValueType()), a.TargetId(),
               effect->EffectValue(), effect->Duration());
    return true;
}

// Ended effects stay registered for PastHistoryDistanceSec, so sums at past times still find them.
// Were that distance 50, an effect ending at 100 would expire in a pass from 100 on and be
// unregistered in one from 150 on.
void EffectSystem::RunExpiryPass()
{
    const double now = time_.RealTime();
    // Backwards, so removals behind the walk leave it valid.
    for (size_t i = registeredEffectsList_.size(); i-- > 0;) {
        // If one removal takes out several effects, the index can lie beyond the shortened list.
        if (i >= registeredEffectsList_.size()) continue;
        const EffectPtr effect = registeredEffectsList_[i];
        if (effect->EndTime() <= now - PastHistoryDistanceSec)
            effect->UnregisterEffect();
        else
            ExpireIfEnded(effect, now);
    }
}

// Queued changes go out before the expiry pass, so what the pass itself changes is announced on
// the next tick.
void EffectSystem::Tick()
{
    // Take the queue first: a subscriber may change effects, and what it queues waits for the next tick.
    std::vector<QueuedChange> firing;
    firing.swap(frameChangedEffects_);
    for (const QueuedChange& change : firing) {
        if (change.Late)
            bus_.Fire(OnLateEffectChangedSignal{change.Effect});
        else
            bus_.Fire(OnEffectChangedSignal{change.Effect});
    }
    if (frameChangedEffects_.empty()) {
        // Nothing was queued meanwhile: keep the buffer's capacity for the next frames.
        firing.clear();
        frameChangedEffects_.swap(firing);
    }
    effectsTickInterval_.Update([this] { RunExpiryPass(); });
}

// Gives the window's start, the moments inside it when a matching effect starts or ends, and the
// window's end. For 0 to 100 with effects 10.2 to 50 and then 9.8 to 120, both starts round to 10
// and the first collected stays; 120 falls outside, leaving 0, 10.2, 50, 100.
EffectChangeTimeline EffectSystem::GetEffectChangeTimeline(const ApplicableGamePropertySet& properties,
                                                           double startTime, double endTime) const
{
    // Whatever moves an effect's start or end must raise registryVersion_, as Register does ahead
    // of a merge, or this cache would serve old moments.
    TimelineCache& cache = timelineCache_;
    // Catch-up asks many times for one window (every work unit of a time skip): the same moments again.
    if (cache.Valid && cache.Version == registryVersion_ && cache.Properties == properties.Bits() &&
        cache.Start == startTime && cache.End == endTime)
        return EffectChangeTimeline(startTime, cache.Timestamps);

    struct Moment
    {
        double Rounded;
        double Value;
    };
    std::vector<Moment> collected;
    for (const EffectPtr& effect : registeredEffectsList_) {
        if (!properties.Contains(effect->EffectAddress().ApplicableGameProperty())) continue;
        const double start = effect->StartTime();
        const double end = effect->EndTime();
        if (startTime <= start && start <= endTime) collected.push_back({std::nearbyint(start), start});
        if (startTime <= end && end <= endTime) collected.push_back({std::nearbyint(end), end});
    }
    // One moment per whole second (halves to the even second), the first collected of each.
    std::stable_sort(collected.begin(), collected.end(),
                     [](const Moment& a, const Moment& b) { return a.Rounded < b.Rounded; });
    collected.erase(std::unique(collected.begin(), collected.end(),
                                [](const Moment& a, const Moment& b) { return a.Rounded == b.Rounded; }),
                    collected.end());
    std::vector<double> timestamps;
    timestamps.reserve(collected.size() + 2);
    timestamps.push_back(startTime);
    for (const Moment& m : collected)
        timestamps.push_back(m.Value);
    std::sort(timestamps.begin() + 1, timestamps.end());
    timestamps.push_back(endTime);
    // NaN bounds never compare equal, so such a window is never served from the cache.
    cache = {true, registryVersion_, properties.Bits(), startTime, endTime, timestamps};
    return EffectChangeTimeline(startTime, timestamps);
}

// Saves in registration order, including ended effects still kept as history. An empty registry
// writes an empty list, and the branch is attached once it is complete.
void EffectSystem::OnSaveSignal(const Persistence::SaveSignal& signal)
{
    Persistence::SaveModel* model = signal.Model();
    if (!model) return;
    Core::ProfiledBlock block("EffectSystem saving (effect count: " + std::to_string(registeredEffectsList_.size()) +
                              ")");
    auto branch = Persistence::Box<Persistence::EffectSystemSaveModel>::Make();
    branch->Effects.emplace();
    branch->Effects->reserve(registeredEffectsList_.size());
    for (const EffectPtr& effect : registeredEffectsList_)
        branch->Effects->push_back(Persistence::Box<Persistence::EffectSaveModel>::Make(effect->GetSaveSnapshot()));
    model->EffectSystemSaveModel = std::move(branch);
}

void EffectSystem::OnLoadSignal(const Persistence::LoadSignal& signal)
{
    // A copy, because Unregister erases from the list being emptied. This runs without a save
    // model too, which leaves the registry empty.
    const std::vector<EffectPtr> previous = registeredEffectsList_;
    for (const EffectPtr& effect : previous)
        Unregister(*effect, true);

    Persistence::SaveModel* model = signal.Model();
    const Persistence::EffectSystemSaveModel* branch = model ? model->EffectSystemSaveModel.get() : nullptr;
    const size_t count = branch && branch->Effects ? branch->Effects->size() : 0;
    {
        Core::ProfiledBlock block("EffectSystem loading (effect count: " + std::to_string(count) + ")");
        // Read once, so restored effects are judged against the same moment. Those that already
        // ended expire on the way in, and that change is queued for the next tick.
        const double now = time_.RealTime();
        for (size_t i = 0; i < count; ++i) {
            const auto& saved = (*branch->Effects)[i];
            if (!saved) continue;
            if (auto problem = SavedEffectProblem(*saved)) {
                kLog.Warning("Skipped saved effect {Id} at {Index}: it has {Problem}.", saved->Id.value_or(""), i,
                             *problem);
                continue;
            }
            if (!factory_) {
                kLog.Error("EffectSystem has no effect factory; saved effects are not restored.");
                break;
            }
            EffectPtr effect = factory_->CreateEffect(*saved);
            // One that merged into a running effect is not registered itself: nothing of it to expire.
            if (Register(effect, true)) ExpireIfEnded(effect, now);
        }
    }
    // Fires without a save model or a factory too, since the old effects are gone in those cases
    // as well.
    bus_.Fire(OnEffectSystemLoadedSignal{});
}

} // namespace QMX::Economy
