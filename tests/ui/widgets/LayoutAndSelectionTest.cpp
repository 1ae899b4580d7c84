/*
 * Runs layout, selection and proxy canvas widgets in a live scene and compares the rectangles,
 * events and textures that come out. Widgets are configured first; then a frame is stepped or a
 * handler called, since much of their work happens during an update. LayoutTest covers children
 * placed by a layout group and tiles told about their selection. ProxyTest shows one canvas inside
 * another through a camera's render target, and its screen member is what the proxy reads as the
 * screen size, so a test turns the device by assigning it.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "ui/support/UiTest.hpp"
#include "ui/widgets/DorVaneLayoutGroup.hpp"
#include "ui/widgets/ProxyCanvas.hpp"
#include "ui/widgets/SelectableItems.hpp"

using namespace QMX::UI;
using engine::UiBuilder;
using engine::Vec2;

namespace {

struct LayoutTest : test::UiTest
{
    UiBuilder root{*canvasObject};
    // Adds children named c0, c1 and so on in the order of the sizes and returns pointers to their
    // rects. The scene objects keep ownership, so the pointers last just as long as the children.
    std::vector<engine::RectTransform*> Children(UiBuilder& box, std::initializer_list<Vec2> sizes)
    {
        std::vector<engine::RectTransform*> out;
        int i = 0;
        for (Vec2 s : sizes)
            out.push_back(&box.Child("c" + std::to_string(i++)).Size(s).Rect());
        return out;
    }
};

TEST_F(LayoutTest, TheWorkedLayouts)
{
    struct Case
    {
        LayoutType type;
        Vec2 box;
        float hMargin, vMargin, spacing;
        std::vector<Vec2> sizes;
        // Measured from the top left corner, so y runs negative downwards. In the flow case a
        // third child in the first row would start at 100 and end at 140, past the box's 120, so
        // it wraps to y = -(5 + 20 + 5) = -30.
        std::vector<Vec2> positions;
        // The horizontal row fits to 10 + 50 + 4 + 30 + 10 = 104 and keeps its height; the flow
        // fits to 5 + 20 + 5 + 20 + 5 = 55 and keeps its width. The vertical 68 is one spacing
        // more than the 64 of margins, children and the gap between them.
        Vec2 fitted;
    } const cases[] = {
        {LayoutType::Horizontal, {300, 100}, 10, 5, 4, {{50, 10}, {30, 10}}, {{10, -5}, {64, -5}}, {104, 100}},
        {LayoutType::Vertical, {300, 100}, 10, 5, 4, {{10, 20}, {10, 30}}, {{10, -5}, {10, -29}}, {300, 68}},
        {LayoutType::FlowHorizontal,
         {120, 100},
         10,
         5,
         5,
         {{40, 20}, {40, 20}, {40, 20}, {40, 20}},
         {{10, -5}, {55, -5}, {10, -30}, {55, -30}},
         {120, 55}},
    };
    int n = 0;
    for (const auto& c : cases) {
        UiBuilder box = root.Child("Box" + std::to_string(n++));
        // With the two anchors on one point SizeDelta is the box's plain size, so the fitted size
        // can be compared directly.
        box.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Size(c.box);
        std::vector<engine::RectTransform*> kids;
        int i = 0;
        for (Vec2 s : c.sizes)
            kids.push_back(&box.Child("c" + std::to_string(i++)).Size(s).Rect());
        auto& layout = box.Add<DorVaneLayoutGroup>();
        layout.layoutType = c.type;
        layout.horizontalMargin = c.hMargin;
        layout.verticalMargin = c.vMargin;
        layout.spacing = c.spacing;
        layout.fitToContentDirection = true;
        ui.Update(0);
        layout.RecalculateLayout();
        for (size_t k = 0; k < kids.size(); ++k) {
            EXPECT_EQ(kids[k]->AnchoredPosition(), c.positions[k]) << static_cast<int>(c.type) << " child " << k;
            EXPECT_EQ(kids[k]->Pivot(), (Vec2{0, 1}));
        }
        EXPECT_EQ(box.Rect().SizeDelta(), c.fitted) << static_cast<int>(c.type);
    }
}

TEST_F(LayoutTest, CentredFlowShiftsEveryItemAndALaterChildJoinsNextFrame)
{
    UiBuilder box = root.Child("Flow");
    box.Size({120, 100});
    auto kids = Children(box, {{40, 20}, {40, 20}, {40, 20}, {40, 20}});
    auto& layout = box.Add<DorVaneLayoutGroup>();
    layout.layoutType = LayoutType::FlowHorizontal;
    layout.horizontalMargin = 10;
    layout.verticalMargin = 5;
    layout.spacing = 5;
    layout.centerInFlow = true;
    ui.Update(0);
    layout.RecalculateLayout();
    // A row of two is 40 + 5 + 40 = 85 wide in a box of 120. Half of the remaining 35 is added to
    // the margin, 10 + 17.5 = 27.5, and the second item follows 45 further on.
    const float xs[] = {27.5f, 72.5f, 27.5f, 72.5f};
    for (size_t k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(kids[k]->AnchoredPosition().x, xs[k]) << k;
    layout.centerInFlow = false;
    auto& late = box.Child("late").Size({40, 20}).Rect();
    // No explicit recalculation here: the frame itself must pick up the new child. It opens a
    // third row at y = -(5 + 2 * 25) = -55, and x is back at the margin because centring is off.
    Step();
    EXPECT_EQ(late.AnchoredPosition(), (Vec2{10, -55}));
    layout.layoutType = static_cast<LayoutType>(3);
    EXPECT_THROW(layout.RecalculateLayout(), std::out_of_range);
    // Puts a valid type back, since a layout run with the unknown one throws.
    layout.layoutType = LayoutType::Horizontal;
}

struct Tile final : engine::Component, IToggleableSelection
{
    std::vector<bool> shown;
    void ToggleSelection(bool on) override { shown.push_back(on); }
};

TEST_F(LayoutTest, PressingATileSelectsItOnceAndDeselectAllClears)
{
    UiBuilder group = root.Child("Group");
    group.Size({900, 200}).Horizontal(10);
    auto& selection = group.Add<SelectableItemsGroupUI>();
    std::vector<Tile*> tiles;
    std::vector<engine::SceneObject*> buttons;
    for (int i = 0; i < 3; ++i) {
        UiBuilder b = group.AddButton("Tile" + std::to_string(i), std::to_string(i), {});
        b.LayoutSize(280, 200);
        auto& item = b.Add<SelectableItemUI>();
        item.SetPressArea(b.Get<engine::Button>());
        tiles.push_back(&b.Add<Tile>());
        buttons.push_back(&b.Object());
    }
    std::vector<SelectableItemUI*> events;
    auto sub = selection.OnSelectionChanged.Subscribe(
        [&](SelectableItemsGroupUI&, const SelectedItemChangedArgs& a) { events.push_back(a.Item); });
    Step();
    Tap(*buttons[2]);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], buttons[2]->GetComponent<SelectableItemUI>());
    // Selecting tile 2 sends a single false to tile 0, although that one had not been selected.
    EXPECT_EQ(tiles[0]->shown, std::vector<bool>{false});
    EXPECT_EQ(tiles[2]->shown, std::vector<bool>{true});
    Tap(*buttons[2]); // the selected one again: nothing
    EXPECT_EQ(events.size(), 1u);
    selection.DeselectAll();
    ASSERT_EQ(events.size(), 2u);
    // Clearing is reported as a change to no item, so listeners must expect a null Item.
    EXPECT_EQ(events[1], nullptr);
    EXPECT_EQ(tiles[2]->shown, (std::vector<bool>{true, false}));

    buttons[1]->Destroy();
    Step();
    EXPECT_EQ(selection.Items().size(), 2u);
}

TEST_F(LayoutTest, AnItemWithoutAGroupFails)
{
    UiBuilder lone = root.Child("Lone");
    // The group is looked for while the component is being added, so it has to exist above the
    // item beforehand, as in the previous test.
    EXPECT_THROW(lone.Add<SelectableItemUI>(), std::logic_error);
}

// ---- proxy canvas ----

TEST(ProxyCanvas, TargetSidesRoundUpToMultiplesOfFour)
{
    using Q = QMX::Core::QmxVideoQuality;
    struct Case
    {
        int w, h;
        ProxyResolution expected;
    } const cases[] = {
        {1080, 2340, {1080, 2340}}, {1081, 2338, {1084, 2340}}, {2560, 1440, {2560, 1440}}, {1, 3, {4, 4}}};
    // Quality makes no difference for the three levels tried: 1081 goes up to 1084 and 2338 to
    // 2340, while 1080 is already a multiple of four. A value outside the enum throws instead of
    // falling back to a default.
    for (const auto& c : cases)
        for (Q q : {Q::VeryLow, Q::Medium, Q::VeryHigh})
            EXPECT_EQ(ProxyCanvas::Resolution(c.w, c.h, q), c.expected) << c.w << "x" << c.h;
    EXPECT_THROW(ProxyCanvas::Resolution(10, 10, static_cast<Q>(5)), std::out_of_range);
}

struct ProxyTest : test::UiTest
{
    Vec2 screen{1081, 2338};
    engine::Camera* camera = nullptr;
    ProxyCanvas* proxy = nullptr;
    ProxyRaycastSender* sender = nullptr;
    ProxyRaycastReceiver* receiver = nullptr;
    engine::RawImage* surface = nullptr;
    engine::CanvasGroup* group = nullptr;
    int clicks = 0;
    engine::Subscription onClick;

    ProxyTest()
    {
        engine::SceneObject& camObject = scenes.CreateObject("ProxyCamera");
        camera = &camObject.AddComponent<engine::Camera>();
        engine::SceneObject& content = scenes.CreateObject("Content");
        content.AddComponent<engine::RectTransform>();
        auto& contentCanvas = content.AddComponent<engine::Canvas>();
        content.AddComponent<engine::CanvasScaler>().ScaleMode = engine::UiScaleMode::ConstantPixelSize;
        receiver = &content.AddComponent<ProxyRaycastReceiver>();
        UiBuilder card = UiBuilder(content).Child("Card");
        card.Anchors({0, 0}, {1, 1}).Size({0, 0}).Image({0, 1, 0, 1});
        onClick = card.Add<engine::Button>().OnClick.Subscribe([this] { ++clicks; });

        // The display's own raycaster is switched off so that touches are handled by the sender,
        // which passes them to the content.
        canvasObject->GetComponent<engine::GraphicRaycaster>()->SetEnabled(false);
        sender = &canvasObject->AddComponent<ProxyRaycastSender>();
        UiBuilder display = UiBuilder(*canvasObject).Child("Display");
        display.Stretch();
        group = &display.Add<engine::CanvasGroup>();
        UiBuilder surfaceB = display.Child("Surface");
        surfaceB.Anchors({0, 0}, {0, 0}).Pivot({0, 0}).Position({200, 200}).Size({800, 400});
        surface = &surfaceB.Add<engine::RawImage>();
        proxy = &display.Add<ProxyCanvas>();
        // The size is given as a function, so a later change of screen is seen without
        // initializing again.
        proxy->Initialize({camera, &contentCanvas, surface, canvas, group}, [this] { return screen; });
        sender->Initialize(*camera, receiver, surface);
    }
};

TEST_F(ProxyTest, TheTargetFollowsTheScreenAndIsReusedWhileItsSizeHolds)
{
    ASSERT_TRUE(proxy->Target());
    EXPECT_EQ(proxy->Target()->Width(), 1084);
    EXPECT_EQ(proxy->Target()->Height(), 2340);
    EXPECT_EQ(camera->TargetTexture, proxy->Target());
    EXPECT_EQ(surface->GetTexture(), proxy->Target());
    EXPECT_FALSE(proxy->Object().ActiveSelf());
    EXPECT_EQ(receiver->Object().Layer(), ProxyCanvas::ContentLayer);
    // The display starts inactive, so it is opened before the frames that should follow the screen
    // size.
    proxy->HandleOpenEvent();
    const auto first = proxy->Target();
    screen = {1082, 2340};
    Step();
    EXPECT_EQ(proxy->Target(), first); // 1084 x 2340 still
    screen = {2338, 1081};             // turned
    Step();
    EXPECT_NE(proxy->Target(), first);
    EXPECT_EQ(proxy->Target()->Width(), 2340);
    EXPECT_EQ(camera->TargetTexture, proxy->Target());
    EXPECT_EQ(surface->GetTexture(), proxy->Target());
}

TEST_F(ProxyTest, TouchesOnTheSurfaceLandWhereTheCameraDrewThem)
{
    ui.Update(0);
    const engine::Rect r = surface->Rect()->ScreenRect();
    // The axes are scaled separately: the 800 by 400 surface covers the whole 1084 by 2340 target,
    // so its middle maps to (542, 1170). A point left of the surface maps to nothing.
    const auto centre = sender->Map({r.X + r.Width / 2, r.Y + r.Height / 2});
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 1084 / 2.0f, 0.5f);
    EXPECT_NEAR(centre->y, 2340 / 2.0f, 0.5f);
    const auto corner = sender->Map({r.X + r.Width, r.Y + r.Height});
    ASSERT_TRUE(corner);
    EXPECT_NEAR(corner->x, 1084, 0.5f);
    EXPECT_NEAR(corner->y, 2340, 0.5f);
    EXPECT_FALSE(sender->Map({r.X - 5, r.Y}));
    EXPECT_EQ(receiver->SortOrderPriority(), canvas->SortingOrder());
}

TEST_F(ProxyTest, AnOpenDuringTheCloseFadeLeavesTheDisplayShowing)
{
    proxy->HandleOpenEvent();
    Seconds(0.6);
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    proxy->HandleCloseEvent();
    Seconds(0.2);
    // Reopened 0.2 s into the fade. The 0.6 s that follow are enough for a whole close, so a fade
    // left running would have hidden the display by then.
    proxy->HandleOpenEvent();
    Seconds(0.6);
    EXPECT_TRUE(proxy->Object().ActiveSelf());
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    proxy->HandleCloseEvent();
    Seconds(0.6);
    EXPECT_FALSE(proxy->Object().ActiveSelf());
}

TEST(ProxyRaycastSender, NeedsAReceiver)
{
    engine::SceneManager scenes;
    scenes.CreateScene("S");
    engine::SceneObject& o = scenes.CreateObject("Display");
    o.AddComponent<engine::RectTransform>();
    o.AddComponent<engine::Canvas>();
    auto& sender = o.AddComponent<ProxyRaycastSender>();
    engine::Camera& camera = scenes.CreateObject("Cam").AddComponent<engine::Camera>();
    // ProxyTest passes a receiver in its constructor, so this case builds a small scene of its
    // own.
    EXPECT_THROW(sender.Initialize(camera, nullptr, nullptr), std::logic_error);
}

} // namespace
