/*
 * Tests where UI canvases draw and take pointer hits when placed in the world, in a camera's
 * viewport or over the screen, and how often nested canvases are laid out. The fixture sets a
 * 200x100 screen and an orthographic camera, so expected pixels can be worked out by hand. Layout
 * happens in ui.Update or Frame, so a test changes transforms, runs one of them, then compares
 * screen rectangles, raycast hits, draw list owners or pixels read back from an offscreen device.
 * The last test uses the layout pass count to tell which canvases did work.
 */
#include <array>

#include "UiFixture.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderDevice.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/ScrollRect.hpp"
#include "engine/ui/controls/Slider.hpp"
#include "engine/ui/events/EventSystem.hpp"

using namespace engine;
using engine::test::UiFixture;

namespace {

struct CanvasModesTest : UiFixture
{
    Input input;
    // Built from input, so input has to be declared above it: members are constructed in
    // declaration order.
    EventSystem events{input};
    Camera* camera = nullptr;

    CanvasModesTest()
    {
        Screen::SetSize(200, 100);
        SceneObject& o = scenes.CreateObject("Camera");
        // The world origin lands in the middle of the screen, at pixel (100, 50). Standing back on
        // z keeps objects at z = 0 in front of the camera.
        o.Transform().SetPosition({0, 0, -10});
        camera = &o.AddComponent<Camera>();
        camera->Orthographic = true;
        camera->OrthographicSize = 5; // 10 pixels a world unit on a 200x100 screen
    }
    // Runs layout first so that the hit test sees the transforms as they are now, then returns the
    // frontmost object under p, or null when nothing is hit.
    SceneObject* TopAt(Vec2 p)
    {
        ui.Update();
        PointerEventData d;
        d.Position = p;
        std::vector<RaycastResult> hits;
        events.RaycastAll(d, hits);
        return hits.empty() ? nullptr : hits.front().Object.Get();
    }
};

TEST_F(CanvasModesTest, WorldCanvasDrawsAndTakesPointersWhereTheCameraSeesIt)
{
    canvasObject->SetActive(false);
    SceneObject& wc = MakeCanvas("World", 0);
    auto& c = *wc.GetComponent<Canvas>();
    c.SetRenderMode(RenderMode::WorldSpace);
    c.SetWorldCamera(camera);
    wc.GetComponent<RectTransform>()->SetSizeDelta({4, 2});
    wc.Transform().SetPosition({3, 0, 0});
    // Anchors from 0 to 1 with no extra size stretch the image over the whole canvas, so its
    // rectangle stands for the canvas's own.
    RectTransform& img = Rect(wc, "Image", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    img.Object().AddComponent<Image>().SetColor({1, 0, 0, 1});
    // The 4x2 canvas centred at x = 3 covers pixels 110..150 across and 40..60 up.
    EXPECT_EQ(TopAt({130, 50}), &img.Object());
    // Both misses lie five pixels outside: 105 against the left edge at 110, and 65 against the
    // top edge at 60.
    EXPECT_EQ(TopAt({105, 50}), nullptr);
    EXPECT_EQ(TopAt({130, 65}), nullptr);
    const engine::Rect s = img.ScreenRect();
    // x = 3 is 30 pixels right of the screen's middle at 100, and half the 40 pixel width back
    // from 130 gives 110.
    EXPECT_NEAR(s.X, 110, 0.01f);
    EXPECT_NEAR(s.Width, 40, 0.01f);
    auto device = RenderDevice::CreateOffscreen(200, 100);
    device->Clear(Color::Black());
    ui.Render(*device);
    const auto rgb = device->ReadPixelsRgb();
    // Three bytes a pixel and 200 pixels a row. Row 50 falls inside the 40..60 band whether rows
    // count from the top or the bottom, so this lookup needs no flip.
    EXPECT_GT(rgb[(50 * 200 + 130) * 3], 200);
    EXPECT_LT(rgb[(50 * 200 + 100) * 3], 40);
}

// Each frame places every drawn object once from its parent: deep, rotated and scaled chains draw where their
// transforms say, also when an object changes parent or moves between the update and the drawing.
TEST_F(CanvasModesTest, GraphicsDrawWhereTheirTransformChainsPlaceThem)
{
    canvasObject->GetComponent<CanvasScaler>()->ScaleMode = UiScaleMode::ConstantPixelSize;
    RectTransform& outer = Rect(*canvasObject, "Outer", {0, 0}, {0, 0}, {0, 0}, {20, 10}, {80, 80});
    outer.Transform().SetLocalScale({0.5f, 0.5f, 1});
    RectTransform& turned = Rect(outer.Object(), "Turned", {0, 0}, {0, 0}, {0, 0}, {40, 40}, {40, 40});
    turned.Transform().SetLocalEulerAngles({0, 0, 90});
    RectTransform& dot = Rect(turned.Object(), "Dot", {0, 0}, {0, 0}, {0, 0}, {20, 0}, {10, 10});
    dot.Object().AddComponent<Image>().SetColor({1, 0, 0, 1});
    RectTransform& other = Rect(*canvasObject, "Other", {0, 0}, {0, 0}, {0, 0}, {150, 60}, {20, 20});
    RectTransform& mover = Rect(other.Object(), "Mover", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10});
    mover.Object().AddComponent<Image>().SetColor({0, 1, 0, 1});
    auto device = RenderDevice::CreateOffscreen(200, 100);
    // Returns the red and green bytes at p, in that order. UI y counts upwards while the rows read
    // back start at the top, so y = 42.5 is read from row 100 - 1 - 42 = 57.
    auto red = [&](Vec2 p) {
        const auto rgb = device->ReadPixelsRgb();
        const std::size_t at =
            (static_cast<std::size_t>(100 - 1 - static_cast<int>(p.y)) * 200 + static_cast<std::size_t>(p.x)) * 3;
        return std::array<int, 2>{rgb[at], rgb[at + 1]};
    };
    ui.Update();
    device->Clear(Color::Black());
    ui.Render(*device);
    // The dot's centre: 20 right of the turned pivot, turned up a quarter, halved by the outer scale.
    const Vec3 centre = dot.Transform().TransformPoint({5, 5, 0});
    // The dot's centre is (25, 5) inside the turned rectangle. The quarter turn makes it (-5, 25),
    // the scale halves that to (-2.5, 12.5), and the turned pivot sits at (20, 10) + (40, 40) / 2
    // = (40, 30).
    EXPECT_NEAR(centre.x, 37.5f, 1e-3f);
    EXPECT_NEAR(centre.y, 42.5f, 1e-3f);
    EXPECT_GT(red({centre.x, centre.y})[0], 200);
    EXPECT_LT(red({centre.x + 6, centre.y})[0], 40) << "five pixels wide after the scale";

    // Moved and given to another parent after the update: drawn where it is now.
    outer.Transform().SetLocalPosition({60, 10, 0});
    // No ui.Update follows the move and this change of parent, so Render has to place both objects
    // from their current transforms and not from what the update saw.
    mover.Object().SetParent(&outer.Object(), false);
    device->Clear(Color::Black());
    ui.Render(*device);
    const Vec3 moved = dot.Transform().TransformPoint({5, 5, 0});
    EXPECT_GT(red({moved.x, moved.y})[0], 200);
    // The old spot must be black again; a dot drawn from the placement of the earlier update would
    // still show here.
    EXPECT_LT(red({centre.x, centre.y})[0], 40);
    const Vec3 m = mover.Transform().TransformPoint({5, 5, 0});
    EXPECT_GT(red({m.x, m.y})[1], 200) << "under its new parent";
}

TEST_F(CanvasModesTest, CameraCanvasFillsTheCameraViewport)
{
    camera->ViewportRect = {0.5f, 0, 0.5f, 1}; // the right half of the screen
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    canvasObject->GetComponent<CanvasScaler>()->ScaleMode = UiScaleMode::ConstantPixelSize;
    RectTransform& full = Rect(*canvasObject, "Full", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    full.Object().AddComponent<Image>();
    ui.Update();
    const engine::Rect s = full.ScreenRect();
    // The viewport starts at 0.5 of the 200 pixel width and spans 0.5 of it, which gives 100 for
    // both.
    EXPECT_NEAR(s.X, 100, 0.01f);
    EXPECT_NEAR(s.Width, 100, 0.01f);
    EXPECT_EQ(TopAt({150, 50}), &full.Object());
    EXPECT_EQ(TopAt({50, 50}), nullptr);
}

// The camera canvas has the highest sorting order, 50, and still comes first. Among the overlays
// the order decides, so the nested canvas with 20 follows Top with 9.
TEST_F(CanvasModesTest, DrawListsGoCameraCanvasesFirstThenOverlaysBySortingOrder)
{
    SceneObject& top = MakeCanvas("Top", 9);
    SceneObject& cameraCanvas = MakeCanvas("OnCamera", 50);
    cameraCanvas.GetComponent<Canvas>()->SetRenderMode(RenderMode::ScreenSpaceCamera);
    cameraCanvas.GetComponent<Canvas>()->SetWorldCamera(camera);
    SceneObject& nested = Rect(*canvasObject, "Nested", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}).Object();
    auto& nc = nested.AddComponent<Canvas>();
    nc.SetOverrideSorting(true);
    nc.SetSortingOrder(20);
    ui.Update();
    std::vector<const Canvas*> order;
    for (const auto& l : ui.DrawLists())
        order.push_back(l.Owner);
    const std::vector<const Canvas*> expected = {cameraCanvas.GetComponent<Canvas>(), canvas,
                                                 top.GetComponent<Canvas>(), &nc};
    EXPECT_EQ(order, expected);
}

TEST_F(CanvasModesTest, ScrollbarsFollowTheirScrollView)
{
    Screen::SetSize(2560, 1440);
    UiBuilder root(*canvasObject);
    UiBuilder content = root.AddScrollList("List");
    // The content sits in a viewport, which sits in the object carrying the ScrollRect, hence two
    // steps up.
    auto& scroll = *content.Object().Parent()->Parent()->GetComponent<ScrollRect>();
    for (int i = 0; i < 12; ++i)
        content.Child("Row").LayoutSize(-1, 100);
    UiBuilder bar = root.Child("Bar").Size({20, 600}).Image(Color::White());
    UiBuilder handle = bar.Child("Handle").Stretch().Image(Color::Black());
    auto& sb = bar.Add<Scrollbar>();
    sb.SetHandleRect(&handle.Rect());
    scroll.SetVerticalScrollbar(&sb);
    ui.Update();
    // 0 is the bottom of the list and 1 its top. The bar is compared after the next frame.
    scroll.SetVerticalNormalizedPosition(0);
    Frame();
    EXPECT_NEAR(sb.Value(), 0, 1e-3f);
    EXPECT_NEAR(sb.Size(), 0.5f, 1e-3f); // 600 of 1200 shows
    // In the other direction no frame is needed: setting the bar moves the view at once.
    sb.SetValue(1);
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1, 1e-3f);
    // At value 1 a handle half as long as the bar covers its upper half, from 0.5 to 1.
    EXPECT_NEAR(handle.Rect().AnchorMin().y, 0.5f, 1e-3f);
}

} // namespace

TEST_F(CanvasModesTest, AMovedNestedCanvasIsLaidOutAloneUnlessAGroupAboveLaysItOut)
{
    // Plates on a plain host: one that only moved is placed again without a pass, and lands where it was moved
    // to with its children; one whose content changed lays out its own objects.
    SceneObject& host = Rect(*canvasObject, "Host", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}).Object();
    std::vector<RectTransform*> plates;
    for (int i = 0; i < 20; ++i) {
        RectTransform& rt = Rect(host, "Plate", {0, 0}, {0, 0}, {0.5f, 0}, {10.0f * i, 0}, {100, 40});
        rt.Object().AddComponent<Canvas>();
        Rect(rt.Object(), "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        plates.push_back(&rt);
    }
    // Settles the first layout, so that the later counts hold just what changes afterwards.
    Frame();
    for (size_t i = 0; i < plates.size(); ++i)
        plates[i]->SetAnchoredPosition({10.0f * static_cast<float>(i), 5});
    Frame();
    EXPECT_EQ(ui.Stats().LayoutPasses, 0);
    const float y = plates[3]->ScreenRect().Y;
    const float scale = canvas->ScaleFactor();
    // The pivot is on the bottom edge, so that edge sits at the anchored y of 5. ScreenRect is in
    // pixels, hence the canvas scale.
    EXPECT_NEAR(y, 5 * scale, 1e-3f);
    EXPECT_FLOAT_EQ(plates[3]->Object().FindChild("Label")->GetComponent<RectTransform>()->ScreenRect().Y, y)
        << "its children follow it";
    // Growing from 100 to 120 also widens the stretched label, so placing the plate again is not
    // enough. The other 16 plates stay as they are and add nothing to the count.
    for (size_t i = 0; i < 4; ++i) {
        plates[i]->SetAnchoredPosition({10.0f * static_cast<float>(i), 8});
        plates[i]->SetSizeDelta({120, 40});
    }
    Frame();
    EXPECT_EQ(ui.Stats().LayoutPasses, 4) << "a plate that moved and grew lays out its own objects";
    EXPECT_NEAR(plates[2]->Object().FindChild("Label")->GetComponent<RectTransform>()->ScreenRect().Width, 120 * scale,
                1e-3f);
    EXPECT_NEAR(plates[2]->Object().FindChild("Label")->GetComponent<RectTransform>()->ScreenRect().Y, 8 * scale,
                1e-3f);

    // Canvases in a row that a layout group places: their root does one pass however many moved.
    UiBuilder row = UiBuilder(*canvasObject).Child("Row");
    row.Stretch().Horizontal(4);
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) {
        UiBuilder cell = row.Child("Cell");
        cell.LayoutSize(50, 50);
        cell.Add<Canvas>();
        cells.push_back(&cell.Rect());
    }
    Frame();
    for (RectTransform* cell : cells)
        cell->SetSizeDelta({60, 60});
    plates[0]->SetAnchoredPosition({0, 9});
    Frame();
    EXPECT_EQ(ui.Stats().LayoutPasses, 1) << "the root's pass covers the plate too";
    canvasObject->GetComponent<RectTransform>()->SetSizeDelta({10, 10}); // the root itself is dirty too
    // Root and nested canvas are both marked now; a separate pass for each would count 2.
    cells[0]->SetSizeDelta({70, 70});
    Frame();
    EXPECT_EQ(ui.Stats().LayoutPasses, 1) << "the root's own pass saw the nested marks";
}
