#pragma once
/// Splits rich text into styled runs: colour, size, bold, strike-through, no-break, line breaks and sprites.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector.hpp"

namespace engine {

/// A size tag's meaning: the label's own size, a share of it, or pixels.
struct RichSize
{
    enum class Kind
    {
        Inherit,
        Percent,
        Absolute,
    };
    Kind Type = Kind::Inherit;
    float Value = 0;
    float Resolve(float baseSize) const
    {
        return Type == Kind::Percent ? baseSize * Value / 100 : Type == Kind::Absolute ? Value : baseSize;
    }
    bool operator==(const RichSize&) const = default;
};

struct RichStyle
{
    std::optional<Color> Colour; // none: the label's colour
    RichSize Size;
    bool Bold = false;
    bool Strike = false;
    bool NoBreak = false;
    bool operator==(const RichStyle&) const = default;
};

struct RichElement
{
    enum class Kind
    {
        Text,
        LineBreak,
        Sprite,
    };
    Kind Type = Kind::Text;
    std::string Text; // UTF-8, for text runs
    RichStyle Style;
    // Sprites: the sheet ("" = the default sheet), the sprite's name or index, and its tint.
    std::string Sheet;
    std::string SpriteName;
    int SpriteIndex = -1;
    std::optional<Color> SpriteColour;
    bool Tint = false; // multiply by the text colour
};

/// Parses rich text; anything that is not a well-formed known tag is kept as literal text.
std::vector<RichElement> ParseRichText(std::string_view text, bool richText = true);
/// The same into a buffer the caller reuses.
void ParseRichText(std::string_view text, bool richText, std::vector<RichElement>& out);
/// "#RGB", "#RRGGBB", "#RRGGBBAA" or a colour name; none when it is neither.
std::optional<Color> ParseHtmlColor(std::string_view text);
/// The text with every well-formed tag taken out.
std::string StripRichText(std::string_view text);

} // namespace engine
