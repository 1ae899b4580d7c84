#include "engine/render/BlurPass.hpp"

#include <SDL.h>

namespace engine {

namespace {

/// One pass: the copies shifted by `step` per tap around the centre, each blended over the average of those
/// before it with weight 1/(k+1), so that every copy counts the same.
void AveragePass(SDL_Renderer* renderer, SDL_Texture* from, SDL_Texture* into, int width, int height, SDL_FPoint step)
{
    SDL_SetRenderTarget(renderer, into);
    SDL_SetTextureScaleMode(from, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(from, 255);
    const SDL_FRect whole{0, 0, static_cast<float>(width), static_cast<float>(height)};
    SDL_RenderCopyF(renderer, from, nullptr, &whole);
    SDL_SetTextureBlendMode(from, SDL_BLENDMODE_BLEND);
    int drawn = 1;
    for (int tap = 0; tap < BlurPass::Taps; ++tap) {
        const float k = static_cast<float>(tap - (BlurPass::Taps - 1) / 2);
        if (k == 0) continue;
        ++drawn;
        SDL_SetTextureAlphaMod(from, static_cast<Uint8>(255 / drawn));
        const SDL_FRect shifted{step.x * k, step.y * k, whole.w, whole.h};
        SDL_RenderCopyF(renderer, from, nullptr, &shifted);
    }
    SDL_SetTextureAlphaMod(from, 255);
}

} // namespace

bool BlurPass::Apply(SDL_Renderer* renderer, Texture& source, RenderTexture& horizontal, RenderTexture& result)
{
    if (!renderer || !SDL_RenderTargetSupported(renderer)) return false;
    SDL_Texture* picture = source.DeviceTexture(renderer);
    SDL_Texture* first = horizontal.DeviceTexture(renderer);
    SDL_Texture* second = result.DeviceTexture(renderer);
    if (!picture || !first || !second) return false;
    SDL_Texture* before = SDL_GetRenderTarget(renderer);
    AveragePass(renderer, picture, first, horizontal.Width(), horizontal.Height(), {Spread, 0});
    AveragePass(renderer, first, second, result.Width(), result.Height(), {0, Spread});
    // The picture is drawn elsewhere as any texture is: blended, and smooth or not as it says.
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(picture, source.Smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(first, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer, before);
    return true;
}

} // namespace engine
