// The blur of the map's picture behind a minigame: a 1920x1080 snapshot uploaded and drawn blurred into the two
// quarter-size targets by the renderer (software and OpenGL), against the same box blur done on the CPU.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "BenchDevice.hpp"
#include "engine/render/BlurPass.hpp"
#include "engine/render/Texture.hpp"

using namespace engine;

namespace {

/// A picture with detail to blur: stripes and a gradient.
std::shared_ptr<Texture> Snapshot()
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(benchrender::kWidth) * benchrender::kHeight * 4);
    for (int y = 0; y < benchrender::kHeight; ++y)
        for (int x = 0; x < benchrender::kWidth; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * benchrender::kWidth + x) * 4];
            p[0] = static_cast<std::uint8_t>((x / 16) % 2 ? 230 : 40);
            p[1] = static_cast<std::uint8_t>(y * 255 / benchrender::kHeight);
            p[2] = static_cast<std::uint8_t>((x + y) % 256);
            p[3] = 255;
        }
    return Texture::FromPixels(benchrender::kWidth, benchrender::kHeight, std::move(rgba));
}

void RunBlur(benchmark::State& state, bool opengl)
{
    SDL_Window* window = nullptr;
    auto device = benchrender::OpenDevice(opengl, &window);
    if (!device) {
        state.SkipWithError("no renderer of this kind here");
        return;
    }
    auto picture = Snapshot();
    RenderTexture pass1(benchrender::kWidth / 4, benchrender::kHeight / 4), pass2(pass1.Width(), pass1.Height());
    for (auto _ : state) {
        picture->EditPixels(); // a new snapshot each minigame: uploaded again
        if (!BlurPass::Apply(device->Sdl(), *picture, pass1, pass2)) {
            state.SkipWithError("the renderer has no render targets");
            break;
        }
        benchrender::Sync(*device);
    }
    state.SetLabel(device->Name());
    device.reset();
    if (window) SDL_DestroyWindow(window);
}

/// The peer: the same picture scaled to a quarter by averaging 4x4 blocks, then blurred by the same taps along
/// each axis, all on the CPU.
void RunCpuBlur(benchmark::State& state)
{
    auto picture = Snapshot();
    const int w = benchrender::kWidth / 4, h = benchrender::kHeight / 4;
    std::vector<float> small(static_cast<std::size_t>(w) * h * 3), pass(small.size());
    const std::vector<std::uint8_t>& px = picture->Pixels();
    for (auto _ : state) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) {
                    float sum = 0;
                    for (int dy = 0; dy < 4; ++dy)
                        for (int dx = 0; dx < 4; ++dx)
                            sum +=
                                px[((static_cast<std::size_t>(y) * 4 + dy) * benchrender::kWidth + x * 4 + dx) * 4 + c];
                    small[(static_cast<std::size_t>(y) * w + x) * 3 + c] = sum / 16;
                }
        const auto blur = [&](const std::vector<float>& from, std::vector<float>& into, int sx, int sy) {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < 3; ++c) {
                        float sum = 0;
                        for (int k = -(BlurPass::Taps / 2); k <= BlurPass::Taps / 2; ++k) {
                            const int xx = std::clamp(x + k * sx * 2, 0, w - 1),
                                      yy = std::clamp(y + k * sy * 2, 0, h - 1);
                            sum += from[(static_cast<std::size_t>(yy) * w + xx) * 3 + c];
                        }
                        into[(static_cast<std::size_t>(y) * w + x) * 3 + c] = sum / BlurPass::Taps;
                    }
        };
        blur(small, pass, 1, 0);
        blur(pass, small, 0, 1);
        benchmark::DoNotOptimize(small.data());
    }
}

} // namespace

static void BM_Blur_Software(benchmark::State& s)
{
    RunBlur(s, false);
}
static void BM_Blur_OpenGL(benchmark::State& s)
{
    RunBlur(s, true);
}
static void BM_Blur_CpuPeer(benchmark::State& s)
{
    RunCpuBlur(s);
}
BENCHMARK(BM_Blur_Software)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_Blur_OpenGL)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_Blur_CpuPeer)->Unit(benchmark::kMillisecond)->MinTime(1);
