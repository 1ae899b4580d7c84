// The game's window loses the focus, as a person switches to another program: the save store hears it through
// the window's own events. With autosave off (as while a lesson runs) it says it keeps still.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include <SDL.h>

#include "SessionSteps.hpp"
#include "WindowPlayer.hpp"
#include "app/quorblen/QuorblenApp.hpp"
#include "core/crash/ExceptionHandler.hpp"
#include "engine/di/Container.hpp"
#include "engine/log/Log.hpp"
#include "engine/log/MemorySink.hpp"
#include "persistence/store/SqlitePersistenceSystem.hpp"

TEST(WindowFocusProgram, TheWindowLosingTheFocusReachesTheSaveStore)
{
    apptest::TempDir data;
    apptest::AcceptTerms(data.Path());
    QMX::App::GameSession game({.DataDir = data.Path(), .Window = true});
    ASSERT_TRUE(apptest::StartAndWaitUntilPlayable(game));
    apptest::WindowPlayer player(game);
    player.Frames(5);
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; !window && id < 64; ++id)
        window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);

    auto sink = std::make_shared<engine::MemorySink>();
    engine::Log::AddSink(sink, engine::LogLevel::Information);
    auto& saves = game.Project().Get<QMX::Persistence::SqlitePersistenceSystem>();
    const bool autosave = saves.IsAutoSaveEnabled();
    saves.SetIsAutoSaveEnabled(false);
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.windowID = SDL_GetWindowID(window);
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    ASSERT_GE(SDL_PushEvent(&lost), 0) << SDL_GetError();
    player.Frames(3);
    saves.SetIsAutoSaveEnabled(autosave);
    engine::Log::RemoveSink(sink);
    EXPECT_TRUE(std::ranges::any_of(sink->Messages(), [](const std::string& line) {
        return line.find("Not saving on suspend because auto-saving is disabled.") != std::string::npos;
    })) << "the save store heard the window lose the focus";
    EXPECT_FALSE(QMX::Core::ExceptionHandler::HasCrashed());
    game.Quit();
}
