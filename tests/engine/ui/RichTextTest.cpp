/*
 * Checks the rich text parser, which cuts a string into styled text runs, line breaks and sprites,
 * along with the tag stripper and the colour parser. Most parser tests first compare a flattened
 * form of the whole result and only then look at single elements by index.
 */
#include "engine/ui/text/RichText.hpp"

#include <gtest/gtest.h>

using namespace engine;

namespace {

using Kind = RichElement::Kind;

// Joins the elements with a bar, writes a line break as a visible backslash and n, and puts sprite
// names in brackets. Asserting on this string first also guards the indexing that follows, as a
// wrong element count ends the test there.
std::string Texts(const std::vector<RichElement>& els)
{
    std::string s;
    for (const auto& e : els) {
        if (!s.empty()) s += "|";
        s += e.Type == Kind::Text ? e.Text : e.Type == Kind::LineBreak ? std::string("\\n") : "[" + e.SpriteName + "]";
    }
    return s;
}

TEST(RichText, EveryTagStylesItsRun)
{
    const auto els = ParseRichText("a<b>b</b><s>c</s><color=#FF000080>d</color><size=50%>e</size><size=20>f</size>"
                                   "<nobr>g h</nobr>i<br>j");
    ASSERT_EQ(Texts(els), "a|b|c|d|e|f|g h|i|\\n|j");
    EXPECT_FALSE(els[0].Style.Bold);
    EXPECT_TRUE(els[1].Style.Bold);
    EXPECT_TRUE(els[2].Style.Strike);
    ASSERT_TRUE(els[3].Style.Colour);
    EXPECT_NEAR(els[3].Style.Colour->r, 1, 1e-6);
    // The last two hex digits are alpha: 80 is 128 of 255.
    EXPECT_NEAR(els[3].Style.Colour->a, 128.0f / 255, 1e-6);
    EXPECT_EQ(els[4].Style.Size, (RichSize{RichSize::Kind::Percent, 50}));
    // A percentage is stored unresolved and applied to a base size later: 50% of 40 is 20.
    EXPECT_FLOAT_EQ(els[4].Style.Size.Resolve(40), 20);
    EXPECT_EQ(els[5].Style.Size, (RichSize{RichSize::Kind::Absolute, 20}));
    EXPECT_TRUE(els[6].Style.NoBreak);
    EXPECT_FALSE(els[7].Style.NoBreak);
}

TEST(RichText, NestedTagsStackAndUnwind)
{
    const auto els = ParseRichText("<color=red>r<color=#00FF00>g<b>G</b></color>r2</color>w");
    ASSERT_EQ(Texts(els), "r|g|G|r2|w");
    EXPECT_EQ(*els[0].Style.Colour, (Color{1, 0, 0, 1}));
    EXPECT_EQ(*els[1].Style.Colour, (Color{0, 1, 0, 1}));
    EXPECT_TRUE(els[2].Style.Bold);
    EXPECT_EQ(*els[2].Style.Colour, (Color{0, 1, 0, 1}));
    // Closing the inner colour brings back the enclosing red rather than no colour; only the outer
    // closing tag empties it.
    EXPECT_EQ(*els[3].Style.Colour, (Color{1, 0, 0, 1}));
    EXPECT_FALSE(els[4].Style.Colour);
}

// The value straight after "sprite=" is a sheet when it is a quoted name and an index when it is a
// number. An index of -1 means the sprite is chosen by name. Attributes may come in different
// orders, with or without quotes.
TEST(RichText, SpriteTagsInEveryForm)
{
    struct Case
    {
        const char* text;
        const char* sheet;
        const char* name;
        int index;
        bool colour, tint;
    } const cases[] = {
        {"<sprite name=\"coin\">", "", "coin", -1, false, false},
        {"<sprite name=star color=#FFAA00 tint=0>", "", "star", -1, true, false},
        {"<sprite=\"TextIcons\" color=#FFFFFFFF name=premium>", "TextIcons", "premium", -1, true, false},
        {"<sprite=\"ProductionChain2\" name=\"product-3\" tint=1>", "ProductionChain2", "product-3", -1, false, true},
        {"<sprite=4>", "", "", 4, false, false},
        {"<sprite=\"Emoji\" name=\"1f697\">", "Emoji", "1f697", -1, false, false},
    };
    for (const auto& c : cases) {
        const auto els = ParseRichText(std::string("x") + c.text + "y");
        // Three elements show that the tag was consumed whole and that the text on either side
        // stayed separate.
        ASSERT_EQ(els.size(), 3u) << c.text;
        const RichElement& s = els[1];
        EXPECT_EQ(s.Type, Kind::Sprite) << c.text;
        EXPECT_EQ(s.Sheet, c.sheet) << c.text;
        EXPECT_EQ(s.SpriteName, c.name) << c.text;
        EXPECT_EQ(s.SpriteIndex, c.index) << c.text;
        EXPECT_EQ(s.SpriteColour.has_value(), c.colour) << c.text;
        EXPECT_EQ(s.Tint, c.tint) << c.text;
    }
}

// A tag that fails to parse is kept letter for letter, and one bad attribute rejects the whole
// tag. A closing tag with nothing open is text too, which is why the one after the bad colour
// survives. In "<<b>x</b>" only the first bracket is literal; the tag after it still works.
TEST(RichText, MalformedTagsStayAsText)
{
    struct Case
    {
        const char* text;
        const char* shown;
    } const cases[] = {
        {"a<b", "a<b"},
        {"a < b > c", "a < b > c"},
        {"<color=#GG0000>x</color>", "<color=#GG0000>x</color>"},
        {"<color=#12345>x", "<color=#12345>x"},
        {"<size=abc>x", "<size=abc>x"},
        {"<size=-5>x", "<size=-5>x"},
        {"</b>x", "</b>x"},
        {"<unknown>x</unknown>", "<unknown>x</unknown>"},
        {"<sprite>", "<sprite>"},
        {"<sprite name=\"unterminated>", "<sprite name=\"unterminated>"},
        {"<sprite name=x tint=2>", "<sprite name=x tint=2>"},
        {"<sprite name=x bogus=1>", "<sprite name=x bogus=1>"},
        {"<<b>x</b>", "<x"},
        {"<>", "<>"},
        {"x</color>", "x</color>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripRichText(c.text), c.shown) << c.text;
}

TEST(RichText, PlainModeAndLineBreaks)
{
    // Passing false turns tags off, but a newline still splits the text.
    const auto plain = ParseRichText("<b>x</b>\ny", false);
    ASSERT_EQ(Texts(plain), "<b>x</b>|\\n|y");
    EXPECT_FALSE(plain[0].Style.Bold);
    EXPECT_EQ(Texts(ParseRichText("a<br/>b<BR>c")), "a|\\n|b|\\n|c");
}

// Short forms double each digit, and a fourth digit is alpha: "#FF00" gives red 1, green 1, blue
// 0, alpha 0. Without alpha digits the colour is opaque. Quotes around the value are accepted, and
// a wrong digit count or an unknown name gives no colour.
TEST(RichText, HtmlColours)
{
    struct Case
    {
        const char* text;
        std::optional<Color> colour;
    } const cases[] = {
        {"#FFF", Color{1, 1, 1, 1}},    {"#0000", Color{0, 0, 0, 0}},
        {"#FF0000", Color{1, 0, 0, 1}}, {"#00ff0000", Color{0, 1, 0, 0}},
        {"green", Color{0, 1, 0, 1}},   {"\"#0000FF\"", Color{0, 0, 1, 1}},
        {"#FF00", Color{1, 1, 0, 0}},   {"#F", std::nullopt},
        {"notacolour", std::nullopt},   {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseHtmlColor(c.text), c.colour) << c.text;
}

} // namespace
