// 200,000 triangles of static map geometry under a moving camera: our render path against one raw
// SDL_RenderGeometry call of the same triangles projected once. Software renderer and OpenGL (llvmpipe); on the
// software renderer also drawn at a render scale into a smaller picture scaled up to the screen.
#include <cmath>
#include <memory>
#include <vector>

#include <SDL.h>
#include <benchmark/benchmark.h>

#include "BenchDevice.hpp"

#include "engine/render/Camera.hpp"
#include "engine/render/FrameMemory.hpp"
#include "engine/render/ProjectionCache.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Renderers.hpp"
#include "engine/scene/SceneManager.hpp"

using namespace engine;

namespace {

using benchrender::OpenDevice;
using benchrender::Sync;
constexpr int kPatches = 50; // 50 renderers of 4,000 triangles each

std::shared_ptr<Mesh> GridPatch(float x0, float y0, float size, int cells, Color c)
{
    auto m = std::make_shared<Mesh>();
    const float step = size / cells;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            m->Vertices.push_back({x0 + i * step, y0 + j * step + 0.3f * std::sin(i * 0.7f), 0});
            m->Colors.push_back(Color{c.r, c.g * (0.6f + 0.4f * ((i + j) % 2)), c.b, 1});
        }
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            const std::uint32_t a = j * (cells + 1) + i, b = a + 1, d = a + cells + 1, e = d + 1;
            m->Indices.insert(m->Indices.end(), {a, e, b, a, d, e});
        }
    return m;
}

struct MapScene
{
    SceneManager scenes;
    Camera* camera = nullptr;
    RenderSystem renderer;

    MapScene()
    {
        scenes.CreateScene("Bench");
        SceneObject& cam = scenes.CreateObject("Camera");
        cam.Transform().SetPosition({0, -60, -120});
        cam.Transform().SetRotation(Quaternion::Euler(-25, 0, 0));
        camera = &cam.AddComponent<Camera>();
        camera->FieldOfView = 50;
        camera->NearClipPlane = 1;
        camera->FarClipPlane = 3500;
        // 200 km square of patches, each a 44x45 cell grid (~4,000 triangles).
        for (int p = 0; p < kPatches; ++p) {
            SceneObject& o = scenes.CreateObject("patch");
            const float x = -100 + (p % 10) * 20.0f, y = -100 + (p / 10) * 40.0f;
            o.AddComponent<MeshFilter>().Mesh = GridPatch(x, y, 20, 45, {0.3f, 0.8f, 0.4f, 1});
            o.AddComponent<MeshRenderer>();
        }
    }
};

void RunOurs(benchmark::State& state, bool opengl, float renderScale = 1)
{
    SDL_Window* window = nullptr;
    auto device = OpenDevice(opengl, &window);
    if (!device) {
        state.SkipWithError("no renderer of this kind here");
        return;
    }
    MapScene scene;
    scene.renderer.SetRenderScale(renderScale);
    float t = 0;
    std::size_t triangles = 0;
    for (auto _ : state) {
        t += 0.016f;
        scene.camera->Object().Transform().SetPosition({10 * std::sin(t), -60 + 5 * std::cos(t), -120});
        scene.renderer.Render(*device); // the camera clears its own view
        Sync(*device);
        triangles = scene.renderer.Stats().Triangles;
    }
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(device->Name());
    device.reset();
    if (window) SDL_DestroyWindow(window);
}

void RunRaw(benchmark::State& state, bool opengl)
{
    SDL_Window* window = nullptr;
    auto device = OpenDevice(opengl, &window);
    if (!device) {
        state.SkipWithError("no renderer of this kind here");
        return;
    }
    // Project the same triangles once through the same code, then hand them to SDL as one call per frame.
    MapScene scene;
    scene.renderer.Render(*device);
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    for (Renderer* r : RenderRegistry::Instance().Renderers()) {
        const auto& cache = r->Cache();
        const int base = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), cache.Vertices.begin(), cache.Vertices.end());
        for (int i : cache.Indices)
            indices.push_back(base + i);
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(device->Sdl(), 0, 0, 0, 255);
        SDL_RenderClear(device->Sdl());
        SDL_RenderGeometry(device->Sdl(), nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
        Sync(*device);
    }
    state.counters["triangles"] = static_cast<double>(indices.size() / 3);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(device->Name());
    device.reset();
    if (window) SDL_DestroyWindow(window);
}

} // namespace

static void BM_Software_Ours(benchmark::State& s)
{
    RunOurs(s, false);
}
static void BM_Software_OursAtRenderScale(benchmark::State& s)
{
    RunOurs(s, false, static_cast<float>(s.range(0)) / 100);
}
static void BM_Software_RawPeer(benchmark::State& s)
{
    RunRaw(s, false);
}
static void BM_OpenGL_Ours(benchmark::State& s)
{
    RunOurs(s, true);
}
static void BM_OpenGL_RawPeer(benchmark::State& s)
{
    RunRaw(s, true);
}
BENCHMARK(BM_Software_Ours)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Software_RawPeer)->Unit(benchmark::kMillisecond)->MinTime(2);
// The share of the screen's width and height, in per cent.
BENCHMARK(BM_Software_OursAtRenderScale)->Arg(75)->Arg(50)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_OpenGL_Ours)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_OpenGL_RawPeer)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char** argv)
{
    // The same allocator settings the game runs with, for both paths.
    engine::TuneAllocatorForFrames();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
