/*
 * Drives child tweens and callbacks from one timeline. Inserting records a start time and extends
 * the duration; Apply then turns the loop position into a sequence time, compares it with the time
 * last shown, fires the callbacks in between and moves affected children to their own local times.
 * Items are visited in insertion order, not by start time. Children are held by plain pointer, so
 * they must stay alive while the sequence uses them.
 */
#include "engine/tween/Sequence.hpp"

#include <algorithm>
#include <stdexcept>

namespace engine {

void Sequence::Insert(float time, Tween& tween)
{
    if (&tween == this) throw std::invalid_argument("A sequence cannot contain itself");
    if (tween.Loops < 0) throw std::invalid_argument("A tween with endless loops cannot be nested in a sequence");
    if (tween.nested_ || tween.started_)
        throw std::invalid_argument("A tween can join a sequence only once and before it has started");
    time = std::max(time, 0.0f);
    tween.nested_ = true;
    items_.push_back({time, &tween, {}});
    lastStart_ = time;
    duration_ = std::max(duration_, time + static_cast<float>(tween.FullDuration()));
}

void Sequence::AppendInterval(float seconds)
{
    // Only the length grows, so the next Append starts later: after a tween ending at 2 s, an
    // interval of 0.5 puts it at 2.5.
    duration_ += std::max(seconds, 0.0f);
}

void Sequence::InsertCallback(float time, Callback callback)
{
    time = std::max(time, 0.0f);
    items_.push_back({time, nullptr, std::move(callback)});
    duration_ = std::max(duration_, time);
}

void Sequence::OnRewind()
{
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->tween) it->tween->Rewind();
    lastLoop_ = -1;
    lastTime_ = -1;
}

void Sequence::OnKilled()
{
    // Members go with their sequence.
    for (auto& item : items_)
        if (item.tween) item.tween->MarkKilled(false);
}

void Sequence::Apply(float position, int loopIndex, bool backwards)
{
    if (loopIndex != lastLoop_) {
        // A new loop starts its children afresh (the later ones first, so earlier start values win).
        if (lastLoop_ >= 0 && !backwards)
            for (auto it = items_.rbegin(); it != items_.rend(); ++it)
                if (it->tween) it->tween->Rewind();
        // A previous time outside the timeline lets a callback right on the starting edge, 0 or
        // duration_, count as passed.
        lastTime_ = backwards ? duration_ + 1 : -1;
        lastLoop_ = loopIndex;
    }
    float time = backwards ? duration_ - position : position;
    if (duration_ > 0 && (EaseType != engine::Ease::Linear || CustomEase)) time = duration_ * Eased(time / duration_);

    const float from = lastTime_;
    lastTime_ = time;
    const float lo = std::min(from, time), hi = std::max(from, time);
    for (auto& item : items_) {
        if (!item.tween) {
            // A callback fires when play passes its time, either way.
            const bool passed = from < time ? (item.start > lo && item.start <= hi) || (from < 0 && item.start == 0)
                                            : (item.start >= lo && item.start < hi);
            // The ranges above leave out the old time and include the new one, so stopping exactly
            // on a callback does not fire it again on the next step.
            if (passed && item.callback) item.callback();
            if (IsKilled()) return;
            continue;
        }
        Tween& t = *item.tween;
        const double length = t.FullDuration();
        // Clamping gives a child its exact end even when one step jumps past it: start 1, length 2
        // and time 4 give 2.
        const double before = std::clamp(static_cast<double>(from) - item.start, 0.0, length);
        const double now = std::clamp(static_cast<double>(time) - item.start, 0.0, length);
        if (time < item.start && !t.started_) continue;
        if (now != before || !t.started_ || (from < 0 && now == 0)) t.GotoWithDelay(now, true);
        if (IsKilled()) return;
    }
}

} // namespace engine
