/*
 * Answers per-frame questions about pointer and player input, and smooths 2D samples. The pointer
 * test caches its answer in file-level state keyed by frame number, and the previous answer also
 * feeds the next one. The tracker component writes the time of the last input in Update, and the
 * static HadRecentInput reads it through the clock stored by Awake, so a tracker must have woken
 * first. The sliding average stands alone and keeps a fixed ring of samples.
 */
#include "core/input/InputProbes.hpp"

#include <string>

#include "core/shared/Errors.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/KeyCode.hpp"
#include "engine/log/Log.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/ui/events/EventSystem.hpp"

namespace QMX::Core {

namespace {

const engine::Logger kLog;

bool gPrevOverUiState = false;
// -1 stands for no evaluation yet.
int64_t gPrevOverUiFrame = -1;

// The tracker's state is static, as every caller asks without a reference to it.
float gLastUserInput = 0;
bool gTrackerInitialized = false;
const engine::IFrameClock* gTrackerClock = nullptr;

const char* PhaseName(engine::TouchPhase phase)
{
    switch (phase) {
    case engine::TouchPhase::Began:
        return "Began";
    case engine::TouchPhase::Moved:
        return "Moved";
    case engine::TouchPhase::Stationary:
        return "Stationary";
    case engine::TouchPhase::Ended:
        return "Ended";
    case engine::TouchPhase::Canceled:
        return "Canceled";
    }
    return "Unknown";
}

} // namespace

bool InputHelper::IsPointerOverUI(const engine::Input& input, const engine::EventSystem& events,
                                  const engine::IFrameClock& frames)
{
    // Later calls in the same frame get the stored answer, even if they pass another input or
    // event system.
    if (gPrevOverUiFrame == frames.FrameCount()) return gPrevOverUiState;
    const bool mouseOver = events.IsPointerOverGameObject();
    bool result = mouseOver;
    bool anyFingerOver = false;
    std::string touchText;
    if (input.TouchCount() > 0) {
        bool anyEnded = false;
        for (const engine::Touch& t : input.Touches()) {
            const bool ended = t.Phase == engine::TouchPhase::Ended;
            const bool over = events.IsPointerOverGameObject(t.FingerId);
            anyEnded = anyEnded || ended;
            anyFingerOver = anyFingerOver || over;
            touchText += std::string("[") + PhaseName(t.Phase) + "-" + (over ? "True" : "False") + "]";
        }
        // A lifted finger may no longer be reported over the UI, so one ended touch makes the
        // whole frame repeat the last answer: a press held over a button gives true, and its
        // release frame still gives true. A canceled touch does not count as ended here.
        result = anyEnded ? gPrevOverUiState : (mouseOver || anyFingerOver);
    }
    gPrevOverUiState = result;
    gPrevOverUiFrame = frames.FrameCount();
    if (DebugPointerState) {
        auto b = [](bool v) { return std::string(v ? "True" : "False"); };
        kLog.Debug("Pointer state: " + b(result) + " = " + b(mouseOver) + " | " + b(anyFingerOver) + "  | " +
                   std::to_string(input.TouchCount()) + " ||| " + touchText);
    }
    return result;
}

void InputHelper::ResetForTests()
{
    gPrevOverUiState = false;
    gPrevOverUiFrame = -1;
    DebugPointerState = false;
}

RecentInputTracker::RecentInputTracker(const engine::Input& input, const engine::IFrameClock& frames)
    : input_(input), frames_(frames)
{}

RecentInputTracker::~RecentInputTracker()
{
    // Only a tracker whose clock is the registered one clears the shared state; one built on
    // another clock leaves it alone.
    if (gTrackerClock == &frames_) {
        gTrackerInitialized = false;
        gTrackerClock = nullptr;
        gLastUserInput = 0;
    }
}

void RecentInputTracker::Awake()
{
    Object().DontDestroyOnLoad();
    gTrackerClock = &frames_;
    gTrackerInitialized = true;
}

void RecentInputTracker::Update()
{
    bool any = input_.TouchCount() > 0;
    // The loops stop at the first hit, so keys are polled only when no finger or mouse button is
    // down.
    for (int b = 0; b < engine::Input::kMouseButtons && !any; ++b)
        any = input_.GetMouseButton(b);
    for (size_t k = 0; k < static_cast<size_t>(engine::KeyCode::Count) && !any; ++k)
        any = input_.GetKey(static_cast<engine::KeyCode>(k));
    if (any) gLastUserInput = static_cast<float>(frames_.Time());
}

bool RecentInputTracker::HadRecentInput(double spanSec)
{
    if (!gTrackerInitialized || !gTrackerClock)
        throw InvalidOperationError("Attempted to use RecentInputTracker before it was initialized.");
    // The comparison is strict: with the last input at 10 s and the clock at 12.5 s, a span of 3
    // gives true and 2.5 gives false. Until the first input the stored time is 0.
    return spanSec > gTrackerClock->Time() - static_cast<double>(gLastUserInput);
}

SlidingAverageVector2::SlidingAverageVector2(int numSamples)
{
    if (numSamples < 1) throw ArgumentOutOfRangeError("numSamples", "A sliding average needs at least one sample.");
    buffer_.resize(static_cast<size_t>(numSamples));
    Reset();
}

void SlidingAverageVector2::PushValue(engine::Vec2 value)
{
    // The index moves before the write, so with four slots the first pushes land in slots 1, 2, 3,
    // then 0. The mean reads the whole ring, so the starting slot does not matter.
    ++lastIndex_;
    buffer_[static_cast<size_t>(lastIndex_) % buffer_.size()] = value;
}

engine::Vec2 SlidingAverageVector2::GetSmoothedValue() const
{
    engine::Vec2 sum{0, 0};
    for (const engine::Vec2& v : buffer_)
        sum = sum + v;
    // Divides by the ring size, not the number of pushes: one push of (4, 0) into four empty slots
    // gives (1, 0).
    const float n = static_cast<float>(buffer_.size());
    return {sum.x / n, sum.y / n};
}

void SlidingAverageVector2::Reset()
{
    for (engine::Vec2& v : buffer_)
        v = {0, 0};
    lastIndex_ = 0;
}

} // namespace QMX::Core
