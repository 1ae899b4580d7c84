#include "engine/ui/UiBatcher.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.hpp"

namespace engine {

void UiBatcher::Begin(float width, float height, bool sharePlain)
{
    used_ = 0;
    sharePlain_ = sharePlain;
    cellW_ = std::max(width, 1.0f) / Cells;
    cellH_ = std::max(height, 1.0f) / Cells;
}

UiBatcher::Cover UiBatcher::CoverOf(std::span<const SDL_Vertex> triangles) const
{
    float x0 = triangles[0].position.x, x1 = x0, y0 = triangles[0].position.y, y1 = y0;
    for (const SDL_Vertex& v : triangles) {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    // Off the target counts as its edge cells: never too little.
    const auto cell = [](float at, float size) {
        const float c = std::floor(at / size);
        return static_cast<int>(std::clamp(c, 0.0f, static_cast<float>(Cells - 1)));
    };
    Cover c;
    c.Row0 = cell(y0, cellH_);
    c.Row1 = cell(y1, cellH_);
    const int col0 = cell(x0, cellW_), col1 = cell(x1, cellW_);
    const int width = col1 - col0 + 1;
    c.Columns = (width >= 32 ? ~0u : ((1u << width) - 1u)) << col0;
    return c;
}

bool UiBatcher::Overlaps(const Batch& b, const Cover& c)
{
    for (int r = c.Row0; r <= c.Row1; ++r)
        if (b.Covered[static_cast<std::size_t>(r)] & c.Columns) return true;
    return false;
}

bool UiBatcher::Joins(const Texture* batch, const Texture* piece) const
{
    if (batch == piece) return true;
    if (!sharePlain_) return false;
    return batch ? !piece && batch->WhiteUv : piece->WhiteUv.has_value();
}

void UiBatcher::Add(Texture* texture, std::span<const SDL_Vertex> triangles)
{
    // Blended with no alpha anywhere it leaves every pixel as it was: a tap catcher over the whole screen, a
    // faded-out window. A CPU driver would still fill each of its pixels.
    if (std::none_of(triangles.begin(), triangles.end(), [](const SDL_Vertex& v) { return v.color.a > 0; })) return;
    const Cover cover = CoverOf(triangles);
    std::size_t into = used_;
    for (std::size_t back = 0; back < std::min(used_, LookBack); ++back) {
        const std::size_t i = used_ - 1 - back;
        if (Joins(batches_[i].Image, texture)) {
            into = i;
            break;
        }
        // Drawn after the batch looked for and under this piece: the piece must come after it.
        if (Overlaps(batches_[i], cover)) break;
    }
    if (into == used_) {
        if (batches_.size() == used_) batches_.emplace_back();
        Batch& fresh = batches_[used_++];
        fresh.Image = texture;
        fresh.Vertices.clear();
        fresh.Covered.fill(0);
    }
    Batch& b = batches_[into];
    const std::size_t first = b.Vertices.size();
    b.Vertices.insert(b.Vertices.end(), triangles.begin(), triangles.end());
    if (b.Image != texture) {
        // Plain and white-spotted meet: whichever is plain samples the white spot from now on.
        const auto paint = [](std::span<SDL_Vertex> plain, Vec2 white) {
            for (SDL_Vertex& v : plain)
                v.tex_coord = {white.x, white.y};
        };
        if (!texture) {
            paint(std::span(b.Vertices).subspan(first), *b.Image->WhiteUv);
        } else {
            paint(std::span(b.Vertices).first(first), *texture->WhiteUv);
            b.Image = texture;
        }
    }
    for (int r = cover.Row0; r <= cover.Row1; ++r)
        b.Covered[static_cast<std::size_t>(r)] |= cover.Columns;
}

int UiBatcher::Flush(SDL_Renderer* sdl, std::size_t& triangles)
{
    int calls = 0;
    if (used_ > 0) SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    for (std::size_t i = 0; i < used_; ++i) {
        Batch& b = batches_[i];
        SDL_Texture* tex = b.Image ? b.Image->DeviceTexture(sdl) : nullptr;
        SDL_RenderGeometry(sdl, tex, b.Vertices.data(), static_cast<int>(b.Vertices.size()), nullptr, 0);
        ++calls;
        triangles += b.Vertices.size() / 3;
        b.Vertices.clear();
    }
    used_ = 0;
    return calls;
}

} // namespace engine
