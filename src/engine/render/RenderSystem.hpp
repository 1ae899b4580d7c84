#pragma once
/// Draws every camera's view: gathers renderers, sorts them, projects on the CPU and submits triangles.

#include <cstdint>
#include <optional>
#include <vector>

#include <SDL.h>

#include "engine/render/BlurPass.hpp"
#include "engine/render/CameraProjection.hpp"
#include "engine/render/PostProcessing.hpp"

namespace engine {

class Camera;
class Renderer;
class RenderDevice;
class Texture;

struct RenderStats
{
    int DrawCalls = 0;
    std::size_t Triangles = 0;
    int Renderers = 0;
    int Culled = 0;
    int Reprojected = 0; // renderers whose cached projection could not be reused
};

class RenderSystem
{
public:
    /// Renders every enabled camera (those with target textures first, then by depth) into the device.
    void Render(RenderDevice& device);
    /// Renders one camera into whatever target it names (or the device's screen).
    void RenderCamera(RenderDevice& device, Camera& camera);
    const RenderStats& Stats() const { return stats_; }
    /// Blurs a picture at the start of the next Render, before the cameras draw; a later request for the same
    /// result replaces an earlier one.
    void RequestBlur(BlurRequest request);
    std::size_t PendingBlurs() const { return blurs_.size(); }

private:
    struct Item
    {
        Renderer* renderer;
        float depth;
    };

    void Project(Renderer& r, const CameraProjection& cam, const Mat4& vp, float targetHeight,
                 const std::optional<LensDistortion>& distortion, bool cutAtEdges);
    void Flush(SDL_Renderer* sdl);
    void Submit(SDL_Renderer* sdl, Texture* texture, const std::vector<SDL_Vertex>& v, const std::vector<int>& idx);

    std::vector<Item> items_;
    std::vector<Camera*> cameras_;
    // Small renderers share one draw call per texture run.
    std::vector<SDL_Vertex> batchVertices_;
    std::vector<int> batchIndices_;
    Texture* batchTexture_ = nullptr;
    RenderStats stats_;
    std::vector<Vec4> clip_;
    std::vector<int> cut_;           // the indices of triangles cut at the target's edges, swapped in
    std::vector<std::uint8_t> used_; // the vertices the kept triangles name
    std::vector<BlurRequest> blurs_;
};

} // namespace engine
