#pragma once
/// A hidden window on SDL's offscreen display with the game's device for it, where the machine draws it with
/// OpenGL (llvmpipe without a GPU); without OpenGL there is no device and the test says why it skips.

#include <memory>

#include "engine/render/RenderDevice.hpp"
#include "support/OffscreenVideo.hpp"

namespace qmxtest {

class GlWindow
{
public:
    explicit GlWindow(int size)
    {
        window_ = video_.HiddenWindow("gl", size);
        if (window_) device_ = engine::RenderDevice::ForWindow(window_);
        if (device_ && device_->Name() != "opengl") device_.reset();
    }
    ~GlWindow()
    {
        device_.reset();
        if (window_) SDL_DestroyWindow(window_);
    }
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;
    engine::RenderDevice* Device() const { return device_.get(); }

private:
    OffscreenVideo video_; // first made, last gone
    SDL_Window* window_ = nullptr;
    std::unique_ptr<engine::RenderDevice> device_;
};

} // namespace qmxtest
