#pragma once
/// Tweens of one value through a getter and a setter: to a value, from a value, punch, shake and path.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/tween/Tween.hpp"

namespace engine {

/// Arithmetic a tweened value type needs.
template <class T> struct TweenValue;

template <> struct TweenValue<float>
{
    static float Distance(float a, float b) { return std::fabs(b - a); }
};
template <> struct TweenValue<double>
{
    static float Distance(double a, double b) { return static_cast<float>(std::fabs(b - a)); }
};
template <> struct TweenValue<Vec2>
{
    static float Distance(Vec2 a, Vec2 b) { return Vec2::Distance(a, b); }
};
template <> struct TweenValue<Vec3>
{
    static float Distance(Vec3 a, Vec3 b) { return Vec3::Distance(a, b); }
};
template <> struct TweenValue<Vec4>
{
    static float Distance(Vec4 a, Vec4 b)
    {
        const Vec4 d = b - a;
        return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w);
    }
};
template <> struct TweenValue<Color>
{
    static float Distance(Color a, Color b)
    {
        const Color d = b - a;
        return std::sqrt(d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a);
    }
};

template <class T> using TweenGetter = std::function<T()>;
template <class T> using TweenSetter = std::function<void(const T&)>;

/// Runs a value from where it is (or from a given value) to an end value.
template <class T> class Tweener final : public Tween
{
public:
    Tweener(TweenGetter<T> getter, TweenSetter<T> setter, T end, float durationOrSpeed)
        : getter_(std::move(getter)), setter_(std::move(setter)), end_(end), duration_(durationOrSpeed)
    {}

    float Duration() const override { return duration_; }

    /// The end value is added to the start value.
    bool Relative = false;

    /// Plays from `from` to the value found at start instead; the value jumps to `from` at once.
    void From(T from)
    {
        from_ = from;
        fromTarget_ = getter_ ? getter_() : T{};
        hasFrom_ = true;
        if (setter_) setter_(from);
    }

    const T& StartValue() const { return start_; }
    const T& EndValue() const { return end_; }

protected:
    void Startup() override
    {
        if (hasFrom_) {
            // The value to return to is the one it had when From was set, not the jumped-to one.
            start_ = from_;
            end_ = Relative ? from_ + fromTarget_ : fromTarget_;
        } else {
            start_ = getter_ ? getter_() : T{};
            if (Relative) end_ = start_ + end_;
        }
        change_ = end_ - start_;
        // A speed-based tween takes as long as the distance needs at that speed.
        if (SpeedBased) duration_ = duration_ > 0 ? TweenValue<T>::Distance(start_, end_) / duration_ : 0;
    }

    void Apply(float position, int loopIndex, bool backwards) override
    {
        float t = duration_ > 0 ? position / duration_ : 1.0f;
        if (backwards) t = 1 - t;
        T value = start_ + change_ * Eased(t);
        if (Loop == LoopType::Incremental) value = value + change_ * static_cast<float>(loopIndex);
        setter_(value);
    }

private:
    TweenGetter<T> getter_;
    TweenSetter<T> setter_;
    T start_{}, end_{}, change_{}, from_{}, fromTarget_{};
    bool hasFrom_ = false;
    float duration_;
};

/// Plays a value through a list of offsets from its start value, one after another (punch and shake).
template <class T> class KeyframeTweener final : public Tween
{
public:
    KeyframeTweener(TweenGetter<T> getter, TweenSetter<T> setter, std::vector<T> offsets, float duration)
        : getter_(std::move(getter)), setter_(std::move(setter)), offsets_(std::move(offsets)), duration_(duration)
    {
        EaseType = engine::Ease::OutQuad;
    }

    float Duration() const override { return duration_; }

protected:
    void Startup() override { start_ = getter_ ? getter_() : T{}; }

    void Apply(float position, int, bool backwards) override
    {
        float t = duration_ > 0 ? position / duration_ : 1.0f;
        if (backwards) t = 1 - t;
        t = Eased(t);
        // Offsets run from zero through each keyframe; segment k spans [k, k+1] / count.
        const std::size_t count = offsets_.size();
        if (count == 0 || t >= 1) {
            setter_(start_ + (count ? offsets_.back() : T{}));
            return;
        }
        const float scaled = std::max(t, 0.0f) * static_cast<float>(count);
        const std::size_t k = std::min(static_cast<std::size_t>(scaled), count - 1);
        const T from = k == 0 ? T{} : offsets_[k - 1];
        const float local = scaled - static_cast<float>(k);
        setter_(start_ + from + (offsets_[k] - from) * local);
    }

private:
    TweenGetter<T> getter_;
    TweenSetter<T> setter_;
    std::vector<T> offsets_;
    T start_{};
    float duration_;
};

/// Offsets of a punch: swings towards `punch` and back, losing strength; ends at zero.
template <class T> std::vector<T> PunchOffsets(T punch, float duration, int vibrato, float elasticity)
{
    const int swings = std::max(static_cast<int>(static_cast<float>(vibrato) * duration), 2);
    elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    std::vector<T> offsets;
    offsets.reserve(static_cast<std::size_t>(swings));
    for (int i = 0; i < swings - 1; ++i) {
        const float strength = 1.0f - static_cast<float>(i) / static_cast<float>(swings);
        if (i == 0)
            offsets.push_back(punch);
        else if (i % 2 == 1)
            offsets.push_back(punch * (-strength * elasticity));
        else
            offsets.push_back(punch * strength);
    }
    offsets.push_back(T{});
    return offsets;
}

/// Offsets of a shake: random directions of falling (or even) strength; ends at zero. Seeded, so repeatable.
std::vector<Vec3> ShakeOffsets(Vec3 strength, float duration, int vibrato, float randomnessDeg, bool fadeOut,
                               std::uint32_t seed);

/// How a path joins its waypoints.
enum class PathType
{
    Linear,
    CatmullRom,
};

/// A path through waypoints, walked at constant speed.
class TweenPath
{
public:
    TweenPath(std::vector<Vec3> waypoints, PathType type, int resolution = 10);
    /// The point at fraction t of the whole length.
    Vec3 PointAt(float t) const;
    float Length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }

private:
    std::vector<Vec3> samples_;
    std::vector<float> lengths_;
};

/// Moves a position along a path that starts where the value is when the tween starts.
class PathTweener final : public Tween
{
public:
    PathTweener(TweenGetter<Vec3> getter, TweenSetter<Vec3> setter, std::vector<Vec3> waypoints, float duration,
                PathType type, int resolution)
        : getter_(std::move(getter)), setter_(std::move(setter)), waypoints_(std::move(waypoints)), type_(type),
          resolution_(resolution), duration_(duration)
    {}

    float Duration() const override { return duration_; }

protected:
    void Startup() override;
    void Apply(float position, int loopIndex, bool backwards) override;

private:
    TweenGetter<Vec3> getter_;
    TweenSetter<Vec3> setter_;
    std::vector<Vec3> waypoints_;
    PathType type_;
    int resolution_;
    float duration_;
    std::optional<TweenPath> path_;
};

} // namespace engine
