/*
 * Turns the device pixels behind a leaning image into a ready-made picture, and keeps one such
 * picture for each image. Get looks up the image's entry and hands back the kept picture while it
 * still holds. Otherwise it reads the shown part of the target into source_ and has Warp resample
 * that into the entry's texture. source_ and sums_ are scratch space shared by the images and
 * overwritten by the next warp, so Warp relies on Get having just filled source_ for the same
 * image. Prune drops entries by the same frame count that Get stamps on them.
 */
#include "engine/ui/LeanedPictures.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

// The entry keeps ownership of the returned picture: the pointer holds until a call with another
// size replaces it or Prune drops the entry. A null result leaves the entry in place.
const Texture* LeanedPictures::Get(SDL_Renderer* sdl, RawImage& image, int width, int height, bool redrawn,
                                   SDL_Texture* current, std::int64_t frame)
{
    // Only a camera's target holds what it shows on the device; any other picture keeps the plain mesh.
    const std::shared_ptr<Texture>& texture = image.GetTexture();
    if (!dynamic_cast<const RenderTexture*>(texture.get()) || width <= 0 || height <= 0 || !image.Rect())
        return nullptr;
    auto it =
        std::find_if(entries_.begin(), entries_.end(), [&image](const Entry& e) { return e.Owner.Get() == &image; });
    if (it == entries_.end()) {
        entries_.push_back({Ref<RawImage>(&image), nullptr, 0, 0});
        // The iterator is taken anew because push_back may move the vector's storage. Pictures
        // handed out earlier stay where they are, since entries hold them by shared_ptr.
        it = entries_.end() - 1;
    }
    Entry& e = *it;
    e.LastUsed = frame;
    const bool sized = e.Image && e.Image->Width() == width && e.Image->Height() == height;
    if (sized && !redrawn && e.Version == image.MeshVersion()) return e.Image.get();

    // The picture's part of the texture, in rows from the top.
    const Rect uv = image.UvRect();
    const int tw = texture->Width(), th = texture->Height();
    const int x0 = std::clamp(static_cast<int>(std::lround(uv.X * tw)), 0, tw);
    const int x1 = std::clamp(static_cast<int>(std::lround((uv.X + uv.Width) * tw)), 0, tw);
    // UV heights count from the bottom and rows from the top, so the top row comes from the UV's
    // upper edge. With th = 200, uv.Y = 0.25 and uv.Height = 0.5, y0 is 50 and y1 is 150. Parts of
    // the UV rectangle outside the texture are cut off, and nothing left means no picture.
    const int y0 = std::clamp(static_cast<int>(std::lround((1 - uv.Y - uv.Height) * th)), 0, th);
    const int y1 = std::clamp(static_cast<int>(std::lround((1 - uv.Y) * th)), 0, th);
    const int sw = x1 - x0, sh = y1 - y0;
    if (sw <= 0 || sh <= 0) return nullptr;
    source_.resize(static_cast<std::size_t>(sw) * static_cast<std::size_t>(sh) * 4);
    SDL_Texture* device = texture->DeviceTexture(sdl);
    // SDL reads pixels from the current render target, so the texture has to be bound before the
    // read.
    if (!device || SDL_SetRenderTarget(sdl, device) != 0) return nullptr;
    const SDL_Rect area{x0, y0, sw, sh};
    // On a little-endian machine this format lies in memory as R, G, B, A, which is why Warp finds
    // alpha at index 3. The pitch of sw * 4 leaves no padding between rows, as Warp's indexing
    // expects.
    const int read = SDL_RenderReadPixels(sdl, &area, SDL_PIXELFORMAT_ABGR8888, source_.data(), sw * 4);
    // Restored before the result is looked at, so a failed read does not leave the renderer
    // drawing into the camera's texture.
    SDL_SetRenderTarget(sdl, current);
    if (read != 0) return nullptr;
    if (!sized)
        e.Image = Texture::FromPixels(width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4));
    Warp(image, sw, sh, *e.Image);
    e.Version = image.MeshVersion();
    return e.Image.get();
}

// Works backwards from each output row to the source row it shows, then walks along that row in
// constant steps. Needs source_ to hold sw x sh tightly packed pixels and the image to have a
// RectTransform, both seen to by Get.
void LeanedPictures::Warp(const RawImage& image, int sw, int sh, Texture& out)
{
    const Rect local = image.Rect()->GetRect();
    const Vec2 size{local.Width, local.Height};
    const RawImageLean& lean = image.Lean();
    const int w = out.Width(), h = out.Height();
    std::vector<std::uint8_t>& pixels = out.EditPixels();
    // A picture of unchanged size is reused, so the last warp must be wiped: pixels the lean does
    // not reach are skipped below and have to stay transparent.
    std::fill(pixels.begin(), pixels.end(), std::uint8_t{0});
    // Sums of two bilinear samples a pixel (the lean squeezes rows more than columns), in 1/256 steps.
    sums_.assign(static_cast<std::size_t>(w) * 4, 0);
    const float across = static_cast<float>(w);
    for (int j = 0; j < h; ++j) {
        std::fill(sums_.begin(), sums_.end(), 0u);
        for (const float dy : {0.25f, 0.75f}) {
            // A row of the rect meets the picture at one height, evenly across at the row's own scale.
            const float seenY = 1 - (j + dy) / static_cast<float>(h);
            const auto middle = lean.PictureAt({0.5f, seenY}, size);
            // A missed sample row adds nothing but still counts in the division by two samples,
            // which softens the edge: one opaque sample of two gives alpha (65280 + 256) / 512 =
            // 128.
            if (!middle) continue;
            const float v = middle->y;
            const Vec2 next = lean.Seen({middle->x + 0.01f, v}, size);
            // How much of the picture's width one output pixel covers, measured by moving 0.01
            // along the picture and seeing how far that lands from the middle. With across = 200
            // and next.x = 0.505 the move is one pixel, so du is 0.01 and the picture spans 100
            // pixels, columns 50 to 149.
            const float du = 0.01f / ((next.x - 0.5f) * across);
            // The half pixel puts samples at pixel centres. Near the top fy can be -0.25, giving
            // iy = -1 and ty = 192; both rows then clamp to row 0, so the edge repeats.
            const float fy = (1 - v) * sh - 0.5f;
            const int iy = static_cast<int>(std::floor(fy));
            const unsigned ty = static_cast<unsigned>(std::lround((fy - iy) * 256));
            const std::uint8_t* row0 = &source_[static_cast<std::size_t>(std::clamp(iy, 0, sh - 1)) * sw * 4];
            const std::uint8_t* row1 = &source_[static_cast<std::size_t>(std::clamp(iy + 1, 0, sh - 1)) * sw * 4];
            // Source columns in 16.16 fixed point along the row; only the pixels that meet the picture.
            const float fx0 = (0.5f + (0.5f - across / 2) * du) * sw - 0.5f, dfx = du * sw;
            const int first = std::max(0, static_cast<int>(std::ceil((across / 2 - 0.5f) - 0.5f / du)));
            const int last = std::min(w - 1, static_cast<int>(std::floor((across / 2 - 0.5f) + 0.5f / du)));
            // Rounds down for negatives too, to agree with the shift and mask below: -0.25 becomes
            // -16384, which splits into column -1 and weight 192 of 256.
            const auto fixed = [](float f) { return static_cast<std::int64_t>(std::floor(f * 65536)); };
            std::int64_t fx = fixed(fx0 + first * dfx);
            const std::int64_t step = fixed(dfx);
            const unsigned wy1 = ty, wy0 = 256 - ty;
            for (int i = first; i <= last; ++i, fx += step) {
                const int ix = static_cast<int>(fx >> 16);
                const unsigned tx = static_cast<unsigned>((fx >> 8) & 255);
                const std::size_t x0 = static_cast<std::size_t>(std::clamp(ix, 0, sw - 1)) * 4;
                const std::size_t x1 = static_cast<std::size_t>(std::clamp(ix + 1, 0, sw - 1)) * 4;
                unsigned* sum = &sums_[static_cast<std::size_t>(i) * 4];
                for (int k = 0; k < 4; ++k) {
                    const unsigned top = row0[x0 + k] * (256 - tx) + row0[x1 + k] * tx;
                    const unsigned bottom = row1[x0 + k] * (256 - tx) + row1[x1 + k] * tx;
                    // The shift keeps each sample within 255 x 256 = 65280, so two samples and the
                    // later product with 255 fit in 32 bits.
                    sum[k] += (top * wy0 + bottom * wy1) >> 8;
                }
            }
        }
        // Back to straight colours: the target held them multiplied by their coverage.
        std::uint8_t* q = &pixels[static_cast<std::size_t>(j) * w * 4];
        for (int i = 0; i < w; ++i, q += 4) {
            const unsigned* sum = &sums_[static_cast<std::size_t>(i) * 4];
            const unsigned alpha = sum[3]; // 256 x 2 samples x 255 at most
            if (alpha == 0) continue;
            q[3] = static_cast<std::uint8_t>((alpha + 256) / 512);
            // The sample weights cancel in the division. A stored red of 64 under alpha 128 sums
            // to 32768 over 65536 and comes out as 128. The cap covers colours stored higher than
            // their alpha.
            for (int k = 0; k < 3; ++k)
                q[k] = static_cast<std::uint8_t>(std::min(255u, (sum[k] * 255 + alpha / 2) / alpha));
        }
    }
}

void LeanedPictures::Prune(std::int64_t frame)
{
    // An image last drawn at frame 100 keeps its picture through frame 220 and loses it at 221.
    std::erase_if(entries_, [frame](const Entry& e) { return !e.Owner || frame - e.LastUsed > 120; });
}

} // namespace engine
