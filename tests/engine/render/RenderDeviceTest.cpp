#include "engine/render/RenderDevice.hpp"

#include <cstdint>
#include <memory>
#include <vector>

#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include "support/GlWindow.hpp"

namespace engine {
namespace {

constexpr int Size = 512;

TEST(RenderDevice, PresentReturnsOnceTheFrameBeforeItIsDrawn)
{
    qmxtest::GlWindow gl(Size);
    RenderDevice* device = gl.Device();
    if (!device) GTEST_SKIP() << "no OpenGL renderer here";
    const auto fenceSync = reinterpret_cast<PFNGLFENCESYNCPROC>(SDL_GL_GetProcAddress("glFenceSync"));
    const auto getSync = reinterpret_cast<PFNGLGETSYNCIVPROC>(SDL_GL_GetProcAddress("glGetSynciv"));
    const auto deleteSync = reinterpret_cast<PFNGLDELETESYNCPROC>(SDL_GL_GetProcAddress("glDeleteSync"));
    if (!fenceSync || !getSync || !deleteSync) GTEST_SKIP() << "the driver has no fences";
    SDL_Renderer* sdl = device->Sdl();

    // A frame far slower to draw than to hand over: hundreds of translucent layers over the whole window.
    device->Clear(Color::Black());
    SDL_SetRenderDrawColor(sdl, 200, 40, 40, 8);
    const std::vector<SDL_Rect> layers(400, SDL_Rect{0, 0, Size, Size});
    SDL_RenderFillRects(sdl, layers.data(), static_cast<int>(layers.size()));
    SDL_RenderFlush(sdl);
    GLsync slowFrameQueued = fenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    ASSERT_NE(slowFrameQueued, nullptr);
    device->Present();

    // Then a frame that costs nothing: when its present returns, the slow one is on the screen.
    device->Clear(Color::Black());
    device->Present();
    GLint status = 0;
    getSync(slowFrameQueued, GL_SYNC_STATUS, 1, nullptr, &status);
    deleteSync(slowFrameQueued);
    EXPECT_EQ(status, GL_SIGNALED) << "the slow frame was still queued behind the one just handed over";

    // Paced frames still draw: the last one is what is read back.
    device->Clear(Color{0, 0, 1, 1});
    device->Present();
    device->Clear(Color{0, 1, 0, 1});
    const std::vector<std::uint8_t> rgb = device->ReadPixelsRgb();
    ASSERT_FALSE(rgb.empty());
    EXPECT_EQ((std::vector<std::uint8_t>{rgb[0], rgb[1], rgb[2]}), (std::vector<std::uint8_t>{0, 255, 0}));
    device->Present(); // the device goes with a frame still fenced
}

} // namespace
} // namespace engine
