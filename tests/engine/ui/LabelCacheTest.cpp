/*
 * Checks how pictures of labels and sprites are packed into the shared pages of an atlas, kept
 * there while they stay the same, and dropped or packed again by Prune. Picture makes an image,
 * Get hands its mesh and the frame number to a cache, and PageAt reads the pixels that were
 * packed; a null entry means that the label's triangles are to be drawn instead. The tests move
 * the frame number on by hand, since settling and pruning go by it. The last test draws real text
 * in an OpenGL window with packing on and off and compares the two.
 */
#include "engine/ui/LabelCache.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "UiFixture.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/text/UiResources.hpp"
#include "support/GlWindow.hpp"

using namespace engine;
using engine::test::UiFixture;

namespace {

struct LabelCacheTest : UiFixture
{
    // Packs into shared pages. Several tests put a default LabelCache beside it, which gives each
    // entry a texture of its own, to show which limits belong to the atlas alone.
    LabelCache atlas{LabelCache::Storage::Atlas};
    // The clock the tests hand to Get and Prune. It moves just when a test changes it, so repeated
    // calls count as the same frame.
    std::int64_t frame = 0;

    LabelCacheTest() { canvasObject->GetComponent<CanvasScaler>()->ScaleMode = UiScaleMode::ConstantPixelSize; }

    /// An image of the texture at this size in pixels.
    Image& Picture(std::shared_ptr<Texture> texture, Vec2 size)
    {
        RectTransform& rt = Rect(*canvasObject, "Picture", {0, 0}, {0, 0}, {0, 0}, {0, 0}, size);
        UiSystem::RebuildLayout(rt);
        auto& image = rt.Object().AddComponent<Image>();
        image.SetSprite(Sprite::Whole(std::move(texture)));
        return image;
    }
    // Returns null when the cache leaves the image to its triangles. Fetch the entry again after
    // changing the image or pruning, instead of holding on to an older pointer.
    const LabelCache::Entry* Get(LabelCache& cache, Image& image)
    {
        return cache.Get(image, image.GetMesh(), 1, 1, frame);
    }
    /// The page's pixel at a picture's pixel.
    static const std::uint8_t* PageAt(const LabelCache::Entry& e, int x, int y)
    {
        // Uv0 is a fraction of the page, so multiplying by PageSize gives the picture's first
        // pixel. Negative x or y reach into the padding before it.
        const int px = static_cast<int>(e.Uv0.x * LabelCache::PageSize) + x;
        const int py = static_cast<int>(e.Uv0.y * LabelCache::PageSize) + y;
        return &e.Page->Pixels()[(static_cast<std::size_t>(py) * LabelCache::PageSize + px) * 4];
    }
};

/// Red on the left half, green on the right, opaque.
std::shared_ptr<Texture> Halves(int w, int h)
{
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &px[static_cast<std::size_t>(y * w + x) * 4];
            // Picks the channel to fill, 0 for red or 1 for green; the others keep their zero. All
            // rows are alike, so tests may read a picture without minding which way up it is
            // stored.
            p[x < w / 2 ? 0 : 1] = 255;
            p[3] = 255;
        }
    return Texture::FromPixels(w, h, std::move(px));
}

} // namespace

TEST_F(LabelCacheTest, APictureTakesARectangleOfASharedPageAndKeepsItWhileItsSizeStays)
{
    Image& image = Picture(Halves(40, 20), {40, 20});
    const LabelCache::Entry* e = Get(atlas, image);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->Page, nullptr);
    EXPECT_EQ(e->Image, nullptr) << "no texture of its own";
    EXPECT_EQ(atlas.Pages(), 1u);
    EXPECT_EQ(e->Width, 41); // the bounds' pixels and one more, as a picture of its own has
    EXPECT_EQ(e->Height, 21);
    EXPECT_NEAR(e->Uv1.x - e->Uv0.x, 41.0f / LabelCache::PageSize, 1e-6f);
    EXPECT_EQ(PageAt(*e, 5, 10)[0], 255);
    EXPECT_EQ(PageAt(*e, 30, 10)[1], 255);
    EXPECT_EQ(PageAt(*e, -1, 10)[3], 0) << "padding round the picture";
    // The page's white spot, where plain quads drawn with the labels sample.
    ASSERT_TRUE(e->Page->WhiteUv.has_value());
    const int wx = static_cast<int>(e->Page->WhiteUv->x * LabelCache::PageSize);
    const int wy = static_cast<int>(e->Page->WhiteUv->y * LabelCache::PageSize);
    // The spot's coordinate is the point where four texels meet. All four have to be white, or a
    // filtered sample there would mix in something else and tint the plain quads.
    for (const int dx : {-1, 0})
        for (const int dy : {-1, 0}) {
            const std::uint8_t* w =
                &e->Page->Pixels()[(static_cast<std::size_t>(wy + dy) * LabelCache::PageSize + wx + dx) * 4];
            EXPECT_TRUE(w[0] == 255 && w[1] == 255 && w[2] == 255 && w[3] == 255);
        }

    // A new colour at the same size, a while later: the same rectangle, painted again.
    const Vec2 first = e->Uv0;
    // Waiting this long keeps the change from counting as part of an animation, for which Get
    // would return null.
    frame += LabelCache::SettleFrames;
    image.SetColor({0, 0, 1, 1});
    e = Get(atlas, image);
    ASSERT_NE(e, nullptr);
    // first was copied out before this second Get. Comparing through the old pointer could compare
    // the entry with itself.
    EXPECT_EQ(e->Uv0, first);
    EXPECT_EQ(PageAt(*e, 5, 10)[0], 0) << "red times blue";
    // Another size: another rectangle.
    frame += LabelCache::SettleFrames;
    image.Rect()->SetSizeDelta({30, 20});
    UiSystem::RebuildLayout(*image.Rect());
    image.SetColor({1, 1, 1, 1});
    e = Get(atlas, image);
    ASSERT_NE(e, nullptr);
    EXPECT_NE(e->Uv0, first);
    EXPECT_EQ(e->Width, 31);
}

TEST_F(LabelCacheTest, ALabelChangingFrameAfterFrameDrawsItsTrianglesUntilItSettles)
{
    // The texture is 80 wide and the image never gets wider than 70. It is thus never enlarged,
    // which the atlas would refuse for a reason that has nothing to do with settling.
    Image& image = Picture(Halves(80, 20), {40, 20}); // shrunk all the while, as a picture may be
    LabelCache own;
    ASSERT_NE(Get(atlas, image), nullptr);
    // A tween: a new size every frame.
    for (int i = 1; i <= 30; ++i) {
        ++frame;
        image.Rect()->SetSizeDelta({40.0f + static_cast<float>(i), 20});
        UiSystem::RebuildLayout(*image.Rect());
        EXPECT_EQ(Get(atlas, image), nullptr) << "frame " << i;
        EXPECT_NE(Get(own, image), nullptr) << "a picture of its own is made every time";
    }
    const std::size_t pages = atlas.Pages();
    // Stops one frame short of SettleFrames, counted from the last change of size; the frame added
    // after the loop completes the wait.
    for (std::int64_t i = 1; i < LabelCache::SettleFrames; ++i) {
        ++frame;
        EXPECT_EQ(Get(atlas, image), nullptr) << "still settling";
    }
    ++frame;
    const LabelCache::Entry* settled = Get(atlas, image);
    ASSERT_NE(settled, nullptr);
    // The last size was 40 + 30 = 70, and a picture has one pixel more than its bounds.
    EXPECT_EQ(settled->Width, 71);
    EXPECT_EQ(atlas.Pages(), pages);
}

TEST_F(LabelCacheTest, FullPagesLeaveLabelsToTheirTrianglesUntilThePruneStartsThemAfresh)
{
    // Four pictures of 501 x 501 pixels fill a page; four pages at most.
    const auto texture = Halves(500, 500);
    std::vector<Image*> images;
    for (int i = 0; i < 4 * LabelCache::MaxPages + 1; ++i)
        images.push_back(&Picture(texture, {500, 500}));
    for (int i = 0; i < 4 * LabelCache::MaxPages; ++i)
        ASSERT_NE(Get(atlas, *images[static_cast<std::size_t>(i)]), nullptr) << i;
    EXPECT_EQ(atlas.Pages(), static_cast<std::size_t>(LabelCache::MaxPages));
    Image& late = *images.back();
    EXPECT_EQ(Get(atlas, late), nullptr) << "no room left";
    EXPECT_EQ(Get(atlas, late), nullptr) << "and no second try in the same pages";

    // The pictures were last asked for in frame 0, so by now the prune can let them go and begin
    // with an empty page.
    frame = 60;
    atlas.Prune(frame);
    EXPECT_EQ(atlas.Pages(), 1u);
    const LabelCache::Entry* fresh = Get(atlas, late);
    ASSERT_NE(fresh, nullptr);
    const Vec2 lateAt = fresh->Uv0;
    // A label packed before the fresh start is packed again, not drawn from a rectangle now another's.
    const LabelCache::Entry* again = Get(atlas, *images.front());
    ASSERT_NE(again, nullptr);
    // Both pictures are now in the one page that is left, so different corners mean different
    // rectangles. The pixels checked next show that this one was painted anew.
    EXPECT_NE(again->Uv0, lateAt);
    EXPECT_EQ(PageAt(*again, 100, 100)[0], 255);
    EXPECT_EQ(PageAt(*again, 400, 100)[1], 255);
}

TEST_F(LabelCacheTest, PagesThatMostlyHoldLabelsGoneArePackedAgainIntoOne)
{
    const auto texture = Halves(500, 500);
    std::vector<Image*> images;
    for (int i = 0; i < 8; ++i)
        images.push_back(&Picture(texture, {500, 500}));
    for (Image* image : images)
        ASSERT_NE(Get(atlas, *image), nullptr);
    ASSERT_EQ(atlas.Pages(), 2u);
    // Half of them stay shown: two pages half full are kept.
    frame = 100;
    for (std::size_t i = 0; i < 4; ++i)
        Get(atlas, *images[i]);
    frame = 200;
    atlas.Prune(frame);
    EXPECT_EQ(atlas.Pages(), 2u);
    // One stays shown: it goes back into the first page, and the second goes.
    frame = 400;
    const LabelCache::Entry* kept = Get(atlas, *images[0]);
    atlas.Prune(frame);
    EXPECT_EQ(atlas.Size(), 1u);
    EXPECT_EQ(atlas.Pages(), 1u);
    ++frame;
    // Fetched anew, because the prune may have moved or dropped what kept pointed to.
    kept = Get(atlas, *images[0]);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(PageAt(*kept, 100, 100)[0], 255);
}

TEST_F(LabelCacheTest, WhatAPagePicturesWorseThanTheDriverDrawsItsTriangles)
{
    LabelCache own;
    struct Case
    {
        const char* name;
        int textureSide;
        Vec2 size;
        // Whether the atlas takes the picture, and whether a cache with a texture for each entry
        // does. The latter takes all four, so the two refusals come from the shared pages.
        bool packed, ownPicture;
    };
    const Case cases[] = {
        {"the same size", 16, {16, 16}, true, true},
        {"shrunk: box-filtered", 64, {16, 16}, true, true},
        {"enlarged: it would show blocks", 10, {100, 100}, false, true},
        {"wider than a page", 8, {1100, 8}, false, true},
    };
    for (const Case& c : cases) {
        Image& image = Picture(Halves(c.textureSide, c.textureSide), c.size);
        EXPECT_EQ(Get(atlas, image) != nullptr, c.packed) << c.name;
        EXPECT_EQ(Get(own, image) != nullptr, c.ownPicture) << c.name;
    }
}

TEST_F(LabelCacheTest, APictureFollowsItsTexturesPixels)
{
    auto texture = Halves(20, 20);
    Image& image = Picture(texture, {20, 20});
    LabelCache own;
    ASSERT_NE(Get(atlas, image), nullptr);
    ASSERT_NE(Get(own, image), nullptr);
    // Drawn on anew, as a picture made at run time is: every pixel blue.
    std::vector<std::uint8_t>& px = texture->EditPixels();
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = px[i + 1] = 0;
        px[i + 2] = px[i + 3] = 255;
    }
    frame += LabelCache::SettleFrames;
    const LabelCache::Entry* packed = Get(atlas, image);
    const LabelCache::Entry* mine = Get(own, image);
    ASSERT_TRUE(packed && mine);
    EXPECT_EQ(PageAt(*packed, 5, 5)[2], 255);
    EXPECT_EQ(PageAt(*packed, 5, 5)[0], 0);
    // A picture of its own is 20 + 1 = 21 pixels wide, which is the row length here; + 2 picks the
    // blue byte of pixel (5, 5).
    EXPECT_EQ(mine->Image->Pixels()[(5 * 21 + 5) * 4 + 2], 255);
}

TEST_F(LabelCacheTest, LabelsDrawnFromTheirPackedPicturesLookAsTheirGlyphsDoOnOpenGl)
{
    UiResources resources;
    if (!resources.Fonts().FileOf(FontFace::Regular).has_value()) GTEST_SKIP() << "no Noto Sans on this machine";
    constexpr int Side = 128;
    qmxtest::GlWindow gl(Side);
    RenderDevice* device = gl.Device();
    if (!device) GTEST_SKIP() << "no OpenGL renderer here";
    Screen::SetSize(Side, Side);
    // Two nameplates: a plain plate, a label over it.
    for (const float y : {20.0f, 70.0f}) {
        // Plates and names sit at whole pixels, which the comparison of the two drawings depends
        // on. The plates span 20 to 56 and 70 to 106 upwards and don't overlap.
        RectTransform& plate = Rect(*canvasObject, "Plate", {0, 0}, {0, 0}, {0, 0}, {10, y}, {108, 36});
        plate.Object().AddComponent<Image>().SetColor({0.1f, 0.3f, 0.6f, 0.8f});
        RectTransform& name = Rect(plate.Object(), "Name", {0, 0}, {0, 0}, {0, 0}, {6, 4}, {100, 28});
        auto& text = name.Object().AddComponent<Text>();
        text.SetText(y < 50 ? "Bavaria" : "Hesse");
        text.SetFontSize(20);
        text.SetColor({1, 0.95f, 0.8f, 1});
    }
    std::vector<std::uint8_t> pictures[2];
    for (const bool pack : {true, false}) {
        ui.PackLabels = pack;
        Frame();
        device->Clear(Color::Black());
        ui.Render(*device);
        pictures[pack ? 0 : 1] = device->ReadPixelsRgb();
        EXPECT_EQ(ui.Stats().CachedLabels, pack ? 2 : 0);
        if (pack) {
            // The plates sample the same page as the two labels, so no change of texture splits
            // the batch.
            EXPECT_EQ(ui.Stats().DrawCalls, 1) << "the plates sample the page's white spot";
        }
    }
    // Glyphs on whole pixels sample their texels' middles, as the picture's pixels were composed.
    int differing = 0, lit = 0;
    // Takes the largest difference among a pixel's three channels. Lit pixels are counted by red
    // above 200, which the letters reach and the plates, with red at 0.1, don't.
    for (std::size_t i = 0; i < pictures[0].size(); i += 3) {
        int most = 0;
        for (int c = 0; c < 3; ++c)
            most = std::max(most, std::abs(int(pictures[0][i + c]) - int(pictures[1][i + c])));
        differing += most > 8;
        lit += pictures[1][i] > 200;
    }
    EXPECT_GT(lit, 100) << "the names were drawn";
    // The limit grows with the amount of text: 1000 lit pixels would allow 49 that differ. The
    // check on lit before it makes sure there are letters to compare.
    EXPECT_LT(differing, lit / 20) << differing << " pixels differ by more than 8 levels";
}
