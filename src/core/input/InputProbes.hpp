#pragma once

/// Small input probes: whether the pointer is over the UI this frame, whether the player touched anything
/// lately, and a sliding mean of 2D samples.

#include <cstdint>
#include <vector>

#include "engine/math/Vector.hpp"
#include "engine/scene/Component.hpp"

namespace engine {
class EventSystem;
class IFrameClock;
class Input;
} // namespace engine

namespace QMX::Core {

class InputHelper
{
public:
    /// Logs each evaluation when on (the camera's "debug_pointer" command flips it).
    static inline bool DebugPointerState = false;

    /// Evaluated once per engine frame; a finger lifted this frame keeps the previous answer.
    static bool IsPointerOverUI(const engine::Input& input, const engine::EventSystem& events,
                                const engine::IFrameClock& frames);
    static void ResetForTests();
};

/// Remembers when the player last held a key, a mouse button or a finger on the screen.
class RecentInputTracker final : public engine::Component
{
public:
    RecentInputTracker(const engine::Input& input, const engine::IFrameClock& frames);
    ~RecentInputTracker() override;

    void Awake() override;
    void Update() override;

    /// Whether the last input is less than `spanSec` old; InvalidOperationError before a tracker woke up.
    static bool HadRecentInput(double spanSec);

private:
    const engine::Input& input_;
    const engine::IFrameClock& frames_;
};

class SlidingAverageVector2
{
public:
    /// At least one sample.
    explicit SlidingAverageVector2(int numSamples);
    void PushValue(engine::Vec2 value);
    /// The mean of all slots; slots not written yet count as zero.
    engine::Vec2 GetSmoothedValue() const;
    void Reset();

private:
    std::vector<engine::Vec2> buffer_;
    int lastIndex_ = 0;
};

} // namespace QMX::Core
