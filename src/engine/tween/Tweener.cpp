/*
 * Prepares the offsets of a shake and the points of a path ahead of play, so that each frame only
 * looks up and blends. TweenPath samples its curve once and stores the running length at each
 * sample. PathTweener builds that path in Startup and asks it for a point at the eased time in
 * Apply.
 */
#include "engine/tween/Tweener.hpp"

#include <numbers>

#include "engine/math/Quaternion.hpp"

namespace engine {

std::vector<Vec3> ShakeOffsets(Vec3 strength, float duration, int vibrato, float randomnessDeg, bool fadeOut,
                               std::uint32_t seed)
{
    // Vibrato counts shakes per second: 10 over 0.5 seconds gives 5. The minimum of 2 leaves one
    // real offset before the closing zero.
    const int shakes = std::max(static_cast<int>(static_cast<float>(vibrato) * duration), 2);
    std::mt19937 rng(seed);
    // randomnessDeg must not be negative, as the distribution needs its lower bound no greater
    // than its upper.
    std::uniform_real_distribution<float> spread(-randomnessDeg, randomnessDeg);
    std::uniform_real_distribution<float> anyAngle(0.0f, 360.0f);
    std::vector<Vec3> offsets;
    offsets.reserve(static_cast<std::size_t>(shakes));
    float angle = anyAngle(rng);
    for (int i = 0; i < shakes - 1; ++i) {
        // With 5 shakes the fading strengths are 1, 0.8, 0.6 and 0.4, then the closing zero.
        const float strengthNow = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(shakes) : 1.0f;
        // Each shake turns away from the last by half a turn give or take the randomness.
        if (i > 0) angle += 180.0f + spread(rng);
        const Vec3 dir = Quaternion::AngleAxis(angle, {0, 0, 1}) * Vec3{1, 0, 0};
        const Vec3 tilt = Quaternion::AngleAxis(spread(rng), {0, 1, 0}) * dir;
        offsets.push_back(Vec3::Scale(tilt, strength) * strengthNow);
    }
    // Brings the value back to where it started.
    offsets.push_back({});
    return offsets;
}

namespace {

// Gives p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the bend between them.
Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t)
{
    const float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

} // namespace

TweenPath::TweenPath(std::vector<Vec3> waypoints, PathType type, int resolution)
{
    resolution = std::max(resolution, 1);
    if (waypoints.empty()) return;
    if (type == PathType::Linear || waypoints.size() < 3)
        samples_ = std::move(waypoints);
    else {
        const std::size_t n = waypoints.size();
        // Each segment leaves its end point to the next, and the last point is added once: 4
        // waypoints at resolution 10 give 31 samples.
        samples_.reserve((n - 1) * static_cast<std::size_t>(resolution) + 1);
        for (std::size_t i = 0; i + 1 < n; ++i) {
            // The ends are mirrored so the curve starts and stops on its first and last points.
            const Vec3 p0 = i == 0 ? waypoints[0] * 2.0f - waypoints[1] : waypoints[i - 1];
            const Vec3 p3 = i + 2 < n ? waypoints[i + 2] : waypoints[n - 1] * 2.0f - waypoints[n - 2];
            for (int s = 0; s < resolution; ++s)
                samples_.push_back(CatmullRom(p0, waypoints[i], waypoints[i + 1], p3,
                                              static_cast<float>(s) / static_cast<float>(resolution)));
        }
        samples_.push_back(waypoints.back());
    }
    lengths_.reserve(samples_.size());
    float total = 0;
    // Distances of 3 and 4 give lengths 0, 3, 7. They never fall, as the binary search in PointAt
    // requires.
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        if (i > 0) total += Vec3::Distance(samples_[i - 1], samples_[i]);
        lengths_.push_back(total);
    }
}

Vec3 TweenPath::PointAt(float t) const
{
    if (samples_.empty()) return {};
    if (samples_.size() == 1 || Length() <= 0) return samples_.front();
    // An ease that overshoots is held at the ends of the path.
    const float at = std::clamp(t, 0.0f, 1.0f) * Length();
    const auto it = std::lower_bound(lengths_.begin(), lengths_.end(), at);
    // The segment needs a sample before it, so index 0 becomes 1. With lengths 0, 3, 7 and t =
    // 0.5, at is 3.5, i is 2 and local is 0.125.
    const std::size_t i = std::max<std::size_t>(static_cast<std::size_t>(it - lengths_.begin()), 1);
    if (i >= samples_.size()) return samples_.back();
    const float span = lengths_[i] - lengths_[i - 1];
    const float local = span > 0 ? (at - lengths_[i - 1]) / span : 0.0f;
    return Vec3::Lerp(samples_[i - 1], samples_[i], local);
}

void PathTweener::Startup()
{
    std::vector<Vec3> points;
    points.reserve(waypoints_.size() + 1);
    points.push_back(getter_ ? getter_() : Vec3{});
    points.insert(points.end(), waypoints_.begin(), waypoints_.end());
    // Built only now because the first point is the value at start; Apply relies on it being
    // there.
    path_.emplace(std::move(points), type_, resolution_);
    // duration_ holds a speed until here: length 12 at speed 4 takes 3 seconds.
    if (SpeedBased) duration_ = duration_ > 0 ? path_->Length() / duration_ : 0;
}

void PathTweener::Apply(float position, int, bool backwards)
{
    float t = duration_ > 0 ? position / duration_ : 1.0f;
    // Flipped before easing, so the way back retraces the same curve.
    if (backwards) t = 1 - t;
    setter_(path_->PointAt(Eased(t)));
}

} // namespace engine
