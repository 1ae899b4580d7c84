#pragma once
// The two renderers the benchmarks of this folder draw with: the software one in memory, and OpenGL in a hidden
// window on SDL's offscreen display (llvmpipe where there is no GPU).

#include <memory>

#include <SDL.h>

#include "engine/render/RenderDevice.hpp"

namespace benchrender {

constexpr int kWidth = 1920, kHeight = 1080;

inline std::unique_ptr<engine::RenderDevice> OpenDevice(bool opengl, SDL_Window** window)
{
    if (!opengl) return engine::RenderDevice::CreateOffscreen(kWidth, kHeight);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    *window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!*window) return nullptr;
    try {
        return engine::RenderDevice::ForWindow(*window, true);
    } catch (...) {
        return nullptr;
    }
}

inline void Sync(engine::RenderDevice& device)
{
    // Reading a pixel waits for the device to finish the frame.
    Uint8 px[4];
    SDL_Rect r{0, 0, 1, 1};
    SDL_RenderReadPixels(device.Sdl(), &r, SDL_PIXELFORMAT_RGBA32, px, 4);
}

} // namespace benchrender
