/*
 * Keeps tweens in reusable slots and reaches them through handles made of a slot index and a
 * generation. Handle calls resolve the tween first and do nothing when it is gone. Update plays
 * the active list in order, then sweeps out killed tweens and those that now belong to a sequence.
 * Killing only marks a tween; the sweep frees it through Release, so a callback may kill the very
 * tween that is running it.
 */
#include "engine/tween/TweenManager.hpp"

#include <algorithm>
#include <exception>

namespace engine {

// ---- handles ----

Tween* TweenHandle::Get() const
{
    return manager_ ? manager_->Resolve(slot_, generation_) : nullptr;
}

bool TweenHandle::IsPlaying() const
{
    const Tween* t = Get();
    return t && t->IsPlaying();
}

bool TweenHandle::IsComplete() const
{
    const Tween* t = Get();
    return t && t->IsComplete();
}

double TweenHandle::Elapsed() const
{
    const Tween* t = Get();
    return t ? t->Elapsed() : 0.0;
}

float TweenHandle::Duration() const
{
    const Tween* t = Get();
    return t ? t->Duration() : 0.0f;
}

void TweenHandle::Kill(bool complete) const
{
    if (Tween* t = Get()) manager_->KillTween(*t, complete);
}

void TweenHandle::Complete() const
{
    if (Tween* t = Get()) manager_->CompleteTween(*t);
}

void TweenHandle::Pause() const
{
    if (Tween* t = Get()) t->playing_ = false;
}

void TweenHandle::Play() const
{
    if (Tween* t = Get()) t->playing_ = true;
}

void TweenHandle::Restart() const
{
    Tween* t = Get();
    // A nested tween gets its time from its sequence, so it cannot be moved on its own.
    if (!t || t->nested_) return;
    // Called from OnComplete, this clears complete_ before Update looks at it, so even a tween
    // with AutoKill on plays again.
    t->Rewind();
    t->playing_ = true;
}

void TweenHandle::Goto(double time) const
{
    Tween* t = Get();
    if (!t || t->nested_) return;
    // The playing flag is left as it is and no callbacks fire. Seeking to the end still sets
    // complete_, so a later Update ends the tween if AutoKill is on.
    t->GotoWithDelay(time, false);
}

namespace {

// Runs f at once, which is why the setters can capture their arguments by reference. The result
// refers to the caller's own handle, so a chain begun on a temporary handle must be copied to be
// kept.
template <class F> const TweenHandle& Configure(const TweenHandle& h, F&& f)
{
    if (Tween* t = h.Get()) f(*t);
    return h;
}

} // namespace

const TweenHandle& TweenHandle::SetId(std::string id) const
{
    return Configure(*this, [&](Tween& t) { t.Id = std::move(id); });
}
const TweenHandle& TweenHandle::SetTarget(const void* target) const
{
    return Configure(*this, [&](Tween& t) { t.Target = target; });
}
const TweenHandle& TweenHandle::SetDelay(float seconds) const
{
    return Configure(*this, [&](Tween& t) { t.Delay = std::max(seconds, 0.0f); });
}
const TweenHandle& TweenHandle::SetEase(Ease ease, float overshoot, float period) const
{
    return Configure(*this, [&](Tween& t) {
        t.EaseType = ease;
        // Eased prefers a custom curve, so a curve left here would hide the new ease.
        t.CustomEase = {};
        t.Overshoot = overshoot;
        t.Period = period;
    });
}
const TweenHandle& TweenHandle::SetEase(EaseFunction curve) const
{
    return Configure(*this, [&](Tween& t) { t.CustomEase = std::move(curve); });
}
const TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) const
{
    return Configure(*this, [&](Tween& t) {
        // Any negative count becomes -1, endless, and 0 becomes one loop.
        t.Loops = loops < 0 ? -1 : std::max(loops, 1);
        t.Loop = type;
    });
}
const TweenHandle& TweenHandle::SetUpdate(bool unscaled) const
{
    return Configure(*this, [&](Tween& t) { t.Unscaled = unscaled; });
}
const TweenHandle& TweenHandle::SetTimeScale(float scale) const
{
    // The delay is scaled too: at scale 2 a delay of 1 passes in 0.5 seconds.
    return Configure(*this, [&](Tween& t) { t.TimeScale = scale; });
}
const TweenHandle& TweenHandle::SetSpeedBased(bool on) const
{
    // Must be set before the tween starts, because the tweeners that support it turn speed into
    // duration in Startup.
    return Configure(*this, [&](Tween& t) { t.SpeedBased = on; });
}
const TweenHandle& TweenHandle::SetAutoKill(bool on) const
{
    // With this off a completed tween keeps its slot and a working handle until it is killed, so
    // it can be restarted.
    return Configure(*this, [&](Tween& t) { t.AutoKill = on; });
}
const TweenHandle& TweenHandle::SetLink(std::function<bool()> alive, std::function<bool()> active,
                                        LinkBehaviour behaviour) const
{
    return Configure(*this, [&](Tween& t) {
        t.LinkAlive = std::move(alive);
        t.LinkActive = std::move(active);
        t.Link = behaviour;
    });
}
const TweenHandle& TweenHandle::OnStart(Tween::Callback c) const
{
    return Configure(*this, [&](Tween& t) { t.OnStart = std::move(c); });
}
const TweenHandle& TweenHandle::OnUpdate(Tween::Callback c) const
{
    return Configure(*this, [&](Tween& t) { t.OnUpdate = std::move(c); });
}
const TweenHandle& TweenHandle::OnStepComplete(Tween::Callback c) const
{
    return Configure(*this, [&](Tween& t) { t.OnStepComplete = std::move(c); });
}
const TweenHandle& TweenHandle::OnComplete(Tween::Callback c) const
{
    return Configure(*this, [&](Tween& t) { t.OnComplete = std::move(c); });
}
const TweenHandle& TweenHandle::OnKill(Tween::Callback c) const
{
    return Configure(*this, [&](Tween& t) { t.OnKill = std::move(c); });
}

const SequenceHandle& SequenceHandle::Append(const TweenHandle& tween) const
{
    // Both handles must still resolve; otherwise the timeline is left unchanged and the chain goes
    // on.
    if (Sequence* s = Seq(); s && tween.Get()) s->Append(*tween.Get());
    return *this;
}
const SequenceHandle& SequenceHandle::Join(const TweenHandle& tween) const
{
    if (Sequence* s = Seq(); s && tween.Get()) s->Join(*tween.Get());
    return *this;
}
const SequenceHandle& SequenceHandle::Insert(float time, const TweenHandle& tween) const
{
    if (Sequence* s = Seq(); s && tween.Get()) s->Insert(time, *tween.Get());
    return *this;
}
const SequenceHandle& SequenceHandle::AppendInterval(float seconds) const
{
    if (Sequence* s = Seq()) s->AppendInterval(seconds);
    return *this;
}
const SequenceHandle& SequenceHandle::AppendCallback(Tween::Callback c) const
{
    if (Sequence* s = Seq()) s->AppendCallback(std::move(c));
    return *this;
}
const SequenceHandle& SequenceHandle::InsertCallback(float time, Tween::Callback c) const
{
    if (Sequence* s = Seq()) s->InsertCallback(time, std::move(c));
    return *this;
}

// ---- manager ----

TweenManager::~TweenManager() = default;

TweenHandle TweenManager::Add(std::unique_ptr<Tween> tween)
{
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        // Growing slots_ may move the slots, but each tween has its own allocation, so a Tween
        // pointer stays valid where a Slot reference would not.
        slots_.emplace_back();
    }
    tween->slot_ = index;
    slots_[index].tween = std::move(tween);
    active_.push_back(index);
    return TweenHandle(this, index, slots_[index].generation);
}

Tween* TweenManager::Resolve(std::uint32_t slot, std::uint32_t generation) const
{
    // Release raises the generation, so an old handle to slot 3 with generation 1 does not reach
    // the new tween there with generation 2.
    if (slot >= slots_.size() || slots_[slot].generation != generation) return nullptr;
    Tween* t = slots_[slot].tween.get();
    // A killed tween reads as gone even before the sweep has freed it.
    return t && !t->killed_ ? t : nullptr;
}

TweenHandle TweenManager::Shake(TweenGetter<Vec3> get, TweenSetter<Vec3> set, float duration, Vec3 strength,
                                int vibrato, float randomnessDeg, bool fadeOut, std::uint32_t seed)
{
    // The offsets are fixed here at creation; the value they are added to is read when the tween
    // starts.
    return Add(std::make_unique<KeyframeTweener<Vec3>>(
        std::move(get), std::move(set), ShakeOffsets(strength, duration, vibrato, randomnessDeg, fadeOut, seed),
        duration));
}

TweenHandle TweenManager::Path(TweenGetter<Vec3> get, TweenSetter<Vec3> set, std::vector<Vec3> waypoints,
                               float duration, PathType type, int resolution)
{
    return Add(std::make_unique<PathTweener>(std::move(get), std::move(set), std::move(waypoints), duration, type,
                                             resolution));
}

SequenceHandle TweenManager::NewSequence()
{
    return SequenceHandle(Add(std::make_unique<Sequence>()));
}

TweenHandle TweenManager::DelayedCall(float seconds, Tween::Callback callback)
{
    SequenceHandle s = NewSequence();
    // The wait is an interval on the timeline rather than the tween's Delay, and the callback is
    // placed after it.
    s.AppendInterval(seconds).AppendCallback(std::move(callback));
    return s;
}

void TweenManager::Update(float scaledDelta, float unscaledDelta)
{
    struct Guard
    {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{updating_};
    updating_ = true;

    // Tweens made during this update start playing next frame.
    const std::size_t count = active_.size();
    // Goes by index because a callback may add tweens and reallocate active_, which would break
    // iterators.
    for (std::size_t i = 0; i < count; ++i) {
        Tween* t = slots_[active_[i]].tween.get();
        if (!t || t->killed_ || t->nested_) continue;
        // Asked before Advance, so the setter is not called this frame for an owner that is gone.
        if (t->LinkAlive && !t->LinkAlive()) {
            // The owner is gone: end without completing, as if never there.
            t->MarkKilled(false);
            continue;
        }
        // Skipping Advance holds the delay still as well. Without a LinkActive function the owner
        // counts as active.
        if (t->Link == LinkBehaviour::PauseOnDisable && t->LinkActive && !t->LinkActive()) continue;
        // The manager's scale applies to either delta, and Advance then applies the tween's own:
        // 0.02 at manager scale 0.5 and tween scale 2 plays 0.02.
        const float dt = (t->Unscaled ? unscaledDelta : scaledDelta) * timeScale_;
        // In safe mode a throwing tween ends without OnKill and the loop goes on to the next.
        // Otherwise the exception leaves Update before the sweep, which then waits for a later
        // call.
        if (safeMode_) {
            try {
                t->Advance(dt);
            } catch (const std::exception& e) {
                Warn("Tween '" + t->Id + "' failed and was ended: " + e.what());
                t->MarkKilled(false);
                continue;
            } catch (...) {
                Warn("Tween '" + t->Id + "' failed and was ended");
                t->MarkKilled(false);
                continue;
            }
        } else
            t->Advance(dt);
        // Tested after Advance whether or not it moved, so a tween completed earlier by a silent
        // seek ends here too.
        if (t->complete_ && t->AutoKill) t->MarkKilled();
    }

    std::erase_if(active_, [this](std::uint32_t index) {
        Tween* t = slots_[index].tween.get();
        if (!t) return true;
        if (t->nested_) return true; // its sequence frees it, killed or not
        if (t->killed_) {
            Release(*t);
            return true;
        }
        return false;
    });
}

void TweenManager::Release(Tween& t)
{
    // Children go first, while the sequence that lists them still exists. Each has a slot of its
    // own to give back.
    if (auto* seq = dynamic_cast<Sequence*>(&t)) seq->ForEachChild([this](Tween& child) { Release(child); });
    Slot& slot = slots_[t.slot_];
    // Copied because the reset below destroys t.
    const std::uint32_t index = t.slot_;
    slot.tween.reset();
    ++slot.generation;
    freeSlots_.push_back(index);
}

void TweenManager::CompleteTween(Tween& t)
{
    if (t.nested_) {
        Warn("A tween inside a sequence is completed by its sequence, not on its own");
        return;
    }
    // An endless tween has no end to jump to, and a complete one must not report again.
    if (t.Loops < 0 || t.complete_) return;
    t.GotoWithDelay(t.FullDuration(), true);
    // complete_ is read again because a callback may have restarted the tween.
    if (t.complete_ && t.AutoKill) t.MarkKilled();
}

void TweenManager::KillTween(Tween& t, bool complete)
{
    if (t.nested_) {
        Warn("A tween inside a sequence is killed with its sequence, not on its own");
        return;
    }
    // Completing fires the callbacks on the way. An endless tween is just killed where it stands.
    if (complete && t.Loops >= 0 && !t.complete_) t.GotoWithDelay(t.FullDuration(), true);
    t.MarkKilled();
}

template <class Pred> int TweenManager::KillWhere(Pred pred, bool complete)
{
    int n = 0;
    // By index, up to the count at the call: callbacks may add tweens (growing the list), which this leaves be.
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween* t = slots_[active_[i]].tween.get();
        // Tested afresh for each entry, since an earlier tween's callback may have killed this one
        // or put it in a sequence.
        if (!t || t->killed_ || t->nested_ || !pred(*t)) continue;
        KillTween(*t, complete);
        ++n;
    }
    return n;
}

int TweenManager::Kill(std::string_view id, bool complete)
{
    return KillWhere([id](const Tween& t) { return t.Id == id; }, complete);
}

int TweenManager::KillTarget(const void* target, bool complete)
{
    // Target is null by default, so a null here would match every tween that has no target.
    if (!target) return 0;
    return KillWhere([target](const Tween& t) { return t.Target == target; }, complete);
}

void TweenManager::KillAll(bool complete)
{
    // The tweens are only marked, so ActiveCount still includes them until Update sweeps.
    KillWhere([](const Tween&) { return true; }, complete);
}

int TweenManager::Complete(std::string_view id)
{
    int n = 0;
    const std::size_t count = active_.size(); // as in KillWhere
    for (std::size_t i = 0; i < count; ++i) {
        Tween* t = slots_[active_[i]].tween.get();
        if (!t || t->killed_ || t->nested_ || t->Id != id) continue;
        CompleteTween(*t);
        // Counts every match, including endless or already complete tweens that CompleteTween
        // leaves alone.
        ++n;
    }
    return n;
}

bool TweenManager::IsTweening(std::string_view id) const
{
    for (const std::uint32_t index : active_) {
        const Tween* t = slots_[index].tween.get();
        // Paused tweens count, and so do completed ones kept by AutoKill off.
        if (t && !t->killed_ && !t->nested_ && t->Id == id) return true;
    }
    return false;
}

void TweenManager::Warn(const std::string& message) const
{
    // Without a handler the message is dropped.
    if (warn_) warn_(message);
}

} // namespace engine
