#pragma once
/// A timeline of tweens, intervals and callbacks played as one tween.

#include <vector>

#include "engine/tween/Tween.hpp"

namespace engine {

class Sequence final : public Tween
{
public:
    Sequence() { EaseType = engine::Ease::Linear; }

    float Duration() const override { return duration_; }

    /// Places a tween at `time` seconds; the sequence now drives it.
    void Insert(float time, Tween& tween);
    /// Places a tween after everything so far.
    void Append(Tween& tween) { Insert(duration_, tween); }
    /// Places a tween at the start of the last appended one.
    void Join(Tween& tween) { Insert(lastStart_, tween); }
    void AppendInterval(float seconds);
    void InsertCallback(float time, Callback callback);
    void AppendCallback(Callback callback) { InsertCallback(duration_, std::move(callback)); }

    template <class F> void ForEachChild(F&& f) const
    {
        for (const auto& item : items_)
            if (item.tween) f(*item.tween);
    }

protected:
    void Apply(float position, int loopIndex, bool backwards) override;
    void OnRewind() override;
    void OnKilled() override;

private:
    struct Item
    {
        float start;
        Tween* tween; // null for a callback
        Callback callback;
    };

    std::vector<Item> items_;
    float duration_ = 0;
    float lastStart_ = 0;
    float lastTime_ = -1; // sequence time last shown; -1 before the first show of a loop
    int lastLoop_ = -1;
};

} // namespace engine
