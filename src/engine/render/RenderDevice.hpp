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
    void Present();

    /// The frame drawn so far, as rows of RGB bytes from the top.
    std::vector<std::uint8_t> ReadPixelsRgb() const;
    /// Writes the frame to a PNG; throws std::runtime_error naming the file when it cannot.
    void SavePng(const std::filesystem::path& file) const;

private:
    RenderDevice() = default;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr; // offscreen only
    SDL_Window* window_ = nullptr;   // not owned
};

} // namespace engine
