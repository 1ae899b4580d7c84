// Screen-edge arrows on a 2560x1440 canvas whose arrows' layer is inset 90 units from each edge, over an
// orthographic map camera that sees 100 km up and down from the origin: where an arrow stands, where it turns,
// when it shows and what a tap on it does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "core/contracts/ViewHosts.hpp"
#include "engine/log/MemorySink.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiBuilder.hpp"
#include "hud/pointers/LeadingPointerSystem.hpp"
#include "support/fakes/FakeMapCamera.hpp"
#include "support/fakes/FakeSharedResources.hpp"
#include "support/fakes/FakeTutorial.hpp"
#include "ui/support/UiTest.hpp"
#include "world/camera/IMapCameraController.hpp"

namespace {

using QMX::Hud::LeadingPointer;
using QMX::Hud::LeadingPointerSystem;
using QMX::Hud::PointerMargins;
using QMX::Hud::PointerSettings;

// The rule tests hand these two straight to LeadingPointer's static functions, with no canvas or
// system involved. Together they leave a rectangle from x 90 to 2470 and from y 90 to 1350, and
// the expected numbers below follow from it.
const engine::Vec2 kScreen{2560, 1440};
const PointerMargins kMargins{90, 90, 90, 90};

// The result is compared with offScreen, so IsOnScreen gives true for a point beyond a margin line
// and false for one inside. A point exactly on a line, such as x 90 or x 2470, gives false; half a
// pixel further out, at 89.5 or 2470.5, it gives true.
TEST(LeadingPointerRules, APointIsOffScreenOnlyBeyondAMarginLine)
{
    struct Case
    {
        engine::Vec2 point;
        bool offScreen;
    } const cases[] = {
        {{1280, 720}, false},    {{90, 720}, false},     {{89.5f, 720}, true},  {{2470, 720}, false},
        {{2470.5f, 720}, true},  {{1280, 90}, false},    {{1280, 89.5f}, true}, {{1280, 1350}, false},
        {{1280, 1350.5f}, true}, {{-4000, -4000}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LeadingPointer::IsOnScreen(c.point, kScreen, kMargins), c.offScreen) << c.point.x << "," << c.point.y;
}

// The axes are limited separately: (-500, 700) becomes (90, 700) with its height untouched, while
// (3000, 2000) is beyond both lines and ends in the corner (2470, 1350). Points inside or on a
// line come back unchanged.
TEST(LeadingPointerRules, TheArrowIsClampedIntoTheMarginRectangle)
{
    struct Case
    {
        engine::Vec2 point, clamped;
    } const cases[] = {
        {{1000, 500}, {1000, 500}}, {{-500, 700}, {90, 700}},     {{3000, 2000}, {2470, 1350}},
        {{1280, -10}, {1280, 90}},  {{2470, 1350}, {2470, 1350}},
    };
    for (const Case& c : cases) {
        const engine::Vec2 at = LeadingPointer::Clamp(c.point, kScreen, kMargins);
        EXPECT_EQ(at.x, c.clamped.x) << c.point.x << "," << c.point.y;
        EXPECT_EQ(at.y, c.clamped.y) << c.point.x << "," << c.point.y;
    }
}

// KeepClear shifts the arrow along one axis until its edge, 55 from its centre, just touches the
// control. Below the bar, whose lower edge is y 1290, that is 1290 - 55 = 1235; above the button,
// whose top is 40 + 150 = 190, it is 190 + 55 = 245.
TEST(LeadingPointerRules, AClampedArrowStepsOffTheControlsItWouldCoverToTheNearestFreeSide)
{
    // A bar over the top of the screen and a button in the lower-left corner, with the arrow's half size 55.
    const std::vector<engine::Rect> controls{{0, 1290, 2560, 150}, {40, 40, 150, 150}};
    struct Case
    {
        const char* where;
        engine::Vec2 point, kept;
    } const cases[] = {
        {"clear of both: where it was", {1000, 500}, {1000, 500}},
        {"under the bar: below it", {90, 1350}, {90, 1235}},
        {"on the button: above it, the nearer side", {90, 120}, {90, 245}},
        {"on the button's top edge: above it", {150, 200}, {150, 245}},
    };
    // From (90, 120) going up to y 245 costs 125 pixels and going right to x 245 costs 155, so up
    // wins; left and down would end at -15, beyond the margins. At (150, 200) the centre is
    // already above the button, but the arrow reaches down to 145 and still covers it.
    for (const Case& c : cases) {
        const engine::Vec2 at = LeadingPointer::KeepClear(c.point, 55, controls, kScreen, kMargins);
        EXPECT_EQ(at.x, c.kept.x) << c.where;
        EXPECT_EQ(at.y, c.kept.y) << c.where;
    }
    // Where every side leaves the screen's margins or lands on another control, it stays.
    const std::vector<engine::Rect> wall{{0, 0, 2560, 1440}};
    // The ways out of this wall are x -55 or 2615 and y -55 or 1495, all beyond the margins, so
    // the point comes back as it went in.
    const engine::Vec2 stuck = LeadingPointer::KeepClear({500, 500}, 55, wall, kScreen, kMargins);
    EXPECT_EQ(stuck.x, 500);
    EXPECT_EQ(stuck.y, 500);
}

// Angles run counter-clockwise from pointing right, with y up, and straight down must come back as
// 270, not -90. The check compares plain numbers without wrapping, so the same direction given as
// a negative angle would fail.
TEST(LeadingPointerRules, TheTurnIsTheDirectionFromTheLookedAtPointInDegreesModulo360)
{
    struct Case
    {
        engine::Vec2 lookedAt, target;
        float degrees;
    } const cases[] = {
        {{0, 0}, {10, 0}, 0}, {{0, 0}, {0, 10}, 90},   {{0, 0}, {-10, 0}, 180},     {{0, 0}, {0, -10}, 270},
        {{5, 5}, {6, 6}, 45}, {{0, 0}, {-1, -1}, 225}, {{3, 3}, {3.000001f, 3}, 0}, // shorter than 0.00001: no
                                                                                    // direction
    };
    for (const Case& c : cases)
        EXPECT_NEAR(LeadingPointer::RotationToward(c.lookedAt, c.target), c.degrees, 0.01f)
            << c.target.x << "," << c.target.y;
}

// The ratio is the screen over the reference size: 1000x1440 gives 1000 / 2560 = 0.390625 across
// and 1 upwards, and the smaller one is taken.
TEST(LeadingPointerRules, TheScreenScaleIsTheSmallerAxisRatio)
{
    struct Case
    {
        engine::Vec2 screen;
        float scale;
    } const cases[] = {{{2560, 1440}, 1}, {{1280, 720}, 0.5f}, {{2560, 720}, 0.5f}, {{1000, 1440}, 0.390625f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(LeadingPointer::ScreenScale(c.screen, {2560, 1440}), c.scale)
            << c.screen.x << "x" << c.screen.y;
}

// A plain perspective divide by a negative depth mirrors the point, so a target behind the camera
// on the right would come out on the left and its arrow would send the player the wrong way. That
// is why the side is checked here and not an exact place.
TEST(LeadingPointerRules, ATargetBehindTheCameraLandsOnItsOwnSide)
{
    engine::CameraProjection camera;
    // Seen from z -100, the targets at z -200 lie 100 units behind the camera, and the one at z
    // -100 lies in the camera's own plane, where the depth is 0.
    camera.Position = {0, 0, -100};
    camera.FieldOfView = 60;
    camera.TargetWidth = 2560;
    camera.TargetHeight = 1440;
    struct Case
    {
        engine::Vec3 target;
        bool right;
    } const cases[] = {{{50, 0, -200}, true}, {{-50, 0, -200}, false}, {{50, 0, -100}, true}};
    for (const Case& c : cases) {
        const engine::Vec2 at = LeadingPointer::ScreenPointOf(camera, c.target);
        EXPECT_EQ(at.x > 1280, c.right) << c.target.x << "," << c.target.z << " at " << at.x;
        // At depth 0 a bare division would give infinity or NaN, which would then spread into the
        // arrow's position.
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y));
    }
}

// Runs a real LeadingPointerSystem on the test canvas, with fakes for the tutorial, the map camera
// and the shared colours. A test starts pointers, lets frames or seconds pass, then reads an
// arrow's alpha, turn or screen rectangle, or taps it and looks at what the fake camera recorded.
// Members are built in the order written, so the hosts and fakes must stay above system, whose
// initialiser takes them.
struct Arrows : QMX::UI::test::UiTest
{
    engine::UiBuilder arrowsHost = Host("LeadingArrows");
    engine::UiBuilder other = Host("Other");
    // The third place is the layer the arrows are put in; one plain object fills the others.
    QMX::Core::ViewHosts hosts{other.Object(), other.Object(), arrowsHost.Object(), other.Object(), other.Object()};
    qmxtest::FakeTutorial tutorial;
    qmxtest::FakeSharedResources shared;
    qmxtest::FakeMapCamera mapCamera;
    engine::Camera* camera = nullptr;
    LeadingPointerSystem system{hosts, {tutorial, mapCamera, tweens, shared}};

    Arrows()
    {
        // The arrows' margins are taken from this layer's insets, so this call is the source of
        // the 90 pixels expected in the tests below.
        arrowsHost.Stretch({90, 90, 90, 90});
        shared.Colors["PrimaryColor"].Set({0.2f, 0.3f, 0.9f, 1});
        engine::SceneObject& cameraObject = scenes.ActiveScene().CreateObject("MainCamera");
        cameraObject.Transform().SetPosition({0, 0, -100});
        camera = &cameraObject.AddComponent<engine::Camera>();
        camera->Orthographic = true;
        // Half the screen's height, 720 pixels, shows 100 km, so one km is 7.2 pixels. The
        // expected places below use that factor.
        camera->OrthographicSize = 100; // 177.8 km to each side
        system.SetMainCamera(camera);
        Step();
    }
    // The screen size is static state shared by all tests in the process. Without this reset, the
    // test that shrinks the screen would hand its size on to the next one.
    ~Arrows() override { engine::Screen::SetSize(2560, 1440); }

    // Member initialisers above already call this, which works because canvasObject belongs to the
    // base class and is built before them.
    engine::UiBuilder Host(const char* name)
    {
        engine::UiBuilder host = engine::UiBuilder(*canvasObject).Child(name);
        host.Stretch();
        return host;
    }
    PointerSettings Icon(const char* icon = "💰")
    {
        PointerSettings s;
        s.SetPointerIcon(icon);
        return s;
    }
    // Starts a pointer through the system and looks it up again by the id it returned. Clearing a
    // pointer removes its arrow, so a test must not go on using the reference after that.
    LeadingPointer& Start(engine::Vec3 target, bool hideWhenInView, const PointerSettings& s)
    {
        const std::string id = system.StartPointer(target, hideWhenInView, s);
        EXPECT_EQ(id.size(), 16u);
        return *system.Pointer(id);
    }
    // Takes the middle of the screen rectangle, so the result is in screen pixels and does not
    // depend on the arrow's pivot.
    engine::Vec2 CentreOf(const LeadingPointer& p)
    {
        const engine::Rect r = p.Object().GetComponent<engine::RectTransform>()->ScreenRect();
        return {r.X + r.Width / 2, r.Y + r.Height / 2};
    }
    // Gives the smaller angle between the two directions: 359 against 0 leaves 359 after fmod, and
    // min(359, 1) makes it 1 degree off.
    static float TurnOff(const LeadingPointer& p, float degrees)
    {
        const float off = std::fmod(std::abs(p.Rotation() - degrees), 360.0f);
        return std::min(off, 360 - off);
    }
    engine::SceneObject& Background(LeadingPointer& p) { return *Find(p.Object(), "Background"); }
};

// A target 400 km to the right projects to x 1280 + 400 * 7.2 = 4160 and is clamped to 2470, while
// (50, 20) lands in view at (1640, 864). In view the arrow stands on its target and points down,
// at 270; beyond the margins it turns towards the target, so up and left is 135.
TEST_F(Arrows, WhereTheTargetLiesDecidesWhereTheArrowStandsAndWhereItTurns)
{
    struct Case
    {
        const char* where;
        engine::Vec3 target;
        engine::Vec2 at;
        float degrees;
    } const cases[] = {
        {"on screen: on the target, pointing down", {50, 20, 0}, {1280 + 50 * 7.2f, 720 + 20 * 7.2f}, 270},
        {"far right", {400, 0, 0}, {2470, 720}, 0},
        {"far left and up", {-400, 400, 0}, {90, 1350}, 135},
        {"below", {0, -300, 0}, {1280, 90}, 270},
        // 90 px in from the left edge is (90 - 1280) / 7.2 km from the middle.
        {"exactly on the left margin line: in view", {(90 - 1280) / 7.2f, 0, 0}, {90, 720}, 270},
    };
    for (const Case& c : cases) {
        LeadingPointer& p = Start(c.target, false, Icon());
        Step();
        const engine::Vec2 at = CentreOf(p);
        EXPECT_NEAR(at.x, c.at.x, 1) << c.where;
        EXPECT_NEAR(at.y, c.at.y, 1) << c.where;
        EXPECT_LT(TurnOff(p, c.degrees), 0.5f) << c.where << ": " << p.Rotation();
        // Removes this case's arrow before the next one starts, so a pass has a single arrow on
        // the layer.
        system.ClearAllPointers();
        Step();
    }
}

TEST_F(Arrows, AnArrowThatStaysFadesInAtItsStartAndShowsAlsoInViewAndDuringALesson)
{
    LeadingPointer& p = Start({10, 10, 0}, false, Icon());
    EXPECT_EQ(p.Alpha(), 0);
    Seconds(0.15);
    EXPECT_GT(p.Alpha(), 0);
    EXPECT_LT(p.Alpha(), 1) << "still fading in";
    // Together with the 0.15 s above this makes 0.35 s, by which time the fade must be complete.
    Seconds(0.2);
    EXPECT_EQ(p.Alpha(), 1);
    tutorial.Running = "FirstSteps";
    // Longer than a fade, so an arrow that had begun to hide would have reached 0 by now.
    Seconds(0.5);
    EXPECT_EQ(p.Alpha(), 1) << "a lesson does not hide it";
    Tap(Background(p));
    EXPECT_EQ(mapCamera.Centres.size(), 1u) << "and it takes taps";
}

// An arrow of this kind shows while its target is beyond the margins and no lesson runs. The test
// takes one arrow through shown, hidden by a lesson and shown again, and taps it in the first two
// states.
TEST_F(Arrows, AnArrowThatHidesInViewShowsOnlyOffScreenWithoutALessonAndTakesTapsOnlyThen)
{
    LeadingPointer& p = Start({400, -30, 0}, true, Icon());
    EXPECT_EQ(p.Alpha(), 0) << "it starts hidden";
    Seconds(0.4);
    EXPECT_EQ(p.Alpha(), 1) << "off screen it fades in";
    Tap(Background(p));
    ASSERT_EQ(mapCamera.Centres.size(), 1u);
    // The camera is sent to the target's own position, (400, -30), not to the place at the
    // screen's edge where the arrow was clamped.
    EXPECT_EQ(mapCamera.Centres[0].Target.x, 400);
    EXPECT_EQ(mapCamera.Centres[0].Target.y, -30);
    EXPECT_EQ(mapCamera.Centres[0].Speed, LeadingPointer::FocusSpeed);
    EXPECT_TRUE(mapCamera.Centres[0].Animate);
    EXPECT_FALSE(mapCamera.Centres[0].Zoom.has_value()) << "the zoom stays";

    tutorial.Running = "FirstSteps";
    Step();
    EXPECT_GT(p.Alpha(), 0.5f) << "it fades out over 0.35 s";
    Seconds(0.4);
    EXPECT_EQ(p.Alpha(), 0) << "a lesson hides it";
    // The tap is aimed at the same spot as before, and the record must stay at the one centring
    // from the earlier tap.
    Tap(Background(p));
    EXPECT_EQ(mapCamera.Centres.size(), 1u) << "a hidden arrow takes no tap";
    tutorial.Running.reset();
    Seconds(0.4);
    EXPECT_EQ(p.Alpha(), 1) << "the lesson's end brings it back";

    // This target projects to (1352, 792), well inside the margins. The wait is longer than a
    // fade, so an arrow that was going to show would be visible by then.
    LeadingPointer& inView = Start({10, 10, 0}, true, Icon());
    Seconds(0.5);
    EXPECT_EQ(inView.Alpha(), 0) << "a target in view needs no arrow";
}

// Both pointers get the same settings and both targets are off screen, so the difference comes
// from hideWhenInView alone.
TEST_F(Arrows, AVisibilityFunctionHidesOnlyArrowsThatHideInView)
{
    bool allowed = false;
    PointerSettings s = Icon();
    // The function captures the local by reference, so flipping it later reaches the running
    // pointer without new settings.
    s.MakeVisibilityDynamic([&allowed] { return allowed; });
    LeadingPointer& hiding = Start({400, 0, 0}, true, s);
    LeadingPointer& staying = Start({-400, 0, 0}, false, s);
    Seconds(0.5);
    EXPECT_EQ(hiding.Alpha(), 0) << "off screen, but the function says no";
    EXPECT_EQ(staying.Alpha(), 1) << "the function does not touch an arrow that stays";
    allowed = true;
    Seconds(0.5);
    EXPECT_EQ(hiding.Alpha(), 1);
}

TEST_F(Arrows, IconAndColoursComeFromTheSettingsOrTheirFunctionsEveryFrame)
{
    LeadingPointer& none = Start({400, 0, 0}, false, PointerSettings());
    Step();
    EXPECT_FALSE(Find(none.Object(), "Icon")->ActiveSelf()) << "no icon and no icon function";
    EXPECT_EQ(Find(none.Object(), "Background")->GetComponent<engine::Image>()->GetColor(),
              (engine::Color{0.2f, 0.3f, 0.9f, 1}))
        << "the shared primary colour by default";

    std::string icon = "📦";
    engine::Color tint{1, 0, 0, 1}, back{0, 1, 0, 1};
    PointerSettings s;
    s.MakeIconDynamic([&icon] { return icon; })
        .MakeIconColorDynamic([&tint] { return tint; })
        .MakeBackgroundColorDynamic([&back] { return back; });
    LeadingPointer& dynamic = Start({400, 0, 0}, false, s);
    Step();
    // The components are fetched once and read again after the values change, so the test also
    // shows that the arrow updates its text and image in place and does not build new ones.
    auto* label = Find(dynamic.Object(), "Icon")->GetComponent<engine::Text>();
    auto* background = Find(dynamic.Object(), "Background")->GetComponent<engine::Image>();
    EXPECT_EQ(label->GetText(), "📦");
    EXPECT_EQ(label->GetColor(), tint);
    EXPECT_EQ(background->GetColor(), back);
    // The setting functions read these locals by reference, and a single frame must be enough for
    // the new values to show.
    icon = "💎";
    tint = {0, 0, 1, 1};
    back = {1, 1, 0, 1};
    Step();
    EXPECT_EQ(label->GetText(), "💎");
    EXPECT_EQ(label->GetColor(), tint);
    EXPECT_EQ(background->GetColor(), back);
}

// The insets differ on every side, so a mixed-up side would be noticed. OffsetMin gives left 90 *
// 1.5 = 135 and bottom 60 * 1.5 = 90; OffsetMax is negative for an inset, so -30 gives right 30 *
// 1.5 = 45.
TEST_F(Arrows, MarginsAreTheLayersInsetsScaledAndCutToWholePixels)
{
    engine::RectTransform& host = arrowsHost.Rect();
    host.SetOffsetMin({90, 60});
    host.SetOffsetMax({-30, -45});
    const PointerMargins m = LeadingPointer::Margins(host, 1.5f);
    EXPECT_EQ(m.Left, 135);
    EXPECT_EQ(m.Bottom, 90);
    EXPECT_EQ(m.Right, 45);
    EXPECT_EQ(m.Top, 67) << "67.5 cut to 67";
}

TEST_F(Arrows, TheMarginsFollowTheScreenSize)
{
    LeadingPointer& p = Start({400, 0, 0}, false, Icon());
    Step();
    EXPECT_NEAR(CentreOf(p).x, 2560 - 90, 1);
    // The screen and the injected input are told their size separately, so both calls are needed.
    // The scale becomes 0.5, which turns the margin of 90 into 45 and puts the right line at 1280
    // - 45 = 1235.
    engine::Screen::SetSize(1280, 720);
    input.SetScreenSize(1280, 720);
    Step(2);
    EXPECT_NEAR(CentreOf(p).x, 1280 - 45, 1) << "half the screen, half the margin";
}

// Arrows whose clamped places lie on a control that takes taps must move off it, while controls
// that are hidden or let taps through must not push an arrow away.
TEST_F(Arrows, ArrowsKeepOffTheControlsOfTheShownModeView)
{
    // The mode views' host: the map's view with its top bar and a corner button, and a hidden view whose panel
    // covers nothing.
    engine::UiBuilder modes = Host("ModeViews");
    engine::UiBuilder map = modes.Child("MapView");
    map.Stretch();
    engine::UiBuilder bar = map.Child("TopBar");
    // The bar fills y 1290 to 1440 over the full width, so it covers (90, 1350), where the arrow
    // for the upper-left target is clamped.
    bar.Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 150}).Image(engine::Color::White());
    engine::UiBuilder corner = map.Child("Corner");
    // The button spans 40 to 190 both ways and so covers (90, 90), where the arrow for the
    // lower-left target is clamped.
    corner.Anchors({0, 0}, {0, 0}).Pivot({0, 0}).Position({40, 40}).Size({150, 150}).Image(engine::Color::White());
    // An anchor the lessons point at and a tooltip that lets taps through lie in the middle: they take no tap.
    map.Child("Anchor").Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Size({300, 300});
    engine::UiBuilder tooltip = map.Child("Tooltip");
    tooltip.Anchors({0.5f, 0.5f}, {0.5f, 0.5f}).Position({0, -300}).Size({300, 200}).Image(engine::Color::White());
    tooltip.Get<engine::Image>()->RaycastTarget = false;
    engine::UiBuilder hidden = modes.Child("OtherView");
    hidden.Stretch();
    // If it counted, this panel would reach up to y 600 and lie over (1280, 90), the place of the
    // arrow for the target below.
    hidden.Child("Panel").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Size({0, 600});
    hidden.Object().SetActive(false);
    LeadingPointer& before = Start({-400, 400, 0}, false, Icon());
    // The call comes after one pointer has started and before the others, so both orders are
    // covered.
    system.KeepClearOfControls(modes.Object());
    LeadingPointer& after = Start({-400, -400, 0}, false, Icon());
    LeadingPointer& below = Start({0, -300, 0}, false, Icon());
    LeadingPointer& middle = Start({0, 0, 0}, false, Icon());
    Step(2);
    // The comparisons are strict, so rectangles that only touch do not overlap. That matters
    // because an arrow moved off a control stands flush with its edge.
    const auto overlaps = [this](LeadingPointer& p, engine::UiBuilder& control) {
        const engine::Rect a = p.Object().GetComponent<engine::RectTransform>()->ScreenRect();
        const engine::Rect b = control.Rect().ScreenRect();
        return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
    };
    EXPECT_FALSE(overlaps(before, bar)) << "an arrow made before the controls were named keeps off them too";
    EXPECT_NEAR(CentreOf(before).x, 90, 1) << "it stays at the left margin, below the bar";
    EXPECT_FALSE(overlaps(after, corner)) << "a tap on the corner's button reaches the button";
    EXPECT_NEAR(CentreOf(below).y, 90, 1) << "the hidden view's panel covers nothing";
    const engine::Vec2 onTarget = CentreOf(middle);
    EXPECT_NEAR(onTarget.x, 1280, 1) << "an arrow on its place stays there, over the anchor and the tooltip";
    EXPECT_NEAR(onTarget.y, 720, 1);
    system.ClearAllPointers();
    Step();
}

TEST_F(Arrows, ClearingRemovesTheArrowAndAnUnknownIdOnlyWarns)
{
    const std::string a = system.StartPointer({400, 0, 0}, false, Icon());
    const std::string b = system.StartPointer({-400, 0, 0}, false, Icon());
    EXPECT_NE(a, b);
    EXPECT_EQ(system.Arrow(a)->Name(), "Pointer_" + a);
    // The sink collects what is logged from here on, so the first clear can be shown to be silent
    // before the second one, with the same id, warns.
    engine::ScopedMemorySink log;
    system.ClearPointer(a);
    EXPECT_FALSE(log->Contains(engine::LogLevel::Warning, "Tried to clear"));
    system.ClearPointer(a);
    EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "Tried to clear a pointer with non-existing id: " + a));
    // The count falls with the call itself, before a frame has passed, and the other pointer is
    // untouched.
    EXPECT_EQ(system.Count(), 1u);
    system.ClearAllPointers();
    Step();
    EXPECT_EQ(system.Count(), 0u);
    int left = 0;
    // A child that is already being destroyed may still be listed under its parent, so such
    // children are left out of the count.
    for (engine::SceneObject& child : arrowsHost.Object().Children())
        left += !child.IsDestroying();
    EXPECT_EQ(left, 0) << "their objects go too";
}

} // namespace
