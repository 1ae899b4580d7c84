/*
 * Turns characters and emoji into rectangles on RGBA pages and remembers each result by key. Glyph
 * and Emoji look in their maps first; on a miss they rasterise through the font library and hand
 * the pixels to Pack, which copies them to the last page and has NewPage start another when the
 * rows run out. The shelf fields describe that last page alone, so earlier pages gain nothing
 * more. Entries are not erased, and unordered_map keeps element addresses through a rehash, so
 * returned glyph pointers stay usable while the atlas lives.
 */
#include "engine/ui/text/GlyphAtlas.hpp"

#include <algorithm>
#include <cstring>

#include <SDL.h>
#include <SDL_ttf.h>

namespace engine {

namespace {

std::uint64_t Key(FontFace face, int size, char32_t cp)
{
    // The code point fills the low 32 bits, the size bits 32 to 47 and the face bits 56 up, so the
    // fields do not overlap.
    return (static_cast<std::uint64_t>(face) << 56) | (static_cast<std::uint64_t>(size & 0xFFFF) << 32) | cp;
}

constexpr int kPadding = 1; // keeps linear filtering from bleeding neighbours in

} // namespace

GlyphAtlas::GlyphAtlas(FontLibrary& fonts, int pageSize) : fonts_(fonts), pageSize_(std::max(64, pageSize)) {}

void GlyphAtlas::NewPage()
{
    // White with zero alpha: filtered glyph edges fade out without picking up a dark fringe.
    pages_.push_back(Texture::Solid(pageSize_, pageSize_, Color{1, 1, 1, 0}));
    pages_.back()->Name = "GlyphAtlas";
    pages_.back()->GrowsOnly = true;
    pages_.back()->TwoCopies = true; // it gains glyphs while frames still draw from it
    shelfX_ = shelfY_ = shelfH_ = 0;
    // Every page starts with a white square, so lines and the plain quads drawn with text share its batch.
    std::uint8_t px[4 * 4 * 4];
    std::memset(px, 255, sizeof px);
    // The page is already in the list and its shelf is empty, so this call cannot come back into
    // NewPage.
    if (Pack(4, 4, px, 16, white_)) {
        // Sample the middle so filtering never reaches the padding.
        const Vec2 mid = (white_.Uv0 + white_.Uv1) * 0.5f;
        white_.Uv0 = white_.Uv1 = mid;
        pages_.back()->WhiteUv = mid;
    }
}

bool GlyphAtlas::Pack(int w, int h, const std::uint8_t* rgba, int pitch, GlyphInfo& out)
{
    if (w <= 0 || h <= 0 || w + 2 * kPadding > pageSize_ || h + 2 * kPadding > pageSize_) return false;
    if (pages_.empty()) NewPage();
    // Shelf packing: rectangles go left to right, and a row is as tall as its tallest one. On a
    // 1024 page with the shelf at 1000, a 30 wide glyph needs 32, reaches 1032 and so opens the
    // next row.
    if (shelfX_ + w + 2 * kPadding > pageSize_) {
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (shelfY_ + h + 2 * kPadding > pageSize_) NewPage();
    Texture& page = *pages_.back();
    const int x0 = shelfX_ + kPadding, y0 = shelfY_ + kPadding;
    // Only the glyph's rectangle goes to the renderer again.
    std::uint8_t* at = page.EditRect(x0, y0, w, h);
    // Source rows step by their own pitch, destination rows by the full page width, since EditRect
    // points into the page's pixels.
    for (int y = 0; y < h; ++y)
        std::memcpy(at + static_cast<std::size_t>(y) * static_cast<std::size_t>(pageSize_) * 4,
                    rgba + static_cast<std::ptrdiff_t>(y) * pitch, static_cast<std::size_t>(w) * 4);
    const float s = static_cast<float>(pageSize_);
    out.Page = &page;
    out.Uv0 = {static_cast<float>(x0) / s, static_cast<float>(y0) / s};
    out.Uv1 = {static_cast<float>(x0 + w) / s, static_cast<float>(y0 + h) / s};
    shelfX_ += w + 2 * kPadding;
    shelfH_ = std::max(shelfH_, h + 2 * kPadding);
    return true;
}

const GlyphInfo& GlyphAtlas::White()
{
    if (pages_.empty()) NewPage();
    return white_;
}

FontMetrics GlyphAtlas::Metrics(FontFace face, int pixelSize)
{
    const std::uint64_t key = Key(face, pixelSize, 0);
    if (auto it = metrics_.find(key); it != metrics_.end()) return it->second;
    FontMetrics m;
    if (TTF_Font* font = fonts_.Get(face, pixelSize)) {
        m.Ascent = static_cast<float>(TTF_FontAscent(font));
        m.Descent = static_cast<float>(TTF_FontDescent(font));
        m.Height = static_cast<float>(TTF_FontHeight(font));
        m.LineSkip = static_cast<float>(TTF_FontLineSkip(font));
    } else {
        // No font: keep layout sizes sensible so nothing divides by zero.
        m = {pixelSize * 0.8f, -pixelSize * 0.2f, static_cast<float>(pixelSize), pixelSize * 1.2f};
    }
    // The estimate used without a font is stored too, so the font is not asked for again.
    metrics_[key] = m;
    return m;
}

bool GlyphAtlas::HasGlyph(FontFace face, char32_t codepoint)
{
    // Coverage does not depend on size, so size 0 stands in the key.
    const std::uint64_t key = Key(face, 0, codepoint);
    if (auto it = has_.find(key); it != has_.end()) return it->second;
    return has_[key] = fonts_.HasGlyph(face, codepoint);
}

const GlyphInfo* GlyphAtlas::Glyph(FontFace face, int pixelSize, char32_t codepoint)
{
    pixelSize = std::clamp(pixelSize, 1, 512);
    const std::uint64_t key = Key(face, pixelSize, codepoint);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    if (missing_.count(key)) return nullptr;
    TTF_Font* font = fonts_.Get(face, pixelSize);
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (!font || !TTF_GlyphIsProvided32(font, codepoint) ||
        TTF_GlyphMetrics32(font, codepoint, &minx, &maxx, &miny, &maxy, &advance) != 0) {
        // Failures are remembered, so a character the face lacks does not reach the font again on
        // each layout.
        missing_[key] = true;
        return nullptr;
    }
    GlyphInfo g;
    g.Advance = static_cast<float>(advance);
    g.Height = static_cast<float>(TTF_FontHeight(font));
    // Blanks and glyphs without width keep a null Page: they advance the pen but have nothing to
    // draw.
    if (codepoint != U' ' && codepoint != 0xA0 && maxx > minx) {
        SDL_Surface* s = TTF_RenderGlyph32_Blended(font, codepoint, SDL_Color{255, 255, 255, 255});
        if (s) {
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(s);
            if (rgba) {
                if (Pack(rgba->w, rgba->h, static_cast<const std::uint8_t*>(rgba->pixels), rgba->pitch, g)) {
                    g.Width = static_cast<float>(rgba->w);
                    g.Height = static_cast<float>(rgba->h);
                    // Only a negative bearing moves the box: minx -2 starts it two pixels left of
                    // the pen, minx 3 leaves it at 0.
                    g.OffsetX = static_cast<float>(std::min(0, minx));
                }
                SDL_FreeSurface(rgba);
            }
        }
    }
    return &(glyphs_[key] = g);
}

const GlyphInfo* GlyphAtlas::Emoji(std::string_view sequence)
{
    const std::string key(sequence);
    // A null Page marks a sequence that failed before; it is reported as null without rasterising
    // again.
    if (auto it = emoji_.find(key); it != emoji_.end()) return it->second.Page ? &it->second : nullptr;
    GlyphInfo g;
    if (auto tex = fonts_.RasterizeEmoji(key, kEmojiPixels)) {
        if (Pack(tex->Width(), tex->Height(), tex->Pixels().data(), tex->Width() * 4, g)) {
            g.Width = static_cast<float>(tex->Width());
            g.Height = static_cast<float>(tex->Height());
            g.Advance = g.Width;
            g.Colour = true;
        }
    }
    auto& slot = emoji_[key] = g;
    return slot.Page ? &slot : nullptr;
}

} // namespace engine
