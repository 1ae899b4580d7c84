#pragma once
/// Owns and plays every tween; handles reach tweens weakly, so a finished tween reads as gone.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tween/Sequence.hpp"
#include "engine/tween/Tweener.hpp"

namespace engine {

class TweenManager;

/// Weak handle to a tween; every call on a gone tween does nothing. Setters chain.
class TweenHandle
{
public:
    TweenHandle() = default;

    bool IsActive() const { return Get() != nullptr; }
    explicit operator bool() const { return IsActive(); }
    bool IsPlaying() const;
    bool IsComplete() const;
    double Elapsed() const;
    float Duration() const;

    void Kill(bool complete = false) const;
    void Complete() const;
    void Pause() const;
    void Play() const;
    /// Plays again from the start, delay included.
    void Restart() const;
    /// Shows the state `time` seconds in (delay included) without playing.
    void Goto(double time) const;

    const TweenHandle& SetId(std::string id) const;
    const TweenHandle& SetTarget(const void* target) const;
    const TweenHandle& SetDelay(float seconds) const;
    const TweenHandle& SetEase(Ease ease, float overshoot = kDefaultOvershoot, float period = 0) const;
    const TweenHandle& SetEase(EaseFunction curve) const;
    const TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart) const;
    /// Plays on unscaled time (ignores the time scale, keeps running while the game is paused).
    const TweenHandle& SetUpdate(bool unscaled) const;
    const TweenHandle& SetTimeScale(float scale) const;
    /// Reads the duration given at creation as a speed (units per second).
    const TweenHandle& SetSpeedBased(bool on = true) const;
    const TweenHandle& SetAutoKill(bool on) const;
    /// Ties the tween to an owner: it ends quietly once `alive` is false, and with PauseOnDisable holds still
    /// while `active` is false.
    const TweenHandle& SetLink(std::function<bool()> alive, std::function<bool()> active = {},
                               LinkBehaviour behaviour = LinkBehaviour::KillOnDestroy) const;
    const TweenHandle& OnStart(Tween::Callback c) const;
    const TweenHandle& OnUpdate(Tween::Callback c) const;
    const TweenHandle& OnStepComplete(Tween::Callback c) const;
    const TweenHandle& OnComplete(Tween::Callback c) const;
    const TweenHandle& OnKill(Tween::Callback c) const;

    bool operator==(const TweenHandle&) const = default;

    /// The live tween, or null.
    Tween* Get() const;

protected:
    friend class TweenManager;
    TweenHandle(TweenManager* manager, std::uint32_t slot, std::uint32_t generation)
        : manager_(manager), slot_(slot), generation_(generation)
    {}

    TweenManager* manager_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

/// A tween of one value, with the setters that only value tweens have.
template <class T> class TweenerHandle : public TweenHandle
{
public:
    TweenerHandle() = default;
    explicit TweenerHandle(const TweenHandle& h) : TweenHandle(h) {}

    const TweenerHandle& SetRelative(bool on = true) const
    {
        if (auto* t = dynamic_cast<Tweener<T>*>(Get())) t->Relative = on;
        return *this;
    }
    const TweenerHandle& From(T from) const
    {
        if (auto* t = dynamic_cast<Tweener<T>*>(Get())) t->From(from);
        return *this;
    }
};

/// A sequence, with the timeline setters.
class SequenceHandle : public TweenHandle
{
public:
    SequenceHandle() = default;
    explicit SequenceHandle(const TweenHandle& h) : TweenHandle(h) {}

    const SequenceHandle& Append(const TweenHandle& tween) const;
    const SequenceHandle& Join(const TweenHandle& tween) const;
    const SequenceHandle& Insert(float time, const TweenHandle& tween) const;
    const SequenceHandle& AppendInterval(float seconds) const;
    const SequenceHandle& AppendCallback(Tween::Callback c) const;
    const SequenceHandle& InsertCallback(float time, Tween::Callback c) const;

private:
    Sequence* Seq() const { return dynamic_cast<Sequence*>(Get()); }
};

class TweenManager
{
public:
    TweenManager() = default;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;
    ~TweenManager();

    template <class T> TweenerHandle<T> To(TweenGetter<T> get, TweenSetter<T> set, T end, float duration)
    {
        return TweenerHandle<T>(Add(std::make_unique<Tweener<T>>(std::move(get), std::move(set), end, duration)));
    }
    /// Swings a value away from where it is by `punch` and back, `vibrato` times a second.
    template <class T>
    TweenHandle Punch(TweenGetter<T> get, TweenSetter<T> set, T punch, float duration, int vibrato = 10,
                      float elasticity = 1)
    {
        return Add(std::make_unique<KeyframeTweener<T>>(std::move(get), std::move(set),
                                                        PunchOffsets(punch, duration, vibrato, elasticity), duration));
    }
    TweenHandle Shake(TweenGetter<Vec3> get, TweenSetter<Vec3> set, float duration, Vec3 strength, int vibrato = 10,
                      float randomnessDeg = 90, bool fadeOut = true, std::uint32_t seed = 0);
    TweenHandle Path(TweenGetter<Vec3> get, TweenSetter<Vec3> set, std::vector<Vec3> waypoints, float duration,
                     PathType type = PathType::Linear, int resolution = 10);
    SequenceHandle NewSequence();
    /// A tween that only waits, then calls back (a delayed call).
    TweenHandle DelayedCall(float seconds, Tween::Callback callback);

    /// Plays every top-level tween by the frame's scaled or unscaled delta.
    void Update(float scaledDelta, float unscaledDelta);

    int Kill(std::string_view id, bool complete = false);
    int KillTarget(const void* target, bool complete = false);
    int Complete(std::string_view id);
    void KillAll(bool complete = false);
    bool IsTweening(std::string_view id) const;
    /// Tweens alive at top level (sequence members count with their sequence).
    std::size_t ActiveCount() const { return active_.size(); }

    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale; }
    /// In safe mode a tween whose setter or callback throws is reported and ended; otherwise the fault
    /// goes to the caller of Update.
    void SetSafeMode(bool on) { safeMode_ = on; }
    bool SafeMode() const { return safeMode_; }
    void SetWarningHandler(std::function<void(const std::string&)> handler) { warn_ = std::move(handler); }

private:
    friend class TweenHandle;
    friend class SequenceHandle;

    struct Slot
    {
        std::unique_ptr<Tween> tween;
        std::uint32_t generation = 1;
    };

    TweenHandle Add(std::unique_ptr<Tween> tween);
    Tween* Resolve(std::uint32_t slot, std::uint32_t generation) const;
    void KillTween(Tween& t, bool complete);
    void CompleteTween(Tween& t);
    void Release(Tween& t);
    void Warn(const std::string& message) const;
    template <class Pred> int KillWhere(Pred pred, bool complete);

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> active_; // top-level tweens, in creation order
    float timeScale_ = 1;
    bool safeMode_ = false;
    bool updating_ = false;
    std::function<void(const std::string&)> warn_;
};

} // namespace engine
