#pragma once
/// A renderer's geometry projected for one camera, kept while neither moves.

#include <optional>
#include <vector>

#include <SDL.h>

#include "engine/math/Matrix4.hpp"
#include "engine/render/PostProcessing.hpp"
#include "engine/render/Renderer.hpp"

namespace engine {

struct Renderer::ProjectionCache
{
    Mat4 ViewProjection;
    float ViewportX = 0, ViewportY = 0, ViewportW = 0, ViewportH = 0, TargetWidth = 0, TargetHeight = 0;
    std::uint64_t GeometryVersion = 0;
    bool Orthographic = false;
    bool CutAtEdges = false;                  // triangles reaching past the target were cut at its edges
    std::optional<LensDistortion> Distortion; // the bending the vertices were projected with
    bool Valid = false;
    std::vector<SDL_Vertex> Vertices;
    std::vector<int> Indices;
};

} // namespace engine
