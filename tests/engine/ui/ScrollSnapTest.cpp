/*
 * Drives a strip of five panels through simulated frames and checks which panel it rests on after
 * direct calls, drags, scaling and changes to its panels. The fixture builds the strip on the
 * shared canvas, and a test then calls the snap or injects a gesture. Step runs input, layout,
 * events and scene updates in turn, so a gesture has an effect only as frames pass.
 */
#include "engine/ui/controls/ScrollSnap.hpp"

#include "UiFixture.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/controls/ScrollRect.hpp"
#include "engine/ui/events/EventSystem.hpp"
#include "engine/ui/layout/LayoutGroup.hpp"

using namespace engine;
using engine::test::UiFixture;

namespace {

struct ScrollSnapTest : UiFixture
{
    Input input;
    InputInjector inject{input};
    // Both the injector and the event system are built from `input`, so it has to be declared
    // before them.
    EventSystem events{input};
    ScrollSnap* snap = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* view = nullptr;
    std::vector<int> selected;
    Subscription onSelected;

    ScrollSnapTest()
    {
        input.SetScreenSize(2560, 1440);
        view = &Rect(*canvasObject, "Strip", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
        view->Object().AddComponent<Image>().SetColor({0, 0, 0, 0.2f});
        // The content hangs on the view's left edge and takes its height. Its width starts at zero
        // and grows to the right once the fitter has run.
        RectTransform& content = Rect(view->Object(), "Content", {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
        auto& row = content.Object().AddComponent<HorizontalLayoutGroup>();
        row.SetChildControlWidth(false);
        row.SetChildControlHeight(false);
        auto& fit = content.Object().AddComponent<ContentSizeFitter>();
        fit.SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
        for (int i = 0; i < 5; ++i) {
            RectTransform& p = Rect(content.Object(), "Panel" + std::to_string(i), {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f},
                                    {0, 0}, {400, 300});
            p.Object().AddComponent<Image>().SetColor({0.2f * i, 0.5f, 0.5f, 1});
            p.Object().AddComponent<LayoutElement>().SetPreferredWidth(400);
        }
        scroll = &view->Object().AddComponent<ScrollRect>();
        scroll->SetContent(&content);
        scroll->Vertical = false;
        scroll->Inertia = false;
        snap = &view->Object().AddComponent<ScrollSnap>();
        snap->StartingScreen = 1;
        // Subscribed before the first Step, so the choice of the starting panel is recorded too.
        onSelected = snap->OnPanelSelected.Subscribe([this](int i) { selected.push_back(i); });
        Step();
    }
    // Layout runs before the events so that hits are tested against current rectangles. The
    // closing update of zero seconds lays out what the last frame moved without advancing time.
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
        ui.Update(0);
    }
};

TEST_F(ScrollSnapTest, StartsAtItsScreenAndGoesToPanelsAtOnceOrAnimated)
{
    EXPECT_EQ(snap->PanelCount(), 5);
    EXPECT_EQ(snap->CurrentPage(), 1);
    snap->GoToScreen(3, false);
    EXPECT_EQ(snap->CurrentPage(), 3);
    snap->GoToScreen(0, true);
    EXPECT_TRUE(snap->IsMoving());
    Step(90);
    EXPECT_FALSE(snap->IsMoving());
    EXPECT_EQ(snap->CurrentPage(), 0);
    // The start, the jump and the animated move are each reported once.
    EXPECT_EQ(selected, (std::vector<int>{1, 3, 0}));
    snap->GoToScreen(9, false); // clamped to the last
    EXPECT_EQ(snap->CurrentPage(), 4);
}

TEST_F(ScrollSnapTest, AScaledStripCentresThePanelItGoesTo)
{
    // Half-size panels in a view three panels wide: the strip moves in its parent's units, not its own.
    view->SetSizeDelta({1200, 300});
    scroll->Content()->Transform().SetLocalScale({0.5f, 0.5f, 1});
    Step();
    for (int panel : {3, 0, 4}) {
        // Panel 3 has its centre 3 * 400 + 200 = 1400 into the content, which is 700 at half
        // scale. The view's centre is at 600, so the content moves by -100.
        snap->GoToScreen(panel, false);
        ui.Update(0);
        const engine::Rect p = snap->PanelAt(panel)->ScreenRect(), v = view->ScreenRect();
        EXPECT_NEAR(p.X + p.Width / 2, v.X + v.Width / 2, 1) << panel;
        EXPECT_EQ(snap->CurrentPage(), panel);
    }
}

TEST_F(ScrollSnapTest, ADragThatEndsSnapsToTheNearestPanel)
{
    const engine::Rect r = view->ScreenRect();
    const Vec2 from{r.X + r.Width / 2, r.Y + r.Height / 2};
    // A slow drag of 300 px to the left: the panel after the current one is nearest.
    inject.Drag(from, {from.x - 300, from.y}, 60);
    // Panel 1 has moved 300 of its 400 px, so panel 2 is only 100 px from the centre.
    Step(70);
    Step(90);
    EXPECT_EQ(snap->CurrentPage(), 2);
    EXPECT_FALSE(snap->IsMoving());
    // A short quick swipe to the right moves one panel back.
    inject.Drag(from, {from.x + 120, from.y}, 3);
    // 120 px is under half a panel, so distance alone would return to panel 2: the speed decides
    // here.
    Step(100);
    EXPECT_EQ(snap->CurrentPage(), 1);
}

TEST_F(ScrollSnapTest, PanelsAddedAndRemovedKeepTheCurrentOneInView)
{
    SceneObject& front = canvasObject->AddChild("Front");
    auto& rt = front.AddComponent<RectTransform>();
    rt.SetSizeDelta({400, 300});
    front.AddComponent<LayoutElement>().SetPreferredWidth(400);
    snap->AddChild(front, true);
    Step();
    EXPECT_EQ(snap->PanelCount(), 6);
    // The new panel goes in at index 0, so the current one moves from 1 to 2 and stays the target.
    EXPECT_EQ(snap->TargetPage(), 2);
    EXPECT_EQ(snap->PanelAt(2)->Object().Name(), "Panel1");
    snap->RemoveChild(0);
    Step();
    EXPECT_EQ(snap->PanelCount(), 5);
    EXPECT_EQ(snap->PanelAt(snap->CurrentPage())->Object().Name(), "Panel1");
}

} // namespace
