#include "engine/render/BlurPass.hpp"

#include <algorithm>
#include <array>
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

/// The usual quarter-size picture: each block of 4 x 4 pixels averaged, its four rows added first in one plain
/// loop (vector adds), then each run of four pixels across.
void QuarterAverage(std::uint8_t* __restrict out, const std::uint8_t* __restrict r0, const std::uint8_t* __restrict r1,
                    const std::uint8_t* __restrict r2, const std::uint8_t* __restrict r3,
                    std::uint16_t* __restrict column, int blocks)
{
    const std::size_t n = static_cast<std::size_t>(blocks) * 16;
    for (std::size_t i = 0; i < n; ++i)
        column[i] = static_cast<std::uint16_t>(r0[i] + r1[i] + r2[i] + r3[i]);
    for (int x = 0; x < blocks; ++x)
        for (int c = 0; c < 4; ++c) {
            const std::uint16_t* p = &column[x * 16 + c];
            out[x * 4 + c] = static_cast<std::uint8_t>((p[0] + p[4] + p[8] + p[12] + 8u) >> 4);
        }
}

/// The picture averaged down to `width` x `height` in whole blocks of fx x fy pixels, as RGBA bytes; read once
/// and in order, row by row.
std::vector<std::uint8_t> BlockAverage(const Texture& source, int width, int height)
{
    const int fx = std::max(source.Width() / width, 1), fy = std::max(source.Height() / height, 1);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(width) * 4);
    const std::vector<std::uint8_t>& px = source.Pixels();
    const int sourceWidth = source.Width(), sourceHeight = source.Height();
    if (fx == 4 && fy == 4 && width * 4 <= sourceWidth && height * 4 <= sourceHeight) {
        std::vector<std::uint16_t> column(static_cast<std::size_t>(width) * 16);
        const std::size_t stride = static_cast<std::size_t>(sourceWidth) * 4;
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* top = &px[static_cast<std::size_t>(y) * 4 * stride];
            QuarterAverage(&rgba[static_cast<std::size_t>(y) * width * 4], top, top + stride, top + 2 * stride,
                           top + 3 * stride, column.data(), width);
        }
        return rgba;
    }
    for (int y = 0; y < height; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int dy = 0; dy < fy; ++dy) {
            const std::uint8_t* row =
                &px[static_cast<std::size_t>(std::min(y * fy + dy, sourceHeight - 1)) * sourceWidth * 4];
            for (int x = 0; x < width; ++x) {
                std::uint32_t* sum = &sums[static_cast<std::size_t>(x) * 4];
                const int from = std::min(x * fx, sourceWidth - 1), to = std::min(x * fx + fx, sourceWidth);
                for (int sx = from; sx < to; ++sx)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += row[static_cast<std::size_t>(sx) * 4 + c];
            }
        }
        const std::uint32_t area = static_cast<std::uint32_t>(fx * fy);
        std::uint8_t* out = &rgba[static_cast<std::size_t>(y) * width * 4];
        for (std::size_t i = 0; i < sums.size(); ++i)
            out[i] = static_cast<std::uint8_t>((sums[i] + area / 2) / area);
    }
    return rgba;
}

// The nine shifted copies of a row averaged in one plain loop over unaliased rows, which the compiler turns into
// vector adds with the sum kept in registers.
static_assert(BlurPass::Taps == 9);
void AverageNine(std::uint8_t* __restrict out, const std::uint8_t* const* rows, std::size_t n)
{
    const std::uint8_t* __restrict r0 = rows[0];
    const std::uint8_t* __restrict r1 = rows[1];
    const std::uint8_t* __restrict r2 = rows[2];
    const std::uint8_t* __restrict r3 = rows[3];
    const std::uint8_t* __restrict r4 = rows[4];
    const std::uint8_t* __restrict r5 = rows[5];
    const std::uint8_t* __restrict r6 = rows[6];
    const std::uint8_t* __restrict r7 = rows[7];
    const std::uint8_t* __restrict r8 = rows[8];
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned sum = 4u + r0[i] + r1[i] + r2[i] + r3[i] + r4[i] + r5[i] + r6[i] + r7[i] + r8[i];
        out[i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(sum) / 9u);
    }
}

/// The taps' whole-pixel shifts, as the renderer's passes round them.
std::array<int, BlurPass::Taps> TapShifts()
{
    std::array<int, BlurPass::Taps> shifts{};
    for (int tap = 0; tap < BlurPass::Taps; ++tap)
        shifts[static_cast<std::size_t>(tap)] =
            static_cast<int>(std::lround(BlurPass::Spread * static_cast<float>(tap - (BlurPass::Taps - 1) / 2)));
    return shifts;
}

/// Each pixel the even average of the copies at the taps' shifts, clamped at the picture's edge: along x (each
/// row copied with its edge pixels repeated, then the shifted copies added whole) or along y (whole rows added).
void AverageAlong(const std::vector<std::uint8_t>& from, std::vector<std::uint8_t>& into, int width, int height,
                  bool alongX)
{
    const std::array<int, BlurPass::Taps> shifts = TapShifts();
    const int reach = std::max(-shifts.front(), shifts.back());
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> padded(alongX ? stride + static_cast<std::size_t>(reach) * 8 : 0);
    const std::uint8_t* rows[BlurPass::Taps];
    for (int y = 0; y < height; ++y) {
        if (alongX) {
            const std::uint8_t* row = &from[static_cast<std::size_t>(y) * stride];
            for (int i = 0; i < reach; ++i)
                for (int c = 0; c < 4; ++c) {
                    padded[static_cast<std::size_t>(i) * 4 + c] = row[c];
                    padded[stride + static_cast<std::size_t>(reach + i) * 4 + c] = row[stride - 4 + c];
                }
            std::copy(row, row + stride, padded.begin() + reach * 4);
            for (int tap = 0; tap < BlurPass::Taps; ++tap)
                rows[tap] = &padded[static_cast<std::size_t>(reach + shifts[static_cast<std::size_t>(tap)]) * 4];
        } else {
            for (int tap = 0; tap < BlurPass::Taps; ++tap)
                rows[tap] = &from[static_cast<std::size_t>(
                                      std::clamp(y + shifts[static_cast<std::size_t>(tap)], 0, height - 1)) *
                                  stride];
        }
        AverageNine(&into[static_cast<std::size_t>(y) * stride], rows, stride);
    }
}

/// The whole blur on the CPU for a picture whose pixels are in memory, and one upload of the result: cheaper
/// than uploading the picture and having the renderer draw eighteen copies, in software most of all.
bool BlurOnTheCpu(SDL_Renderer* renderer, const Texture& source, RenderTexture& result)
{
    SDL_Texture* target = result.DeviceTexture(renderer);
    if (!target) return false;
    const int width = result.Width(), height = result.Height();
    std::vector<std::uint8_t> small = BlockAverage(source, width, height);
    std::vector<std::uint8_t> across(small.size());
    AverageAlong(small, across, width, height, true);
    AverageAlong(across, small, width, height, false);
    if (SDL_UpdateTexture(target, nullptr, small.data(), width * 4) != 0) return false;
    SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
    return true;
}

} // namespace

bool BlurPass::Apply(SDL_Renderer* renderer, Texture& source, RenderTexture& horizontal, RenderTexture& result)
{
    if (!renderer || !SDL_RenderTargetSupported(renderer)) return false;
    if (!source.Pixels().empty() && source.Width() >= result.Width() && source.Height() >= result.Height())
        return BlurOnTheCpu(renderer, source, result);
    // A render target's picture is only on the renderer's side: the renderer scales and blurs it.
    SDL_Texture* picture = source.DeviceTexture(renderer);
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
    SDL_SetTextureScaleMode(picture, source.Smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(first, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(second, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer, before);
    return true;
}

} // namespace engine
