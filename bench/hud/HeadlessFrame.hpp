#pragma once
// One headless frame of the HUD benchmarks at 60 frames a second: the scene's tick, the tweens, layout and drawing.

#include "engine/render/RenderDevice.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/UiSystem.hpp"

namespace benchhud {

inline void HeadlessFrame(engine::FrameClock& clock, engine::SceneManager& scenes, engine::TweenManager& tweens,
                          engine::UiSystem& ui, engine::RenderDevice& device)
{
    const float dt = 1.0f / 60;
    clock.Advance(dt);
    scenes.Update();
    scenes.LateUpdate();
    tweens.Update(dt, dt);
    scenes.EndOfFrame();
    ui.Update(dt);
    device.Clear(engine::Color::Black());
    ui.Render(device);
}

} // namespace benchhud
