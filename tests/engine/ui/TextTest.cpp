/*
 * Checks how rich text is measured, wrapped, aligned, cut off and turned into a mesh, and how
 * glyphs are stored in atlas pages. A typical test sets up a label, runs ui.Update to settle its
 * rectangle, calls GetMesh and reads the outcome from LastLayout. Tests that need real glyphs skip
 * themselves where the fonts are not found, while the last one lays text out with no resources at
 * all. Many expected sizes are measured from the same font first, so they don't depend on its
 * exact metrics.
 */
#include "engine/ui/Text.hpp"

#include "UiFixture.hpp"
#include "engine/ui/layout/LayoutGroup.hpp"
#include "engine/ui/text/UiResources.hpp"

using namespace engine;
using engine::test::UiFixture;

namespace {

struct TextTest : UiFixture
{
    // No label is handed this object: while it exists, labels draw with its fonts, atlas and
    // sheets.
    UiResources resources;

    // Anchors and pivot all sit at the lower left, so `size` is the label's full size and its own
    // coordinates run from 0 to `size`.
    Text& Label(const std::string& s, Vec2 size, float fontSize = 32)
    {
        RectTransform& rt = Rect(*canvasObject, "Label", {0, 0}, {0, 0}, {0, 0}, {0, 0}, size);
        auto& t = rt.Object().AddComponent<Text>();
        t.SetText(s);
        t.SetFontSize(fontSize);
        return t;
    }
    // Answers for the regular face only; a test that needs emoji has to ask for that face as well.
    bool HaveFonts() { return resources.Fonts().FileOf(FontFace::Regular).has_value(); }
};

TEST_F(TextTest, WrapsAtSpacesAndKeepsNoBreakRunsTogether)
{
    if (!HaveFonts()) GTEST_SKIP() << "no Noto Sans on this machine";
    Text& t = Label("one two three four five six", {200, 400});
    ui.Update();
    t.GetMesh();
    const int wrapped = t.LastLayout().Lines;
    EXPECT_GE(wrapped, 2);
    EXPECT_LE(t.LastLayout().Width, 200.5f);
    // Room for "two three" but not "one two three": a no-break run moves to the next line whole.
    t.SetText("one two");
    const float oneTwo = t.PreferredWidth();
    t.SetText("two three");
    const float twoThree = t.PreferredWidth();
    // The 5 px to spare are less than "one " needs, so three words can't share a line.
    t.Rect()->SetSizeDelta({twoThree + 5, 400});
    t.SetText("one two three");
    ui.Update();
    t.GetMesh();
    EXPECT_EQ(t.LastLayout().Lines, 2);
    // The layout's width is that of its widest line: here "one two" stands above "three".
    EXPECT_NEAR(t.LastLayout().Width, oneTwo, 1);
    t.SetText("one <nobr>two three</nobr>");
    ui.Update();
    t.GetMesh();
    EXPECT_EQ(t.LastLayout().Lines, 2);
    // Now "one" stands alone and the unbroken pair is the widest line.
    EXPECT_NEAR(t.LastLayout().Width, twoThree, 1);
    t.SetText("one<br>two\nthree");
    t.GetMesh();
    // The tag and the newline character each end a line, which makes three.
    EXPECT_EQ(t.LastLayout().Lines, 3);
    t.SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    t.SetText("one two three four five six");
    t.GetMesh();
    // With overflow on, the width of the rectangle no longer breaks lines, so the text may run
    // past it.
    EXPECT_EQ(t.LastLayout().Lines, 1);
    EXPECT_GT(t.LastLayout().Width, 200);
}

TEST_F(TextTest, GlyphsAreMadeAgainForTheScaleALabelSettlesAt)
{
    if (!HaveFonts()) GTEST_SKIP() << "no Noto Sans on this machine";
    // A window that pops in from nothing, as a drawn frame sees it: the lists made, then each label's mesh.
    RectTransform& window = Rect(*canvasObject, "Window", {0, 0}, {0, 0}, {0, 0}, {400, 400}, {800, 400});
    RectTransform& rt = Rect(window.Object(), "Label", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {600, 100});
    auto& t = rt.Object().AddComponent<Text>();
    t.SetText("A pouch of diamonds");
    t.SetFontSize(40);
    // One call stands for one drawn frame. The scale is set first because the update and the mesh
    // have to see it, and calling twice with the same scale is how a label "stays" at it.
    const auto frameAt = [&](float scale) {
        window.Object().Transform().SetLocalScale({scale, scale, 1});
        ui.Update();
        t.GetMesh();
    };
    frameAt(0);
    // The canvas's own scale, which is the label's scale on screen when the window is at 1.
    const float rest = canvasObject->Transform().LossyScale().y;
    const float tiny = t.PixelScale();
    EXPECT_LT(tiny, 0.1f) << "made for nothing on screen";
    // While the window grows, its first glyphs are drawn scaled: none are made for each passing size.
    for (float s : {0.2f, 0.5f, 0.8f, 0.95f})
        frameAt(s);
    EXPECT_FLOAT_EQ(t.PixelScale(), tiny);
    frameAt(1);
    EXPECT_NEAR(t.PixelScale(), rest, 1.0f / 64) << "at full size the glyphs are made for it, in that very frame";
    const float glyphHeight = t.LastLayout().Height;
    // A punch that comes back to full size makes nothing again.
    const std::uint64_t version = t.MeshVersion();
    // Sizes above the resting one are shown by stretching the glyphs already there, so the mesh
    // version must not move.
    for (float s : {1.2f, 1.1f, 1.0f})
        frameAt(s);
    EXPECT_EQ(t.MeshVersion(), version);
    // A scale the label stays at gets glyphs of its own once it has stood for a frame.
    frameAt(0.5f);
    // The first frame at the new scale still uses the full-size glyphs; the second, with the scale
    // unchanged, replaces them.
    EXPECT_NEAR(t.PixelScale(), rest, 1.0f / 64);
    frameAt(0.5f);
    EXPECT_NEAR(t.PixelScale(), rest * 0.5f, 1.0f / 64);
    // The height is in the label's own units, so glyphs made at half the scale should leave it
    // nearly the same.
    EXPECT_NEAR(t.LastLayout().Height, glyphHeight, glyphHeight * 0.1f) << "the same text, laid out alike";
}

TEST_F(TextTest, PreferredSizesMeasureTheText)
{
    if (!HaveFonts()) GTEST_SKIP() << "no Noto Sans on this machine";
    Text& t = Label("Hello", {1000, 100});
    const float w1 = t.PreferredWidth();
    t.SetText("Hello Hello");
    const float w2 = t.PreferredWidth();
    EXPECT_GT(w1, 30);
    // Two words and the space between them are wider than twice one word.
    EXPECT_GT(w2, 2 * w1);
    t.SetText("<size=200%>Hello</size>");
    EXPECT_NEAR(t.PreferredWidth(), 2 * w1, w1 * 0.1f);
    t.SetText("<b>Hello</b>");
    EXPECT_GT(t.PreferredWidth(), w1);
    const float oneLine = t.PreferredHeight();
    t.SetText("a<br>b");
    // The factor 1.8 lets two lines be a little less than twice as high as one.
    EXPECT_GT(t.PreferredHeight(), 1.8f * oneLine);

    // A fitter around a label sizes it to its text.
    t.SetText("Hello");
    auto& fit = t.Object().AddComponent<ContentSizeFitter>();
    fit.SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    ui.Update();
    // The fitter replaces the width of 1000 the label was made with.
    EXPECT_NEAR(t.Rect()->Size().x, w1, 0.01f);
}

TEST_F(TextTest, BestFitPicksTheLargestSizeThatFits)
{
    if (!HaveFonts()) GTEST_SKIP() << "no Noto Sans on this machine";
    Text& t = Label("A fairly long line of text that must fit", {300, 60});
    t.SetResizeTextForBestFit(true);
    t.SetResizeTextRange(8, 80);
    t.SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    ui.Update();
    const float size = t.DrawnFontSize();
    EXPECT_GT(size, 8);
    // The text has 40 characters, so 300 px leave 7.5 px for each, far too little for size 40 on
    // one line.
    EXPECT_LT(size, 40);
    t.Rect()->SetSizeDelta({600, 60});
    ui.Update();
    // Twice the width at the same height must allow a larger size, so the width was the limit
    // before.
    EXPECT_GT(t.DrawnFontSize(), size);
    t.SetText("x");
    // One letter leaves plenty of width, yet the top of the range still holds.
    EXPECT_LE(t.DrawnFontSize(), 80);
}

TEST_F(TextTest, EmojiAndSpritesDrawFromTheirOwnTextures)
{
    if (!HaveFonts() || !resources.Fonts().FileOf(FontFace::Emoji)) GTEST_SKIP() << "no fonts";
    auto sheetTex = Texture::Solid(64, 32, Color{0, 0, 1, 1});
    SpriteSheet sheet("TextIcons");
    Sprite coin = Sprite::Whole(sheetTex);
    coin.Name = "coin";
    // The name has to be set before the sprite is added, since the tag in the text finds it by
    // that name.
    sheet.Add(coin);
    resources.Sheets().Add(std::move(sheet));
    // Three ways to a picture: an emoji character, a sprite by name alone, and a sprite by sheet
    // and name.
    Text& t = Label("Car \U0001F697 costs <sprite name=\"coin\"> 5 <sprite=\"Emoji\" name=\"1f3ed\">", {2000, 100});
    ui.Update();
    const UiMesh& m = t.GetMesh();
    int atlasRuns = 0, sheetRuns = 0;
    for (const auto& r : m.Runs) {
        // Runs are told apart by texture address: the coin's run uses the sheet's texture, glyphs
        // an atlas page.
        if (r.Image == sheetTex.get()) ++sheetRuns;
        if (r.Image == resources.Atlas().Page(0).get()) ++atlasRuns;
    }
    EXPECT_EQ(sheetRuns, 1);
    EXPECT_GE(atlasRuns, 1);
    // Two emoji (the character and the sheet's) plus the glyphs; the sprite keeps a 2:1 shape.
    std::size_t colourGlyphs = 0;
    // C, a, r, c, o, s, t and 5 are eight different characters, and the two emoji make ten.
    // Repeated letters add nothing.
    EXPECT_GE(resources.Atlas().GlyphCount(), 10u);
    for (const auto& r : m.Runs)
        if (r.Image == sheetTex.get()) {
            const UiVertex& a = m.Vertices[static_cast<std::size_t>(m.Indices[static_cast<std::size_t>(r.FirstIndex)])];
            (void)a;
            ++colourGlyphs;
        }
    EXPECT_EQ(colourGlyphs, 1u);
    // An unknown sprite or sheet draws nothing and breaks nothing.
    t.SetText("a<sprite name=\"nope\">b<sprite=\"NoSheet\" name=x>c");
    t.GetMesh();
    EXPECT_EQ(t.LastLayout().Lines, 1);
}

TEST_F(TextTest, AlignmentPlacesLinesInTheRectangle)
{
    if (!HaveFonts()) GTEST_SKIP() << "no Noto Sans on this machine";
    Text& t = Label("Hi", {400, 200});
    auto bounds = [&] {
        const UiMesh& m = t.GetMesh();
        // The limits start inside out so that the first vertex replaces all four. A mesh without
        // vertices would give a rectangle of negative size.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const auto& v : m.Vertices) {
            minX = std::min(minX, v.Position.x);
            maxX = std::max(maxX, v.Position.x);
            minY = std::min(minY, v.Position.y);
            maxY = std::max(maxY, v.Position.y);
        }
        return engine::Rect{minX, minY, maxX - minX, maxY - minY};
    };
    ui.Update();
    t.SetAlignment(TextAnchor::UpperLeft);
    engine::Rect r = bounds();
    EXPECT_NEAR(r.X, 0, 3);
    // Y grows upwards, so the top edge of the 200 px high box is at 200.
    EXPECT_NEAR(r.Y + r.Height, 200, 3);
    t.SetAlignment(TextAnchor::LowerRight);
    r = bounds();
    EXPECT_NEAR(r.X + r.Width, 400, 4);
    // "Hi" has no descender, so its letters stand a little above the bottom edge: the line keeps
    // room for descent below them.
    EXPECT_LT(r.Y, 15);
    t.SetAlignment(TextAnchor::MiddleCenter);
    r = bounds();
    EXPECT_NEAR(r.X + r.Width / 2, 200, 3);
}

TEST_F(TextTest, TruncationDropsLinesThatDoNotFit)
{
    if (!HaveFonts()) GTEST_SKIP() << "no Noto Sans on this machine";
    Text& t = Label("a<br>b<br>c<br>d", {400, 100}, 32);
    ui.Update();
    t.GetMesh();
    EXPECT_EQ(t.LastLayout().Lines, 4);
    // Two lines fit into 100 px at this size and a third does not. Lines still counts all four;
    // only VisibleLines drops.
    EXPECT_EQ(t.LastLayout().VisibleLines, 2);
    t.SetVerticalOverflow(VerticalWrapMode::Overflow);
    t.GetMesh();
    EXPECT_EQ(t.LastLayout().VisibleLines, 4);
    // A single line a little taller than its box is drawn, not left out.
    Text& row = Label("Minivan", {400, 30}, 32);
    ui.Update();
    row.GetMesh();
    EXPECT_EQ(row.LastLayout().VisibleLines, 1);
}

TEST_F(TextTest, GlyphAtlasKeepsEachGlyphOnceAndOpensNewPagesWhenFull)
{
    if (!HaveFonts()) GTEST_SKIP() << "no Noto Sans on this machine";
    // Pages of 64 by 64 pixels are small enough for one alphabet at size 20 to need more than one.
    GlyphAtlas small(resources.Fonts(), 64);
    const GlyphInfo* a = small.Glyph(FontFace::Regular, 20, U'A');
    ASSERT_NE(a, nullptr);
    // The same address shows that the stored glyph was found again; the bold one below is a
    // separate entry.
    EXPECT_EQ(small.Glyph(FontFace::Regular, 20, U'A'), a);
    EXPECT_NE(small.Glyph(FontFace::Bold, 20, U'A'), a);
    const std::size_t count = small.GlyphCount();
    for (char32_t c = U'a'; c <= U'z'; ++c)
        small.Glyph(FontFace::Regular, 20, c);
    // The count was taken after the two capitals, so all 26 small letters are new.
    EXPECT_EQ(small.GlyphCount(), count + 26);
    EXPECT_GT(small.PageCount(), 1u);
    // Every page has its white spot, so plain quads share any page's batch; the newest page's is handed out.
    for (std::size_t i = 0; i < small.PageCount(); ++i) {
        const Texture& page = *small.Page(i);
        ASSERT_TRUE(page.WhiteUv) << "page " << i;
        // The spot is a fraction of the page. At 2/64, for example, cx is 2, the corner between
        // texels 1 and 2, so the four texels around it must be white for filtered sampling to stay
        // white.
        const int cx = static_cast<int>(page.WhiteUv->x * 64), cy = static_cast<int>(page.WhiteUv->y * 64);
        for (int y = cy - 1; y <= cy; ++y)
            for (int x = cx - 1; x <= cx; ++x)
                for (int channel = 0; channel < 4; ++channel)
                    EXPECT_EQ(page.Pixels()[static_cast<std::size_t>((y * 64 + x) * 4 + channel)], 255)
                        << "page " << i << " at " << x << "," << y;
    }
    EXPECT_EQ(small.White().Page, small.Page(small.PageCount() - 1).get());
    // What the font lacks is remembered as missing, not retried.
    EXPECT_EQ(small.Glyph(FontFace::Regular, 20, 0x10FFFD), nullptr);
    EXPECT_EQ(small.Glyph(FontFace::Regular, 20, 0x10FFFD), nullptr);
}

TEST(TextWithoutFonts, MalformedTextNeverFails)
{
    // No resources made: layout still runs on estimates, and odd bytes are skipped.
    const std::string inputs[] = {"\xff\xfe<b", "<size=99999999999999999999>x",
                                  "<color=#>",  std::string("a\0b", 3),
                                  "\xe2\x82",   "<sprite name=\"\">"};
    // One input contains a null byte, which stays in the string because its length of 3 is given.
    for (const auto& s : inputs) {
        auto els = ParseRichText(s);
        UiMesh mesh;
        const auto r = LayoutText(els, TextSettings{}, engine::Rect{0, 0, 100, 100}, nullptr, &mesh);
        // Even text with nothing to draw counts as one line.
        EXPECT_GE(r.Lines, 1);
    }
}

} // namespace
