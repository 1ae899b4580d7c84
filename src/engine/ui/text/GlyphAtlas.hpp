#pragma once
/// Rasterised glyphs and emoji packed into shared textures, so a label draws in one batch and re-texting it
/// costs no rasterising once its characters were seen.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/font/FontLibrary.hpp"
#include "engine/math/Vector.hpp"

namespace engine {

struct GlyphInfo
{
    Texture* Page = nullptr;
    Vec2 Uv0, Uv1;     // top-left and bottom-right, 0..1 from the page's top-left
    float Width = 0;   // pixels of the rasterised box at its own size
    float Height = 0;  // for text glyphs the font's line height: the box's top is the ascent line
    float OffsetX = 0; // where the box starts relative to the pen
    float Advance = 0;
    bool Colour = false; // emoji keep their own colours
};

struct FontMetrics
{
    float Ascent = 0, Descent = 0, Height = 0, LineSkip = 0;
};

class GlyphAtlas
{
public:
    /// Emoji are kept at this size and scaled when drawn.
    static constexpr int kEmojiPixels = 64;

    explicit GlyphAtlas(FontLibrary& fonts, int pageSize = 1024);

    FontLibrary& Fonts() const { return fonts_; }
    /// A glyph of a face at a pixel size; null when the face lacks it or no font could be opened.
    const GlyphInfo* Glyph(FontFace face, int pixelSize, char32_t codepoint);
    /// An emoji (one code point or a joined sequence, UTF-8) as a square colour image.
    const GlyphInfo* Emoji(std::string_view sequence);
    FontMetrics Metrics(FontFace face, int pixelSize);
    bool HasGlyph(FontFace face, char32_t codepoint);
    /// A small white square for lines and flat quads drawn with text, on the newest page (every page has one).
    const GlyphInfo& White();

    std::size_t PageCount() const { return pages_.size(); }
    std::size_t GlyphCount() const { return glyphs_.size() + emoji_.size(); }
    const std::shared_ptr<Texture>& Page(std::size_t i) const { return pages_.at(i); }

private:
    void NewPage();
    /// Copies RGBA rows into free space; returns its UVs on the page.
    bool Pack(int w, int h, const std::uint8_t* rgba, int pitch, GlyphInfo& out);

    FontLibrary& fonts_;
    int pageSize_;
    std::vector<std::shared_ptr<Texture>> pages_;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    std::unordered_map<std::uint64_t, GlyphInfo> glyphs_;
    std::unordered_map<std::uint64_t, bool> missing_;
    std::unordered_map<std::string, GlyphInfo> emoji_;
    std::unordered_map<std::uint64_t, FontMetrics> metrics_;
    std::unordered_map<std::uint64_t, bool> has_;
    GlyphInfo white_; // the newest page's
};

} // namespace engine
