/*
 * Steps a minigame test by hand, with no real window or audio behind it. A test calls Frame or
 * Frames to move both clocks and then run input, events, scenes, tasks and tweens in a fixed
 * order. Stage changes sent over the bus land in states, while the sound and capture fakes count
 * their calls, so a test acts, runs some frames and reads the members.
 */
#pragma once
/// What the minigame tests run on: scenes, a signal bus recording the minigame stages, frames that pump the
/// tasks, a picture of the screen and the minigame sounds counted.

#include <chrono>
#include <memory>
#include <vector>

#include "core/contracts/Minigames.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/ScreenCapture.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/tasks/Tasks.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/events/EventSystem.hpp"

namespace minigametest {

struct CountingSounds final : QMX::Core::IMinigameAudioSystem
{
    int Pickup = 0, Colliding = 0, Delivered = 0, Collect = 0, Lucky = 0, Rare = 0;
    void PlayCratePickupSFX() override { ++Pickup; }
    void PlayCrateCollidingSFX() override { ++Colliding; }
    void PlayCrateProductDeliveredSFX() override { ++Delivered; }
    void PlayMinigameCollectSFX() override { ++Collect; }
    void PlayMinigameLuckyCollectSFX() override { ++Lucky; }
    void PlayMinigameRareCollectSFX() override { ++Rare; }
};

struct FlatCapture final : engine::IScreenCapture
{
    int Captures = 0;
    std::shared_ptr<engine::Texture> CaptureScreen() override
    {
        ++Captures;
        return engine::Texture::Solid(64, 36, {0.2f, 0.6f, 0.3f, 1});
    }
};

struct MinigameRig
{
    MinigameRig()
    {
        bus.Declare<QMX::Core::MinigameStateChangedSignal>(true);
        recorder = bus.Subscribe<QMX::Core::MinigameStateChangedSignal>(
            [this](const QMX::Core::MinigameStateChangedSignal& s) { states.push_back(s.NextState); });
    }
    /// One frame: clocks, task continuations, scene updates, end of frame.
    void Frame(double seconds = 1.0 / 60)
    {
        frames.Advance(seconds);
        // Whole milliseconds: the default 1/60 s truncates to 16, so 60 frames move this clock 960
        // ms while frames moves a full second.
        clock.Advance(std::chrono::milliseconds(static_cast<int>(seconds * 1000)));
        input.BeginFrame();
        events.Process(frames.Time());
        scenes.Update();
        scenes.LateUpdate();
        scheduler.Pump();
        tweens.Update(static_cast<float>(seconds), static_cast<float>(seconds));
        scenes.EndOfFrame();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Frame();
    }

    engine::FrameClock frames;
    engine::ManualClock clock;
    // Built from both clocks, so it has to stay declared below them.
    engine::MainThreadScheduler scheduler{frames, clock};
    engine::SchedulerScope scope{scheduler};
    engine::SceneManager scenes;
    engine::SignalBus bus;
    engine::TweenManager tweens;
    engine::Input input;
    engine::EventSystem events{input};
    engine::InputInjector pointer{input};
    engine::RenderSystem render;
    CountingSounds sounds;
    FlatCapture capture;
    std::vector<QMX::Core::MinigameState> states;
    // Its callback captures this and writes to states. Being declared last it is destroyed first,
    // while states and bus still exist.
    engine::Subscription recorder;
};

} // namespace minigametest
