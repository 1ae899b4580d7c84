/*
 * Tests how pointer input finds its target and which events that target gets. Raycasts go through
 * canvases in drawing order, front first, then to physics colliders seen by a camera. Taps, drags
 * and scrolls are queued on the injector and played by Step, while TopAt asks directly what lies
 * under a point. A component that logs its callbacks shows their order; other tests look at click
 * counts, the selected object or the alpha that reaches the draw lists.
 */
#include "engine/ui/events/EventSystem.hpp"

#include "UiFixture.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/events/EventTrigger.hpp"

using namespace engine;
using engine::test::UiFixture;

namespace {

/// Records the events its object gets, in order.
class Recorder final : public Component,
                       public IPointerEnterHandler,
                       public IPointerExitHandler,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IEndDragHandler,
                       public IScrollHandler
{
public:
    // One word for each callback in order of arrival, so that a test can compare the whole
    // sequence or count one kind.
    std::vector<std::string> log;
    void OnPointerEnter(PointerEventData&) override { log.push_back("enter"); }
    void OnPointerExit(PointerEventData&) override { log.push_back("exit"); }
    void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { log.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { log.push_back("click"); }
    void OnBeginDrag(PointerEventData&) override { log.push_back("begin"); }
    void OnDrag(PointerEventData&) override { log.push_back("drag"); }
    void OnEndDrag(PointerEventData&) override { log.push_back("end"); }
    void OnScroll(PointerEventData&) override { log.push_back("scroll"); }
};

struct EventSystemTest : UiFixture
{
    Input input;
    InputInjector inject{input};
    // Reads the same input that the injector writes to; both are built from it and so must come
    // after it.
    EventSystem events{input};

    EventSystemTest() { input.SetScreenSize(2560, 1440); }

    /// A 200x200 image at (x, y) bottom-left on a canvas.
    Image& Box(SceneObject& parent, const std::string& name, float x, float y)
    {
        // Anchors and pivot are all at the parent's or the box's own lower left corner, which
        // makes (x, y) the box's lower left corner too.
        RectTransform& rt = Rect(parent, name, {0, 0}, {0, 0}, {0, 0}, {x, y}, {200, 200});
        return rt.Object().AddComponent<Image>();
    }

    // Layout runs before the events in each frame, and no update follows the last one. The draw
    // lists left behind are those from before that frame's handlers ran.
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            input.BeginFrame();
            ui.Update(1.0f / 60);
            events.Process(static_cast<double>(input.Frame()) / 60);
            scenes.Update();
            scenes.LateUpdate();
            scenes.EndOfFrame();
        }
    }

    SceneObject* TopAt(Vec2 p)
    {
        // Refreshes layout and draw lists first, so a change made just before the call, such as a
        // new sorting order, counts in the hit test.
        ui.Update();
        PointerEventData d;
        d.Position = p;
        std::vector<RaycastResult> hits;
        events.RaycastAll(d, hits);
        return hits.empty() ? nullptr : hits.front().Object.Get();
    }
};

TEST_F(EventSystemTest, RaycastsFrontFirstAcrossCanvasesAndSortingOrders)
{
    SceneObject& high = MakeCanvas("High", 5);
    SceneObject& low = MakeCanvas("Low", -3);
    Image& underLow = Box(low, "UnderLow", 0, 0);
    Image& base1 = Box(*canvasObject, "Base1", 0, 0);
    Image& base2 = Box(*canvasObject, "Base2", 100, 0); // drawn after base1: in front where they overlap
    Image& top = Box(high, "Top", 150, 0);
    (void)underLow;
    // Along the bottom, Base1 covers x 0..200, Base2 100..300 and Top 150..350. UnderLow also
    // covers 0..200, but its canvas sorts at -3, so it loses to the others at these points.
    EXPECT_EQ(TopAt({50, 50}), &base1.Object());
    EXPECT_EQ(TopAt({120, 50}), &base2.Object());
    EXPECT_EQ(TopAt({160, 50}), &top.Object());
    EXPECT_EQ(TopAt({1000, 1000}), nullptr);

    // Reordering canvases changes who is in front.
    low.GetComponent<Canvas>()->SetSortingOrder(10);
    // Order 10 now beats High's 5, so UnderLow wins both at 50 and at 160, where Top was in front
    // before.
    EXPECT_EQ(TopAt({50, 50}), &underLow.Object());
    EXPECT_EQ(TopAt({160, 50}), &underLow.Object());

    // A nested canvas with its own order sorts on its own.
    SceneObject& nested = base1.Object().AddChild("Nested");
    // Fills Base1, whose canvas is now behind Low. Its own order of 20 still brings it in front of
    // Low's 10.
    nested.AddComponent<RectTransform>().Stretch();
    auto& nc = nested.AddComponent<Canvas>();
    nc.SetOverrideSorting(true);
    nc.SetSortingOrder(20);
    nested.AddComponent<Image>();
    EXPECT_EQ(TopAt({50, 50}), &nested);
}

TEST_F(EventSystemTest, GraphicsThatDoNotTakeRaycastsLetThePointerThrough)
{
    Image& back = Box(*canvasObject, "Back", 0, 0);
    Image& front = Box(*canvasObject, "Front", 0, 0);
    front.RaycastTarget = false;
    EXPECT_EQ(TopAt({50, 50}), &back.Object());
    // The flag goes back on first, so that the next check depends on the disabled component alone.
    front.RaycastTarget = true;
    front.SetEnabled(false);
    EXPECT_EQ(TopAt({50, 50}), &back.Object());
}

TEST_F(EventSystemTest, CanvasGroupsBlockAndDisableTheirSubtree)
{
    Image& back = Box(*canvasObject, "Back", 0, 0);
    // The panel has no graphic of its own, so hits at this point come from its child or from the
    // box behind it.
    SceneObject& panel = Rect(*canvasObject, "Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}).Object();
    auto& group = panel.AddComponent<CanvasGroup>();
    Image& front = Box(panel, "Front", 0, 0);
    auto& button = front.Object().AddComponent<Button>();
    int clicks = 0;
    auto sub = button.OnClick.Subscribe([&] { ++clicks; });

    EXPECT_EQ(TopAt({50, 50}), &front.Object());
    group.BlocksRaycasts = false;
    EXPECT_EQ(TopAt({50, 50}), &back.Object());

    // Nested groups inherit unless they ignore their parents.
    group.BlocksRaycasts = true;
    // A group that is not interactable still blocks: the pointer stops at the front box, but its
    // button must ignore the tap.
    group.Interactable = false;
    EXPECT_FALSE(button.IsInteractable());
    inject.Tap({50, 50});
    Step(3);
    EXPECT_EQ(clicks, 0);
    auto& own = front.Object().AddComponent<CanvasGroup>();
    // The new group sits on the button's own object and cuts the chain above it, so the button
    // works again although the panel's group is still switched off.
    own.IgnoreParentGroups = true;
    EXPECT_TRUE(button.IsInteractable());
    inject.Tap({50, 50});
    Step(3);
    EXPECT_EQ(clicks, 1);

    // Alpha multiplies down the chain into what is drawn.
    own.IgnoreParentGroups = false;
    // The inner group listens to its parent again, so both halves count: 0.5 * 0.5 = 0.25.
    group.SetAlpha(0.5f);
    own.SetAlpha(0.5f);
    ui.Update();
    // No drawn item has this alpha, so the check fails if the front image is missing from the
    // lists.
    float drawn = -1;
    for (const auto& list : ui.DrawLists())
        for (const auto& item : list.Items)
            if (item.Item.Get() == &front) drawn = item.Alpha;
    EXPECT_FLOAT_EQ(drawn, 0.25f);
}

TEST_F(EventSystemTest, TapSendsEnterDownUpClickInOrder)
{
    Image& box = Box(*canvasObject, "Box", 0, 0);
    auto& rec = box.Object().AddComponent<Recorder>();
    inject.Tap({100, 100});
    Step(3);
    inject.MoveMouse({1000, 1000});
    Step(2);
    // The click follows the release, and exit arrives once the pointer has moved off the box.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));
    EXPECT_FALSE(events.IsPointerOverGameObject());
    inject.MoveMouse({100, 100});
    Step(2);
    EXPECT_TRUE(events.IsPointerOverGameObject());
}

TEST_F(EventSystemTest, DragStartsOnlyPastTheThresholdAndCancelsTheClick)
{
    Image& box = Box(*canvasObject, "Box", 0, 0);
    auto& rec = box.Object().AddComponent<Recorder>();
    events.PixelDragThreshold = 10;
    struct Case
    {
        Vec2 to;
        bool drags;
    } const cases[] = {{{105, 105}, false}, {{109, 100}, false}, {{110, 100}, true}, {{150, 150}, true}};
    for (const auto& c : cases) {
        // One recorder serves the four cases, so the earlier events have to go before each drag.
        rec.log.clear();
        inject.Drag({100, 100}, c.to, 4);
        Step(8);
        const bool began = std::count(rec.log.begin(), rec.log.end(), "begin") == 1;
        const bool clicked = std::count(rec.log.begin(), rec.log.end(), "click") == 1;
        EXPECT_EQ(began, c.drags) << c.to.x << "," << c.to.y;
        EXPECT_EQ(clicked, !c.drags) << c.to.x << "," << c.to.y;
        if (c.drags) {
            EXPECT_EQ(std::count(rec.log.begin(), rec.log.end(), "end"), 1);
            EXPECT_GE(std::count(rec.log.begin(), rec.log.end(), "drag"), 1);
        }
    }
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestHandlerAndTriggersRunFromCode)
{
    Image& parent = Box(*canvasObject, "Parent", 0, 0);
    auto& trigger = parent.Object().AddComponent<EventTrigger>();
    std::vector<std::string> seen;
    trigger.AddListener(EventTriggerType::PointerClick, [&](BaseEventData&) { seen.push_back("click"); });
    trigger.AddListener(EventTriggerType::Scroll, [&](BaseEventData& e) {
        seen.push_back("scroll");
        // Listeners receive the base type; a scroll carries pointer data, which makes the cast
        // valid.
        EXPECT_NE(static_cast<PointerEventData&>(e).ScrollDelta.y, 0);
    });
    // The child has a graphic but no handlers: its events go to the parent.
    RectTransform& childRt = Rect(parent.Object(), "Child", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    childRt.Object().AddComponent<Image>();
    inject.Tap({100, 100});
    Step(3);
    // No position is given: the pointer is still where the tap left it, over the child, so the
    // scroll takes the same way up to the parent.
    inject.Scroll(1);
    Step(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"click", "scroll"}));
}

TEST_F(EventSystemTest, AClickThatDestroysItsWindowLeavesNothingDangling)
{
    Image& window = Box(*canvasObject, "Window", 0, 0);
    auto& button = window.Object().AddComponent<Button>();
    // Destroys the button while its own click is being dispatched, so the event system has to
    // finish the release without the object it pressed.
    auto sub = button.OnClick.Subscribe([&] { window.Object().DestroyImmediate(); });
    inject.Tap({100, 100});
    Step(3);
    EXPECT_EQ(canvasObject->FindChild("Window"), nullptr);
    // The draw lists of this frame still name it until the next update: raycasts and drawing skip it.
    PointerEventData d;
    d.Position = {100, 100};
    std::vector<RaycastResult> hits;
    // Calls RaycastAll directly because TopAt would update the UI first and rebuild the lists this
    // check is about.
    events.RaycastAll(d, hits);
    EXPECT_TRUE(hits.empty());
    // Taps the empty place once more; nothing is compared afterwards, the frames just have to run
    // to the end.
    inject.Tap({100, 100});
    Step(3);
}

TEST_F(EventSystemTest, PressMovesTheSelection)
{
    Image& a = Box(*canvasObject, "A", 0, 0);
    Image& b = Box(*canvasObject, "B", 400, 0);
    a.Object().AddComponent<Button>();
    b.Object().AddComponent<Button>();
    inject.Tap({100, 100});
    Step(3);
    EXPECT_EQ(events.CurrentSelectedGameObject(), &a.Object());
    inject.Tap({500, 100});
    Step(3);
    EXPECT_EQ(events.CurrentSelectedGameObject(), &b.Object());
    // Outside both boxes, which end at x = 200 and x = 600, so pressing here clears the selection.
    inject.Tap({2000, 1000});
    Step(3);
    EXPECT_EQ(events.CurrentSelectedGameObject(), nullptr);
}

TEST_F(EventSystemTest, PhysicsHitsComeAfterUiAndHonourTheMask)
{
    // An orthographic camera showing world x -12.8..12.8 over the screen width.
    SceneObject& camObject = scenes.CreateObject("Camera");
    camObject.Transform().SetPosition({0, 0, -10});
    auto& cam = camObject.AddComponent<Camera>();
    cam.Orthographic = true;
    // Half the view's height: 7.2 units cover 720 pixels, or 100 pixels a unit. The circle of
    // radius 1 at the origin thus reaches 100 pixels around the screen's centre.
    cam.OrthographicSize = 7.2f;
    auto& raycaster = camObject.AddComponent<PhysicsRaycaster2D>();
    SceneObject& thing = scenes.CreateObject("Thing");
    thing.SetLayer(3);
    thing.AddComponent<CircleCollider2D>().SetRadius(1);
    // No frame has run since the collider was added, so its transform is handed to physics here,
    // before the raycast.
    Physics2D::SyncTransforms();
    const Vec2 centre{1280, 720};
    EXPECT_EQ(TopAt(centre), &thing);
    // The collider is on layer 3, so a mask holding just layer 4 must skip it.
    raycaster.EventMask = LayerBit(4);
    EXPECT_EQ(TopAt(centre), nullptr);
    raycaster.EventMask = kAllLayers;
    // Covers 1200..1400 by 640..840, which includes the centre. The local name hides the fixture's
    // ui in this test, while TopAt and Step still use the fixture's.
    Image& ui = Box(*canvasObject, "Over", 1200, 640);
    EXPECT_EQ(TopAt(centre), &ui.Object());
    // The pointer over a world object is not over the UI.
    ui.RaycastTarget = false;
    inject.MoveMouse(centre);
    Step(2);
    EXPECT_FALSE(events.IsPointerOverGameObject());
    // Stops the test here when there is no such pointer, since the next line goes through it.
    ASSERT_NE(events.Pointer(-1), nullptr);
    EXPECT_EQ(events.Pointer(-1)->PointerCurrentRaycast.Object.Get(), &thing);
}

} // namespace
