#include "engine/ui/Image.hpp"

#include <cmath>

#include "UiFixture.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/render/RenderSystem.hpp"

using namespace engine;
using engine::test::UiFixture;

namespace {

float Area(const UiMesh& m)
{
    float a = 0;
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
    EXPECT_EQ(m.Indices.size(), 9u * 6);
    EXPECT_NEAR(Area(m), 300 * 90, 0.5f);
    bool cornerFound = false;
    for (const auto& v : m.Vertices)
        cornerFound = cornerFound || (std::fabs(v.Position.x - 10) < 1e-3f && std::fabs(v.Position.y - 10) < 1e-3f);
    EXPECT_TRUE(cornerFound);
    // Smaller than its borders: the borders shrink to fit; nothing overlaps or turns inside out.
    img.Rect()->SetSizeDelta({12, 12});
    UiSystem::RebuildLayout(*img.Rect());
    EXPECT_NEAR(Area(img.GetMesh()), 144, 0.5f);
    img.FillCenter = false;
    img.Rect()->SetSizeDelta({300, 90});
    UiSystem::RebuildLayout(*img.Rect());
    EXPECT_EQ(img.GetMesh().Indices.size(), 8u * 6);
}

TEST_F(ImageTest, PreserveAspectFitsTheSpriteInside)
{
    auto tex = Texture::Solid(100, 50, Color::White());
    Image& img = Make({100, 100});
    img.Rect()->SetPivot({0.5f, 0.5f});
    UiSystem::RebuildLayout(*img.Rect());
    img.SetSprite(Sprite::Whole(tex));
    img.SetPreserveAspect(true);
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
    EXPECT_NEAR(Area(img.GetMesh()), 6000, 0.5f);

    img.SetType(ImageType::Simple);
    auto& shadow = img.Object().AddComponent<Shadow>();
    shadow.EffectDistance = {3, -3};
    img.SetVerticesDirty();
    const UiMesh& m = img.GetMesh();
    ASSERT_EQ(m.Indices.size(), 12u);
    // The copy comes first, so it is drawn beneath, offset and in the effect's colour.
    const UiVertex& first = m.Vertices[static_cast<std::size_t>(m.Indices[0])];
    EXPECT_EQ(first.Position, (Vec2{3, -3}));
    EXPECT_FLOAT_EQ(first.Colour.r, 0);
    shadow.SetEnabled(false);
    img.Object().AddComponent<Outline>();
    img.SetVerticesDirty();
    EXPECT_EQ(img.GetMesh().Indices.size(), 30u);
}

TEST_F(ImageTest, RawImageShowsATextureThroughItsUvRect)
{
    Screen::SetSize(200, 100);
    auto device = RenderDevice::CreateOffscreen(200, 100);
    // Left texel red, right texel green; the UV rect shows only the right half.
    auto texture = Texture::FromPixels(2, 1, {255, 0, 0, 255, 0, 255, 0, 255});
    texture->Smooth = false;
    canvasObject->GetComponent<CanvasScaler>()->ScaleMode = UiScaleMode::ConstantPixelSize;
    RectTransform& rt = Rect(*canvasObject, "Raw", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& raw = rt.Object().AddComponent<RawImage>();
    raw.SetTexture(texture);
    raw.SetUvRect({0.5f, 0, 0.5f, 1});
    ui.Update();
    device->Clear(Color::Black());
    ui.Render(*device);
    const auto rgb = device->ReadPixelsRgb();
    const std::size_t mid = (50 * 200 + 20) * 3;
    EXPECT_LT(rgb[mid], 40);
    EXPECT_GT(rgb[mid + 1], 200);
}

TEST_F(ImageTest, ScaledSpritesDrawTheSameThroughTheSoftwarePictureCache)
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
    RectTransform& rt = Rect(*canvasObject, "Icon", {0, 0}, {0, 0}, {0, 0}, {20, 20}, {100, 50});
    auto& img = rt.Object().AddComponent<Image>();
    img.SetSprite(Sprite::Whole(texture));
    img.SetColor({1, 1, 1, 0.5f});
    for (auto mode : {UiSystem::FastRectMode::Never, UiSystem::FastRectMode::Always}) {
        ui.FastRects = mode;
        ui.Update();
        device->Clear(Color::Black());
        ui.Render(*device);
        const auto rgb = device->ReadPixelsRgb();
        auto at = [&](int x, int y) {
            return &rgb[(static_cast<std::size_t>(99 - y) * 200 + static_cast<std::size_t>(x)) * 3];
        };
        // Half-transparent over black: about half brightness, red on the left, green on the right.
        EXPECT_NEAR(at(30, 45)[0], 128, 20) << static_cast<int>(mode);
        EXPECT_LT(at(30, 45)[1], 20);
        EXPECT_NEAR(at(110, 45)[1], 128, 20) << static_cast<int>(mode);
        EXPECT_LT(at(110, 45)[0], 20);
        EXPECT_EQ(at(10, 45)[0], 0); // outside stays clear
        EXPECT_EQ(at(125, 45)[1], 0);
    }
    EXPECT_EQ(ui.Stats().CachedLabels, 1);
}

TEST_F(ImageTest, RawImageShowsWhatACameraRenderedIntoItsTarget)
{
    Screen::SetSize(200, 100);
    auto device = RenderDevice::CreateOffscreen(200, 100);
    auto target = std::make_shared<RenderTexture>(64, 64);
    SceneObject& camObject = scenes.CreateObject("InsetCamera");
    auto& cam = camObject.AddComponent<Camera>();
    cam.TargetTexture = target;
    cam.BackgroundColor = {0, 0, 1, 1};
    canvasObject->GetComponent<CanvasScaler>()->ScaleMode = UiScaleMode::ConstantPixelSize;
    RectTransform& rt = Rect(*canvasObject, "Inset", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50});
    rt.Object().AddComponent<RawImage>().SetTexture(target);
    RenderSystem world;
    device->Clear(Color::Black());
    world.Render(*device);
    ui.Update();
    ui.Render(*device);
    const auto rgb = device->ReadPixelsRgb();
    const std::size_t inside = ((100 - 35) * 200 + 35) * 3, outside = ((100 - 80) * 200 + 150) * 3;
    EXPECT_GT(rgb[inside + 2], 200);
    EXPECT_LT(rgb[outside + 2], 40);
}

} // namespace
