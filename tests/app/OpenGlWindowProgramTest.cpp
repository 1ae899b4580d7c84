// The game in a window drawn with OpenGL (llvmpipe without a GPU), where the other program tests draw with SDL's
// software renderer: the strategic map's names come from their packed pictures, and a drag pans the map.

#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "FirstLessons.hpp"
#include "SessionSteps.hpp"
#include "WindowPlayer.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "engine/ui/UiSystem.hpp"
#include "support/OffscreenVideo.hpp"
#include "world/strategic/IWorld.hpp"
#include "world/strategic/World.hpp"
#include "world/strategic/WorldInstaller.hpp"

namespace {

using namespace QMX;

constexpr int32_t Bavaria = 1591;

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
