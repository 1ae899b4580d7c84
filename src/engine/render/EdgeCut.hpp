#pragma once
/// Projected triangles cut at the edges of what they are drawn into.

#include <vector>

#include <SDL.h>

namespace engine {

/// The vertex a fraction `s` of the way from `a` to `b`: position, colour and texture coordinates.
SDL_Vertex Between(const SDL_Vertex& a, const SDL_Vertex& b, float s);

/// Cuts the triangles that reach past a `width` x `height` target at its edges (pulled in a quarter pixel,
/// nearer than any pixel centre) and drops those wholly past one; new corners are added to `vertices`.
/// An OpenGL driver that finds a vertex outside its viewport takes a slow path for the rest of the draw
/// (Mesa's llvmpipe works the whole batch's vertices again for every small buffer it sends on); cut here, the
/// same pixels are covered with the same colours, as the attributes are linear across the screen.
void CutAtTargetEdges(std::vector<SDL_Vertex>& vertices, std::vector<int>& indices, std::vector<int>& scratch,
                      float width, float height);

} // namespace engine
