/*
 * Checks that system fonts are found, that text and emoji become images, and that an override
 * folder without fonts still leaves the regular face available; the Noto fonts have to be
 * installed.
 */
#include "engine/font/FontLibrary.hpp"
#include "support/TestFolder.hpp"

#include <gtest/gtest.h>

using namespace engine;

TEST(FontLibrary, FindsTheSystemFontsAndDrawsText)
{
    FontLibrary fonts;
    ASSERT_TRUE(fonts.FileOf(FontFace::Regular).has_value()) << "fonts-noto-core is installed by setup";
    const auto text = fonts.Rasterize("Hamburg 1,234", FontFace::Bold, 32);
    ASSERT_TRUE(text);
    EXPECT_GT(text->Width(), text->Height());
    EXPECT_TRUE(fonts.HasGlyph(FontFace::Regular, U'ä'));
    EXPECT_FALSE(fonts.HasGlyph(FontFace::Regular, U'\U0001F69A')) << "the text face has no truck";
    // Empty text gives no image rather than an empty one.
    EXPECT_FALSE(fonts.Rasterize("", FontFace::Regular, 20));
}

TEST(FontLibrary, EmojiComeInColourAtTheAskedSize)
{
    FontLibrary fonts;
    ASSERT_TRUE(fonts.FileOf(FontFace::Emoji).has_value()) << "fonts-noto-color-emoji is installed by setup";
    EXPECT_TRUE(fonts.HasGlyph(FontFace::Emoji, U'\U0001F69A'));
    const auto truck = fonts.RasterizeEmoji("\U0001F69A", 64);
    ASSERT_TRUE(truck);
    EXPECT_EQ(truck->Height(), 64);
    // A colour glyph has pixels whose channels differ (a white-only mask would not).
    bool coloured = false;
    const auto& px = truck->Pixels();
    // Steps through four values per pixel, alpha last. Faint pixels are skipped, and a gap above
    // 40 between neighbouring channels counts as colour: 250, 200, 60 passes, an even grey does
    // not.
    for (std::size_t i = 0; i + 3 < px.size() && !coloured; i += 4)
        coloured = px[i + 3] > 200 && (std::abs(px[i] - px[i + 1]) > 40 || std::abs(px[i + 1] - px[i + 2]) > 40);
    EXPECT_TRUE(coloured);
}

TEST(FontLibrary, OverrideFolderWithoutFontsFallsBackToTheSystem)
{
    const qmxtest::TestFolder empty;
    FontLibrary fonts(empty.Path());
    EXPECT_TRUE(fonts.FileOf(FontFace::Regular).has_value());
}
