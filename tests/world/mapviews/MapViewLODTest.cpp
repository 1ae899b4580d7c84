/*
 * Drives map plates through zoom levels and checks how they scale, restyle, hide and cull. A fake
 * camera supplies the zoom. The level component turns it into Low, Medium or High and raises an
 * event on a change, and the follower components on child objects restyle themselves from that
 * state. Changes are eased by the shared tween manager, so the tests step frames by hand and wait
 * long enough for a tween to end. The billboard test at the end needs no levels: it sets screen
 * positions directly and looks at whether the canvas stays enabled.
 */
#include "world/mapviews/MapViewLOD.hpp"

#include <gtest/gtest.h>

#include "core/config/GameConfig.hpp"
#include "core/shared/SharedSignals.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/signals/SignalBus.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/layout/LayoutElement.hpp"
#include "world/camera/IMapCameraController.hpp"
#include "world/mapviews/Billboard.hpp"

namespace QMX::World {
namespace {

// Only the zoom carries state here. The setters for movement, limits and centring do nothing, so a
// test changes the level by writing Zoom and running a frame.
class FakeCamera final : public IMapCameraController
{
public:
    // Above the Local view's High threshold of 2.5, so a new plate starts in High.
    double Zoom = 3;
    bool IsMovable() const override { return true; }
    void SetIsMovable(bool) override {}
    bool TutorialCameraLock() const override { return false; }
    void SetTutorialCameraLock(bool) override {}
    engine::Vec2 CameraPanLimitsLeftCorner() const override { return {}; }
    engine::Vec2 CameraPanLimitsRightCorner() const override { return {}; }
    engine::Vec3 CameraPosition() const override { return {}; }
    double CurrentZoomFactor() const override { return Zoom; }
    void ChangeCameraPanLimits(engine::Vec2, engine::Vec2) override {}
    void CenterCameraOn(engine::Vec2, bool, std::optional<float>, float) override {}
    void TrackTransform(engine::Transform*) override {}
    void SetCameraZoom(double z) override { Zoom = z; }
    void CancelCenteringAnimation() override {}
};

struct Lod : ::testing::Test
{
    engine::SceneManager scenes;
    engine::SignalBus bus;
    engine::TweenManager tweens;
    FakeCamera camera;
    // Initialised from the scene manager, which must therefore be declared before it.
    engine::Scene* scene = &scenes.CreateScene("Map");

    Lod() { bus.Declare<Core::MapViewChanged>(); }
    // Unloading in the destructor's body destroys the plates while the bus, the tweens and the
    // camera they were given still exist. Members die only after the body, the scene manager last
    // of these.
    ~Lod() override { scenes.UnloadAll(); }
    // One call runs a whole frame: components first, then the tweens by 1/60 s, then the end of
    // the frame. Frame(15) is a quarter of a second.
    void Frame(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            scenes.Update();
            scenes.LateUpdate();
            tweens.Update(1.0f / 60, 1.0f / 60);
            scenes.EndOfFrame();
        }
    }
    // The level component sits on the root and the followers go on the child handed back through
    // content. No state is chosen yet; that takes a first frame.
    MapViewLOD& Plate(engine::SceneObject*& content)
    {
        engine::SceneObject& root = scene->CreateObject("Plate");
        root.AddComponent<engine::RectTransform>();
        auto& lod = root.AddComponent<MapViewLOD>(camera, &bus, tweens);
        content = &root.AddChild("Label");
        content->AddComponent<engine::RectTransform>();
        return lod;
    }
};

// Each threshold belongs to the level above it: on Local, 2.0 is already Medium and 2.5 already
// High. Global uses its own, much smaller numbers, so 0.25 is Medium there.
TEST_F(Lod, ThresholdsAreInclusiveAtBothEnds)
{
    engine::SceneObject* label = nullptr;
    MapViewLOD& lod = Plate(label);
    struct Case
    {
        Core::MapViewState view;
        double zoom;
        LodState state;
    } const cases[] = {
        {Core::MapViewState::Local, 1.7, LodState::Low},      {Core::MapViewState::Local, 2.0, LodState::Medium},
        {Core::MapViewState::Local, 2.5, LodState::High},     {Core::MapViewState::Global, 0.2, LodState::Low},
        {Core::MapViewState::Global, 0.25, LodState::Medium}, {Core::MapViewState::Global, 0.3, LodState::High}};
    for (const auto& c : cases) {
        lod.viewThresholds = c.view;
        EXPECT_EQ(lod.StateForZoom(c.zoom), c.state) << c.zoom;
    }
}

TEST_F(Lod, StartsWithoutAnimationThenTweensAtItsSpeedAndSnapsOnViewChanges)
{
    engine::SceneObject* label = nullptr;
    MapViewLOD& lod = Plate(label);
    std::vector<LodState> seen;
    auto sub = lod.OnLodStateChanged.Subscribe([&](LodState s) { seen.push_back(s); });
    Frame();
    EXPECT_EQ(lod.CurrentState(), LodState::High);
    EXPECT_FLOAT_EQ(lod.Object().Transform().LocalScale().x, 1.0f) << "the first state comes without animation";

    camera.Zoom = 2.0;
    Frame();
    EXPECT_EQ(lod.CurrentState(), LodState::Medium);
    // One frame after the change the state is already Medium, but the scale is still on its way
    // from 1 to 0.65.
    EXPECT_GT(lod.Object().Transform().LocalScale().x, 0.65f) << "tweened";
    EXPECT_TRUE(tweens.IsTweening("MapViewLOD.Scale"));
    // The scale drops by 0.35 on three axes, a length of 0.35 * 1.732 = 0.61. At 2.5 per second
    // that takes 0.24 s, about 15 frames, so 20 are enough.
    Frame(20); // speed-based over the scale vector's length: 0.61 units at 2.5 per second
    EXPECT_NEAR(lod.Object().Transform().LocalScale().x, 0.65f, 1e-4);

    camera.Zoom = 1.0;
    // No frame runs between the signal and the checks, so the handler itself must read the new
    // zoom and set the scale without a tween.
    bus.Fire(Core::MapViewChanged{Core::MapViewState::Local});
    EXPECT_EQ(lod.CurrentState(), LodState::Low);
    EXPECT_FLOAT_EQ(lod.Object().Transform().LocalScale().x, 0.45f) << "a view switch re-evaluates at once";
    // The first state is reported too, and each change comes once.
    EXPECT_EQ(seen, (std::vector<LodState>{LodState::High, LodState::Medium, LodState::Low}));
}

TEST_F(Lod, FollowersRestyleAndFallBackToWhatTheyHadWhenTheyWoke)
{
    engine::SceneObject* label = nullptr;
    MapViewLOD& lod = Plate(label);
    auto& text = label->AddComponent<engine::Text>();
    text.SetFontSize(40);
    auto& font = label->AddComponent<MapViewLODFontSize>(tweens);
    // The font has an entry for Low only and the layout one for Medium only, so each must fall
    // back to its own original values in the other states.
    font.elementSettings = {{LodState::Low, 20}};
    auto& element = label->AddComponent<engine::LayoutElement>();
    element.SetPreferredWidth(120);
    element.SetPreferredHeight(30);
    auto& layout = label->AddComponent<MapViewLODLayoutElement>(tweens);
    layout.elementSettings = {{LodState::Medium, 80, 20}};
    engine::SceneObject& badge = label->AddChild("Badge");
    badge.AddComponent<engine::CanvasGroup>();
    auto& hide = badge.AddComponent<MapViewLODHide>(tweens);
    // Medium and everything below it hide the badge, which leaves High as the one state that shows
    // it.
    hide.hideStateAndBelow = LodState::Medium;
    Frame();
    EXPECT_LT(badge.GetComponent<engine::CanvasGroup>()->Alpha(), 0.5f) << "woke hidden, before the first state";
    Frame(15);
    EXPECT_FLOAT_EQ(badge.GetComponent<engine::CanvasGroup>()->Alpha(), 1) << "shown only in High";
    // The badge lets touches through even when it is fully visible.
    EXPECT_FALSE(badge.GetComponent<engine::CanvasGroup>()->BlocksRaycasts);

    camera.Zoom = 2.0;
    Frame(15);
    EXPECT_FLOAT_EQ(element.PreferredWidth(), 80);
    EXPECT_FLOAT_EQ(text.FontSize(), 40) << "no entry for Medium: the size it woke with";
    EXPECT_FLOAT_EQ(badge.GetComponent<engine::CanvasGroup>()->Alpha(), 0);
    camera.Zoom = 1.0;
    Frame(15);
    EXPECT_FLOAT_EQ(text.FontSize(), 20);
    // Low has no layout entry, so the width returns from 80 to the 120 it had on waking.
    EXPECT_FLOAT_EQ(element.PreferredWidth(), 120);
    EXPECT_EQ(layout.OriginalSettings().PreferredHeight, 30);
    (void)lod;
}

class TestPlate final : public Billboard
{
public:
    using Billboard::Billboard;
    float MapViewHeight() const override { return 1; }
};

TEST(Billboard, CullsBeyondTheMarginsAndComesBackWhenTheCameraMovesIt)
{
    engine::Screen::SetSize(640, 360);
    engine::SceneManager scenes;
    Core::UIConfig config;
    config.mapUIScale = 0.8f;
    engine::Scene& scene = scenes.CreateScene("Map");
    engine::SceneObject& eye = scene.CreateObject("Camera");
    eye.AddComponent<engine::Camera>();
    engine::SceneObject& plate = scene.CreateObject("Plate");
    plate.AddComponent<engine::RectTransform>();
    auto& canvas = plate.AddComponent<engine::Canvas>();
    auto& board = plate.AddComponent<TestPlate>(config, nullptr);
    board.SetMainCamera(eye.GetComponent<engine::Camera>());
    const auto frame = [&] {
        scenes.Update();
        scenes.LateUpdate();
    };
    // The side margin lies between these two probes: 149 pixels left of the screen still draws,
    // 151 does not.
    board.SetScreenPosition({-149, 100});
    frame();
    EXPECT_TRUE(canvas.Enabled());
    EXPECT_FLOAT_EQ(plate.Transform().LocalScale().x, 0.8f);
    board.SetScreenPosition({-151, 100});
    frame();
    EXPECT_FALSE(canvas.Enabled());
    // The position and the camera change in the same step, so this shows that the canvas returns
    // after both, not which of them brings it back.
    board.SetScreenPosition({100, 100});
    eye.Transform().SetPosition({1, 0, 0});
    frame();
    EXPECT_TRUE(canvas.Enabled());
    // The margins differ by side. With a height of 360, y = 409 is 49 above the top and visible,
    // while exactly 50 above is already out. The bottom allows far more.
    EXPECT_TRUE(Billboard::IsVisible({700, 409}, 640, 360));
    EXPECT_FALSE(Billboard::IsVisible({100, 410}, 640, 360)) << "50 above the top";
    EXPECT_FALSE(Billboard::IsVisible({100, -286}, 640, 360)) << "285 below the bottom";
    scenes.UnloadAll();
}

} // namespace
} // namespace QMX::World
