#pragma once
/// The game window: an SDL2 window with its renderer, feeding window events into the engine's input.

#include <functional>
#include <memory>
#include <string>

#include "engine/input/Input.hpp"
#include "engine/render/RenderDevice.hpp"

union SDL_Event;
struct SDL_Window;

namespace engine {

struct WindowOptions
{
    std::string Title = "Quorblen";
    int Width = 1280, Height = 720;
    bool Resizable = true;
    bool HighDpi = true;
    bool Hidden = false; // a window that is never shown (tests, offscreen video)
    bool PreferAccelerated = true;
};

class SdlWindow
{
public:
    /// Opens the window and its renderer; throws std::runtime_error with SDL's reason when it cannot.
    explicit SdlWindow(const WindowOptions& options);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// Feeds every pending window event into `input`; returns false once the player closed the window.
    bool PumpEvents(Input& input);
    /// Turns one window event into input (public so tests can push SDL events through the real mapping).
    void Translate(const SDL_Event& e, Input& input);
    /// Sees every window event before it becomes input (an overlay with its own event handling).
    void SetEventObserver(std::function<void(const SDL_Event&)> observer) { observer_ = std::move(observer); }

    RenderDevice& Device() { return *device_; }
    int PixelWidth() const { return pixelWidth_; }
    int PixelHeight() const { return pixelHeight_; }
    SDL_Window* Handle() const { return window_; }

private:
    void RefreshSize(Input& input);
    Vec2 ToScreen(float windowX, float windowY) const;

    SDL_Window* window_ = nullptr;
    std::unique_ptr<RenderDevice> device_;
    std::function<void(const SDL_Event&)> observer_;
    int pixelWidth_ = 0, pixelHeight_ = 0;
    float scaleX_ = 1, scaleY_ = 1; // drawable pixels per window point
};

/// The engine key for an SDL key code, or KeyCode::None.
KeyCode KeyFromSdl(int sdlKeycode);

} // namespace engine
