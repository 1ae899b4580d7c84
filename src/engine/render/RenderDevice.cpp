#include "engine/render/RenderDevice.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <SDL.h>
#include <SDL_opengl.h>

#include "engine/render/Png.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

/// The fence of the last frame handed to an OpenGL driver, in the renderer's context.
struct RenderDevice::FrameFences
{
    SDL_Window* Window = nullptr;
    SDL_GLContext Context = nullptr;
    PFNGLFENCESYNCPROC Fence = nullptr;
    PFNGLCLIENTWAITSYNCPROC Wait = nullptr;
    PFNGLDELETESYNCPROC Delete = nullptr;
    GLsync Last = nullptr;

    /// For an OpenGL renderer just made; null where its driver has no fences: those frames go unpaced.
    static std::unique_ptr<FrameFences> For(SDL_Window* window)
    {
        // SDL's renderer makes its context current when it is made and whenever it draws.
        auto f = std::make_unique<FrameFences>();
        f->Window = window;
        f->Context = SDL_GL_GetCurrentContext();
        f->Fence = reinterpret_cast<PFNGLFENCESYNCPROC>(SDL_GL_GetProcAddress("glFenceSync"));
        f->Wait = reinterpret_cast<PFNGLCLIENTWAITSYNCPROC>(SDL_GL_GetProcAddress("glClientWaitSync"));
        f->Delete = reinterpret_cast<PFNGLDELETESYNCPROC>(SDL_GL_GetProcAddress("glDeleteSync"));
        if (!f->Context || !f->Fence || !f->Wait || !f->Delete) return nullptr;
        return f;
    }

    bool MakeCurrent() const
    {
        return SDL_GL_GetCurrentContext() == Context || SDL_GL_MakeCurrent(Window, Context) == 0;
    }

    /// After a present: fences the frame just handed over and waits for the one before it, so one frame is
    /// drawn while the next is built and at most one waits behind it. False when the driver failed the wait.
    bool AfterPresent()
    {
        if (!MakeCurrent()) return true;
        GLsync before = std::exchange(Last, Fence(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
        if (!before) return true;
        // A second is far longer than any frame: past it the frame is let go, so a stuck driver slows the game
        // but cannot hang it.
        const GLenum waited = Wait(before, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
        Delete(before);
        return waited != GL_WAIT_FAILED;
    }

    ~FrameFences()
    {
        if (Last && MakeCurrent()) Delete(Last);
    }
};

RenderDevice::RenderDevice() = default;

std::unique_ptr<RenderDevice> RenderDevice::CreateOffscreen(int width, int height)
{
    std::unique_ptr<RenderDevice> d(new RenderDevice());
    d->surface_ =
        SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!d->surface_) throw std::runtime_error(std::string("Cannot make an offscreen surface: ") + SDL_GetError());
    d->renderer_ = SDL_CreateSoftwareRenderer(d->surface_);
    if (!d->renderer_) throw std::runtime_error(std::string("Cannot make a software renderer: ") + SDL_GetError());
    SDL_SetRenderDrawBlendMode(d->renderer_, SDL_BLENDMODE_BLEND);
    return d;
}

std::unique_ptr<RenderDevice> RenderDevice::ForWindow(SDL_Window* window, bool preferAccelerated)
{
    std::unique_ptr<RenderDevice> d(new RenderDevice());
    d->window_ = window;
    if (preferAccelerated) d->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!d->renderer_) d->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!d->renderer_) throw std::runtime_error(std::string("Cannot make a renderer: ") + SDL_GetError());
    SDL_SetRenderDrawBlendMode(d->renderer_, SDL_BLENDMODE_BLEND);
    if (d->Name() == "opengl") d->fences_ = FrameFences::For(window);
    return d;
}

RenderDevice::~RenderDevice()
{
    // Textures may outlive the renderer; their renderer-side copies must not.
    Texture::ReleaseAllFor(renderer_);
    fences_.reset(); // while their context lives
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

int RenderDevice::Width() const
{
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int RenderDevice::Height() const
{
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

std::string RenderDevice::Name() const
{
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    return info.name ? info.name : "";
}

bool RenderDevice::IsSoftware() const
{
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    return (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void RenderDevice::Clear(Color c)
{
    const auto to8 = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, to8(c.r), to8(c.g), to8(c.b), to8(c.a));
    SDL_RenderClear(renderer_);
}

void RenderDevice::Present()
{
    SDL_RenderPresent(renderer_);
    if (fences_ && !fences_->AfterPresent()) fences_.reset();
}

std::vector<std::uint8_t> RenderDevice::ReadPixelsRgb() const
{
    SDL_SetRenderTarget(renderer_, nullptr);
    const int w = Width(), h = Height();
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
    if (rgb.empty()) return rgb;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), w * 3) != 0)
        throw std::runtime_error(std::string("Cannot read the frame: ") + SDL_GetError());
    return rgb;
}

void RenderDevice::SavePng(const std::filesystem::path& file) const
{
    WritePng(file, Width(), Height(), PngChannels::Rgb, ReadPixelsRgb());
}

} // namespace engine
