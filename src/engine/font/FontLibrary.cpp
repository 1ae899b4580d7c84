/*
 * Finds font files once at construction, then opens fonts on demand and draws text into textures.
 * Get is the gate for drawing and glyph checks: it keeps one open font per face and size in open_,
 * and the library owns them until it is destroyed. Rendered surfaces go through FromSurface, which
 * converts, scales if needed and copies them into a Texture.
 */
#include "engine/font/FontLibrary.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <SDL.h>
#include <SDL_ttf.h>

namespace engine {
namespace {

const char* FileName(FontFace f)
{
    switch (f) {
    case FontFace::Regular:
        return "NotoSans-Regular.ttf";
    case FontFace::Bold:
        return "NotoSans-Bold.ttf";
    case FontFace::Emoji:
        return "NotoColorEmoji.ttf";
    }
    return "";
}

// Takes ownership of the surface and frees it even when the conversion fails, so callers must not
// touch it afterwards.
std::shared_ptr<Texture> FromSurface(SDL_Surface* s, int outW, int outH)
{
    // On a little-endian machine this format lies in memory as the bytes R, G, B, A.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!rgba) return nullptr;
    SDL_Surface* sized = rgba;
    if (outW != rgba->w || outH != rgba->h) {
        // The emoji strike is drawn at one size; scale it to what was asked.
        sized = SDL_CreateRGBSurfaceWithFormat(0, outW, outH, 32, SDL_PIXELFORMAT_ABGR8888);
        // With blending off the scaled copy keeps the source alpha, instead of mixing it with the
        // empty target.
        SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_NONE);
        SDL_Rect dst{0, 0, outW, outH};
        SDL_BlitScaled(rgba, nullptr, sized, &dst);
        SDL_FreeSurface(rgba);
    }
    // Surface rows may carry padding, so pitch can exceed width times 4. Copying row by row leaves
    // the pixels tightly packed.
    std::vector<std::uint8_t> px(static_cast<std::size_t>(sized->w) * sized->h * 4);
    SDL_LockSurface(sized);
    for (int y = 0; y < sized->h; ++y)
        std::memcpy(px.data() + static_cast<std::size_t>(y) * sized->w * 4,
                    static_cast<const std::uint8_t*>(sized->pixels) + static_cast<std::size_t>(y) * sized->pitch,
                    static_cast<std::size_t>(sized->w) * 4);
    SDL_UnlockSurface(sized);
    const int w = sized->w, h = sized->h;
    SDL_FreeSurface(sized);
    return Texture::FromPixels(w, h, std::move(px));
}

} // namespace

// For each face the first folder holding its file wins, so the override folder can replace some
// faces and leave the rest to the system. Subfolders are not searched.
FontLibrary::FontLibrary(std::optional<std::filesystem::path> overrideFolder)
{
    std::vector<std::filesystem::path> folders;
    if (overrideFolder) folders.push_back(*overrideFolder);
    folders.insert(folders.end(), {"/usr/share/fonts/truetype/noto", "/usr/share/fonts/noto",
                                   "/usr/share/fonts/opentype/noto", "/usr/local/share/fonts"});
    if (const char* home = std::getenv("HOME")) folders.push_back(std::filesystem::path(home) / ".local/share/fonts");
    for (FontFace f : {FontFace::Regular, FontFace::Bold, FontFace::Emoji})
        for (const auto& dir : folders) {
            // With an error code, a folder that is absent or unreadable counts as not found
            // instead of throwing.
            std::error_code ec;
            const auto candidate = dir / FileName(f);
            if (std::filesystem::is_regular_file(candidate, ec)) {
                files_[f] = candidate;
                break;
            }
        }
    // When this fails, FileOf still answers but Get returns null for every face.
    ttfStarted_ = TTF_Init() == 0;
}

FontLibrary::~FontLibrary()
{
    // Fonts must be closed before TTF_Quit shuts the library down.
    for (auto& [key, font] : open_)
        TTF_CloseFont(font);
    if (ttfStarted_) TTF_Quit();
}

std::optional<std::filesystem::path> FontLibrary::FileOf(FontFace face) const
{
    const auto it = files_.find(face);
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

// The pointer stays owned by the library; callers must not close it or keep it longer than the
// library lives.
TTF_Font* FontLibrary::Get(FontFace face, int pixelSize)
{
    if (!ttfStarted_) return nullptr;
    // Set before the key is built, so all emoji requests share one open font.
    if (face == FontFace::Emoji) pixelSize = kEmojiStrike;
    // Clamped before the lookup too: 600 and 900 both use the entry for 512.
    pixelSize = std::clamp(pixelSize, 1, 512);
    const auto key = std::pair{face, pixelSize};
    if (const auto it = open_.find(key); it != open_.end()) return it->second;
    const auto file = FileOf(face);
    if (!file) return nullptr;
    TTF_Font* font = TTF_OpenFont(file->string().c_str(), pixelSize);
    // A failed open is not remembered, so the next call tries again.
    if (font) open_[key] = font;
    return font;
}

std::shared_ptr<Texture> FontLibrary::Rasterize(const std::string& utf8, FontFace face, int pixelSize)
{
    TTF_Font* font = Get(face, pixelSize);
    if (!font || utf8.empty()) return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    // The surface keeps its own size, so an emoji face drawn here comes out at the strike size
    // whatever was asked.
    return FromSurface(s, s->w, s->h);
}

std::shared_ptr<Texture> FontLibrary::RasterizeEmoji(const std::string& utf8, int pixelSize)
{
    TTF_Font* font = Get(FontFace::Emoji, kEmojiStrike);
    if (!font || utf8.empty()) return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    const int size = std::max(pixelSize, 1);
    // Keeps the proportions, multiplying before the integer division: a strike of 136 by 128 at
    // size 32 gives 32 * 136 / 128 = 34 wide.
    const int w = std::max(1, size * s->w / std::max(s->h, 1));
    return FromSurface(s, w, size);
}

bool FontLibrary::HasGlyph(FontFace face, char32_t codepoint)
{
    // Glyph coverage does not depend on size, so one fixed size per face spares opening more.
    TTF_Font* font = Get(face, face == FontFace::Emoji ? kEmojiStrike : 16);
    return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(codepoint));
}

} // namespace engine
