#pragma once
/// What frames are drawn into: a window's renderer or an offscreen software surface, with frame capture.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector.hpp"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace engine {

class RenderDevice
{
public:
    /// A software renderer drawing into memory: no window or display needed.
    static std::unique_ptr<RenderDevice> CreateOffscreen(int width, int height);
    /// A renderer for a window: accelerated when asked and available, software otherwise.
    static std::unique_ptr<RenderDevice> ForWindow(SDL_Window* window, bool preferAccelerated = true);

    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    SDL_Renderer* Sdl() const { return renderer_; }
    int Width() const;
    int Height() const;
    std::string Name() const;
    bool IsSoftware() const;

    void Clear(Color colour);
    /// Hands the frame over. On OpenGL it returns once the frame before it is drawn: a present that does not
    /// wait for the picture (SDL's offscreen display, a compositor without vsync) would let the driver queue
    /// every frame the main thread gets ahead by: llvmpipe held some two hundred, 1.5 GB, after 600 frames of
    /// the strategic map, the picture that far behind the input.
    void Present();

    /// The frame drawn so far, as rows of RGB bytes from the top.
    std::vector<std::uint8_t> ReadPixelsRgb() const;
    /// Writes the frame to a PNG; throws std::runtime_error naming the file when it cannot.
    void SavePng(const std::filesystem::path& file) const;

private:
    struct FrameFences;

    RenderDevice();
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<FrameFences> fences_; // OpenGL drivers with fences only
    SDL_Surface* surface_ = nullptr;      // offscreen only
    SDL_Window* window_ = nullptr;        // not owned
};

} // namespace engine
