// The game's window resized while a region shows, as a person drags its edge: every plate over the map stands on
// its place again in the next frames, without the map being touched, on the software renderer and in OpenGL.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>

#include "FirstLessons.hpp"
#include "SessionSteps.hpp"
#include "WindowPlayer.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "engine/render/Screen.hpp"
#include "engine/ui/Canvas.hpp"
#include "support/OffscreenVideo.hpp"
#include "world/mapviews/MapView.hpp"

namespace {

using namespace QMX;

constexpr int32_t Bavaria = 1591;

/// The plates shown on screen that do not stand where their place projects, a line each.
std::vector<std::string> PlatesOffTheirPlaces(apptest::WindowPlayer& player, int& shown)
{
    std::vector<std::string> off;
    shown = 0;
    for (World::MapView* plate : player.All<World::MapView>()) {
        engine::SceneObject* place = plate->TrackedObject();
        auto* canvas = plate->GetComponent<engine::Canvas>();
        if (!place || !plate->Object().ActiveInHierarchy() || !canvas || !canvas->Enabled()) continue;
        const engine::Vec3 p = place->Transform().Position();
        const engine::Vec2 shift = plate->PlanarShift();
        const engine::Vec2 want = player.ScreenOf({p.x + shift.x, p.y + shift.y, p.z - plate->MapViewHeight()});
        if (want.x < 0 || want.y < 0 || want.x > engine::Screen::Width() || want.y > engine::Screen::Height()) continue;
        ++shown;
        const engine::Vec3 at = plate->Object().Transform().Position();
        if (std::hypot(at.x - want.x, at.y - want.y) > 2) {
            std::ostringstream line;
            line << plate->Object().Name() << " at " << at.x << "," << at.y << " for " << want.x << "," << want.y;
            off.push_back(line.str());
        }
    }
    return off;
}

} // namespace

namespace {

void ResizeAndLook(bool openGl)
{
    std::optional<qmxtest::OffscreenVideo> video;
    if (openGl) video.emplace(); // the game's window drawn with OpenGL, as ./play draws it
    apptest::TempDir data;
    apptest::AcceptTermsAtHighQuality(data.Path());
    App::GameSession game({.DataDir = data.Path(), .Window = true});
    ASSERT_NE(apptest::EnterRegion(game, Bavaria), nullptr);
    apptest::WindowPlayer player(game);
    if (openGl && player.Renderer() != "opengl") {
        game.Quit();
        GTEST_SKIP() << "no OpenGL renderer here";
    }
    apptest::SettleCamera(game);
    player.Frames(10);
    int shown = 0;
    EXPECT_EQ(PlatesOffTheirPlaces(player, shown), std::vector<std::string>{}) << "before the resize";
    EXPECT_GT(shown, 3) << "the region's cities show their plates";

    SDL_Window* window = SDL_GetWindowFromID(1);
    for (int id = 1; !window && id < 64; ++id)
        window = SDL_GetWindowFromID(static_cast<Uint32>(id));
    ASSERT_NE(window, nullptr);
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{960, 600}, {1400, 800}}) {
        const int widthBefore = engine::Screen::Width();
        SDL_SetWindowSize(window, w, h);
        ASSERT_TRUE(player.RunUntil([&] { return engine::Screen::Width() != widthBefore; }, 10))
            << "the game takes the window's new size";
        player.Frames(5); // nothing touches the map
        EXPECT_EQ(PlatesOffTheirPlaces(player, shown), std::vector<std::string>{}) << "at " << w << "x" << h;
        EXPECT_GT(shown, 3);
    }
    ASSERT_FALSE(Core::ExceptionHandler::HasCrashed());
    game.Quit();
}

} // namespace

TEST(WindowResizeProgram, ThePlatesStayOnTheirPlacesWhenTheWindowIsResized)
{
    ResizeAndLook(false);
}

TEST(WindowResizeProgram, ThePlatesStayOnTheirPlacesWhenTheOpenGlWindowIsResized)
{
    ResizeAndLook(true);
}
