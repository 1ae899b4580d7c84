// The game in a window drawn with OpenGL (llvmpipe without a GPU), where the other program tests draw with SDL's
// software renderer: the strategic map's names come from their packed pictures, and a drag pans the map; zoomed
// out by the wheel, the main city's plate shrinks while its name grows in its widened box, and both come back.

#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "FirstLessons.hpp"
#include "SessionSteps.hpp"
#include "WindowPlayer.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "economy/progress/IProgressSystem.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"
#include "hud/worldviews/WorldViews.hpp"
#include "mapobjects/cities/City.hpp"
#include "support/OffscreenVideo.hpp"
#include "world/mapviews/MapViewLOD.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/World.hpp"
#include "world/strategic/WorldInstaller.hpp"

namespace {

using namespace QMX;

constexpr int32_t Bavaria = 1591;

/// The main city's plate on the regional map: its level of detail, its box and its name.
struct MainCityPlate
{
    World::MapViewLOD* Lod = nullptr;
    engine::RectTransform* Box = nullptr;
    engine::Text* Name = nullptr;
};

MainCityPlate FindMainCityPlate(App::GameSession& game)
{
    for (auto* plate : game.Scenes().FindObjectsOfType<Hud::WorldObjectPlate>(false)) {
        engine::SceneObject* tracked = plate->TrackedObject();
        auto* city = tracked ? tracked->GetComponent<MapObjects::City>() : nullptr;
        if (!city || city->Properties().Rank() != World::CityRank::Main) continue;
        auto* lod = plate->Object().GetComponentInChildren<World::MapViewLOD>(true);
        engine::SceneObject* name = lod ? lod->Object().FindChild("Name") : nullptr;
        if (!name) continue;
        return {lod, lod->Object().GetComponent<engine::RectTransform>(), name->GetComponent<engine::Text>()};
    }
    return {};
}

} // namespace

TEST(OpenGlWindowProgram, TheStrategicMapDrawsItsNamesFromPackedPicturesAndPansUnderADrag)
{
    const qmxtest::OffscreenVideo video; // the game's window on SDL's offscreen display, first made, last gone
    apptest::TempDir data, pictures;
    apptest::AcceptTermsAtHighQuality(data.Path());
    App::GameSession game({.DataDir = data.Path(), .Pictures = true, .Window = true});
    ASSERT_NE(apptest::EnterRegion(game, Bavaria), nullptr);
    // The window whose OpenGL context is current is the game's, where its renderer draws with OpenGL.
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_RendererInfo info{};
    if (!window || !SDL_GetRenderer(window) || SDL_GetRendererInfo(SDL_GetRenderer(window), &info) != 0 ||
        std::string(info.name) != "opengl") {
        game.Quit();
        GTEST_SKIP() << "no OpenGL renderer here";
    }
    apptest::WindowPlayer player(game);
    engine::Container& scene = *game.Scenes().GetSceneByName("MainScene")->GetContainer();
    ASSERT_TRUE(player.Tap("MapButtons/ViewToggle"));
    auto* world = scene.Get<World::WorldSlot>().Value;
    ASSERT_TRUE(player.RunUntil([&] { return world->CurrentMapViewState() == Core::MapViewState::Global; }, 20));
    apptest::SettleCamera(game);
    const engine::UiSystem& ui = game.Project().Get<engine::UiSystem>();
    // A picture draws the frame; on OpenGL only packed pictures count, not a software renderer's own.
    ASSERT_TRUE(apptest::Pictured(player.Picture(pictures.Path(), "opengl-strategic-map")));
    EXPECT_GE(ui.Stats().CachedLabels, 40) << "the nameplates' names are drawn from their packed pictures";
    const int drawCalls = ui.Stats().DrawCalls;
    EXPECT_LE(drawCalls, 12) << "the names share their plates' batches";
    player.PanBy({240, 0}, "the strategic map");
    ASSERT_TRUE(apptest::Pictured(player.Picture(pictures.Path(), "opengl-strategic-map-panned")));
    EXPECT_GE(ui.Stats().CachedLabels, 40) << "the names that moved with the map are still drawn from their pictures";
    ASSERT_FALSE(Core::ExceptionHandler::HasCrashed());
    game.Quit();
}

TEST(OpenGlWindowProgram, ZoomedOutByTheWheelTheMainCitysNameGrowsInItsWidenedPlateAndComesBack)
{
    const qmxtest::OffscreenVideo video;
    apptest::TempDir data, pictures;
    apptest::AcceptTermsAtHighQuality(data.Path());
    App::GameSession game({.DataDir = data.Path(), .Pictures = true, .Window = true});
    ASSERT_NE(apptest::EnterRegion(game, Bavaria), nullptr);
    apptest::WindowPlayer player(game);
    if (player.Renderer() != "opengl") {
        game.Quit();
        GTEST_SKIP() << "no OpenGL renderer here";
    }
    engine::Container& scene = *game.Scenes().GetSceneByName("MainScene")->GetContainer();
    // The zoom a later player level opens.
    scene.Get<Economy::IProgressSystem>().SetUnlocked(Core::ProgressUnlockType::CameraZoom, 0, true);
    player.Settle();
    const MainCityPlate plate = FindMainCityPlate(game);
    ASSERT_TRUE(plate.Lod && plate.Box && plate.Name) << "the main city has a plate with a level of detail";
    ASSERT_EQ(plate.Lod->CurrentState(), World::LodState::High);
    const float fullFont = plate.Name->FontSize();
    const float fullWidth = plate.Box->SizeDelta().x;
    EXPECT_FLOAT_EQ(fullFont, Hud::WorldViews::CityPlateFontSize(World::CityRank::Main));
    const auto nameFits = [&] { return plate.Name->PreferredWidth() <= plate.Box->SizeDelta().x - 16; };
    EXPECT_TRUE(nameFits());

    // Out by the wheel: the plate shrinks, its name takes the larger font and its box widens for it.
    player.FreeSpotNear(apptest::WindowPlayer::ScreenCentre());
    for (int i = 0; i < 30 && player.Zoom() > 1.6; ++i) {
        player.Wheel(-1);
        player.Frames(10);
    }
    ASSERT_LE(player.Zoom(), 1.7) << "the wheel zoomed out";
    player.Settle();
    float lowFont = 0;
    for (const auto& s : Hud::WorldViews::CityPlateFontSizes(World::CityRank::Main))
        if (s.State == World::LodState::Low) lowFont = s.FontSize;
    ASSERT_GT(lowFont, fullFont);
    ASSERT_TRUE(player.RunUntil(
        [&] {
            return plate.Lod->CurrentState() == World::LodState::Low && plate.Name->FontSize() == lowFont &&
                   plate.Lod->Object().Transform().LocalScale().x == World::MapViewLOD::LowDetailScale;
        },
        5))
        << "zoomed out, the name grows as the plate shrinks (font " << plate.Name->FontSize() << ")";
    player.Frames(5);
    EXPECT_GT(plate.Box->SizeDelta().x, fullWidth * 1.3f) << "the plate's box widens with its name";
    EXPECT_TRUE(nameFits()) << "and the name fits in it";
    ASSERT_TRUE(apptest::Pictured(player.Picture(pictures.Path(), "opengl-main-city-zoomed-out")));

    // In again: the name and its box are back at their own size.
    for (int i = 0; i < 30 && player.Zoom() < 2.6; ++i) {
        player.Wheel(1);
        player.Frames(10);
    }
    ASSERT_GE(player.Zoom(), 2.5) << "the wheel zoomed in";
    ASSERT_TRUE(player.RunUntil(
        [&] {
            return plate.Lod->CurrentState() == World::LodState::High && plate.Name->FontSize() == fullFont &&
                   plate.Box->SizeDelta().x == fullWidth;
        },
        5))
        << "zoomed in, the name is back at its size (font " << plate.Name->FontSize() << ", box "
        << plate.Box->SizeDelta().x << " of " << fullWidth << ")";
    EXPECT_TRUE(nameFits());
    ASSERT_FALSE(Core::ExceptionHandler::HasCrashed());
    game.Quit();
}
