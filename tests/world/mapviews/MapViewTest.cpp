/*
 * Checks that a plate floats above the object it tracks at the right screen point, and that a
 * ground view mirrors the progress and status of a piece of work. The plate is named, parented and
 * given its layer by Initialize, then placed by a frame's updates. The ground view takes its first
 * values in Initialize and afterwards changes only when the work raises an event. Fakes for the
 * work, the fade and the bar record what reaches them, so no frame has to run in that test.
 */
#include "world/mapviews/MapView.hpp"

#include <gtest/gtest.h>

#include "core/config/GameConfig.hpp"
#include "core/shared/IIdentifiable.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Screen.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "world/camera/CameraController.hpp"

namespace QMX::World {
namespace {

class Plate final : public MapObjectMapView
{
public:
    using MapObjectMapView::MapObjectMapView;
};

struct Named final : Core::IIdentifiable
{
    std::string Id() const override { return "ABC"; }
    std::string ObjectName() const override { return "Depot"; }
    std::string AnalyticalType() const override { return "building"; }
};

TEST(MapView, FloatsItsHeightAboveTheTrackedPlaceWhereTheCameraSeesIt)
{
    engine::Screen::SetSize(640, 360);
    engine::SceneManager scenes;
    Core::UIConfig config;
    // The config supplies the height by which the plate is lifted off its target.
    config.defaultMapViewHeight = 8;
    engine::Scene& scene = scenes.CreateScene("Map");
    engine::SceneObject& eye = scene.CreateObject("Camera");
    eye.Transform().SetPosition({0, 0, -100});
    auto& camera = eye.AddComponent<engine::Camera>();
    auto& library = eye.AddComponent<CameraLibrary>();
    library.SetMainCamera(&camera);
    engine::SceneObject& host = scene.CreateObject("Host"); // stands at the screen's origin
    engine::SceneObject& building = scene.CreateObject("Building");
    building.Transform().SetPosition({10, 5, 0});
    engine::SceneObject& o = scene.CreateObject("Plate");
    o.AddComponent<engine::RectTransform>();
    o.AddComponent<engine::Canvas>();
    auto& plate = o.AddComponent<Plate>(config, &library, nullptr);
    plate.Initialize(Named{}, host, building);
    EXPECT_EQ(o.Name(), "ABC_Depot_MapView");
    EXPECT_EQ(o.Parent(), &host);
    EXPECT_EQ(o.Layer(), MapView::UiLayer);
    scenes.Update();
    scenes.LateUpdate();
    // The camera looks from z = -100, so up is towards negative z: a height of 8 over {10, 5, 0}
    // gives z = -8.
    const engine::Vec3 expected = camera.WorldToScreenPoint({10, 5, -8});
    EXPECT_NEAR(plate.ScreenPosition().x, expected.x, 1e-3);
    EXPECT_NEAR(plate.ScreenPosition().y, expected.y, 1e-3);
    EXPECT_NEAR(o.Transform().Position().x, expected.x, 1e-3) << "the canvas stands there";
    // The screen is 640 wide, so its centre is at x = 320.
    EXPECT_GT(expected.x, 320) << "east of the camera is right of the centre";
    scenes.UnloadAll();
}

// Changing Done or Status raises nothing by itself. A test must invoke the matching event for the
// view to notice.
class FakeWork final : public IProgressable
{
public:
    engine::Event<Core::ProgressionStatus> Progressed, StatusChanged;
    float Done = 0.25f;
    Core::ProgressionStatus Status = Core::ProgressionStatus::Progressing;
    engine::Event<Core::ProgressionStatus>& OnProgressChanged() override { return Progressed; }
    engine::Event<Core::ProgressionStatus>& OnStatusChanged() override { return StatusChanged; }
    float Progress() const override { return Done; }
    Core::ProgressionStatus ProgressStatus() const override { return Status; }
};

// Records each call as a pair of show and animate and leaves the alpha alone.
class FakeFade final : public engine::Component, public IFadeVisibility
{
public:
    std::vector<std::pair<bool, bool>> Calls;
    void Show(bool show, bool animate) override { Calls.emplace_back(show, animate); }
    void StopFade() override {}
};

class FakeBar final : public engine::Component, public IProgressBar
{
public:
    // Starts outside the range of progress, so a bar that was never set cannot pass for one at
    // zero.
    float Value = -1;
    void SetProgress(float p) override { Value = p; }
};

TEST(GroundView, FollowsItsWorkAndFadesOutWhileItIsPaused)
{
    engine::SceneManager scenes;
    engine::Scene& scene = scenes.CreateScene("Map");
    engine::SceneObject& building = scene.CreateObject("Building");
    engine::SceneObject& model = building.AddChild("Model");
    // The ground is sized from the model's scale: 60 / 30 = 2 and 21 / 21 = 1, and the larger
    // factor wins so that the ground covers both sides.
    model.Transform().SetLocalScale({60, 21, 1});
    model.AddComponent<engine::BoxCollider2D>();
    engine::SceneObject& o = scene.CreateObject("GroundView");
    o.AddComponent<engine::CanvasGroup>();
    auto& fade = o.AddComponent<FakeFade>();
    engine::SceneObject& ground = o.AddChild("Ground");
    auto& bar = ground.AddChild("Bar").AddComponent<FakeBar>();
    auto& view = o.AddComponent<GroundView>();
    FakeWork work;
    view.Initialize(work, building);
    EXPECT_FLOAT_EQ(ground.Transform().LocalScale().x, 2) << "the larger of 60/30 and 21/21";
    // Initialize sets the alpha to zero before the fade takes over. The fake fade never raises it,
    // which keeps that zero visible here.
    EXPECT_FLOAT_EQ(o.GetComponent<engine::CanvasGroup>()->Alpha(), 0);
    EXPECT_FLOAT_EQ(bar.Value, 0.25f);
    ASSERT_EQ(fade.Calls.size(), 1u);
    // The first show comes without animation; the later ones are animated.
    EXPECT_EQ(fade.Calls[0], (std::pair{true, false}));

    work.Done = 0.5f;
    work.Progressed.Invoke(work.Status);
    EXPECT_FLOAT_EQ(bar.Value, 0.5f);
    // The work's own Status stays Progressing throughout, so the fade out on Paused must come from
    // the value carried by the event. Completed still shows the view rather than hiding it.
    work.StatusChanged.Invoke(Core::ProgressionStatus::Paused);
    work.StatusChanged.Invoke(Core::ProgressionStatus::Progressing);
    work.StatusChanged.Invoke(Core::ProgressionStatus::Completed);
    EXPECT_EQ(fade.Calls,
              (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}, {true, true}, {true, true}}));
    // The work is declared after the scene manager and would be destroyed before it, so the view
    // is unloaded while the work still exists.
    scenes.UnloadAll();
}

} // namespace
} // namespace QMX::World
