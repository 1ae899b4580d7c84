#pragma once
/// SDL's video on its offscreen display, for a test's own hidden window: there OpenGL draws where the machine has
/// it (llvmpipe without a GPU), over the tests' own choice of the dummy display.

#include <SDL.h>

namespace qmxtest {

class OffscreenVideo
{
public:
    OffscreenVideo()
    {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        started_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    ~OffscreenVideo()
    {
        if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    OffscreenVideo(const OffscreenVideo&) = delete;
    OffscreenVideo& operator=(const OffscreenVideo&) = delete;

    /// A hidden OpenGL window, size pixels square, that its owner destroys before this goes; null without video.
    SDL_Window* HiddenWindow(const char* title, int size) const
    {
        return started_ ? SDL_CreateWindow(title, 0, 0, size, size, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL) : nullptr;
    }

private:
    bool started_ = false;
};

} // namespace qmxtest
