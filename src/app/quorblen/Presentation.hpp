#pragma once
/// What the player sees and hears: the window (or a frame in memory for screenshots), input, the renderer,
/// the UI and its events, the developer console overlay, fonts, tweens and sound, stepped once a frame.

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/audio/AudioEngine.hpp"
#include "engine/console/ConsoleRegistry.hpp"
#include "engine/console_overlay/ConsoleOverlay.hpp"
#include "engine/di/Container.hpp"
#include "engine/di/Lifecycle.hpp"
#include "engine/drivers/sdl/SdlWindow.hpp"
#include "engine/font/FontLibrary.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/ScreenCapture.hpp"
#include "engine/time/Clocks.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/events/EventSystem.hpp"
#include "engine/ui/text/UiResources.hpp"

namespace QMX::App {

class ApplicationEvents;

class Presentation final : public engine::ITickable, public engine::IScreenCapture
{
public:
    /// What a headless run draws into memory: nothing, only the pictures asked for (frames stay as quick as
    /// without drawing), or every frame (as a screenshot run does).
    enum class Offscreen
    {
        None,
        Pictures,
        EveryFrame
    };

    /// Opens a window unless `headless`; falls back to headless, with a warning, where no display opens. Without
    /// a console (a build without the developer tools) the backquote key opens nothing.
    Presentation(engine::IFrameClock& clock, engine::ConsoleRegistry* console, bool headless, Offscreen offscreen);

    /// Binds input, fonts, UI, tweens, sound and the renderer into the project container (ticked with it).
    void BindInto(engine::Container& project);

    /// Before a frame: input edges and window events. False once the player closed the window.
    bool BeginFrame();
    /// The frame's render phase: every camera, the UI over them, the console overlay on top.
    void Render();
    /// The window shows what Render drew.
    void Present();
    /// Tweens, the sound mixer and the UI move on by the frame's time, and UI events are sent.
    void Tick() override;
    /// Draws the current state once more and writes it as PNG; throws std::runtime_error when it cannot.
    void SaveScreenshot(const std::filesystem::path& file);
    /// The game drawn once more as it stands, without the console, read back from the renderer.
    std::shared_ptr<engine::Texture> CaptureScreen() override;

    bool HasWindow() const { return window_ != nullptr; }
    /// Where the window reports the application's pause (minimised) and focus.
    void SetApplicationEvents(App::ApplicationEvents* events) { appEvents_ = events; }
    /// The render scale the video settings chose, read at every frame; the render system applies it where it
    /// pays (SDL's software renderer).
    void SetRenderScale(std::function<float()> scale) { renderScale_ = std::move(scale); }
    engine::FontLibrary& Fonts() { return ui_.Fonts(); }
    bool HasConsole() const { return consoleOverlay_ != nullptr; }
    /// Only where HasConsole().
    engine::ConsoleOverlay& Console() { return *consoleOverlay_; }

private:
    void ReportApplicationEvent(const union SDL_Event& e);
    engine::RenderDevice* Device() const;
    void Draw(engine::RenderDevice& device);
    /// The cameras, then the UI over them, from the UI lists of the last update.
    void DrawWorldAndUi(engine::RenderDevice& device);
    /// The current state drawn again (laid out first where frames are not drawn), without presenting it.
    void Redraw(engine::RenderDevice& device, bool withConsole);

    engine::IFrameClock& clock_;
    engine::Input input_;
    engine::UiResources ui_;
    engine::TweenManager tweens_;
    std::unique_ptr<engine::SdlWindow> window_;
    std::unique_ptr<engine::RenderDevice> offscreen_;
    bool drawEveryFrame_ = true;
    std::unique_ptr<engine::AudioEngine> audio_;
    engine::RenderSystem renderer_;
    std::function<float()> renderScale_;
    engine::UiSystem uiSystem_;
    engine::EventSystem events_{input_};
    std::unique_ptr<engine::ConsoleOverlay> consoleOverlay_;
    App::ApplicationEvents* appEvents_ = nullptr;
};

} // namespace QMX::App
