/*
 * Checks the meshes that images build and the pixels they leave on an offscreen device. The mesh
 * tests size a rectangle, rebuild its layout, set the image up and measure the result of GetMesh,
 * mostly through Area, so they need no device. The pixel tests use a 200 x 100 screen and switch
 * the canvas scaler to constant pixel size, so that a unit is a pixel; they run ui.Update before
 * ui.Render, then read the device back. The bytes read come top row first with three to a pixel,
 * while positions are counted from the bottom left, so the lookups turn the row round.
 */
#include "engine/ui/Image.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "UiFixture.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/RoundedImage.hpp"
#include "engine/ui/effects/MeshEffects.hpp"
#include "engine/ui/effects/SoftShadow.hpp"

using namespace engine;
using engine::test::UiFixture;

namespace {

// Sums the triangles' areas without regard to winding: the cross product of two edges is twice the
// area, and fabs drops its sign. Surfaces that overlap count once for each layer, which the sliced
// and outline tests rely on to notice doubled or inverted quads.
float Area(const UiMesh& m)
{
    float a = 0;
    // Written as k + 2 < size and not k < size - 2, because the unsigned subtraction would wrap
    // round on an empty mesh. An empty mesh gives an area of 0.
    for (std::size_t k = 0; k + 2 < m.Indices.size(); k += 3) {
        const Vec2 p0 = m.Vertices[static_cast<std::size_t>(m.Indices[k])].Position;
        const Vec2 p1 = m.Vertices[static_cast<std::size_t>(m.Indices[k + 1])].Position;
        const Vec2 p2 = m.Vertices[static_cast<std::size_t>(m.Indices[k + 2])].Position;
        a += std::fabs(Vec2::Cross(p1 - p0, p2 - p0)) / 2;
    }
    return a;
}

struct ImageTest : UiFixture
{
    // Anchors, pivot and position are all zero, so the rectangle runs from (0, 0) to size and
    // vertex positions can be compared with plain numbers. The layout is rebuilt before the image
    // is added, so that GetMesh finds a rectangle with its size.
    Image& Make(Vec2 size)
    {
        RectTransform& rt = Rect(*canvasObject, "Image", {0, 0}, {0, 0}, {0, 0}, {0, 0}, size);
        UiSystem::RebuildLayout(rt);
        return rt.Object().AddComponent<Image>();
    }
};

TEST_F(ImageTest, FilledImagesCoverTheirShare)
{
    Image& img = Make({200, 100});
    img.SetType(ImageType::Filled);
    struct Case
    {
        FillMethod method;
        int origin;
        float amount;
    } const cases[] = {
        {FillMethod::Horizontal, 0, 0.25f}, {FillMethod::Horizontal, 1, 0.6f}, {FillMethod::Vertical, 0, 0.5f},
        {FillMethod::Radial360, 2, 0.125f}, {FillMethod::Radial360, 0, 0.5f},  {FillMethod::Radial360, 1, 0.9f},
        {FillMethod::Radial360, 3, 1.0f},   {FillMethod::Horizontal, 0, 0},
    };
    // One image goes through the cases in turn, so each setter also has to replace what the case
    // before left in the mesh. The whole is 200 x 100 = 20000, so a horizontal 0.6 must come to
    // 12000, and an amount of 0 to no area at all.
    for (const auto& c : cases) {
        img.SetFillMethod(c.method);
        img.SetFillOrigin(c.origin);
        img.SetFillAmount(c.amount);
        const float area = Area(img.GetMesh());
        if (c.method == FillMethod::Radial360 && c.amount < 1) {
            // Radial shares are of the angle; on a 2:1 rectangle only halves and the whole are exact areas.
            if (c.amount == 0.5f) {
                EXPECT_NEAR(area, 10000, 1) << c.origin;
            }
            // For shares such as 0.125 and 0.9 the test asks just that something, but not
            // everything, is drawn.
            EXPECT_GT(area, 0);
            EXPECT_LT(area, 20000);
        } else
            EXPECT_NEAR(area, 20000 * c.amount, 1) << static_cast<int>(c.method) << " " << c.amount;
    }
    // Horizontal fill from the right keeps the right edge.
    img.SetFillMethod(FillMethod::Horizontal);
    img.SetFillOrigin(1);
    img.SetFillAmount(0.25f);
    float minX = 1e9f;
    for (const auto& v : img.GetMesh().Vertices)
        minX = std::min(minX, v.Position.x);
    // A quarter of 200 is 50, so a fill from the right spans x from 150 to 200. Filled from the
    // left, it would have the same area but a lowest x of 0, which the area checks above can't
    // tell apart.
    EXPECT_NEAR(minX, 150, 0.01f);
    img.SetFillAmount(7); // clamped
    EXPECT_FLOAT_EQ(img.FillAmount(), 1);
}

TEST_F(ImageTest, SlicedKeepsBordersAndShrinksThemWhenTooSmall)
{
    auto tex = Texture::Solid(30, 30, Color::White());
    Image& img = Make({300, 90});
    img.SetSprite(Sprite::Whole(tex));
    img.SetType(ImageType::Sliced);
    img.SetBorder({10, 10, 10, 10});
    const UiMesh& m = img.GetMesh();
    // Three columns by three rows make nine quads of six indices.
    EXPECT_EQ(m.Indices.size(), 9u * 6);
    EXPECT_NEAR(Area(m), 300 * 90, 0.5f);
    bool cornerFound = false;
    // Looks for the inner corner of the border at (10, 10). The 30 x 30 sprite is stretched to 300
    // x 90, and if the border were stretched along with it, this corner would lie at (100, 30).
    for (const auto& v : m.Vertices)
        cornerFound = cornerFound || (std::fabs(v.Position.x - 10) < 1e-3f && std::fabs(v.Position.y - 10) < 1e-3f);
    EXPECT_TRUE(cornerFound);
    // Smaller than its borders: the borders shrink to fit; nothing overlaps or turns inside out.
    img.Rect()->SetSizeDelta({12, 12});
    UiSystem::RebuildLayout(*img.Rect());
    // Borders of 10 + 10 don't fit into 12. Left unshrunk, the middle column would be 12 - 20 = -8
    // wide, and Area would count 10 + 8 + 10 = 28 a side, 784 in all, where 144 is right.
    EXPECT_NEAR(Area(img.GetMesh()), 144, 0.5f);
    img.FillCenter = false;
    // Back at 300 x 90 there is room for all nine parts again, so the 48 indices expected below
    // show that just the centre quad is left out.
    img.Rect()->SetSizeDelta({300, 90});
    UiSystem::RebuildLayout(*img.Rect());
    EXPECT_EQ(img.GetMesh().Indices.size(), 8u * 6);
}

TEST_F(ImageTest, PreserveAspectFitsTheSpriteInside)
{
    // A 2:1 sprite in a 100 x 100 square: the width limits it, so it is drawn 100 x 50.
    auto tex = Texture::Solid(100, 50, Color::White());
    Image& img = Make({100, 100});
    // With the pivot in the middle, the rectangle runs from -50 to 50 on both axes, and a picture
    // 50 high that is centred in it from -25 to 25. The layout is rebuilt so that the mesh sees
    // the new pivot.
    img.Rect()->SetPivot({0.5f, 0.5f});
    UiSystem::RebuildLayout(*img.Rect());
    img.SetSprite(Sprite::Whole(tex));
    img.SetPreserveAspect(true);
    // The limits start far outside the rectangle, so the first vertex replaces both. If the mesh
    // were empty they would stay there and the checks below would fail.
    float minY = 1e9f, maxY = -1e9f;
    for (const auto& v : img.GetMesh().Vertices) {
        minY = std::min(minY, v.Position.y);
        maxY = std::max(maxY, v.Position.y);
    }
    EXPECT_NEAR(maxY - minY, 50, 0.01f);
    EXPECT_NEAR(minY, -25, 0.01f); // centred by the pivot
    img.SetNativeSize();
    EXPECT_EQ(img.Rect()->SizeDelta(), (Vec2{100, 50}));
}

TEST_F(ImageTest, TiledRepeatsTheSpriteAndEffectsCopyTheMesh)
{
    auto tex = Texture::Solid(40, 40, Color::White());
    Image& img = Make({100, 60});
    img.SetSprite(Sprite::Whole(tex));
    img.SetType(ImageType::Tiled);
    // 3 x 2 tiles, the last column and row cut to fit.
    EXPECT_EQ(img.GetMesh().Indices.size(), 6u * 6);
    // The area shows the cutting, which the index count can't: six uncut tiles of 40 x 40 would
    // come to 9600.
    EXPECT_NEAR(Area(img.GetMesh()), 6000, 0.5f);

    img.SetType(ImageType::Simple);
    auto& shadow = img.Object().AddComponent<Shadow>();
    shadow.EffectDistance = {3, -3};
    // EffectDistance is assigned as a plain member, so the mesh is marked dirty by hand to have
    // the effect run with the new value.
    img.SetVerticesDirty();
    const UiMesh& m = img.GetMesh();
    // Six indices for the picture and six for its shadow. This is an ASSERT because the next lines
    // read through the first index.
    ASSERT_EQ(m.Indices.size(), 12u);
    // The copy comes first, so it is drawn beneath, offset and in the effect's colour.
    const UiVertex& first = m.Vertices[static_cast<std::size_t>(m.Indices[0])];
    // The plain quad starts at its corner (0, 0), so the first vertex of the copy sits at exactly
    // the effect's offset.
    EXPECT_EQ(first.Position, (Vec2{3, -3}));
    EXPECT_FLOAT_EQ(first.Colour.r, 0);
    shadow.SetEnabled(false);
    img.Object().AddComponent<Outline>();
    img.SetVerticesDirty();
    // The disabled shadow adds nothing, and the outline adds four copies to the picture: 5 x 6 =
    // 30. The picture has a sprite, so its copies are not reduced to a ring.
    EXPECT_EQ(img.GetMesh().Indices.size(), 30u);
}

TEST_F(ImageTest, AnOutlineUnderAnOpaqueBoxIsOnlyTheRingAroundIt)
{
    // The four copies under an opaque plain box would be hidden but for the ring; anything they could show
    // through keeps them.
    struct Case
    {
        Color fill, edge;
        bool textured;
        Vec2 size;
        // The area that Area should sum, layers included. An offset of 3 widens 100 x 60 to 106 x
        // 66 = 6996 if box and ring lie side by side, while four full copies and the box come to 5
        // x 6000 = 30000. In the last case the copies of the 2 wide box lie at x from -3 to -1 and
        // from 3 to 5, so the strips between them and the box at 0 to 2 have to stay open.
        float area;
    } const cases[] = {
        {Color::White(), Color::Black(), false, {100, 60}, 106 * 66},
        {{1, 1, 1, 0.9f}, Color::Black(), false, {100, 60}, 5 * 100 * 60},
        {Color::White(), {0, 0, 0, 0.5f}, false, {100, 60}, 5 * 100 * 60},
        {Color::White(), Color::Black(), true, {100, 60}, 5 * 100 * 60},
        // Narrower than the offset twice over: the copies leave a gap in the middle that a ring would fill.
        {Color::White(), Color::Black(), false, {2, 60}, 5 * 2 * 60},
    };
    auto tex = Texture::Solid(4, 4, Color::White());
    for (const auto& c : cases) {
        Image& img = Make(c.size);
        img.SetColor(c.fill);
        if (c.textured) img.SetSprite(Sprite::Whole(tex));
        auto& outline = img.Object().AddComponent<Outline>();
        outline.EffectColor = c.edge;
        outline.EffectDistance = {3, -3};
        img.SetVerticesDirty();
        EXPECT_NEAR(Area(img.GetMesh()), c.area, 0.5f)
            << c.fill.a << " " << c.edge.a << " " << c.textured << " " << c.size.x;
        // The object goes before the next case makes its own, so no outline carries over from one
        // case to another.
        img.Object().Destroy();
    }
}

TEST_F(ImageTest, AnOpaqueBoxsOutlineIsDrawnOnEverySide)
{
    Screen::SetSize(200, 100);
    auto device = RenderDevice::CreateOffscreen(200, 100);
    canvasObject->GetComponent<CanvasScaler>()->ScaleMode = UiScaleMode::ConstantPixelSize;
    // The box covers x from 50 to 150 and y from 20 to 80. With an offset of 3, the ring takes the
    // pixels 47 to 49 and 150 to 152 across, and 17 to 19 and 80 to 82 upwards.
    RectTransform& rt = Rect(*canvasObject, "Box", {0, 0}, {0, 0}, {0, 0}, {50, 20}, {100, 60});
    auto& box = rt.Object().AddComponent<Image>();
    box.SetColor(Color::White());
    auto& ring = rt.Object().AddComponent<Outline>();
    ring.EffectColor = Color::Black();
    ring.EffectDistance = {3, -3};
    ui.Update();
    // Green occurs in neither the box nor the ring, so a pixel that was left undrawn can't pass
    // for one of them.
    device->Clear({0, 1, 0, 1});
    ui.Render(*device);
    const auto rgb = device->ReadPixelsRgb();
    const auto at = [&](int x, int y) {
        // The row is counted from the top: y = 0 is row 99, the last one in the buffer.
        const std::size_t i = (static_cast<std::size_t>(100 - 1 - y) * 200 + static_cast<std::size_t>(x)) * 3;
        return std::array<int, 3>{rgb[i], rgb[i + 1], rgb[i + 2]};
    };
    using Rgb = std::array<int, 3>;
    // The middle of the ring's three pixels on the left, right, bottom and top, then two opposite
    // corners, which a ring built from just four side strips could miss.
    for (const auto& [x, y] : {std::pair{48, 50}, {151, 50}, {100, 18}, {100, 81}, {48, 18}, {151, 81}})
        EXPECT_EQ(at(x, y), (Rgb{0, 0, 0})) << "the ring at " << x << "," << y;
    EXPECT_EQ(at(100, 50), (Rgb{255, 255, 255})) << "the box";
    EXPECT_EQ(at(45, 50), (Rgb{0, 255, 0})) << "beyond the ring";
}

TEST_F(ImageTest, RawImageShowsATextureThroughItsUvRect)
{
    Screen::SetSize(200, 100);
    auto device = RenderDevice::CreateOffscreen(200, 100);
    // Left texel red, right texel green; the UV rect shows only the right half.
    auto texture = Texture::FromPixels(2, 1, {255, 0, 0, 255, 0, 255, 0, 255});
    // Without smoothing no red is blended in near the border of the two texels, where the UV rect
    // begins.
    texture->Smooth = false;
    canvasObject->GetComponent<CanvasScaler>()->ScaleMode = UiScaleMode::ConstantPixelSize;
    // Anchors from (0, 0) to (1, 1) with no size of its own stretch the image over the whole
    // canvas.
    RectTransform& rt = Rect(*canvasObject, "Raw", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& raw = rt.Object().AddComponent<RawImage>();
    raw.SetTexture(texture);
    raw.SetUvRect({0.5f, 0, 0.5f, 1});
    ui.Update();
    device->Clear(Color::Black());
    ui.Render(*device);
    const auto rgb = device->ReadPixelsRgb();
    // The pixel at x = 20 lies in the left tenth of the screen. Were the UV rect ignored, the red
    // texel would be drawn here, so green proves that the rect was applied.
    const std::size_t mid = (50 * 200 + 20) * 3;
    EXPECT_LT(rgb[mid], 40);
    EXPECT_GT(rgb[mid + 1], 200);
}

// A UV rect reaching over several repeats of a repeating texture shows the texture again in each.
TEST_F(ImageTest, ARawImageOfARepeatingTextureShowsItAgainInEachRepeatOfItsUvRect)
{
    Screen::SetSize(200, 100);
    auto device = RenderDevice::CreateOffscreen(200, 100);
    std::vector<std::uint8_t> px(8 * 8 * 4); // red on the left half, green on the right
    for (int i = 0; i < 64; ++i) {
        // i % 8 is the column, so each row has four red texels and then four green ones. The blue
        // byte is not written and keeps the vector's zero.
        px[static_cast<std::size_t>(i) * 4] = i % 8 < 4 ? 255 : 0;
        px[static_cast<std::size_t>(i) * 4 + 1] = i % 8 < 4 ? 0 : 255;
        px[static_cast<std::size_t>(i) * 4 + 3] = 255;
    }
    auto texture = Texture::FromPixels(8, 8, std::move(px));
    texture->Smooth = false;
    // The UV rect runs from 0.5 to 4.5. With clamping, everything past 1 would repeat the last,
    // green column, and the red samples would fail.
    texture->Wrap = TextureWrap::Repeat;
    canvasObject->GetComponent<CanvasScaler>()->ScaleMode = UiScaleMode::ConstantPixelSize;
    RectTransform& rt = Rect(*canvasObject, "Raw", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& raw = rt.Object().AddComponent<RawImage>();
    raw.SetTexture(texture);
    raw.SetUvRect({0.5f, 0, 4, 1}); // four repeats across, scrolled by half a texture
    ui.Update();
    device->Clear(Color::Black());
    ui.Render(*device);
    const auto rgb = device->ReadPixelsRgb();
    // 50 pixels a repeat, each starting with its green half: green, then red, cut in the middle of each.
    for (int repeat = 0; repeat < 4; ++repeat) {
        // Each repeat is 50 pixels wide, 25 for each colour, and the samples at 12 and 37 lie in
        // the middle of those halves. In the first repeat, pixel 12 has u = 0.5 + 12 / 50 = 0.74,
        // which is green, and pixel 37 has u = 1.24, which wraps to 0.24 and is red.
        const std::size_t green = (50 * 200 + static_cast<std::size_t>(repeat * 50 + 12)) * 3;
        const std::size_t red = (50 * 200 + static_cast<std::size_t>(repeat * 50 + 37)) * 3;
        EXPECT_GT(rgb[red], 200) << "repeat " << repeat;
        EXPECT_LT(rgb[red + 1], 40) << "repeat " << repeat;
        EXPECT_GT(rgb[green + 1], 200) << "repeat " << repeat;
        EXPECT_LT(rgb[green], 40) << "repeat " << repeat;
    }
}

// The software picture cache draws a scaled sprite as the plain path does; a horizontal flip mirrors the quad's
// corners, which the cache cannot picture: the plain path draws it mirrored instead of nothing.
TEST_F(ImageTest, ScaledSpritesDrawTheSameThroughTheSoftwarePictureCacheAlsoFlipped)
{
    Screen::SetSize(200, 100);
    auto device = RenderDevice::CreateOffscreen(200, 100);
    // Left half red, right half green.
    std::vector<std::uint8_t> px(64 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = &px[static_cast<std::size_t>(y * 64 + x) * 4];
            p[0] = x < 32 ? 255 : 0;
            p[1] = x < 32 ? 0 : 255;
            p[3] = 255;
        }
    auto texture = Texture::FromPixels(64, 32, std::move(px));
    canvasObject->GetComponent<CanvasScaler>()->ScaleMode = UiScaleMode::ConstantPixelSize;
    // The icon covers x from 20 to 120 and y from 20 to 70, and the colours meet at x = 70. The
    // samples at 30 and 110 therefore lie well inside the two halves, and those at 10 and 125
    // outside the icon.
    RectTransform& rt = Rect(*canvasObject, "Icon", {0, 0}, {0, 0}, {0, 0}, {20, 20}, {100, 50});
    auto& img = rt.Object().AddComponent<Image>();
    img.SetSprite(Sprite::Whole(texture));
    img.SetColor({1, 1, 1, 0.5f});
    auto& flip = rt.Object().AddComponent<FlipMeshModifier>();
    for (const bool flipped : {false, true})
        for (auto mode : {UiSystem::FastRectMode::Never, UiSystem::FastRectMode::Always}) {
            SCOPED_TRACE(std::string(flipped ? "flipped, " : "") + "mode " + std::to_string(static_cast<int>(mode)));
            // The modifier stays on the object and is switched on and off. The mesh is marked
            // dirty in each pass, so that it is built with the modifier's present state and not
            // reused from the pass before.
            flip.SetEnabled(flipped);
            img.SetVerticesDirty();
            ui.FastRects = mode;
            ui.Update();
            device->Clear(Color::Black());
            ui.Render(*device);
            const auto rgb = device->ReadPixelsRgb();
            auto at = [&](int x, int y) {
                // Points into this pass's rgb, so the result holds just as long as that buffer
                // does.
                return &rgb[(static_cast<std::size_t>(99 - y) * 200 + static_cast<std::size_t>(x)) * 3];
            };
            // Half-transparent over black: about half brightness, red on the left, green on the right (or the
            // other way round, flipped).
            const int left = flipped ? 1 : 0, right = flipped ? 0 : 1;
            // 255 at an alpha of 0.5 over black is about 128; the margin of 20 leaves room for
            // rounding and filtering on the two paths.
            EXPECT_NEAR(at(30, 45)[left], 128, 20);
            EXPECT_LT(at(30, 45)[right], 20);
            EXPECT_NEAR(at(110, 45)[right], 128, 20);
            EXPECT_LT(at(110, 45)[left], 20);
            EXPECT_EQ(at(10, 45)[0], 0); // outside stays clear
            EXPECT_EQ(at(125, 45)[1], 0);
            // Looks alone would not show which path drew the sprite, so the statistics are checked
            // as well: one picture for the unflipped sprite in Always mode, none in the other
            // three passes.
            const int pictured = !flipped && mode == UiSystem::FastRectMode::Always ? 1 : 0;
            EXPECT_EQ(ui.Stats().CachedLabels, pictured) << "only an unflipped sprite through the cache";
        }
}

TEST_F(ImageTest, RawImageShowsWhatACameraRenderedIntoItsTarget)
{
    Screen::SetSize(200, 100);
    auto device = RenderDevice::CreateOffscreen(200, 100);
    auto target = std::make_shared<RenderTexture>(64, 64);
    SceneObject& camObject = scenes.CreateObject("InsetCamera");
    auto& cam = camObject.AddComponent<Camera>();
    cam.TargetTexture = target;
    // The camera's blue background is what the target has to show: the test puts nothing else in
    // front of the camera.
    cam.BackgroundColor = {0, 0, 1, 1};
    canvasObject->GetComponent<CanvasScaler>()->ScaleMode = UiScaleMode::ConstantPixelSize;
    RectTransform& rt = Rect(*canvasObject, "Inset", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50});
    rt.Object().AddComponent<RawImage>().SetTexture(target);
    RenderSystem world;
    device->Clear(Color::Black());
    // The world goes first: the raw image samples the target, so the camera must have filled it
    // before the interface is drawn.
    world.Render(*device);
    ui.Update();
    ui.Render(*device);
    const auto rgb = device->ReadPixelsRgb();
    // The inset covers 10 to 60 on both axes. Row 65 from the top is y = 34, inside it at x = 35;
    // row 20 is y = 79, which at x = 150 is well clear of it.
    const std::size_t inside = ((100 - 35) * 200 + 35) * 3, outside = ((100 - 80) * 200 + 150) * 3;
    EXPECT_GT(rgb[inside + 2], 200);
    EXPECT_LT(rgb[outside + 2], 40);
}

} // namespace

namespace {

// Seen maps a point of the picture to where it appears in the rectangle, and PictureAt maps it
// back. Both work in fractions of the width and height, with y counted upwards, and PictureAt
// returns nothing for a point that the leaned picture doesn't reach.
TEST(RawImageLean, SeenAndPictureAtUndoEachOther)
{
    const RawImageLean lean{25, 1100};
    const Vec2 size{700, lean.LeanedHeight(410)};
    // The first number of the lean is an angle in degrees. A tilt of 25 alone would leave 410 x
    // 0.906, about 371.6; the perspective has to bring the height below that.
    EXPECT_LT(size.y, 410 * std::cos(25 * 3.14159f / 180)) << "foreshortened beyond the tilt alone";
    struct Case
    {
        Vec2 picture;
    };
    // The four corners, the middle of the upper edge and one point inside. The corners matter most
    // for the round trip: they map onto the border of the picture, where a rounding error could
    // make PictureAt return nothing.
    for (const Case c : {Case{{0, 0}}, Case{{1, 0}}, Case{{0.5f, 1}}, Case{{0, 1}}, Case{{1, 1}}, Case{{0.3f, 0.6f}}}) {
        const Vec2 seen = lean.Seen(c.picture, size);
        const auto back = lean.PictureAt(seen, size);
        ASSERT_TRUE(back) << c.picture.x << "," << c.picture.y;
        EXPECT_NEAR(back->x, c.picture.x, 1e-4f);
        EXPECT_NEAR(back->y, c.picture.y, 1e-4f);
    }
    // The lower edge spans the rect, the upper edge reaches its top but not its corners.
    EXPECT_NEAR(lean.Seen({0, 0}, size).x, 0, 1e-5f);
    EXPECT_NEAR(lean.Seen({1, 0}, size).x, 1, 1e-5f);
    EXPECT_NEAR(lean.Seen({0, 1}, size).y, 1, 1e-4f);
    // The upper left corner is drawn in by more than a twentieth of the width, here 35 of 700
    // units. This is what leaves room for the empty corner tested next.
    EXPECT_GT(lean.Seen({0, 1}, size).x, 0.05f);
    EXPECT_FALSE(lean.PictureAt({0.01f, 0.99f}, size)) << "beside the picture, in the rect's corner";
    EXPECT_FALSE(lean.PictureAt({0.5f, -0.1f}, size));
    // No lean: the rect shows the picture as it is.
    const RawImageLean flat{};
    EXPECT_EQ(flat.LeanedHeight(410), 410);
    EXPECT_NEAR(flat.PictureAt({0.25f, 0.75f}, size)->y, 0.75f, 1e-6f);
}

// Takes a picture through two canvases. The card on the strip's canvas is drawn by the camera into
// the target, and a leaning RawImage on the main canvas draws that target to the device. The
// constructor builds the whole chain; a test then changes the camera or the card, calls Frame and
// looks at the pixels and statistics.
struct LeaningDisplayTest : test::UiFixture
{
    std::unique_ptr<RenderDevice> device = RenderDevice::CreateOffscreen(200, 100);
    std::shared_ptr<RenderTexture> target = std::make_shared<RenderTexture>(200, 100);
    RenderSystem world;
    // These two point to components that belong to scene objects. The constructor fills them in
    // after the members are initialised.
    Camera* camera = nullptr;
    Image* content = nullptr;

    LeaningDisplayTest()
    {
        Screen::SetSize(200, 100);
        SceneObject& camObject = scenes.CreateObject("StripCamera");
        camera = &camObject.AddComponent<Camera>();
        camera->TargetTexture = target;
        // A fully transparent background, so that the target holds nothing but the card's own
        // colour and alpha.
        camera->BackgroundColor = {0, 0, 0, 0};
        // Lets the target be kept from one frame to the next while what is drawn into it stays the
        // same, which the KeptTargets counts rely on.
        camera->RedrawOnChange = true;
        SceneObject& strip = scenes.CreateObject("Strip");
        strip.AddComponent<RectTransform>();
        auto& stripCanvas = strip.AddComponent<Canvas>();
        stripCanvas.SetRenderMode(RenderMode::ScreenSpaceCamera);
        stripCanvas.SetWorldCamera(camera);
        content = &Rect(strip, "Card", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}).Object().AddComponent<Image>();
        content->SetColor({1, 0, 0, 0.5f});
        canvasObject->GetComponent<CanvasScaler>()->ScaleMode = UiScaleMode::ConstantPixelSize;
        RectTransform& shown = Rect(*canvasObject, "Display", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 80});
        auto& display = shown.Object().AddComponent<RawImage>();
        display.SetTexture(target);
        display.SetLean({25, 300});
    }
    /// The frame's pixel, counted from the bottom left.
    std::array<int, 3> Frame()
    {
        device->Clear(Color::White());
        // Same order as in a running frame: the world pass first, then the interface's update and
        // drawing. The pixels are stored in rgb before At reads them.
        world.Render(*device);
        ui.Update();
        ui.Render(*device);
        rgb = device->ReadPixelsRgb();
        return At(100, 5);
    }
    // Reads the frame stored last, with y counted from the bottom. Call Frame first: until then
    // rgb is empty and the index would run past its end.
    std::array<int, 3> At(int x, int y) const
    {
        const std::size_t i = (static_cast<std::size_t>(99 - y) * 200 + static_cast<std::size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    std::vector<std::uint8_t> rgb;
};

TEST_F(LeaningDisplayTest, ATranslucentPartBlendsOnceAndTheTargetIsDrawnOnlyWhenItChanged)
{
    // Half-transparent red over white: pink. Blended a second time it would come out darker.
    auto pixel = Frame();
    EXPECT_GT(pixel[0], 240);
    EXPECT_NEAR(pixel[1], 128, 12);
    EXPECT_NEAR(pixel[2], 128, 12);
    // The display's rectangle is 200 x 80, so (1, 78) is inside it, but the leaning picture is
    // narrower up there and leaves the white of the clear.
    EXPECT_EQ(At(1, 78), (std::array<int, 3>{255, 255, 255})) << "the upper corners show what lies behind";
    EXPECT_EQ(ui.Stats().KeptTargets, 0);

    // Nothing changed: the target is kept, and the world pass does not clear it either.
    camera->BackgroundColor = {0, 1, 0, 1};
    // The new background is opaque green. Had the world pass cleared the kept target to it without
    // the card being drawn again, the green channel would read 255 here, not 128.
    pixel = Frame();
    EXPECT_EQ(ui.Stats().KeptTargets, 1);
    EXPECT_NEAR(pixel[1], 128, 12) << "still the kept picture";

    content->SetColor({0, 0, 1, 1});
    pixel = Frame();
    EXPECT_EQ(ui.Stats().KeptTargets, 0);
    EXPECT_LT(pixel[0], 20);
    EXPECT_GT(pixel[2], 240) << "redrawn once the card changed";
}

} // namespace

TEST_F(ImageTest, RoundedCornersCutTheirQuarterCirclesAndStayInsideTheRectangle)
{
    RectTransform& rt = Rect(*canvasObject, "Rounded", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 100});
    UiSystem::RebuildLayout(rt);
    auto& image = rt.Object().AddComponent<RoundedImage>();
    // A corner loses its r x r square less the quarter circle in it: r² - πr² / 4, about 0.215 r².
    const float cut = 1 - std::numbers::pi_v<float> / 4; // of r² at one corner
    struct Case
    {
        Vec4 Radii;
        float Area;
    };
    // A radius is limited to half the shorter side, here 50. The second case thus loses 0.215 x
    // (5000 + 50), about 1084, and leaves some 18916; with 65 taken as given, it would lose about
    // 1824.
    const Case cases[] = {
        {{0, 0, 0, 0}, 200 * 100},
        {{65, 5, 65, 5}, 200 * 100 - cut * (50 * 50 * 2 + 5 * 5 * 2)}, // 65 is more than half the height
        {{0, 0, 0, 55}, 200 * 100 - cut * 50 * 50},
        {{-10, 0, 0, 0}, 200 * 100}, // below 0 draws square
    };
    for (const Case& c : cases) {
        image.SetCornerRadii(c.Radii);
        const UiMesh& mesh = image.GetMesh();
        // The arcs are made of straight edges and can't match the circle exactly, so the area may
        // be off by 0.4 percent, 80 of 20000.
        EXPECT_NEAR(Area(mesh), c.Area, c.Area * 0.004f) << c.Radii.x << " " << c.Radii.w;
        // Written with its namespace because plain Rect in these tests is the helper that makes a
        // RectTransform.
        const engine::Rect r = rt.GetRect();
        for (const UiVertex& v : mesh.Vertices) {
            EXPECT_GE(v.Position.x, r.X - 1e-3f);
            EXPECT_LE(v.Position.x, r.X + r.Width + 1e-3f);
            EXPECT_GE(v.Position.y, r.Y - 1e-3f);
            EXPECT_LE(v.Position.y, r.Y + r.Height + 1e-3f);
        }
    }
}

// A round button as the map shows it: its face, a ring of its outline colour just inside its edge, and a soft
// shadow under it that is darkest below its middle and fades to nothing past its edge.
TEST_F(ImageTest, ARoundedImageDrawsItsOutlineAndASoftShadowFadesOutUnderIt)
{
    Screen::SetSize(200, 100);
    auto device = RenderDevice::CreateOffscreen(200, 100);
    canvasObject->GetComponent<CanvasScaler>()->ScaleMode = UiScaleMode::ConstantPixelSize;
    RectTransform& rt = Rect(*canvasObject, "Button", {0, 0}, {0, 0}, {0, 0}, {60, 20}, {60, 60});
    auto& face = rt.Object().AddComponent<RoundedImage>();
    face.SetColor({0, 0, 1, 1});
    // 30 is half of the 60 x 60 square, so the face is a full circle around (90, 50).
    face.SetCornerRadii({30, 30, 30, 30});
    face.SetOutlineWidth(4);
    face.SetOutlineColor({1, 0, 0, 1});
    auto& shadow = rt.Object().AddComponent<SoftShadow>();
    shadow.SetEffectColor({0, 0, 0, 1});
    // The shadow's circle moves to (130, 50), with its edge at x = 160. The face ends at x = 120,
    // so from there on the shadow is seen by itself.
    shadow.SetEffectDistance({40, 0}); // off to the right, so it shows beside the face
    shadow.SetSoftness(10);
    const auto frame = [&] {
        ui.Update();
        device->Clear(Color::White());
        ui.Render(*device);
        return device->ReadPixelsRgb();
    };
    auto rgb = frame();
    const auto at = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(100 - 1 - y) * 200 + static_cast<std::size_t>(x)) * 3;
        return std::array<int, 3>{rgb[i], rgb[i + 1], rgb[i + 2]};
    };
    using Rgb = std::array<int, 3>;
    EXPECT_EQ(at(90, 50), (Rgb{0, 0, 255})) << "the face";
    EXPECT_EQ(at(62, 50), (Rgb{255, 0, 0})) << "the outline, just inside the left edge";
    EXPECT_EQ(at(90, 22), (Rgb{255, 0, 0})) << "the outline, just inside the bottom";
    // (63, 23) is 27 away from the middle on both axes, about 38 in a straight line, and so
    // outside the radius of 30 although it lies within the square.
    EXPECT_EQ(at(63, 23), (Rgb{255, 255, 255})) << "the rounded corner cuts the square's corner";
    EXPECT_LT(at(150, 50)[0], 20) << "the shadow's middle, right of the face, is dark";
    // One sample sits on the shadow's edge and one 8 pixels beyond it. With the dark one at 150
    // they follow the fade from full to nothing.
    const int edge = at(160, 50)[0], outside = at(168, 50)[0];
    EXPECT_GT(edge, 60) << "half way through the fade";
    EXPECT_LT(edge, 200) << "half way through the fade";
    EXPECT_EQ(outside, 255) << "past the fade";

    // Destroyed (as "destroyts" does): the graphic is drawn again without it.
    shadow.DestroyImmediate();
    // The test doesn't mark the mesh dirty here, so removing the effect has to be enough to bring
    // the plain face back.
    rgb = frame();
    EXPECT_EQ(at(150, 50), (Rgb{255, 255, 255}));
    EXPECT_EQ(at(90, 50), (Rgb{0, 0, 255}));
}

// The world is not drawn under a flat opaque bar across the whole screen: only a bar that paints every pixel
// of its rows may say so, and only whole rows from an edge count.
TEST_F(ImageTest, OnlyOpaqueFlatBarsAcrossTheScreenCoverItsEdgeRows)
{
    Screen::SetSize(200, 100);
    canvasObject->GetComponent<CanvasScaler>()->ScaleMode = UiScaleMode::ConstantPixelSize;
    struct Bar
    {
        engine::Rect At; // pixels from the bottom-left
        float Alpha = 1;
        enum
        {
            Plain,
            Textured,
            Faded,
            Masked
        } Kind = Plain;
    };
    struct Case
    {
        const char* Name;
        std::vector<Bar> Bars;
        // Rows expected to be covered, counted inwards from the top and from the bottom edge of
        // the screen.
        int Top, Bottom;
    };
    // Some cases by their numbers: a bar from 85 to 115 is cut at the screen's 100 and covers 15
    // rows; one starting at 80.5 paints row 80 by half, so 19 are left. The bars at the bottom are
    // listed out of order and overlap, 15 to 25, 0 to 15 and 20 to 50, and still have to join up
    // to 50.
    const Case cases[] = {
        {"no bar", {}, 0, 0},
        {"a bar along the top", {{{0, 80, 200, 20}}}, 20, 0},
        {"a bar along the bottom", {{{0, 0, 200, 15}}}, 0, 15},
        {"both", {{{0, 80, 200, 20}}, {{0, 0, 200, 15}}}, 20, 15},
        {"reaching past the screen", {{{-10, 85, 220, 30}}}, 15, 0},
        {"a part row is not covered", {{{0, 80.5f, 200, 19.5f}}}, 19, 0},
        {"bars that meet add up", {{{0, 80, 200, 20}}, {{0, 65, 200, 15}}}, 35, 0},
        {"and so at the bottom", {{{0, 15, 200, 10}}, {{0, 0, 200, 15}}, {{0, 20, 200, 30}}}, 0, 50},
        {"a gap ends the cover", {{{0, 80, 200, 20}}, {{0, 50, 200, 15}}}, 20, 0},
        {"a bar short of one side", {{{1, 80, 199, 20}}}, 0, 0},
        {"a bar away from the edges", {{{0, 40, 200, 20}}}, 0, 0},
        {"a see-through bar", {{{0, 80, 200, 20}, 0.9f}}, 0, 0},
        {"a pictured bar", {{{0, 80, 200, 20}, 1, Bar::Textured}}, 0, 0},
        {"a bar in a faded group", {{{0, 80, 200, 20}, 1, Bar::Faded}}, 0, 0},
        {"a bar under a mask", {{{0, 80, 200, 20}, 1, Bar::Masked}}, 0, 0},
    };
    // Even an opaque white texture keeps a bar from counting, so the textured case fails to cover
    // because it has a sprite, not because of what the sprite shows.
    const auto white = Texture::Solid(4, 4, Color::White());
    for (const Case& c : cases) {
        SceneObject& root = Rect(*canvasObject, "Case", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}).Object();
        for (const Bar& bar : c.Bars) {
            SceneObject* parent = &root;
            // The group goes on the case's root, so the bar's own colour stays opaque and the
            // fading comes from its parent.
            if (bar.Kind == Bar::Faded) parent->AddComponent<CanvasGroup>().SetAlpha(0.5f);
            if (bar.Kind == Bar::Masked) {
                // The mask stretches over the whole canvas and cuts nothing off the bar. That the
                // bar lies under a mask is enough for it not to count.
                parent = &Rect(root, "Mask", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}).Object();
                parent->AddComponent<RectMask>();
            }
            RectTransform& rt =
                Rect(*parent, "Bar", {0, 0}, {0, 0}, {0, 0}, {bar.At.X, bar.At.Y}, {bar.At.Width, bar.At.Height});
            auto& image = rt.Object().AddComponent<Image>();
            image.SetColor({0.1f, 0.1f, 0.2f, bar.Alpha});
            if (bar.Kind == Bar::Textured) image.SetSprite(Sprite::Whole(white));
        }
        // A frame has to run between building the bars and asking for the covered rows, so that
        // the answer is about this case's bars.
        Frame();
        const CoveredRows covered = ui.OpaqueEdgeRows(200, 100);
        EXPECT_EQ(covered.Top, c.Top) << c.Name;
        EXPECT_EQ(covered.Bottom, c.Bottom) << c.Name;
        root.Destroy();
        // Another frame after Destroy, so that the old bars are gone before the next case starts.
        // A bar left over would add its rows to the next count.
        Frame();
    }
}
