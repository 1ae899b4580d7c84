#include "app/quorblen/Presentation.hpp"

#include <stdexcept>

#include <SDL.h>

#include "app/game/ApplicationEvents.hpp"
#include "engine/log/Log.hpp"
#include "engine/render/FrameMemory.hpp"
#include "engine/render/Screen.hpp"

namespace QMX::App {

namespace {

const engine::Logger kLog{"Presentation"};

// The size of frames drawn in memory: the game's reference aspect at a size a screenshot can use.
constexpr int kOffscreenWidth = 1280, kOffscreenHeight = 720;

} // namespace

Presentation::Presentation(engine::IFrameClock& clock, engine::ConsoleRegistry* console, bool headless,
                           Offscreen offscreen)
    : clock_(clock), drawEveryFrame_(offscreen != Offscreen::Pictures)
{
    engine::TuneAllocatorForFrames();
    if (!headless) {
        try {
            window_ = std::make_unique<engine::SdlWindow>(engine::WindowOptions{});
            kLog.Information("Drawing with the {Renderer} renderer at {Width}x{Height}", window_->Device().Name(),
                             window_->PixelWidth(), window_->PixelHeight());
        } catch (const std::exception& e) {
            kLog.Warning("No window could be opened ({Reason}); running headless", std::string(e.what()));
        }
    }
    if (!window_ && offscreen != Offscreen::None) {
        offscreen_ = engine::RenderDevice::CreateOffscreen(kOffscreenWidth, kOffscreenHeight);
        engine::Screen::SetSize(kOffscreenWidth, kOffscreenHeight);
    }
    input_.SetMousePresent(window_ != nullptr);
    // The backquote key opens the developer console over the game, in the window and in headless frames.
    if (console)
        consoleOverlay_ = std::make_unique<engine::ConsoleOverlay>(*console, window_ ? window_->Handle() : nullptr);
    if (window_)
        window_->SetEventObserver([this](const SDL_Event& e) {
            if (consoleOverlay_) consoleOverlay_->ProcessEvent(e);
            ReportApplicationEvent(e);
        });
    tweens_.SetWarningHandler([](const std::string& w) { kLog.Warning("{Warning}", w); });
    // Headless runs stay silent and deterministic: players keep time on the frame clock instead of a device.
    audio_ = std::make_unique<engine::AudioEngine>(window_ != nullptr);
}

void Presentation::ReportApplicationEvent(const SDL_Event& e)
{
    if (!appEvents_ || e.type != SDL_WINDOWEVENT) return;
    // A minimised window is the desktop's form of an application in the background.
    switch (e.window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
        appEvents_->ReportPause(true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        appEvents_->ReportPause(false);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        appEvents_->ReportFocus(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        appEvents_->ReportFocus(false);
        break;
    default:
        break;
    }
}

void Presentation::BindInto(engine::Container& project)
{
    project.BindInstance<engine::Input>(input_);
    project.BindInstance<engine::FontLibrary>(ui_.Fonts());
    project.BindInstance<engine::UiResources>(ui_);
    project.BindInstance<engine::UiSystem>(uiSystem_);
    project.BindInstance<engine::EventSystem>(events_);
    project.BindInstance<engine::TweenManager>(tweens_);
    project.BindInstance<engine::AudioEngine>(*audio_);
    project.BindInstance<engine::RenderSystem>(renderer_);
    project.BindInstance<engine::IScreenCapture>(*this);
    // Late in the tick order, after the game clock and the systems that start tweens.
    project.BindInstance<Presentation>(*this).TickOrder(10000);
}

engine::RenderDevice* Presentation::Device() const
{
    return window_ ? &window_->Device() : offscreen_.get();
}

bool Presentation::BeginFrame()
{
    input_.BeginFrame();
    return !window_ || window_->PumpEvents(input_);
}

void Presentation::Tick()
{
    tweens_.Update(clock_.DeltaTime(), clock_.UnscaledDeltaTime());
    audio_->Update(clock_.UnscaledDeltaTime());
    // Drawn every frame, the lists the last picture was drawn from are what the player sees and touches, gathered
    // once a frame just before drawing; without pictures they are gathered here for the touches.
    if (Device() && drawEveryFrame_) {
        engine::UiSystem::SetDeltaTime(clock_.UnscaledDeltaTime());
    } else {
        uiSystem_.Update(clock_.UnscaledDeltaTime());
        // Nothing is drawn this frame, yet the console takes its keys: the backquote opens it in every run.
        if (consoleOverlay_)
            consoleOverlay_->Update(input_, clock_.UnscaledDeltaTime(), engine::Screen::Width(),
                                    engine::Screen::Height());
    }
    // While the console has the keyboard and pointer, the game's UI does not see them.
    if (!consoleOverlay_ || !consoleOverlay_->WantsInput()) events_.Process(clock_.UnscaledTime());
}

void Presentation::Draw(engine::RenderDevice& device)
{
    uiSystem_.Update();
    DrawWorldAndUi(device);
    if (!consoleOverlay_) return;
    consoleOverlay_->Update(input_, clock_.UnscaledDeltaTime(), device.Width(), device.Height());
    consoleOverlay_->Render(device);
}

void Presentation::DrawWorldAndUi(engine::RenderDevice& device)
{
    renderer_.SetRenderScale(renderScale_ ? renderScale_() : 1.0f);
    // The world is drawn first, so an opaque bar of the UI across the screen hides what it would draw there.
    renderer_.Render(device, uiSystem_.OpaqueEdgeRows(device.Width(), device.Height()));
    uiSystem_.Render(device);
}

void Presentation::Render()
{
    engine::RenderDevice* device = Device();
    if (!device || !drawEveryFrame_) return;
    Draw(*device);
}

void Presentation::Present()
{
    engine::RenderDevice* device = Device();
    if (device && drawEveryFrame_ && window_) device->Present();
}

void Presentation::Redraw(engine::RenderDevice& device, bool withConsole)
{
    if (!drawEveryFrame_) uiSystem_.Update(); // nothing was drawn since the last picture: lay the UI out first
    DrawWorldAndUi(device);
    if (withConsole && consoleOverlay_) consoleOverlay_->Render(device);
}

void Presentation::SaveScreenshot(const std::filesystem::path& file)
{
    engine::RenderDevice* device = Device();
    if (!device) throw std::runtime_error("Nothing is drawn in this run, so there is no screenshot to write");
    Redraw(*device, true);
    device->SavePng(file);
}

std::shared_ptr<engine::Texture> Presentation::CaptureScreen()
{
    engine::RenderDevice* device = Device();
    if (!device) // nothing is drawn in this run: a dark picture of the screen's size stands for it
        return engine::Texture::Solid(engine::Screen::Width(), engine::Screen::Height(), {0.12f, 0.14f, 0.18f, 1});
    Redraw(*device, false);
    return engine::TextureFromRgb(device->Width(), device->Height(), device->ReadPixelsRgb());
}

} // namespace QMX::App
