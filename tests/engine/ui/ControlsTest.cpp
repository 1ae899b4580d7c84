/*
 * Tests buttons, toggles, sliders, scroll views and input fields by playing injected mouse and
 * keyboard input through whole frames. A test builds its controls with UiBuilder, queues input on
 * the injector, then calls Step, which runs input, layout, event dispatch and the scene updates in
 * that order. What the user would notice is checked next: values, callbacks, tints and screen
 * rectangles. Rectangles are valid after a layout update, so the helpers run one before they
 * measure.
 */
#include "UiFixture.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "engine/ui/controls/Button.hpp"
#include "engine/ui/controls/InputField.hpp"
#include "engine/ui/controls/ScrollRect.hpp"
#include "engine/ui/controls/Slider.hpp"
#include "engine/ui/controls/Toggle.hpp"
#include "engine/ui/events/EventSystem.hpp"

using namespace engine;
using engine::test::UiFixture;

namespace {

struct ControlsTest : UiFixture
{
    Input input;
    // The injector and the event system share this one input, which is therefore declared before
    // both.
    InputInjector inject{input};
    EventSystem events{input};

    ControlsTest() { input.SetScreenSize(2560, 1440); }

    // Plays whole frames at 60 a second. Input advances first, and layout runs before the events
    // so that pointers are tested against current rectangles.
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            input.BeginFrame();
            ui.Update(1.0f / 60);
            // The clock is derived from the input's frame number, so it moves on by the same 1/60
            // second that layout is given.
            events.Process(static_cast<double>(input.Frame()) / 60);
            scenes.Update();
            scenes.LateUpdate();
            scenes.EndOfFrame();
        }
        // Brings the rectangles up to date with what the last frame's handlers changed, without
        // letting time pass.
        ui.Update(0);
    }
    Vec2 Centre(RectTransform& rt)
    {
        ui.Update(0);
        const engine::Rect r = rt.ScreenRect();
        return {r.X + r.Width / 2, r.Y + r.Height / 2};
    }
};

TEST_F(ControlsTest, ButtonTintsByStateAndClicksOnlyWhenInteractable)
{
    UiBuilder root(*canvasObject);
    int clicks = 0;
    UiBuilder b = root.AddButton(
        "Ok", "OK", [&] { ++clicks; }, Color::White());
    auto& button = *b.Get<Button>();
    auto& image = *b.Get<Image>();
    const Vec2 at = Centre(b.Rect());
    inject.MoveMouse(at);
    Step(2);
    EXPECT_EQ(button.CurrentSelectionState(), SelectionState::Highlighted);
    // Tint and colour are separate values: the state changes the tint, and the image's own colour
    // is left for the caller.
    EXPECT_EQ(image.Tint(), button.Colors.HighlightedColor);
    EXPECT_EQ(image.GetColor(), Color::White()); // its own colour stays
    inject.Tap(at);
    Step(3);
    EXPECT_EQ(clicks, 1);
    button.SetInteractable(false);
    // Checked without a Step in between: the disabled tint has to be there as soon as the button
    // is switched off.
    EXPECT_EQ(image.Tint(), button.Colors.DisabledColor);
    inject.Tap(at);
    Step(3);
    // A press from code must be refused as well, so the count stays at the 1 from the first tap.
    button.Press();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, ToggleGroupKeepsOneOn)
{
    UiBuilder root(*canvasObject);
    auto& group = canvasObject->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<int> changes(3, 0);
    std::vector<Subscription> subs;
    for (int i = 0; i < 3; ++i) {
        UiBuilder t = root.AddToggle("T" + std::to_string(i), i == 0);
        t.Position({static_cast<float>(i) * 100, 0});
        toggles.push_back(t.Get<Toggle>());
        toggles.back()->SetGroup(&group);
        // Subscribed after SetGroup, so joining the group is not counted. i is captured by value
        // because the loop variable is gone by the time the callback runs.
        subs.push_back(
            toggles.back()->OnValueChanged.Subscribe([&, i](bool) { ++changes[static_cast<std::size_t>(i)]; }));
    }
    toggles[2]->SetIsOn(true);
    EXPECT_FALSE(toggles[0]->IsOn());
    EXPECT_TRUE(toggles[2]->IsOn());
    // Turning the third on turns the first off, one change each; the second was off already and
    // hears nothing.
    EXPECT_EQ(changes, (std::vector<int>{1, 0, 1}));
    // The only one on stays on while the group allows none off; clicking it does nothing.
    inject.Tap(Centre(*toggles[2]->GetComponent<RectTransform>()));
    Step(3);
    EXPECT_TRUE(toggles[2]->IsOn());
    // With this set the last toggle may go off too, which leaves the group with none on.
    group.AllowSwitchOff = true;
    toggles[2]->SetIsOn(false);
    EXPECT_FALSE(group.AnyTogglesOn());
    // The check graphic follows the state.
    EXPECT_FALSE(toggles[2]->CheckGraphic()->Enabled());
}

TEST_F(ControlsTest, SliderFollowsTheDragAndClampsToWholeNumbers)
{
    UiBuilder root(*canvasObject);
    UiBuilder s = root.AddSlider("Volume", 0, 10, 5);
    auto& slider = *s.Get<Slider>();
    slider.WholeNumbers = true;
    // Starts outside the slider's 0..10 range, so a callback that never came cannot pass for a
    // value.
    float reported = -1;
    auto sub = slider.OnValueChanged.Subscribe([&](float v) { reported = v; });
    ui.Update(0);
    // Positions are measured along the area the handle travels in, since its width is what maps to
    // the range.
    const engine::Rect track = s.Object().FindChild("Handle Slide Area")->GetComponent<RectTransform>()->ScreenRect();
    const float y = track.Y + track.Height / 2;
    // 0.81 of the range 0..10 is 8.1, which rounds to 8.
    inject.Drag({track.X + track.Width * 0.5f, y}, {track.X + track.Width * 0.81f, y}, 4);
    Step(8);
    EXPECT_FLOAT_EQ(slider.Value(), 8);
    EXPECT_FLOAT_EQ(reported, 8);
    // Starts at 0.8, where the handle now stands for value 8, and ends 500 pixels left of the
    // track, which must clamp to 0.
    inject.Drag({track.X + track.Width * 0.8f, y}, {track.X - 500, y}, 4);
    Step(8);
    EXPECT_FLOAT_EQ(slider.Value(), 0);
    // The fill's right edge sits at the value.
    slider.SetValue(2.5f);
    EXPECT_FLOAT_EQ(slider.Value(), 3); // whole numbers
    // The fill is sized by its anchor: 3 of 10 gives 0.3.
    EXPECT_NEAR(slider.FillRect()->AnchorMax().x, 0.3f, 1e-5f);
}

TEST_F(ControlsTest, ScrollRectBringsAChildIntoView)
{
    UiBuilder root(*canvasObject);
    UiBuilder content = root.AddScrollList("List", 10);
    auto& scroll = *content.Object().Parent()->Parent()->GetComponent<ScrollRect>();
    scroll.Movement = ScrollRect::MovementType::Clamped;
    std::vector<RectTransform*> rows;
    // Rows are 90 high with a gap of 10, so each starts 100 below the one before. Row 15 begins
    // 1500 below row 0, far outside the 600 high view.
    for (int i = 0; i < 20; ++i)
        rows.push_back(&content.Child("Row" + std::to_string(i)).LayoutSize(-1, 90).Image(Color::White()).Rect());
    RectTransform& viewport = *scroll.Viewport();
    // Looks at the vertical extent alone. The update comes first because scrolling moves the
    // content and the rows' rectangles follow from that; the 0.01 absorbs rounding.
    auto inside = [&](RectTransform& child) {
        ui.Update(0);
        const engine::Rect v = viewport.ScreenRect(), c = child.ScreenRect();
        return c.Y >= v.Y - 0.01f && c.Y + c.Height <= v.Y + v.Height + 0.01f;
    };
    ui.Update(0);
    EXPECT_TRUE(inside(*rows[0]));
    EXPECT_FALSE(inside(*rows[15]));
    scroll.BringChildIntoView(*rows[15]);
    EXPECT_TRUE(inside(*rows[15]));
    // The row ends flush with the bottom of the view; the content moved by whole rows' worth.
    EXPECT_NEAR(rows[15]->ScreenRect().Y, viewport.ScreenRect().Y, 0.01f);
    scroll.BringChildIntoView(*rows[2]);
    EXPECT_TRUE(inside(*rows[2]));
    // Coming from below, the row stops at the near edge: its top, 90 above its Y, meets the view's
    // top, 600 above the view's Y.
    EXPECT_NEAR(rows[2]->ScreenRect().Y + 90, viewport.ScreenRect().Y + 600, 0.01f);
    // A row already visible does not move the content.
    const Vec2 before = scroll.Content()->AnchoredPosition();
    scroll.BringChildIntoView(*rows[3]);
    EXPECT_EQ(scroll.Content()->AnchoredPosition(), before);
}

TEST_F(ControlsTest, ScrollRectDragsWithInertiaAndSettlesElastically)
{
    UiBuilder root(*canvasObject);
    UiBuilder content = root.AddScrollList("List", 0);
    auto& scroll = *content.Object().Parent()->Parent()->GetComponent<ScrollRect>();
    for (int i = 0; i < 20; ++i)
        content.Child("Row").LayoutSize(-1, 100).Image(Color::White());
    ui.Update(0);
    const Vec2 c = Centre(*scroll.Viewport());
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 1, 1e-4f);
    // The 20 rows make 2000 of content for the view to pass over, so a drag of 300 from the top
    // leaves room to coast.
    inject.Drag(c, c + Vec2{0, 300}, 5);
    Step(7);
    const float afterDrag = scroll.Content()->AnchoredPosition().y;
    EXPECT_GT(afterDrag, 250);
    EXPECT_GT(scroll.Velocity().y, 0);
    Step(30);
    EXPECT_GT(scroll.Content()->AnchoredPosition().y, afterDrag); // coasts on
    // Five seconds of frames, after which the speed must be exactly 0 and not merely small.
    Step(300);
    EXPECT_FLOAT_EQ(scroll.Velocity().y, 0);

    // Pulled past the top, it springs back.
    scroll.StopMovement();
    scroll.SetVerticalNormalizedPosition(1);
    ui.Update(0);
    inject.Drag(c, c - Vec2{0, 300}, 5);
    Step(7);
    // Dragging down from the top pulls the content below its resting place at 0; two seconds later
    // it must be back within 1.
    EXPECT_LT(scroll.Content()->AnchoredPosition().y, -10);
    Step(120);
    EXPECT_NEAR(scroll.Content()->AnchoredPosition().y, 0, 1.0f);
}

TEST_F(ControlsTest, DragsAcrossANestedScrollGoToItsParent)
{
    UiBuilder root(*canvasObject);
    UiBuilder pages = root.AddScrollList("Pages", 0, false);
    auto& outer = *pages.Object().Parent()->Parent()->GetComponent<ScrollRect>();
    outer.Movement = ScrollRect::MovementType::Clamped;
    // Without inertia the content stays where the drag leaves it, so its position can be compared
    // afterwards.
    outer.Inertia = false;
    UiBuilder page = pages.Child("Page").LayoutSize(600, 600);
    UiBuilder rows = page.AddScrollList("Inner", 0);
    rows.Object().Parent()->Parent()->GetComponent<RectTransform>()->Stretch();
    auto& inner = *rows.Object().Parent()->Parent()->GetComponent<ScrollRect>();
    inner.Inertia = false;
    for (int i = 0; i < 10; ++i)
        rows.Child("Row").LayoutSize(-1, 100).Image(Color::White());
    pages.Child("Page2").LayoutSize(600, 600).Image(Color::White());
    ui.Update(0);
    const Vec2 c = Centre(*outer.Viewport());
    // 300 across against 20 down: the inner list scrolls vertically, so the drag has to reach the
    // outer one while the inner stays put.
    inject.Drag(c, c - Vec2{300, 20}, 6);
    Step(10);
    EXPECT_LT(outer.Content()->AnchoredPosition().x, -200);
    EXPECT_NEAR(inner.Content()->AnchoredPosition().y, 0, 0.01f);
    // Now the first page shows in the left half of the view.
    const Vec2 onPage = c - Vec2{200, 0};
    // 200 up against 20 across, starting on the first page, so this time the inner list keeps the
    // drag.
    inject.Drag(onPage, onPage + Vec2{20, 200}, 6);
    Step(10);
    EXPECT_GT(inner.Content()->AnchoredPosition().y, 150);
}

TEST_F(ControlsTest, InputFieldTakesTypedTextWhileSelected)
{
    UiBuilder root(*canvasObject);
    UiBuilder f = root.Child("Field").Size({600, 80}).Image({0.1f, 0.1f, 0.1f, 1});
    auto& field = f.Add<InputField>();
    auto& text = f.Child("Text").Stretch().Add<Text>();
    field.SetTextComponent(&text);
    field.CharacterLimit = 8;
    std::string submitted;
    auto sub = field.OnSubmit.Subscribe([&](const std::string& s) { submitted = s; });
    // Nothing is selected yet, so this text must be dropped and must not turn up once the field
    // gets focus.
    inject.Type("ignored");
    Step(2);
    EXPECT_EQ(field.GetText(), "");
    inject.Tap(Centre(f.Rect()));
    Step(3);
    EXPECT_TRUE(field.IsFocused());
    inject.Type("<b>hi</b> there");
    Step(2);
    // The limit of 8 counts the typed characters, markup included, so the text is cut before the
    // closing bracket.
    EXPECT_EQ(field.GetText(), "<b>hi</b");
    inject.Key(KeyCode::Backspace);
    Step(2);
    EXPECT_EQ(field.GetText(), "<b>hi</");
    EXPECT_FALSE(text.RichText()); // shown as typed
    inject.Key(KeyCode::Return);
    Step(2);
    EXPECT_EQ(submitted, "<b>hi</");

    field.Content = InputField::ContentType::IntegerNumber;
    field.SetText("");
    field.Append("-12a3.4");
    // The letter and the point are filtered out and the rest kept, a leading minus included.
    EXPECT_EQ(field.GetText(), "-1234");
}

} // namespace
