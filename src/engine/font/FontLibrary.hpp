#pragma once
/// The game's fonts, found in the system font folders (or a folder the player names), opened per size.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Texture.hpp"

typedef struct _TTF_Font TTF_Font;

namespace engine {

enum class FontFace
{
    Regular,
    Bold,
    Emoji,
};

class FontLibrary
{
public:
    /// Looks in `overrideFolder` first (when given), then in the usual system font folders.
    explicit FontLibrary(std::optional<std::filesystem::path> overrideFolder = std::nullopt);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// The file of a face, if one was found.
    std::optional<std::filesystem::path> FileOf(FontFace face) const;
    /// An open font at a pixel size (the emoji face has one fixed size and is scaled by the caller). Null when
    /// the face is missing.
    TTF_Font* Get(FontFace face, int pixelSize);

    /// Draws a line of text into a new texture, in white so a renderer can tint it; null when nothing to draw.
    std::shared_ptr<Texture> Rasterize(const std::string& utf8, FontFace face, int pixelSize);
    /// Draws one emoji (a UTF-8 sequence) as a square colour texture of `pixelSize`.
    std::shared_ptr<Texture> RasterizeEmoji(const std::string& utf8, int pixelSize);
    /// Whether a face has a glyph for a code point (text is split into runs per face by this).
    bool HasGlyph(FontFace face, char32_t codepoint);

    /// The only size the colour emoji font has.
    static constexpr int kEmojiStrike = 109;

private:
    std::map<FontFace, std::filesystem::path> files_;
    std::map<std::pair<FontFace, int>, TTF_Font*> open_;
    bool ttfStarted_ = false;
};

} // namespace engine
