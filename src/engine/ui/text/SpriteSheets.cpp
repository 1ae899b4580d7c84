/*
 * Keeps sprites in ordered sheets and turns a sheet with a name or index into an image and UV
 * rectangle. Resolve is the meeting point: the emoji sheet goes to the glyph atlas, any other to
 * the stored sheets, and both give UVs with the origin at the top left. The result holds a plain
 * image pointer and does not keep the image alive.
 */
#include "engine/ui/text/SpriteSheets.hpp"

#include <charconv>

#include "engine/ui/text/GlyphAtlas.hpp"

namespace engine {

void SpriteSheet::Add(Sprite sprite)
{
    for (auto& s : sprites_)
        if (s.Name == sprite.Name) {
            // Replacing in place keeps the sprite's index, so tags that use numbers still hit the
            // same slot.
            s = std::move(sprite);
            return;
        }
    sprites_.push_back(std::move(sprite));
}

const Sprite* SpriteSheet::Find(std::string_view name) const
{
    for (const auto& s : sprites_)
        if (s.Name == name) return &s;
    return nullptr;
}

const Sprite* SpriteSheet::At(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= sprites_.size()) return nullptr;
    return &sprites_[static_cast<std::size_t>(index)];
}

void SpriteSheetLibrary::Add(SpriteSheet sheet)
{
    // The name is copied first because the sheet that owns it is moved from in the next statement.
    std::string name = sheet.Name();
    sheets_.insert_or_assign(std::move(name), std::move(sheet));
}

SpriteSheet* SpriteSheetLibrary::Find(std::string_view name)
{
    auto it = sheets_.find(name);
    return it == sheets_.end() ? nullptr : &it->second;
}

std::string EmojiFromHexName(std::string_view name)
{
    std::string out;
    while (!name.empty()) {
        const std::size_t sep = name.find_first_of("-_");
        const std::string_view part = name.substr(0, sep);
        unsigned cp = 0;
        auto r = std::from_chars(part.data(), part.data() + part.size(), cp, 16);
        // One bad part refuses the whole name, so the caller can try it as a literal emoji.
        // "1f1e9-1f1ea" gives two code points; "0x1f697" stops at the x and gives an empty string.
        if (part.empty() || r.ec != std::errc{} || r.ptr != part.data() + part.size() || cp > 0x10FFFF) return {};
        AppendUtf8(out, static_cast<char32_t>(cp));
        if (sep == std::string_view::npos) break;
        name.remove_prefix(sep + 1);
    }
    return out;
}

std::optional<InlineSprite> SpriteSheetLibrary::Resolve(std::string_view sheet, std::string_view name, int index,
                                                        GlyphAtlas* atlas)
{
    if (sheet.empty()) sheet = DefaultSheet;
    if (sheet == kEmojiSheet) {
        if (!atlas || name.empty()) return std::nullopt;
        std::string seq = EmojiFromHexName(name);
        if (seq.empty()) seq = std::string(name);
        const GlyphInfo* g = atlas->Emoji(seq);
        if (!g) return std::nullopt;
        return InlineSprite{g->Page, g->Uv0, g->Uv1, g->Height > 0 ? g->Width / g->Height : 1};
    }
    SpriteSheet* s = Find(sheet);
    if (!s) return std::nullopt;
    // A name wins over an index when both are given.
    const Sprite* sp = name.empty() ? s->At(index) : s->Find(name);
    if (!sp || !sp->Image || sp->Width <= 0 || sp->Height <= 0) return std::nullopt;
    const float w = static_cast<float>(sp->Image->Width()), h = static_cast<float>(sp->Image->Height());
    // Sprite rectangles count Y from the image's bottom, so V is flipped. In a 100 by 100 image, a
    // sprite at (10, 20) sized 30 by 40 gives Uv0 (0.1, 0.4), Uv1 (0.4, 0.8) and aspect 0.75.
    return InlineSprite{sp->Image.get(),
                        {sp->X / w, 1 - (sp->Y + sp->Height) / h},
                        {(sp->X + sp->Width) / w, 1 - sp->Y / h},
                        sp->Width / sp->Height};
}

} // namespace engine
