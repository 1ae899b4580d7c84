#pragma once
/// What the player sees and hears: the window (or a frame in memory for screenshots), input, the renderer,
/// fonts, tweens and sound, stepped once a frame.

#include <filesystem>
#include <memory>

#include "engine/audio/AudioEngine.hpp"
#include "engine/di/Container.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/drivers/sdl/SdlWindow.hpp"
#include "engine/font/FontLibrary.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/tween/TweenManager.hpp"

namespace QMX::App {

class Presentation final : public engine::ITickable
{
public:
    /// Opens a window unless `headless`; falls back to headless, with a warning, where no display opens.
    /// `drawOffscreen` draws headless frames into memory (for a screenshot).
    Presentation(engine::IFrameClock& clock, bool headless, bool drawOffscreen);

    /// Binds input, fonts, tweens, sound and the renderer into the project container (ticked with it).
    void BindInto(engine::Container& project);

    /// Before a frame: input edges and window events. False once the player closed the window.
    bool BeginFrame();
    /// The frame's render phase: every camera, then the window shows it.
    void Render();
    /// Tweens and the sound mixer move on by the frame's time.
    void Tick() override;
    /// Draws the current state once more and writes it as PNG; throws std::runtime_error when it cannot.
    void SaveScreenshot(const std::filesystem::path& file);

    bool HasWindow() const { return window_ != nullptr; }
    engine::FontLibrary& Fonts() { return fonts_; }

private:
    engine::RenderDevice* Device() const;

    engine::IFrameClock& clock_;
    engine::Input input_;
    engine::FontLibrary fonts_;
    engine::TweenManager tweens_;
    std::unique_ptr<engine::SdlWindow> window_;
    std::unique_ptr<engine::RenderDevice> offscreen_;
    std::unique_ptr<engine::AudioEngine> audio_;
    engine::RenderSystem renderer_;
};

} // namespace QMX::App
