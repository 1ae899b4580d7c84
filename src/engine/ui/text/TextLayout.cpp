/*
 * Lays out styled runs in a rectangle, measuring them and, when given a mesh, adding quads.
 * LayoutText converts to screen pixels and back around LayoutPixels, which runs the stages in
 * order: Itemize turns runs into items with advances, BreakLines groups items into index ranges,
 * then the lines are measured, truncated, aligned and drawn. Lines refer to items by index and
 * items point at glyphs in the atlas, so neither list may change between the stages. Y grows
 * upwards here, while atlas UVs run downwards. Without resources, sizes are estimated from the
 * font size and no glyphs are drawn.
 */
#include "engine/ui/text/TextLayout.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/text/UiResources.hpp"

namespace engine {

namespace {

/// Next code point of UTF-8 text; malformed bytes read as U+FFFD one at a time, never past the end.
char32_t NextCodepoint(std::string_view s, std::size_t& i)
{
    // The caller must make sure that i is inside the text. The lead byte gives the length: E2 82
    // AC starts with 1110, so three bytes, whose payload bits 2, 02 and 2C join to U+20AC.
    const auto b0 = static_cast<unsigned char>(s[i]);
    int len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b >> 6) != 2) {
            // Only the lead byte is skipped, so a valid character right after a broken sequence is
            // still read.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<std::size_t>(len);
    return cp;
}

bool IsEmojiModifier(char32_t cp)
{
    // Variation selector 16, the keycap mark, the skin tones and the tag characters used in some
    // flags: each changes the emoji before it and must not become an item of its own.
    return cp == 0xFE0F || cp == 0x20E3 || (cp >= 0x1F3FB && cp <= 0x1F3FF) || (cp >= 0xE0020 && cp <= 0xE007F);
}

bool IsRegionalIndicator(char32_t cp)
{
    return cp >= 0x1F1E6 && cp <= 0x1F1FF;
}

// The smallest unit that lines are built from: something with an advance, or a forced break. The
// glyph pointer belongs to the atlas.
struct Item
{
    enum class Kind
    {
        Glyph,
        Space,
        Picture, // emoji or inline sprite
        Break,
    };
    Kind Type = Kind::Glyph;
    float Advance = 0;
    int Size = 0;
    FontFace Face = FontFace::Regular;
    const GlyphInfo* Glyph = nullptr;
    InlineSprite Picture;
    Color Colour;
    bool Strike = false;
    // Set only for spaces where a line may wrap; no-break runs and no-break spaces leave it false.
    bool Breakable = false;
};

// A range of items, End not included. The space or break that ended the line lies outside it.
// Descent is zero or negative, as in the font metrics.
struct Line
{
    std::size_t Start = 0, End = 0;
    float Width = 0;
    float Ascent = 0, Descent = 0, Skip = 0;
};

void AppendUtf8To(std::string& out, char32_t cp)
{
    AppendUtf8(out, cp);
}

// Turns runs into items at pixel size, rasterising through the atlas what was not seen before. A
// null res still gives usable advances for text, but sprites are left out.
void Itemize(const std::vector<RichElement>& elements, const TextSettings& st, UiResources* res,
             std::vector<Item>& items)
{
    items.clear();
    GlyphAtlas* atlas = res ? &res->Atlas() : nullptr;
    std::string cluster;
    for (const RichElement& e : elements) {
        // Sizes from tags are outside input: keep them to what a font can be opened at.
        const float wanted = e.Style.Size.Resolve(st.FontSize) * st.PixelScale;
        // NaN and infinity become 1 before the clamp, because lround has no defined result for
        // them.
        const int size = static_cast<int>(std::lround(std::clamp(std::isfinite(wanted) ? wanted : 1.0f, 1.0f, 512.0f)));
        const Color colour = e.Style.Colour ? *e.Style.Colour : st.Colour;
        if (e.Type == RichElement::Kind::LineBreak) {
            Item it;
            it.Type = Item::Kind::Break;
            // A break has no advance; its size sets the height of the line if nothing else is on
            // it.
            it.Size = size;
            items.push_back(it);
            continue;
        }
        if (e.Type == RichElement::Kind::Sprite) {
            if (!res) continue;
            auto sp = res->Sheets().Resolve(e.Sheet, e.SpriteName, e.SpriteIndex, atlas);
            if (!sp) continue; // an unknown sprite draws nothing, as text engines do
            Item it;
            it.Type = Item::Kind::Picture;
            it.Size = size;
            it.Picture = *sp;
            // Pictures are as tall as the text size, and their width follows the aspect: 20 pixels
            // at aspect 1.5 advance by 30.
            it.Advance = static_cast<float>(size) * sp->Aspect;
            Color c = e.SpriteColour ? *e.SpriteColour : Color::White();
            if (e.Tint) c = c * colour;
            it.Colour = c;
            it.Strike = e.Style.Strike;
            items.push_back(it);
            continue;
        }
        const FontFace face = (st.Bold || e.Style.Bold) ? FontFace::Bold : FontFace::Regular;
        const std::string_view text = e.Text;
        std::size_t i = 0;
        while (i < text.size()) {
            char32_t cp = NextCodepoint(text, i);
            // Joiners and variation selectors that did not follow an emoji have no shape of their
            // own, and dropping the carriage return makes CRLF act as one break.
            if (cp == '\r' || cp == 0x200D || cp == 0xFE0F || cp == 0xFE0E) continue;
            Item it;
            it.Size = size;
            it.Face = face;
            it.Colour = colour;
            it.Strike = e.Style.Strike;
            if (cp == '\t') cp = ' ';
            // These blanks share the ordinary space's advance, a tab included, but a line may wrap
            // only at a plain space or tab.
            if (cp == ' ' || cp == 0xA0 || cp == 0x2009 || cp == 0x202F) {
                it.Type = Item::Kind::Space;
                const GlyphInfo* g = atlas ? atlas->Glyph(face, size, U' ') : nullptr;
                it.Advance = g ? g->Advance : static_cast<float>(size) * 0.25f;
                it.Breakable = cp == ' ' && !e.Style.NoBreak;
                items.push_back(it);
                continue;
            }
            if (!atlas) {
                // Half the size for a character and a quarter for a space: at size 20, "a b"
                // measures 10 + 5 + 10 = 25.
                it.Advance = static_cast<float>(size) * 0.5f;
                items.push_back(it);
                continue;
            }
            const bool inFace = atlas->HasGlyph(face, cp);
            // The text face goes first, and ASCII is kept out so that digits and signs stay text
            // even where the emoji font has them.
            if (!inFace && cp >= 0x80 && atlas->HasGlyph(FontFace::Emoji, cp)) {
                // One emoji with what joins it: modifiers, variation selectors, ZWJ partners, flag pairs.
                cluster.clear();
                AppendUtf8To(cluster, cp);
                if (IsRegionalIndicator(cp) && i < text.size()) {
                    // Looks ahead with a copy of the position; i moves only when the next
                    // character really belongs to the cluster.
                    std::size_t j = i;
                    const char32_t next = NextCodepoint(text, j);
                    // Two regional indicators make one flag, and a third starts the next, so four
                    // in a row give two flags.
                    if (IsRegionalIndicator(next)) {
                        AppendUtf8To(cluster, next);
                        i = j;
                    }
                }
                while (i < text.size()) {
                    std::size_t j = i;
                    const char32_t next = NextCodepoint(text, j);
                    if (IsEmojiModifier(next)) {
                        AppendUtf8To(cluster, next);
                        i = j;
                    } else if (next == 0x200D && j < text.size()) {
                        AppendUtf8To(cluster, next);
                        AppendUtf8To(cluster, NextCodepoint(text, j));
                        i = j;
                    } else
                        break;
                }
                if (const GlyphInfo* g = atlas->Emoji(cluster)) {
                    it.Type = Item::Kind::Picture;
                    it.Picture = InlineSprite{g->Page, g->Uv0, g->Uv1, g->Height > 0 ? g->Width / g->Height : 1};
                    it.Advance = static_cast<float>(size) * it.Picture.Aspect;
                    // Emoji keep their own colours and take only the alpha, so they fade with the
                    // label.
                    it.Colour = Color{1, 1, 1, colour.a};
                    items.push_back(it);
                }
                // Reached also when the emoji could not be rasterised: the whole cluster is then
                // left out, not shown in pieces.
                continue;
            }
            const GlyphInfo* g = atlas->Glyph(face, size, cp);
            // Fallback order: the wanted face, the regular one for bold text, then the replacement
            // character. If that is lacking too, the character is dropped.
            if (!g && face == FontFace::Bold) g = atlas->Glyph(FontFace::Regular, size, cp);
            if (!g) g = atlas->Glyph(face, size, 0xFFFD);
            if (!g) continue;
            it.Glyph = g;
            it.Advance = g->Advance;
            items.push_back(it);
        }
    }
}

// Greedy wrapping: items are added until one would pass the width, then the line is cut at the
// last breakable space, or right before the item if there was none. At least one line always
// results, even for empty text.
void BreakLines(const std::vector<Item>& items, float maxWidth, bool wrap, std::vector<Line>& lines)
{
    lines.clear();
    Line line;
    float x = 0;
    std::size_t lastBreak = static_cast<std::size_t>(-1);
    // Ends the current line before `end` and starts one at `nextStart`. The remembered break is
    // reset because it lies in the line just closed.
    auto close = [&](std::size_t end, std::size_t nextStart) {
        line.End = end;
        lines.push_back(line);
        line = Line{};
        line.Start = nextStart;
        lastBreak = static_cast<std::size_t>(-1);
        x = 0;
        for (std::size_t k = nextStart; k < items.size() && k < end; ++k)
            x += items[k].Advance;
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        if (it.Type == Item::Kind::Break) {
            close(i, i + 1);
            continue;
        }
        // Spaces never cause a wrap; they may hang over the edge, and those at a line's end are
        // left out of its width.
        if (it.Type == Item::Kind::Space) {
            if (it.Breakable) lastBreak = i;
            x += it.Advance;
            continue;
        }
        // The small tolerance absorbs rounding in the sum. An item that is first on its line stays
        // there even if too wide; otherwise an empty line would be made before it.
        if (wrap && maxWidth > 0 && x + it.Advance > maxWidth + 0.01f && i > line.Start) {
            if (lastBreak != static_cast<std::size_t>(-1) && lastBreak >= line.Start) {
                const std::size_t b = lastBreak;
                close(b, b + 1);
                // The items after the space move to the new line, so their advances count again.
                // With width 50, letters of 10 and a space of 5, "aaa bbb" reaches 45 after the
                // first b; the second would make 55, so the line ends at the space and x restarts
                // at 10.
                for (std::size_t k = b + 1; k < i; ++k)
                    x += items[k].Advance;
            } else
                close(i, i);
        }
        x += it.Advance;
    }
    // The last line has no break of its own. After a trailing newline it is empty but still counts
    // as a line.
    line.End = items.size();
    lines.push_back(line);
}

TextLayoutResult LayoutPixels(const std::vector<RichElement>& elements, const TextSettings& st, Rect rect,
                              UiResources* res, UiMesh* mesh);

} // namespace

TextLayoutResult LayoutText(const std::vector<RichElement>& elements, const TextSettings& settings, Rect layoutRect,
                            UiResources* res, UiMesh* mesh)
{
    // Everything below is in screen pixels; results go back to layout units at the end.
    const float scale = settings.PixelScale > 0 ? settings.PixelScale : 1;
    TextSettings st = settings;
    st.PixelScale = scale;
    const Rect rect{layoutRect.X * scale, layoutRect.Y * scale, layoutRect.Width * scale, layoutRect.Height * scale};
    // The mesh may already hold other quads; only vertices added from here on are scaled back.
    const std::size_t firstVertex = mesh ? mesh->Vertices.size() : 0;
    TextLayoutResult result = LayoutPixels(elements, st, rect, res, mesh);
    if (scale != 1) {
        // Glyphs are rasterised at their real screen size, so text stays sharp: size 20 at scale
        // 1.5 uses 30 pixel glyphs, and a height of 36 pixels returns as 24 units. Line counts and
        // Fits have no unit and stay as they are.
        result.Width /= scale;
        result.Height /= scale;
        if (mesh)
            for (std::size_t i = firstVertex; i < mesh->Vertices.size(); ++i)
                mesh->Vertices[i].Position = mesh->Vertices[i].Position * (1 / scale);
    }
    return result;
}

namespace {

TextLayoutResult LayoutPixels(const std::vector<RichElement>& elements, const TextSettings& st, Rect rect,
                              UiResources* res, UiMesh* mesh)
{
    // Reused between calls on a thread to save allocations, and cleared by the stages that fill
    // them. A layout started from within this function on the same thread would overwrite them.
    thread_local std::vector<Item> items;
    thread_local std::vector<Line> lines;
    Itemize(elements, st, res, items);
    const bool wrap = st.HorizontalOverflow == HorizontalWrapMode::Wrap && rect.Width > 0;
    BreakLines(items, rect.Width, wrap, lines);

    GlyphAtlas* atlas = res ? &res->Atlas() : nullptr;
    const int baseSize = static_cast<int>(std::lround(std::clamp(st.FontSize * st.PixelScale, 1.0f, 512.0f)));
    auto metrics = [&](FontFace face, int size) {
        return atlas ? atlas->Metrics(face, size)
                     : FontMetrics{size * 0.8f, -size * 0.2f, static_cast<float>(size), size * 1.2f};
    };
    TextLayoutResult result;
    for (Line& l : lines) {
        float w = 0, trailing = 0;
        for (std::size_t k = l.Start; k < l.End; ++k) {
            const Item& it = items[k];
            w += it.Advance;
            // Sums the blanks since the last visible item and drops to zero at the next one, so
            // spaces between words still count.
            trailing = it.Type == Item::Kind::Space ? trailing + it.Advance : 0;
            const FontMetrics m = metrics(it.Type == Item::Kind::Glyph ? it.Face : FontFace::Regular, it.Size);
            l.Ascent = std::max(l.Ascent, m.Ascent);
            l.Descent = std::min(l.Descent, m.Descent);
            l.Skip = std::max(l.Skip, m.LineSkip);
        }
        // A skip of zero means that no item raised it. `End` then points at the break that closed
        // the line, or past the items on the last line, where the label's own size is used.
        if (l.Skip == 0) {
            // An empty line is as tall as the size in force where it breaks.
            const int size = l.End < items.size() ? items[l.End].Size : baseSize;
            const FontMetrics m = metrics(FontFace::Regular, size);
            l.Ascent = m.Ascent;
            l.Descent = m.Descent;
            l.Skip = m.LineSkip;
        }
        l.Width = w - trailing;
        result.Width = std::max(result.Width, l.Width);
    }
    result.Lines = static_cast<int>(lines.size());
    const float spacing = st.LineSpacing > 0 ? st.LineSpacing : 1;
    float total = 0;
    // Each line but the last adds its skip, and the last its ink height. Three lines with ascent
    // 16, descent -4 and skip 24 make 24 + 24 + 20 = 68.
    for (std::size_t k = 0; k < lines.size(); ++k)
        total += k + 1 < lines.size() ? lines[k].Skip * spacing : lines[k].Ascent - lines[k].Descent;
    result.Height = total;

    // Truncation keeps whole lines that fit, and always the first: a label a little taller than its box is drawn
    // over the box's edges rather than left out.
    std::size_t visible = lines.size();
    float visibleHeight = total;
    if (st.VerticalOverflow == VerticalWrapMode::Truncate && rect.Height > 0 && total > rect.Height + 0.5f) {
        visible = 0;
        float h = 0;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const float lineBottom = h + lines[k].Ascent - lines[k].Descent;
            // For those three lines in a box 50 high the bottoms are 20, 44 and 68, so two lines
            // stay and the visible height is 44.
            if (k > 0 && lineBottom > rect.Height + 0.5f) break;
            visibleHeight = lineBottom;
            h += lines[k].Skip * spacing;
            visible = k + 1;
        }
    }
    result.VisibleLines = static_cast<int>(visible);
    // Judged on the full text before truncation. Width matters only when lines do not wrap and the
    // box has a width.
    result.Fits = total <= rect.Height + 0.5f && (wrap || rect.Width <= 0 || result.Width <= rect.Width + 0.5f);
    if (!mesh || visible == 0) return result;

    // The alignment values run row by row, three columns each: 5 is row 1, column 2, the middle
    // right.
    const int alignRow = static_cast<int>(st.Alignment) / 3, alignCol = static_cast<int>(st.Alignment) % 3;
    // y is the top of the block. In a box from 0 to 100 with 44 visible, rows 0, 1 and 2 give 100,
    // 72 and 44, the last resting on the bottom edge.
    float y = rect.Y + rect.Height - (rect.Height - visibleHeight) * 0.5f * static_cast<float>(alignRow);
    // Fetched after Itemize, because packing new glyphs can start a page and move the white square
    // there.
    const GlyphInfo* white = atlas ? &atlas->White() : nullptr;
    for (std::size_t li = 0; li < visible; ++li) {
        const Line& l = lines[li];
        const float baseline = y - l.Ascent;
        float x = rect.X + (rect.Width - l.Width) * 0.5f * static_cast<float>(alignCol);
        float strikeStart = 0;
        bool striking = false;
        Color strikeColour;
        int strikeSize = 0;
        // Draws one line through the run that ends at endX, over the glyphs already added. Colour
        // and thickness come from the run's first item; at size 20 it is 1.4 pixels thick, and
        // small sizes get at least 1.
        auto endStrike = [&](float endX) {
            if (!striking || !white) return;
            const float thick = std::max(1.0f, static_cast<float>(strikeSize) * 0.07f);
            const float sy = baseline + metrics(FontFace::Regular, strikeSize).Ascent * 0.32f;
            mesh->UseTexture(white->Page);
            mesh->AddQuad({strikeStart, sy - thick / 2}, {endX, sy + thick / 2}, white->Uv0, white->Uv1, strikeColour);
            striking = false;
        };
        for (std::size_t k = l.Start; k < l.End; ++k) {
            const Item& it = items[k];
            if (it.Strike && !striking) {
                striking = true;
                strikeStart = x;
                strikeColour = it.Colour;
                strikeSize = it.Size;
            } else if (!it.Strike && striking)
                endStrike(x);
            if (it.Type == Item::Kind::Glyph && it.Glyph && it.Glyph->Page) {
                const GlyphInfo& g = *it.Glyph;
                // Each glyph hangs from its own ascent above the shared baseline, so mixed sizes
                // line up at the foot.
                const float top = baseline + metrics(it.Face, it.Size).Ascent;
                mesh->UseTexture(g.Page);
                mesh->AddQuad({x + g.OffsetX, top - g.Height}, {x + g.OffsetX + g.Width, top}, {g.Uv0.x, g.Uv1.y},
                              {g.Uv1.x, g.Uv0.y}, it.Colour);
            } else if (it.Type == Item::Kind::Picture && it.Picture.Image) {
                const float s = static_cast<float>(it.Size);
                // Pictures reach a little below the baseline to sit level with the text: at size
                // 20 and descent -4 they span from -2.2 to 17.8.
                const float bottom = baseline + metrics(FontFace::Regular, it.Size).Descent * 0.55f;
                mesh->UseTexture(it.Picture.Image);
                mesh->AddQuad({x, bottom}, {x + it.Advance, bottom + s}, {it.Picture.Uv0.x, it.Picture.Uv1.y},
                              {it.Picture.Uv1.x, it.Picture.Uv0.y}, it.Colour);
            }
            x += it.Advance;
        }
        // Strikes are closed at the end of each line, and one that goes on starts anew on the
        // next.
        endStrike(x);
        y -= l.Skip * spacing;
    }
    return result;
}

} // namespace

} // namespace engine
