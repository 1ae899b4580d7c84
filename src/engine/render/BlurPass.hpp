#pragma once
/// A picture blurred into a small render target: a horizontal pass and a vertical pass, each the average of the
/// picture shifted by the same taps. A picture in memory (a snapshot) is blurred on the CPU and uploaded once; a
/// render target's picture, only on the renderer's side, is blurred by the renderer itself through a second
/// target, a running average of shifted copies (so both the software and the OpenGL renderer draw it, with no
/// pixel shaders).

#include <memory>

#include "engine/render/Texture.hpp"

struct SDL_Renderer;

namespace engine {

class BlurPass
{
public:
    /// Copies of the picture averaged along each axis.
    static constexpr int Taps = 9;
    /// Pixels of the target between two neighbouring copies.
    static constexpr float Spread = 1.5f;

    /// Blurs `source` into `result`: on the CPU when its pixels are in memory, else drawn scaled into `result`,
    /// then that into `horizontal` through the first pass, then `horizontal` back into `result` through the
    /// second; the two targets have one size. False (targets untouched) where the renderer has no render
    /// targets.
    static bool Apply(SDL_Renderer* renderer, Texture& source, RenderTexture& horizontal, RenderTexture& result);
};

/// A blur asked for now and drawn at the start of the next render, before any camera reads its result.
struct BlurRequest
{
    std::shared_ptr<Texture> Source;
    std::shared_ptr<RenderTexture> Horizontal;
    std::shared_ptr<RenderTexture> Result;
};

} // namespace engine
