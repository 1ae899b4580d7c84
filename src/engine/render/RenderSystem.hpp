#pragma once
/// Draws every camera's view: gathers renderers, sorts them, projects on the CPU and submits triangles.

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include <SDL.h>

#include "engine/render/BlurPass.hpp"
#include "engine/render/CameraProjection.hpp"
#include "engine/render/PostProcessing.hpp"
#include "engine/render/Screen.hpp"

namespace engine {

class Camera;
class Renderer;
class RenderDevice;
class RenderTexture;
class Texture;
class ThreadPool;
struct WorldGeometry;

struct RenderStats
{
    int DrawCalls = 0;
    std::size_t Triangles = 0;
    int Renderers = 0;
    int Culled = 0;
    int Reprojected = 0;       // renderers whose cached projection could not be reused
    int ProjectingThreads = 0; // the threads the last camera's projection was shared over (the main one first)
    int ScaledCameras = 0;     // cameras drawn into a smaller picture and scaled up to the screen
};

class RenderSystem
{
public:
    /// `projectionHelpers` threads project beside the main one when a camera has many vertices to project.
    explicit RenderSystem(std::size_t projectionHelpers = DefaultProjectionHelpers());
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;
    /// A few of the machine's spare cores: the driver draws on the others.
    static std::size_t DefaultProjectionHelpers();

    /// Renders every enabled camera (those with target textures first, then by depth) into the device.
    void Render(RenderDevice& device, CoveredRows covered = {});
    /// Renders one camera into whatever target it names (or the device's screen, but for its covered rows).
    void RenderCamera(RenderDevice& device, Camera& camera, CoveredRows covered = {});
    const RenderStats& Stats() const { return stats_; }
    /// Blurs a picture at the start of the next Render, before the cameras draw; a later request for the same
    /// result replaces an earlier one.
    void RequestBlur(BlurRequest request);
    std::size_t PendingBlurs() const { return blurs_.size(); }
    /// The share of the screen's width and height at which a world camera that paints the whole screen draws,
    /// scaled up to it after. Applied on SDL's software renderer only, where the filled pixels are the cost
    /// (bench_render: 73.8 ms a frame at full size, 62.3 ms at 0.75 with the scaling); on OpenGL (llvmpipe) the
    /// strategic map's frame took longer so (10.3 ms against 7.7), as the driver finishes the picture before it
    /// scales it. 1 draws at full size.
    void SetRenderScale(float scale);
    float RenderScale() const { return renderScale_; }

private:
    struct Item
    {
        Renderer* renderer;
        const WorldGeometry* geometry;
        float depth;
        bool culled = false;
    };
    /// What one projecting thread reuses from frame to frame.
    struct Scratch
    {
        std::vector<Vec4> Clip;
        std::vector<int> Cut;           // the indices of triangles cut at the target's edges, swapped in
        std::vector<std::uint8_t> Used; // the vertices the kept triangles name
        int Reprojected = 0;
    };
    struct View; // the camera's projection as every item is projected by it

    /// Culls and projects every item, shared over the helpers when there is enough to project.
    void ProjectAll(const View& view);
    static void Project(Item& item, const View& view, Scratch& scratch);
    void Flush(SDL_Renderer* sdl);
    /// Draws a camera that paints the whole screen into the scaled picture, then that onto the screen.
    void RenderScaled(RenderDevice& device, Camera& camera, CoveredRows covered);
    void Submit(SDL_Renderer* sdl, Texture* texture, const std::vector<SDL_Vertex>& v, const std::vector<int>& idx);

    std::vector<Item> items_;
    std::vector<Camera*> cameras_;
    // Small renderers share one draw call per texture run.
    std::vector<SDL_Vertex> batchVertices_;
    std::vector<int> batchIndices_;
    Texture* batchTexture_ = nullptr;
    RenderStats stats_;
    std::size_t helperCount_;
    std::unique_ptr<ThreadPool> helpers_;    // started when first needed
    std::vector<Scratch> scratch_;           // the main thread's first, then one per helper
    std::vector<std::exception_ptr> errors_; // what each projecting thread threw, in the last frame
    std::vector<BlurRequest> blurs_;
    float renderScale_ = 1;
    bool scaling_ = false; // the camera draws into the scaled picture
    std::shared_ptr<RenderTexture> scaled_;
};

} // namespace engine
