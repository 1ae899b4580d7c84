#include "engine/render/BlurPass.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <SDL.h>

namespace engine {

namespace {

/// One pass: the copies shifted by `step` per tap around the centre, each blended over the average of those
/// before it with weight 1/(k+1), so that every copy counts the same.
void AveragePass(SDL_Renderer* renderer, SDL_Texture* from, SDL_Texture* into, int width, int height, SDL_FPoint step)
{
    SDL_SetRenderTarget(renderer, into);
    // Same-size copies at whole-pixel shifts: plain blits, the fast path of every renderer.
    SDL_SetTextureScaleMode(from, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(from, 255);
    const SDL_Rect whole{0, 0, width, height};
    SDL_RenderCopy(renderer, from, nullptr, &whole);
    SDL_SetTextureBlendMode(from, SDL_BLENDMODE_BLEND);
    int drawn = 1;
    for (int tap = 0; tap < BlurPass::Taps; ++tap) {
        const float k = static_cast<float>(tap - (BlurPass::Taps - 1) / 2);
        if (k == 0) continue;
        ++drawn;
        SDL_SetTextureAlphaMod(from, static_cast<Uint8>(255 / drawn));
        const SDL_Rect shifted{static_cast<int>(std::lround(step.x * k)), static_cast<int>(std::lround(step.y * k)),
                               width, height};
        SDL_RenderCopy(renderer, from, nullptr, &shifted);
    }
    SDL_SetTextureAlphaMod(from, 255);
}

/// The picture averaged down to the target's size in whole blocks, on the CPU: uploading a quarter-size picture
/// costs a sixteenth of the whole one, and the renderer's own scaling of a big picture is slow in software.
std::shared_ptr<Texture> Downsampled(const Texture& source, int width, int height)
{
    const int fx = std::max(source.Width() / width, 1), fy = std::max(source.Height() / height, 1);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    const std::vector<std::uint8_t>& px = source.Pixels();
    const auto at = [&](int x, int y) { return (static_cast<std::size_t>(y) * source.Width() + x) * 4; };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < fy; ++dy) {
                const std::size_t row =
                    at(std::min(x * fx, source.Width() - 1), std::min(y * fy + dy, source.Height() - 1));
                for (int dx = 0; dx < fx && x * fx + dx < source.Width(); ++dx)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += px[row + static_cast<std::size_t>(dx) * 4 + c];
            }
            for (int c = 0; c < 4; ++c)
                rgba[(static_cast<std::size_t>(y) * width + x) * 4 + c] = static_cast<std::uint8_t>(sum[c] / (fx * fy));
        }
    return Texture::FromPixels(width, height, std::move(rgba));
}

} // namespace

bool BlurPass::Apply(SDL_Renderer* renderer, Texture& source, RenderTexture& horizontal, RenderTexture& result)
{
    if (!renderer || !SDL_RenderTargetSupported(renderer)) return false;
    std::shared_ptr<Texture> small;
    // A render target's picture is only on the renderer's side: the renderer scales it.
    if (!source.Pixels().empty() && source.Width() >= result.Width() * 2 && source.Height() >= result.Height() * 2)
        small = Downsampled(source, result.Width(), result.Height());
    Texture& drawn = small ? *small : source;
    SDL_Texture* picture = drawn.DeviceTexture(renderer);
    SDL_Texture* first = horizontal.DeviceTexture(renderer);
    SDL_Texture* second = result.DeviceTexture(renderer);
    if (!picture || !first || !second) return false;
    SDL_Texture* before = SDL_GetRenderTarget(renderer);
    // The big picture is read once, scaled into the result; the taps then read only small targets.
    SDL_SetRenderTarget(renderer, second);
    SDL_SetTextureScaleMode(picture, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, picture, nullptr, nullptr);
    AveragePass(renderer, second, first, horizontal.Width(), horizontal.Height(), {Spread, 0});
    AveragePass(renderer, first, second, result.Width(), result.Height(), {0, Spread});
    // The picture is drawn elsewhere as any texture is: blended, and smooth or not as it says.
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(picture, drawn.Smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(first, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(second, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer, before);
    return true;
}

} // namespace engine
