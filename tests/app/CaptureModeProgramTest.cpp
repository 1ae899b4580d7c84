// The marketing capture mode in the real game, run as `--capture-mode` runs it and played by its keys for a
// minute: it starts once the game is ready, hides and shows the interface, zooms and flies the camera, posts a
// showcase order, fills the map with traffic that the camera follows, raises the buildings and quits cleanly.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ProgramRunner.hpp"
#include "SessionSteps.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "devtools/marketing/MarketingPopulateTransports.hpp"
#include "devtools/marketing/MarketingToolsSystem.hpp"
#include "economy/orders/ProductOrder.hpp"
#include "economy/orders/ProductOrderSystem.hpp"
#include "engine/di/Container.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/InputInjector.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneObject.hpp"
#include "mapobjects/cities/City.hpp"
#include "mapobjects/cities/CitySystem.hpp"
#include "world/camera/CameraController.hpp"
#include "world/geodata/CityProps.hpp"
#include "world/mapcamera/MapCameraHandles.hpp"

using apptest::AcceptTerms;
using apptest::RunUntil;
using apptest::TempDir;
using QMX::DevTools::MarketingToolsSystem;

namespace {

/// The developer at the keyboard, and what the screen's camera does.
class Filming
{
public:
    explicit Filming(QMX::App::GameSession& game)
        : game_(game), keys_(game.Project().Get<engine::Input>()),
          context_(*game.Scenes().GetSceneByName("MainScene")->GetContainer()),
          camera_(context_.Get<QMX::World::MapCameraHandle>().Camera())
    {}

    void Press(engine::KeyCode key)
    {
        keys_.Key(key);
        Frames(3);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            game_.RunFrame();
    }
    bool Until(const std::function<bool()>& condition, double seconds = 20)
    {
        return RunUntil(game_, condition, seconds);
    }
    QMX::World::CameraController& Camera() { return camera_; }
    float FarClip() { return camera_.Object().GetComponent<engine::Camera>()->FarClipPlane; }
    engine::Vec3 At() { return camera_.Object().Transform().Position(); }
    bool HudLayerActive(const std::string& name)
    {
        engine::SceneObject* hud = nullptr;
        for (engine::SceneObject& root : game_.Scenes().GetSceneByName("MainScene")->RootObjects())
            if (root.Name() == "HUD") hud = &root;
        engine::SceneObject* layer = hud ? hud->FindChild(name) : nullptr;
        return layer && layer->ActiveSelf();
    }
    /// The current region's main city and its active order, if any.
    const QMX::Economy::ProductOrder* MainCityOrder()
    {
        for (auto* cities : game_.Scenes().FindObjectsOfType<QMX::MapObjects::CitySystem>(true))
            for (QMX::MapObjects::City* city : cities->RegisteredCities())
                if (city->Properties().Rank() == QMX::World::CityRank::Main)
                    for (auto* orders : game_.Scenes().FindObjectsOfType<QMX::Economy::ProductOrderSystem>(true))
                        if (auto* order = orders->GetActiveOrderForMapObject(city->Id())) return order;
        return nullptr;
    }
    MarketingToolsSystem& Tools() { return context_.Get<MarketingToolsSystem>(); }

private:
    QMX::App::GameSession& game_;
    engine::InputInjector keys_;
    engine::Container& context_;
    QMX::World::CameraController& camera_;
};

} // namespace

TEST(CaptureModeProgram, AMinuteOfFilmingByTheKeysRunsWithoutAnErrorAndTheCameraMoves)
{
    TempDir data;
    AcceptTerms(data.Path());
    QMX::App::GameSession game({.DataDir = data.Path(), .CaptureMode = true});
    // The developer enters the region to film from the console, as one does with the capture mode.
    ASSERT_NE(apptest::EnterRegion(game, 1572), nullptr);
    const auto started = std::chrono::steady_clock::now();
    Filming film(game);
    ASSERT_TRUE(film.Until([] { return MarketingToolsSystem::MarketingModeEnabled(); })) << "on once ready";
    EXPECT_EQ(film.FarClip(), MarketingToolsSystem::CaptureFarClipPlane);

    // The interface: billboards only, nothing, everything.
    film.Press(engine::KeyCode::F2);
    EXPECT_FALSE(film.HudLayerActive("MainHUD"));
    EXPECT_TRUE(film.HudLayerActive("GroundViews"));
    film.Press(engine::KeyCode::F3);
    EXPECT_FALSE(film.HudLayerActive("GroundViews"));
    film.Press(engine::KeyCode::F1);
    EXPECT_TRUE(film.HudLayerActive("MainHUD"));
    EXPECT_TRUE(film.HudLayerActive("GroundViews"));

    // The cinematic zoom-out ends at the regional view's far zoom and gives the camera back.
    film.Press(engine::KeyCode::F5);
    EXPECT_FALSE(film.Camera().IsMovable());
    ASSERT_TRUE(film.Until([&] { return film.Camera().IsMovable(); }, 10));
    EXPECT_NEAR(film.Camera().CurrentZoomFactor(), 1.5, 1e-3);

    // A fly-by starts 50 up and right of the camera and glides 100 down and left over six seconds.
    const engine::Vec3 before = film.At();
    film.Press(engine::KeyCode::F6);
    const engine::Vec3 early = film.At();
    EXPECT_NEAR(early.x, before.x + 50, 5);
    EXPECT_NEAR(early.y, before.y + 50, 5);
    film.Frames(60);
    EXPECT_LT(film.At().x, early.x) << "the camera moves";
    ASSERT_TRUE(film.Until([&] { return film.Camera().IsMovable(); }, 10));
    EXPECT_NEAR(film.At().x, before.x - 50, 1);
    EXPECT_NEAR(film.At().y, before.y - 50, 1);

    // A showcase order in the main city, then traffic to it, followed by the camera.
    film.Press(engine::KeyCode::F9);
    const QMX::Economy::ProductOrder* order = film.MainCityOrder();
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->OrderCategory(), QMX::Core::ProductOrderCategory::Filler);
    EXPECT_EQ(order->OrderPower(), 1);
    film.Press(engine::KeyCode::V);
    ASSERT_NE(film.Tools().MarketingPopulateTransports(), nullptr);
    EXPECT_GE(film.Tools().MarketingPopulateTransports()->SpawnedCount(), 1u);
    ASSERT_NE(film.Tools().MarketingCameraVehiclesFollow(), nullptr);
    // A transport may be standing at its end for a moment, out of the world: L again once it drives.
    for (int tries = 0; tries < 20 && !film.Camera().IsTracking(); ++tries) {
        film.Press(engine::KeyCode::L);
        if (!film.Camera().IsTracking()) film.Frames(10);
    }
    EXPECT_TRUE(film.Camera().IsTracking()) << "the camera follows one of the player's vehicles";
    film.Frames(120);
    film.Press(engine::KeyCode::U);
    film.Press(engine::KeyCode::F8);

    // The rest of the minute, filming on.
    while (std::chrono::steady_clock::now() - started < std::chrono::seconds(60))
        film.Frames(30);
    EXPECT_FALSE(QMX::Core::ExceptionHandler::HasCrashed());

    film.Press(engine::KeyCode::F12);
    EXPECT_FALSE(MarketingToolsSystem::MarketingModeEnabled());
    EXPECT_NE(film.FarClip(), MarketingToolsSystem::CaptureFarClipPlane) << "the far distance is given back";
    EXPECT_FALSE(film.Camera().IsTracking());
    EXPECT_EQ(film.Tools().MarketingPopulateTransports(), nullptr);
}
